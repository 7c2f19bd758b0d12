// The first start's guide in the card's place and the messages that find no
// archive: shown while no race day is imported, naming the data folder.

#include "demo/demo_days.h"
#include "workflow/first_start.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tarbek;

namespace {

TEST(FirstStartGuide, ShownOnlyWhileNoRaceDayIsImportedAndNamesTheFolder)
{
    struct Case {
        QString meetingDate;
        qsizetype archiveDays;
        bool shown;
        QString archivesText;
    };
    // The four cases cross a missing or present race day with an empty or filled folder. The date
    // alone decides whether the guide is shown, and the count alone decides the archives' text,
    // which is filled in even when the guide stays hidden.
    const Case cases[] = {
        {{}, 0, true, QString::fromUtf16(u"このフォルダには出馬表のアーカイブがまだありません。")},
        {{}, 3, true, QString::fromUtf16(u"このフォルダには出馬表のアーカイブが 3 日分あります。")},
        {QStringLiteral("20240602"), 0, false,
         QString::fromUtf16(u"このフォルダには出馬表のアーカイブがまだありません。")},
        {QStringLiteral("20240602"), 12, false,
         QString::fromUtf16(u"このフォルダには出馬表のアーカイブが 12 日分あります。")},
    };
    // Given with a trailing slash, as the data folder is; the guide has to show it without the
    // slash and with the platform's separators.
    const QString folder = QStringLiteral("/home/user/tarbek/競馬道データ/");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meetingDate.toStdString() + " " + std::to_string(c.archiveDays));
        const workflow::FirstStartGuide guide = workflow::firstStartGuide(folder, c.meetingDate, c.archiveDays);
        EXPECT_EQ(guide.shown, c.shown);
        EXPECT_EQ(guide.folderPath, QDir::toNativeSeparators(QStringLiteral("/home/user/tarbek/競馬道データ")));
        EXPECT_EQ(guide.archivesText, c.archivesText);
        EXPECT_EQ(guide.openFolder, QString::fromUtf16(u"フォルダを開く"));
        EXPECT_EQ(guide.tryDemo, QString::fromUtf16(u"デモデータで試す"));
        EXPECT_TRUE(guide.menusText.contains(QString::fromUtf16(u"「出馬表読込」")));
        EXPECT_TRUE(guide.menusText.contains(QString::fromUtf16(u"「一括読込」")));
        EXPECT_TRUE(guide.demoText.contains(QString::number(workflow::kFirstStartDemoDays)));
    }
}

TEST(FirstStartGuide, ANoArchivesMessageKeepsItsTextAndAddsTheFolder)
{
    // The original message stays as the first line, and the folder follows on a second line in the
    // same form as in the guide.
    EXPECT_EQ(workflow::withDataFolder(QString::fromUtf16(u"データフォルダに出馬表のアーカイブがありません。"),
                                       QStringLiteral("/data/競馬道データ/")),
              QString::fromUtf16(u"データフォルダに出馬表のアーカイブがありません。\nフォルダ：") +
                  QDir::toNativeSeparators(QStringLiteral("/data/競馬道データ")));
}

// The demo's days, as `tarbek-cli demo --days 12` has always chosen them:
// weekends before the last day, oldest first.
TEST(FirstStartGuide, DemoDaysAreTheWeekendsBeforeTheLastDay)
{
    // 2 June 2024 is a Sunday and counts as a day itself. Twelve days are six weekends, so going
    // back from 1 and 2 June the first one is that of 27 and 28 April.
    const QList<QDate> days = demo::demoRaceDays(QDate(2024, 6, 2), workflow::kFirstStartDemoDays);
    ASSERT_EQ(days.size(), 12);
    EXPECT_EQ(days.first(), QDate(2024, 4, 27));
    EXPECT_EQ(days.last(), QDate(2024, 6, 2));
    for (const QDate& day : days)
        EXPECT_TRUE(day.dayOfWeek() == Qt::Saturday || day.dayOfWeek() == Qt::Sunday) << day.toString().toStdString();
    EXPECT_TRUE(std::is_sorted(days.begin(), days.end()));
}

} // namespace
