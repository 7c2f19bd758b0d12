// The race day on screen without a window: the meeting date and venues of
// the race database, the venue, race and runner chosen, what the history
// adds to the card (and that the race is drawn without it), and that a
// race of an old day or a failed read leaves nothing half chosen.

#include "db/snapshot.h"
#include "display/card_marks.h"
#include "display/day_on_screen.h"
#include "display/race_card.h"
#include "support/demo_days.h"
#include "support/recording_observer.h"
#include "support/temp_install.h"
#include "workflow/import_day.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tarbek;
using display::DayOnScreen;
namespace card_column = display::card_column;

namespace {

constexpr int kRacesPerVenue = 4;

// The history as a test gives it: marks, notes and odds series it was told,
// the race codes it was asked for, and a failure on every read when asked.
class FakeHistory : public display::HistoryReader {
public:
    QList<display::RunnerOdds> raceOddsSeries(const QString& raceCode) override
    {
        askedRaces.append(raceCode);
        failIfAsked();
        return odds.value(raceCode);
    }
    QHash<int, QString> userMarksOfRace(const QString& raceCode) override
    {
        failIfAsked();
        return marks.value(raceCode);
    }
    QHash<QString, QString> horseNotes(const QStringList& horseCodes) override
    {
        failIfAsked();
        QHash<QString, QString> found;
        for (const QString& code : horseCodes) {
            if (notes.contains(code))
                found.insert(code, notes.value(code));
        }
        return found;
    }

    QHash<QString, QList<display::RunnerOdds>> odds;
    QHash<QString, QHash<int, QString>> marks;
    QHash<QString, QString> notes;
    QStringList askedRaces;
    bool failing = false;

private:
    void failIfAsked() const
    {
        if (failing)
            throw std::runtime_error("the history cannot be read");
    }
};

class DayOnScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString archive =
            test::writeSmallDemoDay(m_install.folders().dataFolder(), {QDate(2024, 6, 1), 5, kRacesPerVenue, 10});
        test::RecordingObserver observer;
        workflow::DayRun run{.clock = common::systemClock()};
        const workflow::DayImport imported = workflow::importDay(
            m_install.state(), {.archive = archive, .format = import::RecordFormat::KD3}, observer, run);
        ASSERT_EQ(imported.imported, import::ImportOutcome::Imported);
    }

    // The day read and its first venue chosen, as the window's reload does.
    void reload()
    {
        m_day.readMeetingDate();
        m_day.readVenues();
        m_day.chooseVenue(0);
    }

    // The first card row of a horse number, 0 when it is not on the card.
    int rowOf(int horseNumber) const
    {
        for (int row = 2; row <= m_day.card().rowCount(); ++row) {
            if (display::horseNumberOfRow(m_day.card(), row) == horseNumber)
                return row;
        }
        return 0;
    }

    QString cardText(int column, int row) const { return m_day.card().cell(column, row).text; }

    test::TempInstall m_install;
    FakeHistory m_history;
    DayOnScreen m_day{m_install.database(), m_history};
};

TEST_F(DayOnScreenTest, TheMeetingDateAndVenuesComeFromTheRaceDatabaseAndAVenueChoosesNoRaceYet)
{
    EXPECT_TRUE(m_day.CurKaisaibi().isEmpty());
    EXPECT_TRUE(m_day.readMeetingDate()) << "another day than none";
    EXPECT_EQ(m_day.CurKaisaibi(), QStringLiteral("20240601"));
    EXPECT_FALSE(m_day.readMeetingDate()) << "the same day again";

    const QList<display::VenueButton>& venues = m_day.readVenues();
    ASSERT_EQ(venues.size(), 2);
    for (int index = 0; index < 2; ++index) {
        const auto races = m_day.chooseVenue(index);
        EXPECT_EQ(m_day.CurBasyo(), venues.at(index).caption);
        EXPECT_EQ(m_day.CurRacecd(), venues.at(index).racePrefix);
        EXPECT_EQ(m_day.CurRno(), 0);
        for (int race = 0; race < display::kRaceButtons; ++race)
            EXPECT_EQ(races[race].enabled, race < kRacesPerVenue) << "venue " << index << " race " << race + 1;
    }
    m_day.chooseVenue(2);
    EXPECT_TRUE(m_day.CurBasyo().isEmpty()) << "a button beyond the day's venues";
    EXPECT_TRUE(m_day.CurRacecd().isEmpty());
}

