/*
 * Resolves a venue word and a race number to a race code, and explains in words why that failed.
 * findRaceOfTheDay gives the answer without a reason; missingRaceText takes the same arguments and
 * repeats the steps to find which one failed. Both go through venueIndex and raceExists, so the
 * explanation follows the same matching rules as the search.
 */
#include "cli/race_argument.h"

#include "db/database.h"
#include "db/snapshot.h"
#include "display/race_buttons.h"
#include "workflow/download_rounds.h"

namespace tarbek::cli {

namespace {

// The venue a command names, by name or by its button number.
std::optional<qsizetype> venueIndex(const QList<display::VenueButton>& venues, const QString& venue)
{
    // Button numbers count from 1, so "2" gives index 1. The number is compared as text, which
    // means "02" does not match.
    for (qsizetype i = 0; i < venues.size(); ++i) {
        if (venues.at(i).caption == venue || QString::number(i + 1) == venue)
            return i;
    }
    return std::nullopt;
}

bool raceExists(db::Database& database, const QString& raceCode)
{
    return !database.query(QStringLiteral("SELECT RACECD FROM W_DEN1 WHERE RACECD = ?"), {raceCode}).isEmpty();
}

} // namespace

std::optional<RaceOfTheDay> findRaceOfTheDay(db::Database& database, const QString& venue, int race)
{
    // Checked before any query, so a number outside 1 to 12 never reaches raceCodeFor.
    if (race < 1 || race > 12)
        return std::nullopt;
    const QList<display::VenueButton> venues = display::GetKaisaichi(database);
    const std::optional<qsizetype> index = venueIndex(venues, venue);
    if (!index)
        return std::nullopt;
    const display::VenueButton& found = venues.at(*index);
    const QString raceCode = display::raceCodeFor(found.racePrefix, race);
    if (!raceExists(database, raceCode))
        return std::nullopt;
    // Returns the button's caption, so the caller gets the venue's name even when a number was
    // typed.
    return RaceOfTheDay{found.caption, found.racePrefix, raceCode};
}

// Meant to follow a failed findRaceOfTheDay with the same arguments: it does not check whether the
// race exists after all, and would still call it missing.
QString missingRaceText(db::Database& database, const QString& venue, int race)
{
    const QList<display::VenueButton> venues = display::GetKaisaichi(database);
    if (venues.isEmpty())
        return QString::fromUtf16(u"読み込んだ開催日がありません。") + workflow::noDayText();
    const std::optional<qsizetype> index = venueIndex(venues, venue);
    if (!index) {
        QStringList names;
        for (const display::VenueButton& button : venues)
            names << button.caption;
        // A number names a venue's button: "4 番の開催", a name "大井の開催".
        bool isNumber = false;
        venue.toInt(&isNumber);
        return QString::fromUtf16(u"%1の開催はありません。この日の開催: %2（番号 1〜%3 でも指定できます）")
            .arg(isNumber ? venue + QString::fromUtf16(u" 番") : venue, names.join(QString::fromUtf16(u"、")))
            .arg(venues.size());
    }
    const display::VenueButton& found = venues.at(*index);
    QList<int> races;
    // Counting upwards gives numberRanges the ascending list it needs to join runs.
    for (int number = 1; number <= 12; ++number) {
        if (raceExists(database, display::raceCodeFor(found.racePrefix, number)))
            races << number;
    }
    if (races.isEmpty())
        return QString::fromUtf16(u"%1 のレースはありません。").arg(found.caption);
    return QString::fromUtf16(u"%1 %2R はありません。この日の%1は %3R です。")
        .arg(found.caption)
        .arg(race)
        .arg(numberRanges(races));
}

QString raceArgumentsHint()
{
    return QString::fromUtf16(u"VENUE: 開催場の名前（例: 東京）かボタンの番号 1〜3　RACE: レース番号 1〜12");
}

QString numberRanges(const QList<int>& numbers)
{
    QStringList runs;
    // Each pass takes one run and moves i past it. For 1, 2, 3, 5 the first pass stops with last
    // at index 2 and adds "1〜3"; the next starts at index 3 and adds "5". An empty list gives an
    // empty text.
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype last = i;
        while (last + 1 < numbers.size() && numbers.at(last + 1) == numbers.at(last) + 1)
            ++last;
        runs << (last == i ? QString::number(numbers.at(i))
                           : QString::fromUtf16(u"%1〜%2").arg(numbers.at(i)).arg(numbers.at(last)));
        i = last + 1;
    }
    return runs.join(QString::fromUtf16(u"、"));
}

} // namespace tarbek::cli
