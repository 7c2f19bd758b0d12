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

// The screen of a day's registration and import: its events go to the hooks.
// What it shows comes back with the step's result and is told as the day's
// problems (tellShown), so nothing is shown here.
class DayObserver : public common::ProgressObserver {
public:
    explicit DayObserver(const ImportAllHooks& hooks) : m_hooks(hooks) {}

    void setPanelText(const QString&) override {}
    void setProgress(int) override {}
    void showMessage(const QString&, const QString&, common::MessageIcon) override {}
    void processEvents() override
    {
        if (m_hooks.processEvents)
            m_hooks.processEvents();
    }

private:
    const ImportAllHooks& m_hooks;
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

// The messages a step of the day showed, each a problem of its archive in
// the words of its message box: "確認メッセージ: 出馬表（kol_uma.kd3）が見つかりません。".
void tellShown(const ImportAllHooks& hooks, const QString& archive, const QList<import::ImportMessage>& shown)
{
    for (const import::ImportMessage& message : shown)
        report(hooks, archive, (message.title + QStringLiteral(": ") + message.text).trimmed());
}

// One run of import-all: the installation, the screen's hooks, what the
// days share (the history held open, the marks of the days written, the
// training races each week's forecast learns from, the clock) and the
// summary counted so far. The run and all it keeps live on the thread that
// runs it.
class ImportAllRun {
public:
    ImportAllRun(app::AppState& installation, const ImportAllHooks& hooks, const common::Clock& clock)
        : m_installation(installation), m_hooks(hooks), m_day{.clock = clock, .manyDays = true}
    {
    }

    ImportAllSummary importDays(const QList<ArchiveDay>& days)
    {
        m_summary.days = static_cast<int>(days.size());
        catchUpEarlierRuns();
        if (!days.isEmpty())
            holdHistoryOpen();
        // The next day's archives are unpacked on a second thread while the
        // current day is written, each into one of two hidden folders of the
        // work folder in turn; the import then moves the files instead of
        // unpacking. A day whose unpacking ahead failed is unpacked by its
        // import as usual, which reports the failure.
        AheadUnpacking ahead(m_installation.folders);
        // A day's own errors skip the day; what escapes it (an event the
        // screen processed in between, the history held open) ends the run,
        // told with the day in hand, rather than leaving the screen without
        // an end. The day's transaction has rolled back as the error passed.
        try {
            importEachDay(days, ahead);
        } catch (const std::exception& error) {
            failAt(QString::fromUtf8(error.what()));
        } catch (...) {
            failAt(QString::fromUtf16(u"不明なエラー"));
        }
        ahead.finish();
        removeMarksOfWrittenDays();
        compactOnce();
        if (m_hooks.progress && !m_summary.cancelled && !m_summary.failed())
            m_hooks.progress(m_summary.days, m_summary.days, QString());
        return m_summary;
    }

private:
    void importEachDay(const QList<ArchiveDay>& days, AheadUnpacking& ahead)
    {
        ahead.start(days, 0);
        for (qsizetype i = 0; i < days.size(); ++i) {
            const QString unpacked = ahead.take(i);
            if (m_hooks.cancelled && m_hooks.cancelled()) {
                m_summary.cancelled = true;
                break;
            }
            ahead.start(days, i + 1);
            m_inHand = days.at(i).raceCardArchive;
            if (m_hooks.progress)
                m_hooks.progress(static_cast<int>(i), m_summary.days, m_inHand);
            importDay(days.at(i), unpacked);
            m_summary.lastArchive = m_inHand;
            m_inHand.clear();
        }
    }

    void failAt(const QString& reason)
    {
        m_summary.failedArchive = m_inHand.isEmpty() ? m_summary.lastArchive : m_inHand;
        m_summary.failure = reason.isEmpty() ? QString::fromUtf16(u"不明なエラー") : reason;
    }

    // What an earlier run left out of the history goes in first; the days of
    // this run each mark and write their own.
    void catchUpEarlierRuns()
    {
        const Outcome caughtUp = catchUpHistory(m_installation, m_day.clock);
        for (const QString& note : caughtUp.notes) {
            if (m_hooks.note)
                m_hooks.note(note);
        }
        for (const QString& warning : caughtUp.warnings)
            warn(QStringLiteral("history.db"), warning);
    }

    // The days write into one history connection held open for the whole
    // run: opening and closing the history for each day would also
    // checkpoint its write-ahead log each time and wait for the disk. The log
    // is checkpointed as it grows, and once more when the run closes it.
    // Without it, each day opens the history itself and reports its own
    // failure.
    void holdHistoryOpen()
    {
        try {
            history::openHistory(m_history, m_installation.folders.historyPath());
            m_day.history = &m_history;
        } catch (const std::exception&) {
            m_history.close();
        }
    }

