/*
 * Assembles the first-start card's texts and appends the data folder to messages, working purely
 * on strings: neither function looks at the disk or the database, so the archive count and meeting
 * date are taken as the caller gives them.
 */
#include "workflow/first_start.h"

#include <QDir>

namespace tarbek::workflow {

FirstStartGuide firstStartGuide(const QString& dataFolder, const QString& meetingDate, qsizetype archiveDays)
{
    FirstStartGuide guide;
    guide.shown = meetingDate.isEmpty();
    guide.heading = QString::fromUtf16(u"開催日のデータがありません");
    guide.folderText = QString::fromUtf16(u"競馬道データのアーカイブ（出馬表・成績の LZH ファイル）を入れるフォルダ：");
    // cleanPath resolves the path with forward slashes first, then toNativeSeparators converts it:
    // a/b/../c becomes a\c on Windows.
    guide.folderPath = QDir::toNativeSeparators(QDir::cleanPath(dataFolder));
    guide.openFolder = QString::fromUtf16(u"フォルダを開く");
    // A zero or negative count takes the second text.
    guide.archivesText =
        archiveDays > 0 ? QString::fromUtf16(u"このフォルダには出馬表のアーカイブが %1 日分あります。").arg(archiveDays)
                        : QString::fromUtf16(u"このフォルダには出馬表のアーカイブがまだありません。");
    guide.menusText = QString::fromUtf16(u"アーカイブを入れたら、メニューの「出馬表読込」で 1 日分を、"
                                         u"「一括読込」でフォルダの全日を読み込みます。");
    guide.demoText = QString::fromUtf16(u"データがなくても、デモデータ %1 日分（架空の開催）で操作を試せます。")
                         .arg(kFirstStartDemoDays);
    guide.tryDemo = QString::fromUtf16(u"デモデータで試す");
    return guide;
}

QString withDataFolder(const QString& text, const QString& dataFolder)
{
    return text + QString::fromUtf16(u"\nフォルダ：") + QDir::toNativeSeparators(QDir::cleanPath(dataFolder));
}

} // namespace tarbek::workflow
