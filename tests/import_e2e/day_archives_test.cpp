// The import reads a day's files only once both of its archives unpacked
// whole: nothing of them shows when any member is damaged, the steps show in
// the order of reading, and a member of a name that comes twice is read as
// the folder finally holds it.

#include "db/database.h"
#include "demo/demo_day.h"
#include "demo/lzh_writer.h"
#include "import/day_import.h"
#include "support/demo_days.h"
#include "support/recording_observer.h"
#include "support/temp_install.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace tarbek;
using import::DayImportResult;
using import::ImportOutcome;
using import::RecordFormat;

namespace {

class DayArchives : public ::testing::Test {
protected:
    QList<demo::LzhMember> membersOf(const demo::DemoArchive& archive) const
    {
        return test::lzhMembersOf(archive, m_day);
    }

    void writeArchive(const QString& name, const QList<demo::LzhMember>& members) const
    {
        demo::LzhWriter writer;
        for (const demo::LzhMember& member : members)
            writer.add(member);
        ASSERT_TRUE(writer.writeTo(m_install.folders().dataFolder() + name).isEmpty());
    }

    DayImportResult importDay(const QString& archive, common::ProgressObserver& observer)
    {
        return import::importRaceDay(m_install.database(), m_install.folders(),
                                     {.archive = archive, .format = RecordFormat::KD3}, observer);
    }

    QString raceCodes()
    {
        QStringList codes;
        const db::Snapshot rows = m_install.database().query(QStringLiteral("SELECT RACECD FROM W_DEN1 ORDER BY 1"));
        for (qsizetype row = 0; row < rows.rowCount(); ++row)
            codes.append(rows.row(row).at(0).toString());
        return codes.join(u' ');
    }

    test::TempInstall m_install;
    demo::DemoDay m_day = test::smallDemoDay({QDate(2024, 6, 2), 7, 2, 6});
    QList<demo::DemoArchive> m_archives = demo::demoArchives(m_day, RecordFormat::KD3);
};

TEST_F(DayArchives, ADamagedArchiveShowsNothingOfTheDayAndKeepsThePreviousOne)
{
    const QString previous = test::writeSmallDemoDay(m_install.folders().dataFolder(), {QDate(2024, 5, 26), 3, 2, 6});
    common::SilentProgressObserver silent;
    ASSERT_EQ(importDay(previous, silent).outcome, ImportOutcome::Imported);
    const QString previousRaces = raceCodes();

    // The race-card archive holds race cards, runners and horses; the odds
    // archive the forecast odds. Each case damages one member.
    const struct {
        const char* what;
        int archive;
        int member;
        ImportOutcome outcome;
        const char16_t* message;
    } cases[] = {
        {"horse file", 0, 2, ImportOutcome::RaceCardExtractionFailed, u"ファイルの解凍に失敗しました。"},
        {"runner file", 0, 1, ImportOutcome::RaceCardExtractionFailed, u"ファイルの解凍に失敗しました。"},
        {"odds file", 1, 0, ImportOutcome::OddsExtractionFailed, u"オッズファイルの解凍に失敗しました。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int archive = 0; archive < 2; ++archive) {
            QList<demo::LzhMember> members = membersOf(m_archives[archive]);
            if (archive == c.archive)
                members[c.member].corruptCrc = true;
            writeArchive(m_archives[archive].name, members);
        }

        test::RecordingObserver recorder;
        const DayImportResult result = importDay(m_archives[0].name, recorder);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.reason, QString::fromUtf16(c.message));
        EXPECT_TRUE(result.problems.isEmpty());

        EXPECT_EQ(raceCodes(), previousRaces);
        EXPECT_TRUE(recorder.panelTexts.isEmpty()) << recorder.panelTexts.join(u',').toStdString();
        EXPECT_TRUE(recorder.progress.isEmpty());
        ASSERT_EQ(recorder.messages.size(), 1);
        EXPECT_EQ(recorder.messages[0].text, QString::fromUtf16(c.message));
    }
}

