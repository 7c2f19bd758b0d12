/*
 * Checks the text file written for a race day: its path, its exact bytes, and what the caller
 * learns when it cannot be written. The fixture puts runners into W_DEN2 and K_odds of a temporary
 * installation, the export turns them into lines, and the tests read the file back as raw bytes.
 * Rows must be in place before the export runs. The date shapes the default file name only; it
 * does not choose the rows.
 */
#include "db/database.h"
#include "output/text_export.h"
#include "support/temp_install.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tarbek;

namespace {

// A null QVariant stands for a figure the runner does not have and must come out as an empty
// field. The race code starts with the venue and ends with the race number: 040526051201 is
// exported as 東京, race 01.
struct Runner {
    const char* raceCode;
    const char* frame;
    int horse;
    const char16_t* name;
    QVariant baseIndex;
    QVariant totalRate;
    QVariant odds;
};

class TextExportTest : public ::testing::Test {
protected:
    void addRunner(const Runner& runner)
    {
        const QString raceCode = QString::fromUtf8(runner.raceCode);
        install.database().execute(
            QString::fromUtf16(
                u"INSERT INTO W_DEN2 (RACECD, WAKBAN, umaban, KBAMEI, 基準指数, 総合率) VALUES (?, ?, ?, ?, ?, ?)"),
            {raceCode, QString::fromUtf8(runner.frame), runner.horse, QString::fromUtf16(runner.name), runner.baseIndex,
             runner.totalRate});
        // A runner without a price gets no K_odds row at all, so the export has to keep runners
        // that find no match there.
        if (!runner.odds.isNull()) {
            install.database().execute(
                QStringLiteral(
                    "INSERT INTO K_odds (RACECD, ymd, basyo, rno, umaban, kaisu, odds) VALUES (?, ?, ?, ?, ?, 0, ?)"),
                {raceCode, QStringLiteral("20261213"), raceCode.left(2), raceCode.right(2).toInt(), runner.horse,
                 runner.odds});
        }
    }

    // Opened without text translation, so CR LF arrives unchanged. A file that cannot be opened
    // gives the same empty bytes as an empty one; the export's own result tells the two apart.
    QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    test::TempInstall install;
};

TEST(ExportPath, MeetingDateGivesItsLastSixCharacters)
{
    EXPECT_EQ(output::exportFilePath(QStringLiteral("/app/"), QStringLiteral("20261213")),
              QStringLiteral("/app/tb261213.txt"));
    EXPECT_EQ(output::exportFilePath(QStringLiteral("/app/"), QString()), QStringLiteral("/app/tb.txt"));
}

// Rows by race code, then total rate highest first, ties by horse number;
// numbers in their pictures, Null fields empty, names in CP932 with the NEC
// extensions, CR LF line ends, no header.
TEST_F(TextExportTest, WritesTheDayByteForByte)
{
    // Inserted out of order on purpose. Race 04 must come first with horse 5 (70.5), then horses 1
    // and 3, tied at 60.0, then horse 2 without a rate; race 05 follows although it was added
    // first.
    const Runner runners[] = {
        {"050526051202", "1", 1, u"ナカヤマ", 50.0, 55.0, 3.0},
        {"040526051201", "2", 3, u"サクラ①", 52.0, 60.0, 12.34},
        {"040526051201", "1", 1, u"ローマⅡ", 48.24, 60.0, QVariant()},
        {"040526051201", "3", 5, u"トップ", 61.5, 70.5, 1.96},
        {"040526051201", "1", 2, u"ナシ", QVariant(), QVariant(), QVariant()},
    };
    for (const Runner& runner : runners)
        addRunner(runner);

    const QString path = output::exportFilePath(install.folders().appFolder(), QStringLiteral("20261213"));
    ASSERT_TRUE(output::writeRaceCardText(install.database(), path));

    QByteArray expected;
    // One decimal, rounded: odds of 1.96 become 2.0. The comma after each name also ends its last
    // hex escape, which would otherwise take in a following digit or letter from a to f.
    expected += "\x93\x8c\x8b\x9e,01,3,05,\x83\x67\x83\x62\x83\x76,61.5,70.5,2.0\r\n";          // 東京 トップ
    expected += "\x93\x8c\x8b\x9e,01,1,01,\x83\x8d\x81\x5b\x83\x7d\x87\x55,48.2,60.0,\r\n";     // ローマⅡ
    expected += "\x93\x8c\x8b\x9e,01,2,03,\x83\x54\x83\x4e\x83\x89\x87\x40,52.0,60.0,12.3\r\n"; // サクラ①
    // Base index, total rate and odds are all missing, yet their commas stay, so each line keeps
    // eight fields.
    expected += "\x93\x8c\x8b\x9e,01,1,02,\x83\x69\x83\x56,,,\r\n";
    expected += "\x92\x86\x8e\x52,02,1,01,\x83\x69\x83\x4a\x83\x84\x83\x7d,50.0,55.0,3.0\r\n"; // 中山 ナカヤマ
    EXPECT_EQ(readFile(path), expected);
}

TEST_F(TextExportTest, ReplacesAnExistingFileAndWritesNothingForAnEmptyDay)
{
    const QString path = output::exportFilePath(install.folders().appFolder(), QString());
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents\r\n");
    old.close();
    ASSERT_TRUE(output::writeRaceCardText(install.database(), path));
    // With no runners the export still succeeds and leaves an empty file, so the old contents must
    // be gone.
    EXPECT_EQ(readFile(path), QByteArray());
}

// A path whose parent is a regular file cannot be created, even by root.
TEST_F(TextExportTest, UnwritablePathFails)
{
    QFile blocker(install.path() + QStringLiteral("/plainfile"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(output::writeRaceCardText(install.database(), blocker.fileName() + QStringLiteral("/tb261213.txt")));
}

// The export as both front ends run it: the day's file in the installation
// folder unless a path is given, and whether it was written, as values.
TEST_F(TextExportTest, AnExportSaysWhichFileItWroteAndWhetherItCould)
{
    addRunner({"040526051201", "1", 1, u"ナシ", 50.0, 60.0, 3.0});
    const QString appFolder = install.folders().appFolder();
    QFile blocker(install.path() + QStringLiteral("/plainfile"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // An empty path asks for the default name built from appFolder and date; written is the path
    // the export should report.
    struct Case {
        QString appFolder;
        QString date;
        QString path;
        QString written;
        bool ok;
    };
    const Case cases[] = {
        {appFolder, QStringLiteral("20261213"), {}, appFolder + QStringLiteral("tb261213.txt"), true},
        {appFolder, {}, {}, appFolder + QStringLiteral("tb.txt"), true},
        {appFolder, QStringLiteral("20261213"), install.path() + QStringLiteral("/chosen.txt"),
         install.path() + QStringLiteral("/chosen.txt"), true},
        {blocker.fileName() + u'/',
         QStringLiteral("20261213"),
         {},
         blocker.fileName() + QStringLiteral("/tb261213.txt"),
         false},
    };
    for (const Case& run : cases) {
        const output::RaceCardExport exported =
            output::exportRaceCards(install.database(), run.appFolder, run.date, run.path);
        // The path is reported for the failing case too, so a caller can name the file that could
        // not be written.
        EXPECT_EQ(exported.path, run.written);
        EXPECT_EQ(exported.written, run.ok) << run.written.toStdString();
        if (run.ok) {
            // One runner gives one line end, also in the case without a date.
            EXPECT_EQ(readFile(run.written).count("\r\n"), 1) << run.written.toStdString();
        }
    }
}

} // namespace
