#include "import/odds_reader.h"

#include "codes/code_tables.h"
#include "import/odds_layout.h"
#include "import/record_layout.h"
#include "import/record_reader.h"
#include "import/row_tape.h"

#include <QHash>

#include <array>
#include <bitset>
#include <memory>

namespace tarbek::import {

namespace {

// Forecast rows are told apart from downloaded odds by kaisu.
constexpr int kForecastWinKaisu = 0;
constexpr int kForecastPairKaisu = 9;

QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// The horse numbers and pairs of one race that already have a row.
struct RaceKeys {
    std::bitset<kWinOddsArea.slotCount + 1> win;
    std::bitset<(kWinOddsArea.slotCount + 1) * (kWinOddsArea.slotCount + 1)> pairs;
};

// The statements of the odds file, by the number a row of the tape names.
constexpr int kWinRow = 0;
constexpr int kPairRow = 1;

RowShape oddsShape(int statement)
{
    if (statement == kWinRow)
        return {QStringLiteral("K_odds"),
                {QStringLiteral("RACECD"), QStringLiteral("ymd"), QStringLiteral("basyo"), QStringLiteral("rno"),
                 QStringLiteral("umaban"), QStringLiteral("kaisu"), QStringLiteral("odds")}};
    return {QStringLiteral("K_oddsUmaYoso"),
            {QStringLiteral("RACECD"), QStringLiteral("ymd"), QStringLiteral("basyo"), QStringLiteral("rno"),
             QStringLiteral("umaban1"), QStringLiteral("umaban2"), QStringLiteral("kaisu"), QStringLiteral("odds")}};
}

// Turns the records of the odds file into rows, the odds of one race each. A key already there keeps its row, so a
// second record of a race adds nothing. The reader empties both tables before it reads, so a key (ymd, basyo, rno,
// horse numbers, kaisu) is there exactly when this file added it: the keys are kept here rather than looked up on the
// PKey index row by row, and each row is one prepared insert.
class OddsRows {
public:
    OddsRows()
    {
        for (int number = 0; number < static_cast<int>(m_twoDigits.size()); ++number)
            m_twoDigits[static_cast<size_t>(number)] = twoDigits(number);
    }

    void add(QByteArrayView record, RowTape& rows)
    {
        const QString raceCode = fieldText(record, kOddsRaceCode);
        const QString date = fieldText(record, kOddsDate);
        const QString venue = codes::GetCodeName(QStringLiteral("BASYO"), fieldText(record, kOddsVenueCode));
        const qint64 raceNumber = toNumber(fieldText(record, kOddsRaceNumber));
        // A venue code without a name gives a Null venue, and a key holding
        // Null equals no other key, as on the index.
        RaceKeys* keys =
            venue.isNull() ? nullptr : &m_races[date + u'\x1f' + venue + u'\x1f' + QString::number(raceNumber)];
        const auto beginRow = [&](int statement) {
            rows.beginRow(statement);
            rows.text(raceCode);
            rows.text(date);
            rows.text(venue);
            rows.number(raceNumber);
        };

        for (int number = 1; number <= kWinOddsArea.slotCount; ++number) {
            const std::optional<double> odds =
                forecastWinOdds(fieldText(record, kWinOddsArea.slotStart(number), kWinOddsArea.fieldLength));
            if (!odds || !isNew(keys ? &keys->win : nullptr, static_cast<size_t>(number)))
                continue;
            beginRow(kWinRow);
            rows.number(number);
            rows.number(kForecastWinKaisu);
            rows.real(*odds);
        }

        const PairArea area = pairAreaFor(toNumber(fieldText(record, kOddsRunnerCount)));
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
            beginRow(kPairRow);
            rows.text(m_twoDigits[static_cast<size_t>(pair.first)]);
            rows.text(m_twoDigits[static_cast<size_t>(pair.second)]);
            rows.number(kForecastPairKaisu);
            rows.real(*odds);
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

    QHash<QString, RaceKeys> m_races; // by ymd, basyo and rno
    std::array<QString, kWinOddsArea.slotCount + 1> m_twoDigits;
};

} // namespace

QString oddsFileName(RecordFormat format)
{
    return QStringLiteral("KOL_ODS.") + formatExtension(format);
}

RecordReader oddsReader(RecordFormat format)
{
    return RecordReader{
        .fileName = oddsFileName(format),
        .recordLength = kOddsRecordLength,
        .tables = {QStringLiteral("K_odds"), QStringLiteral("K_oddsUmaYoso")},
        .progress = RecordProgress::Bar,
        .missingFileIsProblem = false,
        .shapeOf = oddsShape,
        .makeDecoder = [](const RecordFile&) -> RecordDecoder {
            auto odds = std::make_shared<OddsRows>();
            return [odds](qsizetype, QByteArrayView record, RowTape& rows) {
                odds->add(record, rows);
                return std::optional<QString>();
            };
        },
    };
}

DecodedFile decodeOddsFile(QByteArrayView bytes)
{
    // The two formats share one layout; only the file's name tells them apart.
    return decodeRecordFile(oddsReader(RecordFormat::KD3), RecordFile{bytes.toByteArray(), {}});
}

ReadResult ReadOddsFile(db::Database& database, const QString& workFolder, RecordFormat format,
                        common::ProgressObserver& observer)
{
    return readRecordFile(database, workFolder, oddsReader(format), observer);
}

} // namespace tarbek::import
