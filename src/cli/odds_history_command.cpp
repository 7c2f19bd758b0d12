#include "cli/command.h"
#include "cli/output_file.h"
#include "cli/race_argument.h"

#include "common/japan_time.h"
#include "display/race_buttons.h"
#include "history/history_store.h"
#include "history/odds_snapshots.h"

#include <map>

namespace tarbek::cli {

namespace {

// The series as a table: one line per moment (the forecast first), in the
// order of the moments and at Japan's time, whatever zone their stamps were
// written in; one column per horse number; a runner without a value at that
// moment is blank.
QList<QStringList> seriesTable(const QList<history::RunnerOddsSeries>& runners)
{
    // (forecast first, milliseconds since the epoch) → odds by horse number
    std::map<std::pair<int, qint64>, std::map<int, double>> moments;
    for (const history::RunnerOddsSeries& runner : runners) {
        for (const history::OddsPoint& point : runner.series)
            moments[{point.forecast ? 0 : 1, point.at.toMSecsSinceEpoch()}][runner.horseNumber] = point.odds;
    }
    QStringList header{QStringLiteral("時刻")};
    for (const history::RunnerOddsSeries& runner : runners)
        header.append(QString::number(runner.horseNumber));
    QList<QStringList> table{header};
    for (const auto& [key, odds] : moments) {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(key.second, common::japanZone());
        QStringList line{at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                         (key.first == 0 ? QStringLiteral(" 予想") : QString())};
        for (const history::RunnerOddsSeries& runner : runners) {
            const auto found = odds.find(runner.horseNumber);
            line.append(found == odds.end() ? QString() : QString::number(found->second, 'f', 1));
        }
        table.append(line);
    }
    return table;
}

} // namespace

int runOddsHistory(CommandContext& context)
{
    QStringList arguments = context.arguments();
    QString csvPath;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--csv")); at >= 0) {
        if (at + 1 >= arguments.size())
            return usageError(context, QString::fromUtf16(u"--csv には書き出すファイルを指定してください"));
        csvPath = arguments.at(at + 1);
        arguments.remove(at, 2);
    }
    bool numberOk = false;
    const int race = arguments.size() == 2 ? arguments.at(1).toInt(&numberOk) : 0;
    if (!numberOk)
        return usageError(context, {}, raceArgumentsHint());
    catchUpBeforeReading(context);
    app::AppState& state = context.openState();
    const QString wanted = arguments.at(0);
    const std::optional<RaceOfTheDay> found = findRaceOfTheDay(state.database, wanted, race);
    if (!found) {
        context.err() << "tarbek-cli: " << missingRaceText(state.database, wanted, race) << "\n";
        return kExitFailed;
    }
    db::Database history;
    history::openHistory(history, state.folders.historyPath());
    const QList<history::RunnerOddsSeries> runners = history::raceOddsSeries(history, found->raceCode);
    QList<history::RunnerOddsSeries> withSeries;
    for (const history::RunnerOddsSeries& runner : runners) {
        if (!runner.series.isEmpty())
            withSeries.append(runner);
    }
    if (withSeries.isEmpty()) {
        context.err() << QString::fromUtf16(u"このレースの単勝オッズはまだ記録されていません。") << "\n";
        return 1;
    }
    const QList<QStringList> table = seriesTable(withSeries);
    if (csvPath.isEmpty()) {
        for (const QStringList& line : table)
            context.out() << line.join(u'\t') << "\n";
        return 0;
    }
    // UTF-8 with a byte order mark, so that spreadsheets read the Japanese;
    // standard output ("-") is a stream for another program, without one.
    QString text;
    for (const QStringList& line : table)
        text += line.join(u',') + QStringLiteral("\r\n");
    const QByteArray csv = (isStandardOutput(csvPath) ? QByteArray() : QByteArray("\xEF\xBB\xBF")) + text.toUtf8();
    writeOutputFile(context.out(), csvPath, csv, text);
    return 0;
}

} // namespace tarbek::cli
