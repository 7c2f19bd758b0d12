// The forecast as the first point of each runner's odds series, and the
// upgrade of a history file of version 1, which had no odds series.

#include "common/japan_time.h"
#include "db/database.h"
#include "db/schema_version.h"
#include "db/snapshot.h"
#include "history/history_store.h"
#include "history/odds_snapshots.h"
#include "support/temp_install.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tarbek::history {
namespace {

const QString kRace = QStringLiteral("202612130501");

QDateTime at(int hour, int minute)
{
    return common::japanTime(QDate(2026, 12, 13), QTime(hour, minute));
}

TEST(OddsHistory, TheForecastIsTheFirstPointAndKeepsItsFirstStamp)
{
    test::TempInstall install;
    db::Database& raceDb = install.database();
    raceDb.execute(QStringLiteral("INSERT INTO W_DEN1 (RACECD) VALUES (?)"), {kRace});
    for (int umaban = 1; umaban <= 3; ++umaban) {
        raceDb.execute(QStringLiteral("INSERT INTO K_odds (RACECD, ymd, basyo, rno, umaban, kaisu, odds) "
                                      "VALUES (?, '20261213', '東京', 1, ?, ?, ?)"),
                       {kRace, umaban, 0, umaban * 10.0});
        raceDb.execute(QStringLiteral("INSERT INTO K_odds (RACECD, ymd, basyo, rno, umaban, kaisu, odds) "
                                      "VALUES (?, '20261213', '東京', 1, ?, ?, ?)"),
                       {kRace, umaban, 1, umaban * 5.0});
    }
    db::Database history;
    openHistory(history, install.folders().historyPath());
    writeForecastPoints(history, raceDb, at(7, 0));
    appendOddsSnapshot(history, raceDb, kRace, at(10, 0));
    // The day imported again later (一括読込 on another day) stamps nothing
    // new: the forecast stays the morning's first point.
    writeForecastPoints(history, raceDb, at(12, 30));

    const QList<history::OddsPoint> series = oddsSeries(history, kRace).value(2);
    ASSERT_EQ(series.size(), 2);
    EXPECT_TRUE(series[0].forecast);
    EXPECT_EQ(series[0].at, at(7, 0));
    EXPECT_DOUBLE_EQ(series[0].odds, 20.0);
    EXPECT_FALSE(series[1].forecast);
    EXPECT_DOUBLE_EQ(series[1].odds, 10.0);
    EXPECT_EQ(history.query(QStringLiteral("SELECT DISTINCT taken_at FROM hist_odds ORDER BY taken_at")).row(1).at(0),
              QStringLiteral("2026-12-13T10:00:00+09:00"))
        << "stamped on Japan's clock with its offset";
}

// The series of a runner comes in the order of the moments, whatever zone a
// stamp was written in and with stamps of earlier versions (no offset: Japan's
// time) among them: the chart's line and the tooltip's "previous" go by it.
TEST(OddsHistory, TheSeriesFollowsTheMomentsOfItsStamps)
{
    test::TempInstall install;
    db::Database history;
    openHistory(history, install.folders().historyPath());
    const struct {
        const char* takenAt;
        int forecast;
        double odds;
    } rows[] = {
        {"2026-12-13T16:12:00+09:00", 0, 3.1}, {"2026-12-13T16:07:00", 0, 3.4}, {"2026-12-13T07:17:00Z", 0, 2.9},
        {"2026-12-13T01:02:00-05:00", 0, 3.6}, {"2026-12-13T07:00:00", 1, 4.0}, {"2026-12-13T16:20:00", 0, 2.7},
        {"2026-12-13T09:30:00+09:00", 0, 3.8},
    };
    for (const auto& row : rows)
        history.execute(QStringLiteral("INSERT INTO hist_odds (racecd, umaban, taken_at, forecast, odds)"
                                       " VALUES (?, 1, ?, ?, ?)"),
                        {kRace, QString::fromLatin1(row.takenAt), row.forecast, row.odds});
    const QList<history::OddsPoint> series = oddsSeries(history, kRace).value(1);
    QStringList shown;
    for (const history::OddsPoint& point : series)
        shown.append(point.at.toString(QStringLiteral("H:mm")) +
                     (point.forecast ? QStringLiteral(" 予想 ") : QStringLiteral(" ")) +
                     QString::number(point.odds, 'f', 1));
    EXPECT_EQ(shown, (QStringList{"7:00 予想 4.0", "9:30 3.8", "15:02 3.6", "16:07 3.4", "16:12 3.1", "16:17 2.9",
                                  "16:20 2.7"}));
}

// A file of version 1 (before the odds series) is upgraded in place: a backup
// first, every row kept, the odds series table added, the current version set.
TEST(OddsHistory, AVersionOneHistoryIsUpgradedWithNothingLost)
{
    test::TempInstall install;
    const QString path = install.folders().historyPath();
    {
        db::Database history;
        openHistory(history, path);
        for (const char* later : {"hist_odds", "hist_marks", "hist_notes"})
            history.execute(QStringLiteral("DROP TABLE ") + QLatin1String(later));
        history.execute(QStringLiteral("PRAGMA user_version = 1"));
        history.execute(QStringLiteral("INSERT INTO hist_days (ymd, written_at) VALUES ('20261212', 'x')"));
        history.execute(QStringLiteral("INSERT INTO hist_races (racecd, ymd, venue, race_no) "
                                       "VALUES ('202612120501', '20261212', '東京', 1)"));
    }
    db::Database history;
    openHistory(history, path);
    EXPECT_EQ(db::schemaVersionOf(history), 6);
    EXPECT_EQ(history.query(QStringLiteral("SELECT count(*) FROM hist_days")).row(0).at(0).toInt(), 1);
    EXPECT_EQ(history.query(QStringLiteral("SELECT venue FROM hist_races")).row(0).at(0).toString(),
              QString::fromUtf16(u"東京"));
    EXPECT_EQ(history.query(QStringLiteral("SELECT count(*) FROM hist_odds")).row(0).at(0).toInt(), 0);
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".v1.bak")));
}

} // namespace
} // namespace tarbek::history
