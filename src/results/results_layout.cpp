/*
 * Turns the compact tables of bet types into a flat list of column names with their byte places in
 * both record formats. payoutLayout builds the list through expand on its first call and hands out
 * a view of it, while the two small functions pick the record length and file name for a format.
 */
#include "results/results_layout.h"

#include <deque>
#include <string>
#include <vector>

namespace tarbek::results {

using import::FieldPlace;

int resultsRecordLength(import::RecordFormat format)
{
    return format == import::RecordFormat::KD2 ? kResultsRecordLengthKd2 : kResultsRecordLengthKd3;
}

QString resultsFileName(import::RecordFormat format)
{
    return format == import::RecordFormat::KD2 ? QStringLiteral("kol_sei1.kd2") : QStringLiteral("kol_sei1.kd3");
}

namespace {

FieldPlace placeAt(int start, const PayoutField& field)
{
    return {start, field.length, field.conversion};
}

struct ExpandedLayout {
    // A deque, because push_back leaves its elements where they are; in a growing vector the
    // strings would move and the c_str pointers in fields would dangle.
    std::deque<std::string> names; // keeps the column names the specs point to
    std::vector<import::FieldSpec> fields;

    void add(const PayoutField& field, int entry, int kd2Start, int kd3Start)
    {
        names.push_back(std::string(field.stem) + std::to_string(entry));
        fields.push_back({names.back().c_str(), placeAt(kd2Start, field), placeAt(kd3Start, field)});
    }
};

ExpandedLayout expand()
{
    ExpandedLayout layout;
    for (const BetType& bet : kBetTypes) {
        for (const PayoutField& field : bet.fields) {
            // Bet types with two columns, such as 単勝, fill their third slot with an empty field.
            if (field.stem == nullptr)
                continue;
            for (int entry = 1; entry <= bet.entries; ++entry) {
                // Block positions count from 1, hence the -1. For umahaito2 the offset is 99 - 1 +
                // 14 = 112, so it starts at 494 in KD2 and 2213 in KD3.
                const int offset = field.position - 1 + (entry - 1) * bet.stride;
                layout.add(field, entry, kPayoutBlockKd2 + offset, kPayoutBlockKd3 + offset);
            }
        }
    }
    for (const PayoutField& field : {kTrifectaHorses, kTrifectaPayout}) {
        for (int entry = 1; entry <= kTrifectaEntries; ++entry) {
            // Trifecta positions count from 0, so nothing is subtracted: t3haito3 has offset 6 + 2
            // * 19 = 44 and starts at 2379 in KD2.
            const int offset = field.position + (entry - 1) * kTrifectaStride;
            layout.add(field, entry, kTrifectaKd2 + offset, kTrifectaKd3 + offset);
        }
    }
    return layout;
}

} // namespace

std::span<const import::FieldSpec> payoutLayout()
{
    // Static, so the returned span and the name pointers stay valid after the call.
    static const ExpandedLayout layout = expand();
    return layout.fields;
}

} // namespace tarbek::results