TEST_F(DayOnScreenTest, ARaceShowsItsCardWithTheUsersMarksNotesAndOddsFromTheHistory)
{
    reload();
    const QString raceCode = display::raceCodeFor(m_day.CurRacecd(), 2);
    const db::Snapshot entered = m_install.database().query(
        QStringLiteral("SELECT umaban FROM W_DEN2 WHERE RACECD = ? ORDER BY umaban"), {raceCode});
    ASSERT_GE(entered.rowCount(), 2);
    const int marked = entered.value(0, QStringLiteral("umaban")).toInt();
    const int noted = entered.value(1, QStringLiteral("umaban")).toInt();
    const QDateTime ten(QDate(2024, 6, 1), QTime(10, 0));
    m_history.odds.insert(raceCode, {{marked, 1, QStringLiteral("marked"), {{ten, 12.0, false}}},
                                     {noted, 2, QStringLiteral("noted"), {{ten, 4.5, false}}}});
    m_history.marks.insert(raceCode, {{marked, QStringLiteral("◎")}});

    display::RaceOnScreen race = m_day.chooseRace(1, false);
    EXPECT_EQ(m_day.CurRno(), 2);
    EXPECT_EQ(m_day.raceCode(), raceCode);
    EXPECT_EQ(m_history.askedRaces, QStringList{raceCode});
    EXPECT_EQ(m_day.raceOdds().size(), 2);
    EXPECT_EQ(m_day.LateRaceFrom(), kRacesPerVenue - 3);
    EXPECT_FALSE(m_day.CurJyoken1().isEmpty());
    ASSERT_TRUE(race.labels.has_value());
    EXPECT_EQ(race.card.rowCount(), m_day.card().rowCount());
    const int markedRow = rowOf(marked);
    const int row = rowOf(noted);
    ASSERT_NE(markedRow, 0);
    ASSERT_NE(row, 0);
    EXPECT_EQ(display::runnerMark(race.card, markedRow), QStringLiteral("◎"));
    EXPECT_EQ(display::runnerMark(m_day.card(), row), QString());

    // A note of a horse of the card is signed, and opens with its panel.
    const QString horse = cardText(card_column::HorseCode, row);
    m_history.notes.insert(horse, QStringLiteral("次走も狙う"));
    race = m_day.chooseRace(1, false);
    EXPECT_TRUE(race.card.cell(card_column::UserMark, row).text.endsWith(display::kNoteSign));

    const display::RunnerOnScreen runner = m_day.chooseRunner(row);
    EXPECT_EQ(m_day.CurUmacd(), horse);
    EXPECT_EQ(m_day.notedHorse(), horse);
    EXPECT_EQ(runner.note, QStringLiteral("次走も狙う"));
    EXPECT_EQ(m_day.storedNote(), QStringLiteral("次走も狙う"));
    ASSERT_EQ(runner.odds.size(), 1) << "the runner's own series only";
    EXPECT_EQ(runner.odds.first().horseNumber, noted);
    EXPECT_TRUE(runner.pastRunsCaption.contains(cardText(card_column::HorseName, row).trimmed()));

    // What the user stores is shown on the card the day keeps.
    const QList<int> rows = m_day.noteStored(horse, QString());
    EXPECT_EQ(rows, QList<int>{row});
    EXPECT_EQ(m_day.storedNote(), QString());
    EXPECT_EQ(cardText(card_column::UserMark, row), QString());
    m_day.markStored(row, QStringLiteral("▲"));
    EXPECT_EQ(display::runnerMark(m_day.card(), row), QStringLiteral("▲"));

    const display::TrainingOnScreen training = m_day.chooseTraining(markedRow);
    EXPECT_EQ(m_day.CurUmacd(), cardText(card_column::HorseCode, markedRow));
    EXPECT_EQ(m_day.notedHorse(), horse) << "the panel's note stays with its horse";
    EXPECT_FALSE(training.caption.isEmpty());
}

