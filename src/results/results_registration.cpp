/*
 * Lists the results archives of a data folder and registers one of them. registerResultsOfRun does
 * the work in a fixed order: empty the work folder, unpack the archive there, let readResultsFile
 * store its races, and collect in a Registration what was shown and what went wrong.
 * registerResults wraps it and adds the completion message.
 */
#include "results/results_registration.h"

#include "app/app_folders.h"
#include "import/archive_extractor.h"
#include "import/work_folder.h"
#include "results/results_reader.h"

#include <QDir>

#include <algorithm>

namespace tarbek::results {

using import::ClearWorkFolder;
using import::ImportMessage;

ResultsArchives listResultsArchives(const QString& dataFolder)
{
    ResultsArchives archives;
    const QDir folder(dataFolder);
    const QDir::Filters filter = QDir::Files | QDir::CaseSensitive;
    // The day stands in the name after a prefix of one length in each list;
    // the prefix may come in either case, so the names are compared without
    // regard to case, newest day first.
    const auto matching = [&](const QString& pattern) {
        QStringList names;
        for (const QString& name : folder.entryList(filter, QDir::Unsorted)) {
            // QDir::match ignores case, so the pattern ab*.lzh also takes AB1.LZH.
            if (QDir::match(pattern, name))
                names.append(name);
        }
        std::sort(names.begin(), names.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) > 0; });
        return names;
    };
    archives.kd2 = matching(QStringLiteral("ab*.lzh"));
    archives.kd3 = matching(QStringLiteral("kd3_ib*.lzh"));
    return archives;
}

ImportMessage registrationQuestion(const QString& archive)
{
    return ImportMessage{archive + QString::fromUtf16(u"　データの登録を行います。") + u'\n' +
                             QString::fromUtf16(u"よろしいですか？") + u'\n',
                         QString::fromUtf16(u"データ登録確認"), common::MessageIcon::Question};
}

Registration registerResultsOfRun(db::Database& database, const app::AppFolders& folders, const QString& archive,
                                  import::RecordFormat format, common::ProgressObserver& observer)
{
    // Starts out as ExtractionFailed, so the early return below need not set the outcome; only the
    // end of the method makes it Registered.
    Registration registration;
    const QString workFolder = folders.workFolder();
    // Emptied before unpacking, so that a results file left by an earlier archive is not read as
    // this one's.
    ClearWorkFolder(workFolder);
    observer.processEvents();
    const auto show = [&](const ImportMessage& message) {
        observer.showMessage(message.text, message.title, message.icon);
        registration.shown.append(message);
    };
    // The two strings are joined as they are, so the data folder's path has to end with a
    // separator.
    if (!import::ExtractArchive(folders.dataFolder() + archive, workFolder).ok()) {
        registration.reason = QString::fromUtf16(u"ファイルの解凍に失敗しました。");
        show({registration.reason, QString::fromUtf16(u"確認"), common::MessageIcon::Information});
        return registration;
    }

    observer.setPanelText(QString::fromUtf16(u"成績　読込み中！！"));
    observer.processEvents();
    const import::ReadResult read = readResultsFile(database, workFolder, format, observer);
    // A missing results file goes into problems, not reason, and the outcome still becomes
    // Registered.
    if (read.problem) {
        show(*read.problem);
        registration.problems.append(read.problem->text);
    }
    observer.setPanelText(QString());
    registration.outcome = RegistrationOutcome::Registered;
    return registration;
}

Registration registerResults(db::Database& database, const app::AppFolders& folders, const QString& archive,
                             import::RecordFormat format, common::ProgressObserver& observer)
{
    const Registration registration = registerResultsOfRun(database, folders, archive, format, observer);
    if (registration.registered()) {
        // Goes straight to the observer, so this message is not in the shown list of the result.
        // It also appears after a missing results file, which counts as registered.
        observer.showMessage(QString::fromUtf16(u"データ登録が完了しました。") + u'\n', QString::fromUtf16(u"終了確認"),
                             common::MessageIcon::Information);
    }
    return registration;
}

} // namespace tarbek::results