TEST_F(DayArchives, AWholeArchiveShowsEveryFileInTheOrderItIsRead)
{
    writeArchive(m_archives[0].name, membersOf(m_archives[0]));
    writeArchive(m_archives[1].name, membersOf(m_archives[1]));

    test::RecordingObserver recorder;
    const DayImportResult result = importDay(m_archives[0].name, recorder);
    ASSERT_EQ(result.outcome, ImportOutcome::Imported);
    EXPECT_TRUE(result.reason.isEmpty());
    EXPECT_TRUE(result.problems.isEmpty());

    // The panel names the steps in the order of reading, the race cards and
    // runners first.
    const qsizetype raceCards = recorder.panelTexts.indexOf(QString::fromUtf16(u"出馬表　読込み中！！"));
    const qsizetype horses = recorder.panelTexts.indexOf(QString::fromUtf16(u"競走馬　読込み中！！"));
    const qsizetype odds = recorder.panelTexts.indexOf(QString::fromUtf16(u"予想オッズ　読込み中！！"));
    EXPECT_EQ(raceCards, 0);
    EXPECT_LT(raceCards, horses);
    EXPECT_LT(horses, odds);
    EXPECT_EQ(recorder.progress.first(), 0);
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_EQ(raceCodes().count(u' ') + 1, m_day.raceCount());
}

// A record file missing from the archive: its reader says so and the import
// goes on; what the reader said is the day's problem.
TEST_F(DayArchives, AMissingRecordFileIsAProblemOfTheDayImported)
{
    writeArchive(m_archives[1].name, membersOf(m_archives[1]));
    for (const char* member : {"kol_den1.kd3", "kol_den2.kd3", "kol_uma.kd3"}) {
        SCOPED_TRACE(member);
        QList<demo::LzhMember> members = membersOf(m_archives[0]);
        ASSERT_EQ(members.removeIf([&](const demo::LzhMember& m) { return m.name == member; }), 1);
        writeArchive(m_archives[0].name, members);

        test::RecordingObserver recorder;
        const DayImportResult result = importDay(m_archives[0].name, recorder);
        EXPECT_EQ(result.outcome, ImportOutcome::Imported);
        EXPECT_TRUE(result.reason.isEmpty());
        const QString said =
            QString::fromUtf16(u"出馬表（") + QLatin1String(member) + QString::fromUtf16(u"）が見つかりません。");
        EXPECT_EQ(result.problems, QStringList{said});
        ASSERT_EQ(recorder.messages.size(), 1);
        EXPECT_EQ(recorder.messages[0].text, said);
    }
}

TEST_F(DayArchives, ARaceCardFilePlacedTwiceIsReadAsTheFolderHoldsIt)
{
    // The archive holds another day's race cards under the name in capitals,
    // then this day's under the exact name: the folder ends with both, and
    // the reader takes the file of the exact name.
    const demo::DemoDay otherDay = test::smallDemoDay({QDate(2024, 6, 1), 9, 2, 6});
    QList<demo::LzhMember> members = membersOf(m_archives[0]);
    demo::LzhMember other = members[0];
    other.data = demo::demoArchives(otherDay, RecordFormat::KD3)[0].members[0].bytes;
    other.name = "KOL_DEN1.KD3";
    ASSERT_EQ(members[0].name, "kol_den1.kd3");
    members.prepend(other);
    writeArchive(m_archives[0].name, members);
    writeArchive(m_archives[1].name, membersOf(m_archives[1]));

    common::SilentProgressObserver silent;
    ASSERT_EQ(importDay(m_archives[0].name, silent).outcome, ImportOutcome::Imported);

    EXPECT_EQ(test::firstValue(m_install.database(), QStringLiteral("SELECT kaisaibi FROM T_kaisaibiM")).toString(),
              QStringLiteral("20240602"));
}

} // namespace
