#include "import/odds_reader.h"

#include "codes/code_tables.h"
#include "db/database.h"
#include "import/odds_layout.h"
#include "import/record_layout.h"
#include "import/row_binder.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <array>
#include <bitset>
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

// The horse numbers and pairs of one race that already have a row.
struct RaceKeys {
    std::bitset<kWinOddsArea.slotCount + 1> win;
    std::bitset<(kWinOddsArea.slotCount + 1) * (kWinOddsArea.slotCount + 1)> pairs;
};

// Adds the odds of one race. A key already there keeps its row, so a second
// record of a race adds nothing. The reader empties both tables before it
// reads, so a key (ymd, basyo, rno, horse numbers, kaisu) is there exactly
// when this file added it: the keys are kept here rather than looked up on
// the PKey index row by row, and each row is one prepared insert.
class OddsWriter {
public:
    explicit OddsWriter(db::Database& database)
        : m_winInsert(database.prepared(QStringLiteral("INSERT INTO K_odds (RACECD, ymd, basyo, rno, umaban, kaisu, "
                                                       "odds) VALUES (?, ?, ?, ?, ?, ?, ?)"))),
          m_pairInsert(database.prepared(QStringLiteral("INSERT INTO K_oddsUmaYoso (RACECD, ymd, basyo, rno, umaban1, "
                                                        "umaban2, kaisu, odds) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")))
    {
        for (int number = 0; number < static_cast<int>(m_twoDigits.size()); ++number)
            m_twoDigits[static_cast<size_t>(number)] = twoDigits(number);
    }

    void add(QByteArrayView record)
    {
        const QString raceCode = textAt(record, kOddsRaceCode);
        const QString date = textAt(record, kOddsDate);
        const QString venue = codes::GetCodeName(QStringLiteral("BASYO"), textAt(record, kOddsVenueCode));
        const qint64 raceNumber = toNumber(textAt(record, kOddsRaceNumber));
        // A venue code without a name gives a Null venue, and a key holding
        // Null equals no other key, as on the index.
        RaceKeys* keys =
            venue.isNull() ? nullptr : &m_races[date + u'\x1f' + venue + u'\x1f' + QString::number(raceNumber)];
        const auto bindRace = [&](RowBinder& row) {
            row.text(raceCode);
            row.text(date);
            row.text(venue);
            row.number(raceNumber);
        };

        for (int number = 1; number <= kWinOddsArea.slotCount; ++number) {
            const std::optional<double> odds =
                forecastWinOdds(fieldText(record, kWinOddsArea.slotStart(number), kWinOddsArea.fieldLength));
            if (!odds || !isNew(keys ? &keys->win : nullptr, static_cast<size_t>(number)))
                continue;
            RowBinder row(m_winInsert);
            bindRace(row);
            row.number(number);
            row.number(kForecastWinKaisu);
            row.real(*odds);
            row.exec();
        }

        const PairArea area = pairAreaFor(toNumber(textAt(record, kOddsRunnerCount)));
        const OddsSlotArea& fields = slotArea(area);
        const std::span<const HorsePair> pairs = pairSlots(area);
        for (int slot = 1; slot <= fields.slotCount; ++slot) {
            const std::optional<double> odds =
                forecastPairOdds(fieldText(record, fields.slotStart(slot), fields.fieldLength), area);
            if (!odds)
                continue;
            const HorsePair& pair = pairs[slot - 1];
            const auto pairIndex = static_cast<size_t>(pair.first * (kWinOddsArea.slotCount + 1) + pair.second);
            if (!isNew(keys ? &keys->pairs : nullptr, pairIndex))
                continue;
            RowBinder row(m_pairInsert);
            bindRace(row);
            row.text(m_twoDigits[static_cast<size_t>(pair.first)]);
            row.text(m_twoDigits[static_cast<size_t>(pair.second)]);
            row.number(kForecastPairKaisu);
            row.real(*odds);
            row.exec();
        }
    }

private:
    // True once for each key of a race with a venue; always true without one.
    template <size_t N> static bool isNew(std::bitset<N>* keys, size_t key)
    {
        if (!keys)
            return true;
        if (keys->test(key))
            return false;
        keys->set(key);
        return true;
    }

    db::Statement& m_winInsert;
    db::Statement& m_pairInsert;
    QHash<QString, RaceKeys> m_races; // by ymd, basyo and rno
    std::array<QString, kWinOddsArea.slotCount + 1> m_twoDigits;
};

} // namespace

QString oddsFileName(RecordFormat format)
{
    return QStringLiteral("KOL_ODS.") + formatExtension(format);
}

ReadResult ReadOddsFile(db::Database& database, const QString& workFolder, RecordFormat format,
                        common::ProgressObserver& observer)
{
    ReadResult result;
    // Emptying the tables and reading the file are one transaction: one
    // commit instead of one for each statement.
    db::Database::Transaction transaction(database);
    database.execute(QStringLiteral("DELETE FROM K_odds"));
    database.execute(QStringLiteral("DELETE FROM K_oddsUmaYoso"));
    observer.setProgress(0);

    const QString path = findFileIgnoringCase(workFolder, oddsFileName(format));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        transaction.commit();
        return result;
    }
    result.fileFound = true;

    const int expectedRecords = static_cast<int>(std::lround(static_cast<double>(file.size()) / kOddsRecordLength));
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
