// Times the import of a full synthetic race day from its KD3 archives: 3 venues
// × 12 races × 18 runners, every horse with five past runs, forecast win and
// pair odds, made by the demo generator. The whole import (importRaceDay:
// extraction, compaction, then in one transaction emptying the day's tables,
// the four readers and the index computation) runs several times; the median
// is printed with its steps, beside two floors measured in the same run: the
// same rows inserted in one transaction into an empty database, without
// extraction or parsing, once through Qt's prepared queries and once through
// SQLite's C interface. An optional argument sets the number of runs.

#include "app/app_state.h"
#include "common/progress_observer.h"
#include "db/compaction.h"
#include "db/database.h"
#include "db/schema.h"
#include "db/snapshot.h"
#include "demo/demo_day.h"
#include "import/archive_extractor.h"
#include "import/day_import.h"
#include "import/horse_reader.h"
#include "import/odds_reader.h"
#include "import/race_card_reader.h"
#include "import/runner_reader.h"
#include "import/work_folder.h"
#include "rating/make_ranking.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace tarbek;

namespace {

constexpr int kDefaultRuns = 7;

// The tables an import fills.
const char16_t* const kTables[] = {u"T_kaisaiti", u"T_kaisaibiM", u"W_DEN1", u"W_DEN2",       u"W_SEI2調教",
                                   u"W_UMA",      u"W_SEI2",      u"K_odds", u"K_oddsUmaYoso"};

struct TableRows {
    QString table;
    QStringList columns;
    QList<QVariantList> rows;
    std::vector<double> qtMilliseconds; // of each run of the Qt floor
    std::vector<double> cMilliseconds;  // of each run of the C floor
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double milliseconds(const std::function<void()>& task)
{
    QElapsedTimer timer;
    timer.start();
    task();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double cpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Wall-clock and processor time of one task.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

Timing timed(const std::function<void()>& task)
{
    const double cpuStart = cpuMilliseconds();
    Timing timing;
    timing.wall = milliseconds(task);
    timing.cpu = cpuMilliseconds() - cpuStart;
    return timing;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

QString quoted(const QString& name)
{
    return u'"' + name + u'"';
}

std::vector<TableRows> rowsOfTheDay(db::Database& database)
{
    std::vector<TableRows> tables;
    for (const char16_t* name : kTables) {
        const QString table = QString::fromUtf16(name);
        const db::Snapshot rows = database.query(QStringLiteral("SELECT * FROM ") + quoted(table));
        TableRows copy{table, rows.columns(), {}, {}, {}};
        for (qsizetype row = 0; row < rows.rowCount(); ++row)
            copy.rows.append(rows.row(row));
        tables.push_back(std::move(copy));
    }
    return tables;
}

QString insertSql(const TableRows& table)
{
    QStringList names;
    for (const QString& column : table.columns)
        names.append(quoted(column));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoted(table.table), names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u','));
}

// The first floor: the rows of the day written as Qt's SQL module writes
// them at its cheapest, one prepared QSqlQuery per table with the values
// bound by position, in one transaction.
void insertQtFloor(const QString& path, std::vector<TableRows>& tables)
{
    const QString name = QStringLiteral("qt-floor");
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        connection.setDatabaseName(path);
        if (!connection.open() || !connection.transaction())
            throw std::runtime_error("cannot open the Qt floor's database");
        for (TableRows& table : tables) {
            QSqlQuery statement(connection);
            if (!statement.prepare(insertSql(table)))
                throw std::runtime_error(statement.lastError().text().toStdString());
            table.qtMilliseconds.push_back(milliseconds([&] {
                for (const QVariantList& row : table.rows) {
                    for (qsizetype i = 0; i < row.size(); ++i)
                        statement.bindValue(static_cast<int>(i), row.at(i));
                    if (!statement.exec())
                        throw std::runtime_error(statement.lastError().text().toStdString());
                }
            }));
        }
        if (!connection.commit())
            throw std::runtime_error("cannot commit the Qt floor");
        connection.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The same rows as plain C values, ready for SQLite's own interface: the
// second floor measures the engine and nothing around it.
struct CValue {
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    QByteArray text;
};

std::vector<std::vector<std::vector<CValue>>> cRows(const std::vector<TableRows>& tables)
{
    std::vector<std::vector<std::vector<CValue>>> all;
    for (const TableRows& table : tables) {
        std::vector<std::vector<CValue>> rows;
        for (const QVariantList& row : table.rows) {
            std::vector<CValue> values;
            for (const QVariant& value : row) {
                CValue c;
                if (value.isNull()) {
                    c.type = SQLITE_NULL;
                } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
                    c.type = SQLITE_INTEGER;
                    c.integer = value.toLongLong();
                } else if (value.typeId() == QMetaType::Double) {
                    c.type = SQLITE_FLOAT;
                    c.real = value.toDouble();
                } else {
                    c.type = SQLITE_TEXT;
                    c.text = value.toString().toUtf8();
                }
                values.push_back(std::move(c));
            }
            rows.push_back(std::move(values));
        }
        all.push_back(std::move(rows));
    }
    return all;
}

// The second floor: the same rows through sqlite3_prepare_v3 and
// sqlite3_bind_*, one reused statement per table, one transaction.
void insertCFloor(const QString& path, std::vector<TableRows>& tables,
                  const std::vector<std::vector<std::vector<CValue>>>& values)
{
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &connection, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open the C floor's database");
    const auto run = [&](const char* sql) {
        if (sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(connection));
    };
    run("BEGIN IMMEDIATE");
    for (size_t t = 0; t < tables.size(); ++t) {
        const QByteArray sql = insertSql(tables[t]).toUtf8();
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(connection, sql.constData(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(connection));
        tables[t].cMilliseconds.push_back(milliseconds([&] {
            for (const std::vector<CValue>& row : values[t]) {
                for (size_t i = 0; i < row.size(); ++i) {
                    const CValue& value = row[i];
                    const int place = static_cast<int>(i) + 1;
                    switch (value.type) {
                    case SQLITE_INTEGER:
                        sqlite3_bind_int64(statement, place, value.integer);
                        break;
                    case SQLITE_FLOAT:
                        sqlite3_bind_double(statement, place, value.real);
                        break;
                    case SQLITE_TEXT:
                        sqlite3_bind_text(statement, place, value.text.constData(), static_cast<int>(value.text.size()),
                                          SQLITE_STATIC);
                        break;
                    default:
                        sqlite3_bind_null(statement, place);
                    }
                }
                if (sqlite3_step(statement) != SQLITE_DONE)
                    throw std::runtime_error(sqlite3_errmsg(connection));
                sqlite3_reset(statement);
            }
        }));
        sqlite3_finalize(statement);
    }
    run("COMMIT");
    sqlite3_close(connection);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // An optional argument sets the number of runs (1 under a profiler).
    const int kRuns = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : kDefaultRuns;
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "bench_import: cannot create a temporary folder\n");
        return 1;
    }
    try {
        app::AppState state(folder.path());
        const QString folderError = state.folders.ensureWorkingFolders();
        if (!folderError.isEmpty())
            throw std::runtime_error(folderError.toStdString());
        db::openRaceDatabase(state.database, state.folders.dbPath());

        demo::DemoDayOptions options;
        options.fullDay = true;
        demo::DemoDay day;
        QStringList archives;
        const double generation = milliseconds([&] {
            day = demo::generateDemoDay(options);
            archives = demo::writeDemoArchives(demo::demoArchives(day, import::RecordFormat::KD3),
                                               state.folders.dataFolder(), day.madeAt);
        });
        const QString archive = archives.first();
        std::printf(
            "day: %d races, %d runners, %d past runs; archives %s %lld bytes, %s %lld bytes (made in %.0f ms)\n",
            day.raceCount(), day.runnerCount(), day.pastRunCount(), qPrintable(archives[0]),
            QFileInfo(state.folders.dataFolder() + archives[0]).size(), qPrintable(archives[1]),
            QFileInfo(state.folders.dataFolder() + archives[1]).size(), generation);

        common::SilentProgressObserver silent;
        const auto importDay = [&] {
            if (!import::importRaceDay(state.database, state.folders,
                                       {.archive = archive, .format = import::RecordFormat::KD3}, silent)
                     .imported())
                throw std::runtime_error("the import failed");
        };
        // A first import, not counted, gives the rows of the day for the floor
        // and leaves a day in the database as a user's would hold one.
        importDay();
        std::vector<TableRows> tables = rowsOfTheDay(state.database);
        qsizetype rows = 0;
        for (const TableRows& table : tables)
            rows += table.rows.size();
        const QString empty = folder.filePath(QStringLiteral("empty.mdb"));
        db::createRaceDatabase(empty);

        const auto values = cRows(tables);

        // The import and the two floors take turns, so that all three meet the
        // same load of a shared machine. Each floor run writes into a fresh
        // copy of an empty database.
        std::vector<double> whole, wholeCpu, qtFloor, cFloor;
        const auto freshCopy = [&](const QString& name) {
            const QString copy = folder.filePath(name);
            if (!QFile::copy(empty, copy))
                throw std::runtime_error("cannot copy the empty database");
            return copy;
        };
        for (int run = 0; run < kRuns; ++run) {
            const Timing import = timed(importDay);
            const QString qtCopy = freshCopy(QStringLiteral("qt-floor%1.mdb").arg(run));
            const Timing qtInserts = timed([&] { insertQtFloor(qtCopy, tables); });
            const QString cCopy = freshCopy(QStringLiteral("c-floor%1.mdb").arg(run));
            const Timing cInserts = timed([&] { insertCFloor(cCopy, tables, values); });
            whole.push_back(import.wall);
            wholeCpu.push_back(import.cpu);
            qtFloor.push_back(qtInserts.wall);
            cFloor.push_back(cInserts.wall);
        }

        // The same steps one by one, to see where the time goes (the import
        // itself runs the compaction beside the extraction).
        const QString work = state.folders.workFolder();
        const QString odds = demo::forecastOddsArchiveName(day.date, import::RecordFormat::KD3);
        std::map<std::string, std::vector<double>> steps;
        const char* const order[] = {
            "clear + extract", "compaction (in place)", "empty day tables",  "race cards", "runners",
            "horses",          "forecast odds",         "index computation", "commit"};
        const auto step = [&](const char* name, const std::function<void()>& task) {
            steps[name].push_back(milliseconds(task));
        };
        for (int run = 0; run < kRuns; ++run) {
            step(order[0], [&] {
                import::ClearWorkFolder(work);
                if (!import::ExtractArchive(state.folders.dataFolder() + archive, work).ok() ||
                    !import::ExtractArchive(state.folders.dataFolder() + odds, work).ok())
                    throw std::runtime_error("the extraction failed");
            });
            step(order[1], [&] { db::CompactRaceDatabase(state.database); });
            // The import's one transaction, from emptying the day to its commit.
            std::optional<db::Database::Transaction> newDay;
            step(order[2], [&] {
                newDay.emplace(state.database);
                import::EmptyDayTables(state.database);
            });
            step(order[3], [&] { import::ReadRaceCardFile(state.database, work, import::RecordFormat::KD3, silent); });
            step(order[4], [&] { import::ReadRunnerFile(state.database, work, import::RecordFormat::KD3, silent); });
            step(order[5], [&] { import::ReadHorseFile(state.database, work, import::RecordFormat::KD3, silent); });
            step(order[6], [&] { import::ReadOddsFile(state.database, work, import::RecordFormat::KD3, silent); });
            step(order[7], [&] { rating::MakeRanking(state.database, rating::RankingMode::Import, false, silent); });
            step(order[8], [&] { newDay->commit(); });
        }

        const double importMs = median(whole);
        const double qtFloorMs = median(qtFloor);
        const double cFloorMs = median(cFloor);
        std::printf("import (importRaceDay), %d runs: median %.1f ms (min %.1f, max %.1f), processor time %.1f ms\n",
                    kRuns, importMs, *std::min_element(whole.begin(), whole.end()),
                    *std::max_element(whole.begin(), whole.end()), median(wholeCpu));
        double stepTotal = 0;
        for (const char* name : order) {
            stepTotal += median(steps[name]);
            std::printf("  %-26s median %7.1f ms\n", name, median(steps[name]));
        }
        std::printf("  %-26s        %7.1f ms\n", "sum of the steps", stepTotal);
        std::printf("floors: the same %lld rows in one transaction into an empty database, median of %d runs:\n"
                    "  Qt (prepared QSqlQuery, values bound by position) %.1f ms; SQLite C interface (sqlite3_bind_*)"
                    " %.1f ms\n",
                    static_cast<long long>(rows), kRuns, qtFloorMs, cFloorMs);
        for (const TableRows& table : tables)
            std::printf("  %-14s %6lld rows x %3lld columns  Qt %6.1f ms  C %6.1f ms\n", qPrintable(table.table),
                        static_cast<long long>(table.rows.size()), static_cast<long long>(table.columns.size()),
                        median(table.qtMilliseconds), median(table.cMilliseconds));
        std::printf("import / Qt floor: %.2f; goal (at most 1.5): %s\n", importMs / qtFloorMs,
                    importMs <= 1.5 * qtFloorMs ? "met" : "missed");
        std::printf("import / C floor: %.2f; goal (at most 2): %s\n", importMs / cFloorMs,
                    importMs <= 2 * cFloorMs ? "met" : "missed");
        std::printf("peak memory (ru_maxrss): %.1f MB\n", peakMegabytes());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_import: %s\n", error.what());
        return 1;
    }
    return 0;
}
