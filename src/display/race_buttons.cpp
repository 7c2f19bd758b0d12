#include "display/race_buttons.h"

#include "db/database.h"
#include "db/snapshot.h"
#include "display/null_to_str.h"
#include "display/number_format.h"

namespace tarbek::display {

QString raceCodeFor(const QString& CurRacecd, int CurRno)
{
    return CurRacecd + formatNumber(CurRno, QStringLiteral("00"));
}

std::optional<QString> GetKaisaibi(db::Database& database)
{
    const db::Snapshot rows = database.query(QStringLiteral("SELECT * FROM T_kaisaibiM"));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.value(QStringLiteral("kaisaibi")).toString();
}

QString kaisaibiLabelText(const QString& CurKaisaibi)
{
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

Colour raceButtonColour(const QVariant& pattern)
{
    const double value = readNumber(pattern);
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
    std::array<RaceButton, kRaceButtons> buttons{};
    const db::Snapshot races =
        database.query(QStringLiteral("SELECT RACECD, パターン FROM W_DEN1 WHERE basyo=? ORDER BY RACECD"), {venue});
    for (qsizetype i = 0; i < races.rowCount(); ++i) {
        const int raceNumber = int(readNumber(races.value(i, QStringLiteral("RACECD")).toString().right(2)));
        if (raceNumber < 1 || raceNumber > kRaceButtons)
            continue;
        buttons[raceNumber - 1] = {true, raceButtonColour(races.value(i, QStringLiteral("パターン")))};
    }
    return buttons;
}

} // namespace tarbek::display
