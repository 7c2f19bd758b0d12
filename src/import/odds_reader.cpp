#include "import/odds_reader.h"

#include "codes/code_tables.h"
#include "db/database.h"
#include "db/table.h"
#include "import/odds_layout.h"
#include "import/record_layout.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace tarbek::import {

namespace {

// Forecast rows are told apart from downloaded odds by kaisu.
constexpr int kForecastWinKaisu = 0;
constexpr int kForecastPairKaisu = 9;

int progressPercent(int recordsRead, int expectedRecords)
{
    if (expectedRecords <= 0)
        return 100;
    return std::clamp(static_cast<int>(std::lround(100.0 * recordsRead / expectedRecords)), 0, 100);
}

QString textAt(QByteArrayView record, const FieldPlace& place)
{
    return fieldText(record, place.start, place.length);
}

QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// Adds the odds of one race through the PKey indexes; a key already there keeps
// its row, so a second record of a race adds nothing.
class OddsWriter {
public:
    explicit OddsWriter(db::Database& database)
        : m_winOdds(database.openTable(QStringLiteral("K_odds"))),
          m_pairOdds(database.openTable(QStringLiteral("K_oddsUmaYoso")))
    {
        m_winOdds.setIndex(QStringLiteral("PKey"));
        m_pairOdds.setIndex(QStringLiteral("PKey"));
    }

    void add(QByteArrayView record)
    {
        const QString raceCode = textAt(record, kOddsRaceCode);
        const QString date = textAt(record, kOddsDate);
        const QString venue = codes::GetCodeName(QStringLiteral("BASYO"), textAt(record, kOddsVenueCode));
        const qint64 raceNumber = toNumber(textAt(record, kOddsRaceNumber));

        for (int number = 1; number <= kWinOddsArea.slotCount; ++number) {
            const std::optional<double> odds =
                forecastWinOdds(fieldText(record, kWinOddsArea.slotStart(number), kWinOddsArea.fieldLength));
            if (!odds || m_winOdds.seek({date, venue, raceNumber, number, kForecastWinKaisu}))
                continue;
            m_winOdds.addNew();
            m_winOdds.set(QStringLiteral("RACECD"), raceCode);
            m_winOdds.set(QStringLiteral("ymd"), date);
            m_winOdds.set(QStringLiteral("basyo"), venue);
            m_winOdds.set(QStringLiteral("rno"), raceNumber);
            m_winOdds.set(QStringLiteral("umaban"), number);
            m_winOdds.set(QStringLiteral("kaisu"), kForecastWinKaisu);
            m_winOdds.set(QStringLiteral("odds"), *odds);
            m_winOdds.update();
        }

        const PairArea area = pairAreaFor(toNumber(textAt(record, kOddsRunnerCount)));
        const OddsSlotArea& fields = slotArea(area);
        const std::span<const HorsePair> pairs = pairSlots(area);
        for (int slot = 1; slot <= fields.slotCount; ++slot) {
            const std::optional<double> odds =
                forecastPairOdds(fieldText(record, fields.slotStart(slot), fields.fieldLength), area);
            if (!odds)
                continue;
            const QString first = twoDigits(pairs[slot - 1].first);
            const QString second = twoDigits(pairs[slot - 1].second);
            if (m_pairOdds.seek({date, venue, raceNumber, first, second, kForecastPairKaisu}))
                continue;
            m_pairOdds.addNew();
            m_pairOdds.set(QStringLiteral("RACECD"), raceCode);
            m_pairOdds.set(QStringLiteral("ymd"), date);
            m_pairOdds.set(QStringLiteral("basyo"), venue);
            m_pairOdds.set(QStringLiteral("rno"), raceNumber);
            m_pairOdds.set(QStringLiteral("umaban1"), first);
            m_pairOdds.set(QStringLiteral("umaban2"), second);
            m_pairOdds.set(QStringLiteral("kaisu"), kForecastPairKaisu);
            m_pairOdds.set(QStringLiteral("odds"), *odds);
            m_pairOdds.update();
        }
    }

private:
    db::Table m_winOdds;
    db::Table m_pairOdds;
};

} // namespace

QString oddsFileName(RecordFormat format)
{
    return QStringLiteral("KOL_ODS.") + formatExtension(format);
}

ReadResult ReadOddsFile(db::Database& database, const QString& workFolder, RecordFormat format,
                        ImportObserver& observer)
{
    ReadResult result;
    database.execute(QStringLiteral("DELETE FROM K_odds"));
    database.execute(QStringLiteral("DELETE FROM K_oddsUmaYoso"));
    observer.setProgress(0);

    const QString path = findFileIgnoringCase(workFolder, oddsFileName(format));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return result;
    result.fileFound = true;

    const int expectedRecords = static_cast<int>(std::lround(static_cast<double>(file.size()) / kOddsRecordLength));
    db::Database::Transaction transaction(database);
    OddsWriter writer(database);
    for (;;) {
        // A short last record is the end of a truncated file.
        const QByteArray record = file.read(kOddsRecordLength);
        if (record.size() < kOddsRecordLength)
            break;
        ++result.records;
        observer.setProgress(progressPercent(result.records, expectedRecords));
        observer.processEvents();
        writer.add(record);
    }
    transaction.commit();
    return result;
}

} // namespace tarbek::import