    // A day: its results first, when it has them, then its race cards. An
    // error rolls the day's transaction back; the next day starts afresh.
    void importDay(const ArchiveDay& day, const QString& unpacked)
    {
        if (const auto refusal =
                import::checkSelection(m_installation.folders.dataFolder(), day.raceCardArchive, day.format)) {
            skip(day.raceCardArchive, refusal->text);
            return;
        }
        try {
            if (!day.resultsArchive.isEmpty())
                registerResults(day);
            DayObserver observer(m_hooks);
            const import::DayImportRequest request{
                .archive = day.raceCardArchive, .format = day.format, .compact = false, .unpackedFolder = unpacked};
            const DayImport imported = workflow::importDay(m_installation, request, observer, m_day);
            tellShown(m_hooks, day.raceCardArchive, imported.shown);
            if (imported.outcome.done()) {
                ++m_summary.imported;
                m_summary.warnings +=
                    static_cast<int>(imported.outcome.problems.size() + imported.outcome.warnings.size());
            } else if (imported.imported == import::ImportOutcome::AlreadyRunning) {
                // Another import running shows nothing of its own.
                skip(day.raceCardArchive, imported.outcome.reason);
            } else {
                // An archive that did not unpack has been told with the day's messages.
                ++m_summary.skipped;
            }
        } catch (const std::exception& error) {
            skip(day.raceCardArchive, QString::fromUtf8(error.what()));
        }
    }

    // The day's import writes its results into the history with it; the mark
    // covers a day whose import then fails, for the next operation's
    // catch-up. The mark, the results and the removal of the marks of days
    // written before are one commit.
    void registerResults(const ArchiveDay& day)
    {
        db::Database::Transaction resultsWrite(m_installation.database);
        if (!m_day.writtenMarks.isEmpty())
            removeHistoryMarks(m_installation.database, m_day.writtenMarks);
        markResultsPending(m_installation.database, {day.date});
        DayObserver observer(m_hooks);
        const results::Registration registration = results::registerResultsOfRun(
            m_installation.database, m_installation.folders, day.resultsArchive, day.resultsFormat, observer);
        resultsWrite.commit();
        tellShown(m_hooks, day.resultsArchive, registration.shown);
        m_day.writtenMarks.clear();
        // A results archive that did not unpack is a warning of the day, as
        // are its problems; both have been told.
        if (registration.registered())
            ++m_summary.results;
        else
            ++m_summary.warnings;
        m_summary.warnings += static_cast<int>(registration.problems.size());
    }

    // The marks of days whose history is written go with the next write to
    // the race database, and after the last day on their own.
    void removeMarksOfWrittenDays()
    {
        if (m_day.writtenMarks.isEmpty())
            return;
        try {
            removeHistoryMarks(m_installation.database, m_day.writtenMarks);
        } catch (const std::exception& error) {
            // The marks stay; the next start writes those days' history again.
            warn(QStringLiteral("tbekPro.mdb"), QString::fromUtf8(error.what()));
        }
    }

    // The days were imported without compacting the database before each:
    // every day frees the previous day's pages and takes them again, so one
    // compaction at the end, when it is worth it, leaves the same file in a
    // fraction of the time.
    void compactOnce()
    {
        if (m_summary.imported == 0 && m_summary.results == 0)
            return;
        try {
            if (db::compactionWorthwhile(m_installation.database))
                db::CompactRaceDatabase(m_installation.database);
        } catch (const std::exception& error) {
            // Every day stands; only the file stays larger than it need be.
            warn(QStringLiteral("tbekPro.mdb"), QString::fromUtf8(error.what()));
        }
    }

    void skip(const QString& archive, const QString& problem)
    {
        report(m_hooks, archive, problem);
        ++m_summary.skipped;
    }

    void warn(const QString& source, const QString& problem)
    {
        report(m_hooks, source, problem);
        ++m_summary.warnings;
    }

    app::AppState& m_installation;
    const ImportAllHooks& m_hooks;
    db::Database m_history;
    DayRun m_day;
    ImportAllSummary m_summary;
    // The race-card archive of the day being imported, between its start and
    // its end.
    QString m_inHand;
};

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
    ImportAllRun run(installation, hooks, clock);
    return run.importDays(archiveDays(installation.folders.dataFolder()));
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

QString importAllEndText(const ImportAllSummary& summary)
{
    QString text = importAllSummaryLine(summary);
    if (summary.failed()) {
        text += summary.failedArchive.isEmpty()
                    ? QString::fromUtf16(u"\nエラーのため、読込を止めました。")
                    : QString::fromUtf16(u"\n%1 の読込中にエラーが発生したため、読込を止めました。")
                          .arg(summary.failedArchive);
        text += QString::fromUtf16(u"\n理由：") + summary.failure;
    } else if (summary.cancelled) {
        text += QString::fromUtf16(u"\n中止したため、残りの日は読み込んでいません。");
        if (!summary.lastArchive.isEmpty())
            text += QString::fromUtf16(u"（%1 の後で止めました）").arg(summary.lastArchive);
    }
    return text;
}

} // namespace tarbek::workflow
