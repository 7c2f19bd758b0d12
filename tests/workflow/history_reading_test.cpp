// The installation's one history connection for reading: reads create no
// history, the connection is opened once and kept, it holds no transaction
// between reads, so that what other connections write is read at once, and
// a history removed meanwhile is let go of.

#include "app/app_state.h"
#include "db/database.h"
#include "display/day_on_screen.h"
#include "display/race_buttons.h"
#include "support/demo_days.h"
#include "support/recording_observer.h"
#include "support/temp_install.h"
#include "workflow/history_reading.h"
#include "workflow/import_day.h"
#include "workflow/user_marks.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

using namespace tarbek;

namespace {

// A fixed moment for the marks and notes, so that the tests don't depend on the time they run at.
const QDateTime kAt(QDate(2024, 6, 1), QTime(9, 30));

TEST(HistoryReading, WithoutAHistoryEveryReadIsEmptyAndCreatesNothing)
{
    test::TempInstall install;
    app::AppState& state = install.state();
    const QString raceCode = QStringLiteral("052024030101");
    const QString code = QStringLiteral("2019100001");
    // The reader is made before any history exists and has to answer with empty results as well,
    // through the same calls a display would make.
    const auto reader = workflow::historyReader(state);

    EXPECT_EQ(workflow::historyForReading(state), nullptr);
    EXPECT_TRUE(workflow::userMarksOfRace(state, raceCode).isEmpty());
    EXPECT_TRUE(workflow::noteOfHorse(state, code).isEmpty());
    EXPECT_TRUE(workflow::notesOfHorses(state, {code}).isEmpty());
    EXPECT_TRUE(workflow::raceOddsSeries(state, raceCode).isEmpty());
    EXPECT_TRUE(workflow::watchList(state).isEmpty());
    EXPECT_TRUE(reader->raceOddsSeries(raceCode).isEmpty());
    EXPECT_TRUE(reader->userMarksOfRace(raceCode).isEmpty());
    EXPECT_TRUE(reader->horseNotes({code}).isEmpty());

    // Opening a database for writing would create the file, so its absence shows that the reads
    // looked for the history first and left the connection closed.
    EXPECT_FALSE(QFile::exists(install.folders().historyPath()));
    EXPECT_FALSE(state.history.isOpen());
}

class HistoryReadingOfADay : public ::testing::Test {
protected:
    // Imports a small day so that a history exists, then picks the first race of a venue and its
    // runner number 1 for the tests to mark and to note. The ASSERTs end the set-up at the first
    // failure, and GoogleTest then skips the test's body.
    void SetUp() override
    {
        const QString archive = test::writeSmallDemoDay(m_install.folders().dataFolder(), {QDate(2024, 6, 1), 3, 2, 8});
        test::RecordingObserver observer;
        workflow::DayRun run{.clock = common::systemClock()};
        const workflow::DayImport imported =
            workflow::importDay(state(), {.archive = archive, .format = import::RecordFormat::KD3}, observer, run);
        ASSERT_EQ(imported.imported, import::ImportOutcome::Imported);
        ASSERT_TRUE(QFile::exists(m_install.folders().historyPath()));
        const db::Snapshot venues = state().database.query(QStringLiteral("SELECT RACECD FROM T_kaisaiti"));
        // The venue's RACECD covers the whole meeting; together with race number 1 it gives the
        // code of a single race.
        m_raceCode = display::raceCodeFor(venues.value(QStringLiteral("RACECD")).toString(), 1);
        m_horseCode =
            state()
                .database
                .query(QStringLiteral("SELECT UMACD FROM W_DEN2 WHERE RACECD = ? AND umaban = 1"), {m_raceCode})
                .value(QStringLiteral("UMACD"))
                .toString()
                .trimmed();
        ASSERT_FALSE(m_horseCode.isEmpty());
    }

    app::AppState& state() { return m_install.state(); }

    test::TempInstall m_install;
    QString m_raceCode;
    QString m_horseCode;
};

TEST_F(HistoryReadingOfADay, OneConnectionIsKeptAndReadsWhatOtherConnectionsWrite)
{
    EXPECT_FALSE(state().history.isOpen()) << "the import wrote on a connection of its own";
    EXPECT_TRUE(workflow::userMarksOfRace(state(), m_raceCode).isEmpty());
    db::Database* history = workflow::historyForReading(state());
    // The pointer has to be the connection held in the application's state, not another one opened
    // for the caller.
    ASSERT_EQ(history, &state().history);
    EXPECT_TRUE(history->isOpen());

    // Each change is written on a connection of its own, between reads of the
    // one that stays open.
    const struct {
        const char16_t* mark;
        const char16_t* note;
    } changes[] = {{u"◎", u"次走も狙う"}, {u"×", u""}, {u"", u"重馬場で見直し"}};
    for (const auto& change : changes) {
        const QString mark = QString::fromUtf16(change.mark);
        const QString note = QString::fromUtf16(change.note);
        workflow::markRunner(state(), m_raceCode, 1, mark, kAt);
        workflow::noteHorse(state(), m_horseCode, note, kAt);
        EXPECT_EQ(workflow::userMarksOfRace(state(), m_raceCode).value(1), mark);
        EXPECT_EQ(workflow::noteOfHorse(state(), m_horseCode), note);
        EXPECT_EQ(workflow::watchList(state()).size(), note.isEmpty() ? 0 : 1);
        EXPECT_EQ(workflow::historyForReading(state()), history) << "no second connection";
        // A read transaction left open would hold this connection to an old state of the file or
        // block the writers, and the next step's change would not be seen.
        EXPECT_FALSE(history->inTransaction());
    }
}

TEST_F(HistoryReadingOfADay, AHistoryRemovedMeanwhileIsLetGoOfAndANewOneIsRead)
{
    workflow::markRunner(state(), m_raceCode, 1, QStringLiteral("◎"), kAt);
    // This read opens the kept connection, which the test needs to be open when the file goes
    // away.
    ASSERT_EQ(workflow::userMarksOfRace(state(), m_raceCode).value(1), QStringLiteral("◎"));
    ASSERT_TRUE(state().history.isOpen());

    const QString path = m_install.folders().historyPath();
    // On Unix-like systems a removed file stays readable through a connection that has it open.
    // Without a check of the path, the old mark would still be returned.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(workflow::historyForReading(state()), nullptr);
    EXPECT_FALSE(state().history.isOpen());
    EXPECT_TRUE(workflow::userMarksOfRace(state(), m_raceCode).isEmpty());
    EXPECT_FALSE(QFile::exists(path));

    // Writing a mark creates a new history at the same path, and the next read has to open that
    // one: it finds △ and not the ◎ of the removed file.
    workflow::markRunner(state(), m_raceCode, 1, QStringLiteral("△"), kAt);
    EXPECT_EQ(workflow::userMarksOfRace(state(), m_raceCode).value(1), QStringLiteral("△"));
}

} // namespace
