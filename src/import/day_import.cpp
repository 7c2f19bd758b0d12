#include "import/day_import.h"

#include "app/app_folders.h"
#include "db/compaction.h"
#include "db/database.h"
#include "import/archive_extractor.h"
#include "import/archive_listing.h"
#include "import/horse_reader.h"
#include "import/odds_reader.h"
#include "import/race_card_reader.h"
#include "import/runner_reader.h"
#include "import/work_folder.h"
#include "rating/make_ranking.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <future>
#include <optional>

namespace tarbek::import {

namespace {

bool g_importRunning = false;

// Marks the import as running for its whole extent, whatever way it ends.
class RunningGuard {
public:
    RunningGuard() { g_importRunning = true; }
    ~RunningGuard() { g_importRunning = false; }
    RunningGuard(const RunningGuard&) = delete;
    RunningGuard& operator=(const RunningGuard&) = delete;
};

const char16_t* const kOddsTables[] = {u"K_odds", u"K_odds3Uma", u"K_oddsUma", u"K_oddsUmaYoso", u"K_oddsUmaTan"};

// The tables the four readers fill. Each reader empties its own tables
// whether or not its file is there; emptying them all first makes the
// readers' own deletes cheap.
const char16_t* const kReaderTables[] = {u"T_kaisaiti", u"T_kaisaibiM", u"W_DEN1", u"W_DEN2",
                                         u"W_SEI2調教", u"W_UMA",       u"W_SEI2"};

// Settings of the connection for the import's compaction and its one
// transaction. Debian's
// SQLite overwrites every freed page with zeros; the previous day's rows are
// public race data and their pages are rewritten by the new day anyway, so
// that would be a second write of the whole day for nothing. A page cache
// that holds the whole day keeps the transaction from spilling pages into the
// file (and syncing the journal) before its commit.
class ImportConnectionSettings {
public:
    explicit ImportConnectionSettings(db::Database& database) : m_database(database)
    {
        m_database.execute(QStringLiteral("PRAGMA secure_delete = OFF"));
        m_database.execute(QStringLiteral("PRAGMA cache_size = -65536"));
    }
    ~ImportConnectionSettings()
    {
        try {
            m_database.execute(QStringLiteral("PRAGMA secure_delete = ON"));
            m_database.execute(QStringLiteral("PRAGMA cache_size = -2000"));
        } catch (const db::DbError&) {
            // The settings last only as long as the connection.
        }
    }
    ImportConnectionSettings(const ImportConnectionSettings&) = delete;
    ImportConnectionSettings& operator=(const ImportConnectionSettings&) = delete;

private:
    db::Database& m_database;
};

// Unpacks the race-card archive, then its forecast-odds archive, into the
// folder; the first failure ends it. Each archive is all or nothing.
ImportOutcome extractArchives(const app::AppFolders& folders, const QString& archive, RecordFormat format,
                              const QString& workFolder)
{
    if (!ExtractArchive(folders.dataFolder() + archive, workFolder).ok())
        return ImportOutcome::RaceCardExtractionFailed;
    // The odds archive is found without regard to case, like the race cards.
    QString oddsArchive = archiveNameIgnoringCase(folders.dataFolder(), oddsArchiveName(archive, format));
    if (oddsArchive.isEmpty())
        oddsArchive = oddsArchiveName(archive, format);
    if (!ExtractArchive(folders.dataFolder() + oddsArchive, workFolder).ok())
        return ImportOutcome::OddsExtractionFailed;
    return ImportOutcome::Imported;
}

// Moves the files unpacked ahead into the emptied work folder; false when one
// could not move (the import then unpacks the archives itself).
bool takeUnpackedFiles(const QString& unpackedFolder, const QString& workFolder)
{
    QString from = unpackedFolder;
    if (!from.endsWith(u'/'))
        from += u'/';
    const QStringList names = QDir(from).entryList(QDir::Files);
    if (names.isEmpty())
        return false;
    for (const QString& name : names) {
        if (!QFile::rename(from + name, workFolder + name))
            return false;
    }
    return true;
}

// Brings the day's archives into the emptied work folder: the files unpacked
// ahead are moved there, or else both archives unpack on a thread of their
// own, while the caller goes on. The future is ready at once for files moved,
// and waits for the unpacking when it is dropped.
std::future<ImportOutcome> startUnpacking(const app::AppFolders& folders, const DayImportRequest& request)
{
    const QString workFolder = folders.workFolder();
    if (!request.unpackedFolder.isEmpty()) {
        if (takeUnpackedFiles(request.unpackedFolder, workFolder)) {
            std::promise<ImportOutcome> moved;
            moved.set_value(ImportOutcome::Imported);
            return moved.get_future();
        }
        ClearWorkFolder(workFolder);
    }
    return std::async(std::launch::async, [&folders, archive = request.archive, format = request.format, workFolder] {
        return extractArchives(folders, archive, format, workFolder);
    });
}

// Waits for the unpacking, the observer's events processed meanwhile so that
// the window repaints and stays responsive. An error of the unpacking thread
// is thrown here.
ImportOutcome waitForUnpacking(std::future<ImportOutcome>& unpacking, common::ProgressObserver& observer)
{
    constexpr std::chrono::milliseconds kEventRound(50);
    while (unpacking.wait_for(kEventRound) != std::future_status::ready)
        observer.processEvents();
    return unpacking.get();
}

void showImportMessage(const ImportMessage& message, common::ProgressObserver& observer)
{
    observer.showMessage(message.text, message.title, message.icon);
}

// Says that an archive did not unpack; the previous day is already back.
DayImportResult unpackingFailed(ImportOutcome outcome, common::ProgressObserver& observer)
{
    const ImportMessage message =
        outcome == ImportOutcome::RaceCardExtractionFailed
            ? ImportMessage{QString::fromUtf16(u"ファイルの解凍に失敗しました。"), QString::fromUtf16(u"確認"),
                            common::MessageIcon::Information}
            : ImportMessage{QString::fromUtf16(u"オッズファイルの解凍に失敗しました。"),
                            QString::fromUtf16(u"確認メッセージ"), common::MessageIcon::Information};
    showImportMessage(message, observer);
    return DayImportResult{.outcome = outcome, .reason = message.text, .problems = {}, .shown = {message}};
}

// Reads the day's four record files in their order, each step named on the
// panel. A reader that misses its file returns its problem, shown before the
// next reader starts, as the readers run one after the other; the problems
// are returned too.
void readDayFiles(db::Database& database, const QString& workFolder, RecordFormat format,
                  common::ProgressObserver& observer, DayImportResult& result)
{
    const auto keep = [&](const ReadResult& read) {
        if (!read.problem)
            return;
        showImportMessage(*read.problem, observer);
        result.problems.append(read.problem->text);
        result.shown.append(*read.problem);
    };
    observer.processEvents();
    observer.setPanelText(QString::fromUtf16(u"出馬表　読込み中！！"));
    observer.processEvents();
    keep(ReadRaceCardFile(database, workFolder, format, observer));
    keep(ReadRunnerFile(database, workFolder, format, observer));

    observer.setPanelText(QString::fromUtf16(u"競走馬　読込み中！！"));
    observer.processEvents();
    keep(ReadHorseFile(database, workFolder, format, observer));

    observer.setPanelText(QString::fromUtf16(u"予想オッズ　読込み中！！"));
    observer.processEvents();
    keep(ReadOddsFile(database, workFolder, format, observer));
}

} // namespace

ImportOutcome unpackDayArchives(const app::AppFolders& folders, const QString& archive, RecordFormat format,
                                const QString& folder)
{
    if (!QDir().mkpath(folder))
        return ImportOutcome::RaceCardExtractionFailed;
    QString destination = folder;
    if (!destination.endsWith(u'/'))
        destination += u'/';
    ClearWorkFolder(destination);
    return extractArchives(folders, archive, format, destination);
}

bool importRunning()
{
    return g_importRunning;
}

void EmptyDayTables(db::Database& database)
{
    db::Database::Transaction transaction(database);
    for (const char16_t* table : kOddsTables)
        database.execute(QStringLiteral("DELETE FROM ") + QString::fromUtf16(table));
    for (const char16_t* table : kReaderTables)
        database.execute(QStringLiteral("DELETE FROM ") + QString::fromUtf16(table));
    transaction.commit();
}

std::optional<ImportMessage> checkSelection(const QString& dataFolder, const QString& archive, RecordFormat format)
{
    if (format != RecordFormat::KD2)
        return std::nullopt;
    // A textual comparison of the six date characters: the years 2000 and
    // 2001 are refused, the 1990s (99xxxx) are not.
    if (archive.mid(2, 6) < QLatin1String("020101")) {
        return ImportMessage{
            QString::fromUtf16(u"選択したデータには対応していません。2002年以降のデータに対応しています。"),
            QString::fromUtf16(u"確認"), common::MessageIcon::Information};
    }
    const QString odds = oddsArchiveName(archive, format);
    if (archiveNameIgnoringCase(dataFolder, odds).isEmpty()) {
        return ImportMessage{QString::fromUtf16(u"「予想オッズファイル(") + odds +
                                 QString::fromUtf16(u")」が見つかりません。"),
                             QString::fromUtf16(u"注意"), common::MessageIcon::Error};
    }
    return std::nullopt;
}

ImportMessage confirmationQuestion(const QString& archive)
{
    return ImportMessage{archive + QString::fromUtf16(u"　データの表示を行います。") + u'\n' +
                             QString::fromUtf16(u"よろしいですか？") + u'\n',
                         QString::fromUtf16(u"データ表示確認"), common::MessageIcon::Question};
}

DayImportResult importRaceDay(db::Database& database, const app::AppFolders& folders, const DayImportRequest& request,
                              common::ProgressObserver& observer, const std::function<void()>& withinDayTransaction)
{
    if (g_importRunning)
        return {ImportOutcome::AlreadyRunning, QString::fromUtf16(u"別の読込みが実行中です。"), {}, {}};
    RunningGuard running;
    ClearWorkFolder(folders.workFolder());
    observer.processEvents();

    // The archives unpack into the work folder on a thread of their own
    // while this connection compacts the database in place, when that is
    // worth it, and empties the previous day: two files, two threads. The
    // compaction is all or nothing and keeps the previous day whole, and the
    // emptying is part of the new day's transaction, so a kill at any moment
    // leaves the previous day as it was.
    // From the compaction to the commit: see ImportConnectionSettings.
    ImportConnectionSettings bulkWrite(database);
    std::future<ImportOutcome> unpacking = startUnpacking(folders, request);
    if (request.compact && db::compactionWorthwhile(database))
        db::CompactRaceDatabase(database);

    // From emptying the previous day to the last index figure, the new day is
    // one transaction: a failure or a kill anywhere in it leaves the previous
    // day as it was, and the new day appears only whole.
    std::optional<db::Database::Transaction> newDay(std::in_place, database);
    EmptyDayTables(database);
    const ImportOutcome unpacked = waitForUnpacking(unpacking, observer);
    if (unpacked != ImportOutcome::Imported) {
        newDay.reset(); // the previous day stays, before the message is shown
        return unpackingFailed(unpacked, observer);
    }
    DayImportResult result;
    readDayFiles(database, folders.workFolder(), request.format, observer, result);
    rating::MakeRanking(database, rating::RankingMode::Import, request.applyAdditions, observer);
    if (withinDayTransaction)
        withinDayTransaction();
    newDay->commit();
    observer.processEvents();
    return result;
}

} // namespace tarbek::import
