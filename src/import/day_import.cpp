#include "import/day_import.h"

#include "app/app_folders.h"
#include "common/deferred_observer.h"
#include "db/compaction.h"
#include "db/database.h"
#include "import/archive_extractor.h"
#include "import/archive_listing.h"
#include "import/horse_reader.h"
#include "import/odds_reader.h"
#include "import/placed_members.h"
#include "import/race_card_reader.h"
#include "import/runner_reader.h"
#include "import/work_folder.h"
#include "rating/make_ranking.h"

#include <QDir>
#include <QFile>

#include <exception>
#include <optional>
#include <thread>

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

// Unpacks the race-card archive and its forecast-odds archive into the
// folder, each member placed as soon as it is whole and reported to
// memberPlaced when given. The small odds archive goes first, so that its file
// is there while the race-card archive's big horse file unpacks; a fault of
// the race-card archive still counts first.
ImportOutcome extractArchives(const app::AppFolders& folders, const QString& archive, RecordFormat format,
                              const QString& workFolder, const MemberPlaced& memberPlaced = {})
{
    // The odds archive is found without regard to case, like the race cards.
    QString oddsArchive = archiveNameIgnoringCase(folders.dataFolder(), oddsArchiveName(archive, format));
    if (oddsArchive.isEmpty())
        oddsArchive = oddsArchiveName(archive, format);
    const bool oddsUnpacked = ExtractArchive(folders.dataFolder() + oddsArchive, workFolder, {}, memberPlaced).ok();
    if (!ExtractArchive(folders.dataFolder() + archive, workFolder, {}, memberPlaced).ok())
        return ImportOutcome::RaceCardExtractionFailed;
    return oddsUnpacked ? ImportOutcome::Imported : ImportOutcome::OddsExtractionFailed;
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

ImportOutcome importRaceDay(db::Database& database, const app::AppFolders& folders, const DayImportRequest& request,
                            common::ProgressObserver& observer, const std::function<void()>& withinDayTransaction)
{
    if (g_importRunning)
        return ImportOutcome::AlreadyRunning;
    RunningGuard running;
    const QString workFolder = folders.workFolder();
    const RecordFormat format = request.format;

    ClearWorkFolder(workFolder);
    observer.processEvents();
    const bool unpackedAhead =
        !request.unpackedFolder.isEmpty() && takeUnpackedFiles(request.unpackedFolder, workFolder);
    if (!request.unpackedFolder.isEmpty() && !unpackedAhead)
        ClearWorkFolder(workFolder);

    // The archives are unpacked into the work folder on a thread of their
    // own while this connection compacts the database in place, when that is
    // worth it, and empties the previous day: two files, two threads. The
    // compaction is all or nothing and keeps the previous day whole, and the
    // emptying is part of the new day's transaction, so a kill at any moment
    // leaves the previous day as it was.
    // From the compaction to the commit: see ImportConnectionSettings.
    ImportConnectionSettings bulkWrite(database);
    ImportOutcome extracted = ImportOutcome::Imported;
    std::exception_ptr extractionError;
    PlacedMembers placed;
    std::jthread extraction; // joined however this function ends
    if (unpackedAhead) {
        placed.finished();
    } else {
        extraction = std::jthread([&] {
            try {
                extracted = extractArchives(folders, request.archive, format, workFolder,
                                            [&](const QString& name) { placed.placed(name); });
            } catch (...) {
                extractionError = std::current_exception();
            }
            placed.finished();
        });
    }
    if (request.compact && db::compactionWorthwhile(database))
        db::CompactRaceDatabase(database);

    {
        // From emptying the previous day to the last index figure, the new day
        // is one transaction: a failure or a kill anywhere in it leaves the
        // previous day as it was, and the new day appears only whole.
        std::optional<db::Database::Transaction> newDay(std::in_place, database);
        EmptyDayTables(database);

        const auto readRaceCardsAndRunners = [&](common::ProgressObserver& reporting) {
            reporting.processEvents();
            reporting.setPanelText(QString::fromUtf16(u"出馬表　読込み中！！"));
            reporting.processEvents();
            placed.waitFor(raceCardFileName(format));
            ReadRaceCardFile(database, workFolder, format, reporting);
            placed.waitFor(runnerFileName(format));
            ReadRunnerFile(database, workFolder, format, reporting);
        };
        const auto readOdds = [&](common::ProgressObserver& reporting) {
            reporting.setPanelText(QString::fromUtf16(u"予想オッズ　読込み中！！"));
            reporting.processEvents();
            placed.waitFor(oddsFileName(format));
            ReadOddsFile(database, workFolder, format, reporting);
        };
        // The race-card, runner and forecast-odds files are read while the
        // horse file, most of the archives, still unpacks. That reading counts
        // only once the archives proved whole: until then it is a savepoint of
        // its own, and what it reports is held back, to be shown in the order
        // of the steps, the odds after the horses.
        common::DeferredObserver raceCardsReport(observer);
        common::DeferredObserver oddsReport(observer);
        std::optional<db::Database::Transaction> readEarly;
        std::exception_ptr earlyError;
        if (!unpackedAhead) {
            readEarly.emplace(database);
            try {
                readRaceCardsAndRunners(raceCardsReport);
                readOdds(oddsReport);
            } catch (...) {
                earlyError = std::current_exception();
            }
        }

        if (extraction.joinable())
            extraction.join();
        if (extractionError)
            std::rethrow_exception(extractionError);
        if (extracted != ImportOutcome::Imported) {
            readEarly.reset();
            newDay.reset(); // the previous day stays, before the message is shown
            if (extracted == ImportOutcome::RaceCardExtractionFailed) {
                observer.showMessage(QString::fromUtf16(u"ファイルの解凍に失敗しました。"), QString::fromUtf16(u"確認"),
                                     common::MessageIcon::Information);
            } else {
                observer.showMessage(QString::fromUtf16(u"オッズファイルの解凍に失敗しました。"),
                                     QString::fromUtf16(u"確認メッセージ"), common::MessageIcon::Information);
            }
            return extracted;
        }
        if (earlyError)
            std::rethrow_exception(earlyError);
        // A second member of a name read early replaced the file read: the
        // files are read again, as they now stand.
        if (readEarly && (placed.placedTwice(raceCardFileName(format)) || placed.placedTwice(runnerFileName(format)) ||
                          placed.placedTwice(oddsFileName(format)))) {
            readEarly.reset();
            raceCardsReport.discard();
            oddsReport.discard();
        }
        const bool readAhead = readEarly.has_value();
        if (readAhead) {
            readEarly->commit();
            raceCardsReport.release();
        } else {
            readRaceCardsAndRunners(observer);
        }

        observer.setPanelText(QString::fromUtf16(u"競走馬　読込み中！！"));
        observer.processEvents();
        ReadHorseFile(database, workFolder, format, observer);

        if (readAhead)
            oddsReport.release();
        else
            readOdds(observer);
        rating::MakeRanking(database, rating::RankingMode::Import, request.applyAdditions, observer);
        if (withinDayTransaction)
            withinDayTransaction();
        newDay->commit();
    }
    observer.processEvents();
    return ImportOutcome::Imported;
}

} // namespace tarbek::import
