// Times what the odds movement adds, over a full synthetic day (3 venues × 12
// races × 18 runners), offscreen:
// - to a win-odds download round of the 36 races: parsing and storing each
//   race's page as the download does, without and with the snapshot in the
//   history (the network, which dominates a real round, is left out, so the
//   share measured is an upper bound);
// - to a "詳細" click: the runner panel with its odds chart over 20 snapshots,
//   against the same click with the chart's part left out.

#include "app/settings.h"
#include "app/ui/desktop.h"
#include "app/ui/main_window.h"
#include "app/ui/messenger.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "demo/demo_day.h"
#include "display/race_card.h"
#include "display/ui/odds_chart_view.h"
#include "display/ui/race_display.h"
#include "history/history_store.h"
#include "history/odds_snapshots.h"
#include "import/day_import.h"
#include "online/instr_func.h"
#include "online/odds_page.h"
#include "online/online_store.h"
#include "workflow/history_reading.h"
#include "workflow/import_day.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace tarbek;

class QuietMessenger : public app::ui::Messenger {
public:
    void inform(QWidget*, const QString&, const QString&, app::ui::MessageIcon) override {}
    bool ask(QWidget*, const QString&, const QString&, app::ui::MessageIcon) override { return true; }
};

// A win odds page of the service's shape with `runners` runners.
QString oddsPage(int runners, double offset)
{
    QString html = QStringLiteral("<p>出走頭数：%1頭</p><table><tr><th>複勝</th></tr>").arg(runners);
    for (int i = 1; i <= runners; ++i)
        html += QStringLiteral("<tr><td>1</td><td>%1</td><td>馬</td><td>%2</td><td>1</td><td>-</td><td>2</td></tr>")
                    .arg(i)
                    .arg(i * 1.7 + offset);
    return html + QStringLiteral("</table>");
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir install;
    QTemporaryDir config;
    app::UserSettings settings(config.path());
    QuietMessenger messenger;
    int status = 0;
    auto session = app::ui::startDesktop(install.path(), settings, messenger, &status);
    if (!session)
        return 1;
    demo::DemoDayOptions options;
    options.fullDay = true;
    const demo::DemoDay day = demo::generateDemoDay(options);
    demo::writeDemoArchives(demo::demoArchives(day, import::RecordFormat::KD3), session->state.folders.dataFolder(),
                            day.madeAt);
    common::SilentProgressObserver silent;
    workflow::DayRun run{.clock = common::systemClock()};
    if (!workflow::importDay(session->state,
                             {.archive = demo::raceCardArchiveName(day.date, import::RecordFormat::KD3),
                              .format = import::RecordFormat::KD3},
                             silent, run)
             .outcome.done())
        return 1;
    session->window->desktop().RefreshPending = true;
    db::Database& raceDb = session->state.database;
    db::Database history;
    history::openHistory(history, session->state.folders.historyPath());

    struct Race {
        QString venue;
        int number;
        QString code;
    };
    std::vector<Race> races;
    const db::Snapshot rows = raceDb.query(QStringLiteral("SELECT RACECD, basyo, RACE FROM W_DEN1 ORDER BY RACECD"));
    for (qsizetype row = 0; row < rows.rowCount(); ++row)
        races.push_back({rows.value(row, QStringLiteral("basyo")).toString(),
                         rows.value(row, QStringLiteral("RACE")).toInt(),
                         rows.value(row, QStringLiteral("RACECD")).toString()});
    const QString date = day.date.toString(QStringLiteral("yyyyMMdd"));

    QDateTime clock = QDateTime(day.date, QTime(9, 0));
    const auto round = [&](bool snapshots, double offset) {
        QElapsedTimer timer;
        timer.start();
        for (const Race& race : races) {
            const online::OddsPage page = online::odds_tan0517(online::instrFunc(oddsPage(18, offset)));
            db::Database::Transaction transaction(raceDb);
            online::storeWinOdds(raceDb, page, date, race.venue, race.number);
            transaction.commit();
            if (snapshots)
                history::appendOddsSnapshot(history, raceDb, race.code, clock);
        }
        clock = clock.addSecs(600);
        return timer.nsecsElapsed() / 1e6;
    };
    std::vector<double> without;
    std::vector<double> with;
    for (int i = 0; i < 10; ++i) {
        without.push_back(round(false, i * 0.1));
        with.push_back(round(true, i * 0.1));
    }
    for (int i = 0; i < 10; ++i)
        round(true, i * 0.05); // 20 snapshots per runner for the chart below
    const double plain = median(without);
    const double kept = median(with);
    std::printf("download round of %zu races (parse and store, network left out): %.1f ms, with snapshots %.1f ms "
                "(+%.1f %%; goal under 10 %% of a round with its requests)\n",
                races.size(), plain, kept, (kept - plain) / plain * 100.0);

    // The "詳細" click of every runner of the first race: the panel with its
    // chart, then the chart drawn alone.
    session->window->refreshOnActivation();
    display::ui::RaceDisplay& display = session->window->display();
    display.clickVenue(0);
    display.clickRace(0);
    QCoreApplication::processEvents();
    auto* chart = session->window->findChild<display::ui::OddsChartView*>(QStringLiteral("runnerOddsChart"));
    std::vector<double> clicks;
    std::vector<double> charts;
    const QList<display::RunnerOdds> series =
        workflow::chartSeries(history::raceOddsSeries(history, races.front().code));
    for (int repeat = 0; repeat < 5; ++repeat) {
        for (int row = 2; row <= 19; ++row) {
            QElapsedTimer timer;
            timer.start();
            display.clickCard(display::card_column::Detail, row);
            QCoreApplication::processEvents();
            clicks.push_back(timer.nsecsElapsed() / 1e6);

            timer.restart();
            chart->draw(display::oddsChart({series.value(row - 2)}));
            QCoreApplication::processEvents();
            charts.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    std::printf(
        "詳細 click with its odds chart (20 snapshots): median %.2f ms; drawing the chart alone: median %.2f ms "
        "(goal: the chart adds under 5 ms)\n",
        median(clicks), median(charts));
    return 0;
}