TEST_F(DayOnScreenTest, WithoutAReadableHistoryTheRaceIsDrawnWithoutMarksAndOdds)
{
    reload();
    const display::RaceOnScreen drawn = m_day.chooseRace(0, false);
    m_history.failing = true;
    m_history.marks.insert(m_day.raceCode(), {{1, QStringLiteral("◎")}});

    const display::RaceOnScreen race = m_day.chooseRace(0, false);
    EXPECT_EQ(m_day.CurRno(), 1);
    EXPECT_TRUE(m_day.raceOdds().isEmpty());
    for (int row = 2; row <= race.card.rowCount(); ++row) {
        EXPECT_EQ(race.card.cell(card_column::HorseCode, row).text, drawn.card.cell(card_column::HorseCode, row).text);
        EXPECT_EQ(display::runnerMark(race.card, row), QString()) << "row " << row;
    }
    EXPECT_EQ(m_day.chooseRunner(2).note, QString());
    EXPECT_EQ(m_day.CurUmacd(), cardText(card_column::HorseCode, 2));
}

TEST_F(DayOnScreenTest, TheBlindfoldShowsSevenRunners)
{
    reload();
    const int entered = m_install.database()
                            .query(QStringLiteral("SELECT count(*) AS n FROM W_DEN2 WHERE RACECD = ?"),
                                   {display::raceCodeFor(m_day.CurRacecd(), 1)})
                            .value(QStringLiteral("n"))
                            .toInt();
    ASSERT_GT(entered, display::kBlindfoldRunners);
    const struct {
        bool blindfold;
        int runners;
    } cases[] = {{false, entered}, {true, display::kBlindfoldRunners}};
    for (const auto& c : cases) {
        int runners = 0;
        const display::RaceOnScreen race = m_day.chooseRace(0, c.blindfold);
        for (int row = 2; row <= race.card.rowCount(); ++row)
            runners += display::isRunnerRow(race.card, row) ? 1 : 0;
        EXPECT_EQ(runners, c.runners) << "blindfold " << c.blindfold;
    }
}

TEST_F(DayOnScreenTest, AFailedReadOfTheRaceDatabaseLeavesTheRaceOnScreenAsItWas)
{
    reload();
    m_day.chooseRace(0, false);
    const QString card = cardText(card_column::HorseCode, 2);
    m_install.database().execute(QStringLiteral("DROP TABLE K_seiseki"));

    EXPECT_ANY_THROW(m_day.chooseRace(2, false));
    EXPECT_EQ(m_day.CurRno(), 1);
    EXPECT_EQ(m_day.raceCode(), display::raceCodeFor(m_day.CurRacecd(), 1));
    EXPECT_EQ(cardText(card_column::HorseCode, 2), card);
}

TEST_F(DayOnScreenTest, AnotherDayForgetsTheRaceOfTheOldOne)
{
    reload();
    const QString raceCode = display::raceCodeFor(m_day.CurRacecd(), 3);
    m_history.odds.insert(raceCode, {{1, 1, QStringLiteral("one"), {}}});
    m_day.chooseRace(2, false);
    m_day.chooseRunner(2);
    ASSERT_FALSE(m_day.CurUmacd().isEmpty());
    ASSERT_FALSE(m_day.raceOdds().isEmpty());

    m_install.database().execute(QStringLiteral("UPDATE T_kaisaibiM SET kaisaibi = '20240602'"));
    EXPECT_TRUE(m_day.readMeetingDate());
    EXPECT_EQ(m_day.CurKaisaibi(), QStringLiteral("20240602"));
    EXPECT_TRUE(m_day.CurUmacd().isEmpty());
    EXPECT_TRUE(m_day.CurJyoken1().isEmpty());
    EXPECT_EQ(m_day.LateRaceFrom(), 0);
    EXPECT_TRUE(m_day.raceOdds().isEmpty());
    EXPECT_FALSE(display::isRunnerRow(m_day.card(), 2)) << "the empty card";
    EXPECT_EQ(cardText(card_column::Name, 1), display::emptyRaceCard().cell(card_column::Name, 1).text);
}

} // namespace
