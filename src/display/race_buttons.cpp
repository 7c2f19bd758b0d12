/*
 * Reads the meeting date, the venues and the races of a venue from the database and returns them
 * as plain data for the selection buttons. GetKaisaibi supplies the date that kaisaibiLabelText
 * writes out, and GetKaisaichi the venues with their race-code prefixes. SetRno fills the race
 * buttons of one venue, with raceButtonColour and raceButtonTip providing colour and tooltip.
 * raceCodeFor joins a prefix and a race number into the code whose last two digits SetRno reads
 * back.
 */
#include "display/race_buttons.h"

#include "codes/code_tables.h"
#include "codes/race_classes.h"
#include "common/number_format.h"
#include "common/trim.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "display/card_legend.h"
#include "display/null_to_str.h"
#include "display/race_header.h"

#include <QStringList>

namespace tarbek::display {

QString raceCodeFor(const QString& CurRacecd, int CurRno)
{
    // Race 5 is appended as 05, so the number takes up two characters for each race on the
    // buttons.
    return CurRacecd + common::formatNumber(CurRno, QStringLiteral("00"));
}

std::optional<QString> GetKaisaibi(db::Database& database)
{
    // A row whose date is Null still returns a value, an empty text, unlike an empty table.
    const db::Snapshot rows = database.query(QStringLiteral("SELECT * FROM T_kaisaibiM"));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.value(QStringLiteral("kaisaibi")).toString();
}

QString kaisaibiLabelText(const QString& CurKaisaibi)
{
    // Without a date the label names none: 「年月日」 alone reads as a fault.
    if (CurKaisaibi.trimmed().isEmpty())
        return QStringLiteral("開催日：");
    // Cut by position, so the date must be eight digits, year first; a shorter text leaves parts
    // blank.
    return QStringLiteral("開催日：") + CurKaisaibi.mid(0, 4) + u'年' + CurKaisaibi.mid(4, 2) + u'月' +
           CurKaisaibi.mid(6, 2) + u'日';
}

QList<VenueButton> GetKaisaichi(db::Database& database)
{
    const db::Snapshot rows = database.query(QStringLiteral("SELECT * FROM T_kaisaiti ORDER BY kno"));
    QList<VenueButton> venues;
    for (qsizetype i = 0; i < rows.rowCount() && venues.size() < kVenueButtons; ++i)
        venues.append(
            {rows.value(i, QStringLiteral("kaisaiti")).toString(), NullToStr(rows.value(i, QStringLiteral("RACECD")))});
    return venues;
}

namespace {

QString raceButtonTip(const db::Snapshot& races, qsizetype row, int raceNumber)
{
    const auto text = [&](const char16_t* column) {
        return common::trimHalfWidth(races.value(row, QString::fromUtf16(column)).toString());
    };
    QStringList lines;
    QString first = QStringLiteral("%1R").arg(raceNumber);
    if (!text(u"HASOU").isEmpty())
        first += QString::fromUtf16(u"　%1発走").arg(text(u"HASOU"));
    lines << first;
    QString course = codes::GetCodeName(QStringLiteral("SIBADA"), text(u"SHIBADA")).trimmed();
    if (!text(u"kyori").isEmpty())
        course += text(u"kyori") + u'm';
    // Grade and name may each be missing. The trim here drops the joining space, and the one below
    // also drops the full-width space, so a race with neither course nor name adds no line.
    const QString name = (gradeText(text(u"grade")) + u' ' + text(u"TOKU15")).trimmed();
    if (const QString line = (course + QString::fromUtf16(u"　") + name).trimmed(); !line.isEmpty())
        lines << line;
    // The class by the name the report gives it (3勝クラス, not the 1600 of
    // its code); a race without a class code has no line for it.
    if (!codes::GetCodeName(QStringLiteral("JYOKEN2"), text(u"JYOKEN1")).trimmed().isEmpty())
        lines << codes::raceClassName(text(u"JYOKEN1"));
    // The empty string puts a blank line before the meaning of the button's colour.
    lines << QString() << oddsPatternMeaning(common::readNumber(races.value(row, QStringLiteral("パターン"))));
    return lines.join(u'\n');
}

} // namespace

Colour raceButtonColour(const QVariant& pattern)
{
    const double value = common::readNumber(pattern);
    if (value == 1)
        return Colour(0x0000FF);
    if (value == 2 || value == 3)
        return Colour(0xFFFF80);
    if (value == 4 || value == 5)
        return Colour(0xFF00FF);
    return Colour(0x000000);
}

std::array<RaceButton, kRaceButtons> SetRno(db::Database& database, const QString& venue)
{
    // Starts with every button disabled, without colour or tooltip; only races found below replace
    // an entry.
    std::array<RaceButton, kRaceButtons> buttons{};
    // The statement must name every column that raceButtonTip reads.
    const db::Snapshot races = database.query(
        QStringLiteral("SELECT RACECD, パターン, HASOU, SHIBADA, kyori, grade, TOKU15, JYOKEN1 FROM W_DEN1 "
                       "WHERE basyo=? ORDER BY RACECD"),
        {venue});
    for (qsizetype i = 0; i < races.rowCount(); ++i) {
        // A code ending in 05 gives race 5, which goes to index 4.
        const int raceNumber = int(common::readNumber(races.value(i, QStringLiteral("RACECD")).toString().right(2)));
        // Also keeps the array index below within bounds.
        if (raceNumber < 1 || raceNumber > kRaceButtons)
            continue;
        const QVariant pattern = races.value(i, QStringLiteral("パターン"));
        buttons[raceNumber - 1] = {true, raceButtonColour(pattern), raceButtonTip(races, i, raceNumber)};
    }
    return buttons;
}

} // namespace tarbek::display
