#include "workflow/import_all.h"

#include "app/app_state.h"
#include "common/progress_observer.h"
#include "db/compaction.h"
#include "db/database.h"
#include "history/history_store.h"
#include "history/history_writer.h"
#include "import/archive_listing.h"
#include "import/day_import.h"
#include "results/results_registration.h"
#include "workflow/history_sync.h"
#include "workflow/import_day.h"

#include <QDir>
#include <QMap>

#include <exception>
#include <future>

namespace tarbek::workflow {

namespace {

using import::RecordFormat;

// Passes the messages of one day's registration and import on as problems;
// events go to the hooks.
class DayObserver : public common::ProgressObserver {
public:
    DayObserver(const ImportAllHooks& hooks, const QString& archive) : m_hooks(hooks), m_archive(archive) {}

    void setPanelText(const QString&) override {}
    void setProgress(int) override {}
    void showMessage(const QString& text, const QString& title, common::MessageIcon) override
    {
        if (m_hooks.problem)
            m_hooks.problem(m_archive, (title + QStringLiteral(": ") + text).trimmed());
    }
    void processEvents() override
    {
        if (m_hooks.processEvents)
            m_hooks.processEvents();
    }

private:
    const ImportAllHooks& m_hooks;
    QString m_archive;
};

// Unpacks the archives of the day after the current one on a second thread,
// into one of two hidden folders of the work folder in turn, so that the
// unpacking of a day never meets the import of the day before it.
class AheadUnpacking {
public:
    explicit AheadUnpacking(const app::AppFolders& folders) : m_folders(folders) {}
    ~AheadUnpacking() { finish(); }
    AheadUnpacking(const AheadUnpacking&) = delete;
    AheadUnpacking& operator=(const AheadUnpacking&) = delete;

    // Starts unpacking the day of that index, when there is one.
    void start(const QList<ArchiveDay>& days, qsizetype index)
    {
        if (index >= days.size())
            return;
        const ArchiveDay day = days.at(index);
        const QString folder = folderOf(index);
        m_index = index;
        m_pending = std::async(std::launch::async, [this, day, folder] {
            return import::unpackDayArchives(m_folders, day.raceCardArchive, day.format, folder) ==
                   import::ImportOutcome::Imported;
        });
    }

    // The folder holding the day of that index unpacked, once the unpacking
    // is done; empty when it failed or was not started.
    QString take(qsizetype index)
    {
        if (!m_pending.valid() || m_index != index)
            return {};
        bool unpacked = false;
        try {
            unpacked = m_pending.get();
        } catch (const std::exception&) {
            // The day's import unpacks its archives itself and reports why not.
        }
        return unpacked ? folderOf(index) : QString();
    }

    // Waits for the unpacking in hand and removes both folders.
    void finish()
    {
        if (m_pending.valid())
            m_pending.wait();
        m_pending = {};
        for (int i = 0; i < 2; ++i)
            QDir(folderOf(i)).removeRecursively();
    }

private:
    QString folderOf(qsizetype index) const
    {
        return m_folders.workFolder() + QStringLiteral(".ahead-%1/").arg(index % 2);
    }

