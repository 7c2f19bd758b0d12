/*
 * Builds the JSON form of a report from two sources: the summary comes from the table's typed
 * summaryFields, while ranks and formations are read from the report itself, because the table's
 * rows are already formatted text. Both arguments must therefore come from the same report, or the
 * summary would describe other figures than the rows.
 */
#include "history/report_json.h"

#include "history/report_captions.h"

#include <QJsonArray>
#include <QJsonValue>

namespace tarbek::history {

QJsonObject reportJson(const Report& report, const ReportTable& table)
{
    QJsonObject summary;
    // fromVariant turns an empty QVariant into JSON null, so a filter choice that was not made
    // keeps its key in the object instead of vanishing.
    for (const SummaryField& field : table.summaryFields)
        summary.insert(field.key, QJsonValue::fromVariant(field.value));
    QJsonArray ranks;
    for (const GroupLine& line : report.groups) {
        // The rates are taken straight from the line's methods, without the rounding to one
        // decimal that rateText applies.
        ranks.append(QJsonObject{
            {QStringLiteral("rank"), line.rank},
            {QStringLiteral("caption"), rankCaption(report.grouping, line.rank)},
            {QStringLiteral("runners"), line.runners},
            {QStringLiteral("wins"), line.wins},
            {QStringLiteral("seconds"), line.seconds},
            {QStringLiteral("thirds"), line.thirds},
            {QStringLiteral("win_stakes"), line.winStakes},
            {QStringLiteral("place_stakes"), line.placeStakes},
            {QStringLiteral("win_return"), line.winReturn},
            {QStringLiteral("place_return"), line.placeReturn},
            {QStringLiteral("win_rate"), line.winRate()},
            {QStringLiteral("top_two_rate"), line.topTwoRate()},
            {QStringLiteral("top_three_rate"), line.topThreeRate()},
            {QStringLiteral("win_recovery"), line.winRecovery()},
            {QStringLiteral("place_recovery"), line.placeRecovery()},
        });
    }
    QJsonArray formations;
    for (const FormationLine& line : report.formations) {
        formations.append(QJsonObject{
            {QStringLiteral("name"), formationCaption(line.formation)},
            {QStringLiteral("races"), line.races},
            {QStringLiteral("tickets"), line.tickets},
            {QStringLiteral("cost"), line.cost()},
            {QStringLiteral("payback"), line.payback},
            {QStringLiteral("hits"), line.hits},
            {QStringLiteral("hit_rate"), line.hitRate()},
            {QStringLiteral("recovery"), line.recovery()},
        });
    }
    // The name given here is the one the command line takes for --by, so a reader can pass it back
    // to ask for the same grouping.
    const GroupingInfo& grouping = groupingInfo(report.grouping);
    return QJsonObject{
        {QStringLiteral("summary"), summary},
        {QStringLiteral("grouping"),
         QJsonObject{{QStringLiteral("name"), grouping.commandName}, {QStringLiteral("caption"), grouping.caption}}},
        {QStringLiteral("ranks"), ranks},
        {QStringLiteral("formations"), formations},
    };
}

} // namespace tarbek::history