    const app::AppFolders& m_folders;
    std::future<bool> m_pending;
    qsizetype m_index = -1;
};

void report(const ImportAllHooks& hooks, const QString& archive, const QString& problem)
{
    if (hooks.problem)
        hooks.problem(archive, problem);
}

} // namespace

QList<ArchiveDay> archiveDays(const QString& dataFolder)
{
    QMap<QString, ArchiveDay> days;
    const import::RaceCardArchives raceCards = import::listRaceCardArchives(dataFolder);
    const results::ResultsArchives results = results::listResultsArchives(dataFolder);
    // KD2 first, so that a KD3 archive of the same day replaces it.
    for (const auto& [names, format] :
         {std::pair{raceCards.kd2, RecordFormat::KD2}, {raceCards.kd3, RecordFormat::KD3}}) {
        for (const QString& name : names) {
            const QString date = history::raceDateOfArchive(name);
            if (!date.isEmpty())
                days[date] = ArchiveDay{date, name, format, {}, format};
        }
    }
    for (const auto& [names, format] : {std::pair{results.kd2, RecordFormat::KD2}, {results.kd3, RecordFormat::KD3}}) {
        for (const QString& name : names) {
            const auto day = days.find(history::raceDateOfArchive(name));
            if (day == days.end())
                continue;
            // The results of the race cards' own format win over the other.
            if (day->resultsArchive.isEmpty() || format == day->format) {
                day->resultsArchive = name;
                day->resultsFormat = format;
            }
        }
    }
    return days.values();
}

ImportAllSummary importAllArchives(app::AppState& installation, const ImportAllHooks& hooks, const common::Clock& clock)
{
    ImportAllSummary summary;
    const QString dataFolder = installation.folders.dataFolder();
    const QList<ArchiveDay> days = archiveDays(dataFolder);
    summary.days = static_cast<int>(days.size());
    // What an earlier run left out of the history goes in first; the days of
    // this run each mark and write their own.
    const Outcome caughtUp = catchUpHistory(installation, clock);
    for (const QString& note : caughtUp.notes) {
        if (hooks.note)
            hooks.note(note);
    }
    for (const QString& warning : caughtUp.warnings) {
        report(hooks, QStringLiteral("history.db"), warning);
        ++summary.warnings;
    }
    // The days write into one history connection held open for the whole
    // run: opening and closing the history for each day would also
    // checkpoint its write-ahead log each time and wait for the disk. The log
    // is checkpointed as it grows, and once more when the run closes it.
    // Without it, each day opens the history itself and reports its own
    // failure.
    db::Database runHistory;
    DayRun run{.clock = clock, .manyDays = true};
    if (!days.isEmpty()) {
        try {
            history::openHistory(runHistory, installation.folders.historyPath());
            run.history = &runHistory;
        } catch (const std::exception&) {
            runHistory.close();
        }
    }
    // The next day's archives are unpacked on a second thread while the
    // current day is written, each into one of two hidden folders of the work
    // folder in turn; the import then moves the files instead of unpacking.
    // A day whose unpacking ahead failed is unpacked by its import as usual,
    // which reports the failure.
    AheadUnpacking ahead(installation.folders);
    ahead.start(days, 0);
    // The marks of days whose history is written go with the next write to
    // the race database, and after the last day on their own.
    for (qsizetype i = 0; i < days.size(); ++i) {
        const ArchiveDay& day = days.at(i);
        const QString unpacked = ahead.take(i);
        if (hooks.cancelled && hooks.cancelled()) {
            summary.cancelled = true;
            break;
        }
        ahead.start(days, i + 1);
        if (hooks.progress)
            hooks.progress(static_cast<int>(i), summary.days, day.raceCardArchive);
        if (const auto refusal = import::checkSelection(dataFolder, day.raceCardArchive, day.format)) {
            report(hooks, day.raceCardArchive, refusal->text);
            ++summary.skipped;
            continue;
        }
        try {
            if (!day.resultsArchive.isEmpty()) {
                // The day's import writes its results into the history with
                // it; the mark covers a day whose import then fails, for the
                // next operation's catch-up. The mark, the results and the
                // removal of the marks of days written before are one commit.
                db::Database::Transaction resultsWrite(installation.database);
                if (!run.writtenMarks.isEmpty())
                    removeHistoryMarks(installation.database, run.writtenMarks);
                markResultsPending(installation.database, {day.date});
                DayObserver observer(hooks, day.resultsArchive);
                const results::Registration registration = results::registerResultsOfRun(
                    installation.database, installation.folders, day.resultsArchive, day.resultsFormat, observer);
                resultsWrite.commit();
                run.writtenMarks.clear();
                // A results archive that did not unpack is a warning of the
                // day, as are its problems; the observer has shown them.
                if (registration.registered())
                    ++summary.results;
                else
                    ++summary.warnings;
                summary.warnings += static_cast<int>(registration.problems.size());
            }
            DayObserver observer(hooks, day.raceCardArchive);
            const import::DayImportRequest request{
                .archive = day.raceCardArchive, .format = day.format, .compact = false, .unpackedFolder = unpacked};
            const DayImport imported = importDay(installation, request, observer, run);
            if (imported.outcome.done()) {
                ++summary.imported;
                summary.warnings +=
                    static_cast<int>(imported.outcome.problems.size() + imported.outcome.warnings.size());
            } else {
                // An archive that did not unpack has said so; another import
                // running shows nothing of its own.
                if (imported.imported == import::ImportOutcome::AlreadyRunning)
                    report(hooks, day.raceCardArchive, imported.outcome.reason);
                ++summary.skipped;
            }
        } catch (const std::exception& error) {
            // The day's transaction has rolled back; the next day starts afresh.
            report(hooks, day.raceCardArchive, QString::fromUtf8(error.what()));
            ++summary.skipped;
        }
    }
    ahead.finish();
    if (!run.writtenMarks.isEmpty()) {
        try {
            removeHistoryMarks(installation.database, run.writtenMarks);
        } catch (const std::exception& error) {
            // The marks stay; the next start writes those days' history again.
            report(hooks, QStringLiteral("tbekPro.mdb"), QString::fromUtf8(error.what()));
            ++summary.warnings;
        }
    }
    // The days were imported without compacting the database before each:
    // every day frees the previous day's pages and takes them again, so one
    // compaction at the end, when it is worth it, leaves the same file in a
    // fraction of the time.
    if (summary.imported > 0 || summary.results > 0) {
        try {
            if (db::compactionWorthwhile(installation.database))
                db::CompactRaceDatabase(installation.database);
        } catch (const std::exception& error) {
            // Every day stands; only the file stays larger than it need be.
            report(hooks, QStringLiteral("tbekPro.mdb"), QString::fromUtf8(error.what()));
            ++summary.warnings;
        }
    }
    if (hooks.progress && !summary.cancelled)
        hooks.progress(summary.days, summary.days, QString());
    return summary;
}

QString importAllSummaryLine(const ImportAllSummary& summary)
{
    QString line = QString::fromUtf16(u"出馬表 %1 日中 %2 日を読込み、成績 %3 件を登録しました。")
                       .arg(summary.days)
                       .arg(summary.imported)
                       .arg(summary.results);
    if (summary.skipped > 0)
        line += QString::fromUtf16(u"（%1 日はスキップ）").arg(summary.skipped);
    if (summary.warnings > 0)
        line += QString::fromUtf16(u"（警告 %1 件）").arg(summary.warnings);
    return line;
}

} // namespace tarbek::workflow
