// The race day on screen without a window: the meeting date and venues of
// the race database, the venue, race and runner chosen, what the history
// adds to the card (and that the race is drawn without it), and that a
// race of an old day or a failed read leaves nothing half chosen.

#include "common/number_format.h"
#include "db/snapshot.h"
#include "display/card_colours.h"
#include "display/card_forecast.h"
#include "display/card_marks.h"
#include "display/day_on_screen.h"
#include "display/race_card.h"
#include "support/demo_days.h"
#include "support/recording_observer.h"
#include "support/temp_install.h"
#include "workflow/import_day.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace tarbek;
using display::DayOnScreen;
namespace card_column = display::card_column;

namespace {

// Small enough that some race buttons stay disabled, large enough for the race indexes 0 to 2 that
// the tests choose. LateRaceFrom is expected from it as well: 4 - 3 = 1.
constexpr int kRacesPerVenue = 4;

// The history as a test gives it: marks, notes, odds series and forecasts it
// was told, the race codes (and live odds) it was asked for, and a failure on
// every read when asked.
class FakeHistory : public display::HistoryReader {
public:
    // The code is recorded before the read can fail, so a failed read counts as asked too. A race
    // the test gave no odds for yields an empty list, not an error.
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
    // A horse without a note is left out of the result rather than mapped to an empty text.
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

    // Each call adds one entry to askedLiveOdds, even when it then throws, so its size tells how
    // often a forecast was read and its last entry belongs to the latest read. A race without a
    // stored forecast gives a default RaceForecast: no runners and no notice.
    forecast::RaceForecast raceForecast(const QString& raceCode, const QHash<int, float>& liveOdds) override
    {
        askedLiveOdds.append(liveOdds);
        failIfAsked();
        return forecasts.value(raceCode);
    }

    // Odds, marks and forecasts are keyed by race code, notes by horse code. The inner hash of the
    // marks is keyed by horse number.
    QHash<QString, QList<display::RunnerOdds>> odds;
    QHash<QString, QHash<int, QString>> marks;
    QHash<QString, QString> notes;
    QHash<QString, forecast::RaceForecast> forecasts;
    QStringList askedRaces;
    QList<QHash<int, float>> askedLiveOdds;
    // May be switched between two calls on the same DayOnScreen, which lets a test draw a race
    // with a readable history first and with a failing one afterwards.
    bool failing = false;

private:
    // Called by each of the four reads before it looks anything up, so data stored in the fake
    // cannot reach the card while failing is set.
    void failIfAsked() const
    {
        if (failing)
            throw std::runtime_error("the history cannot be read");
    }
};

// GoogleTest builds a new fixture for every test, so each one imports its day into an installation
// object of its own. That is why tests may drop a table or change the meeting date without undoing
// it.
class DayOnScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The date written here is the one the first test expects back as 20240601, and the
        // history's odds are given times on the same day.
        const QString archive =
            test::writeSmallDemoDay(m_install.folders().dataFolder(), {QDate(2024, 6, 1), 5, kRacesPerVenue, 10});
        test::RecordingObserver observer;
        workflow::DayRun run{.clock = common::systemClock()};
        const workflow::DayImport imported = workflow::importDay(
            m_install.state(), {.archive = archive, .format = import::RecordFormat::KD3}, observer, run);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a day
        // that was not imported.
        ASSERT_EQ(imported.imported, import::ImportOutcome::Imported);
    }

    // The day read and its first venue chosen, as the window's reload does.
    void reload()
    {
        // The order matters: the venues belong to the meeting date just read, and chooseVenue
        // picks from the venues just read. Afterwards CurRacecd holds the first venue's prefix,
        // from which the tests build their race codes.
        m_day.readMeetingDate();
        m_day.readVenues();
        m_day.chooseVenue(0);
    }

    // The first card row of a horse number, 0 when it is not on the card.
    int rowOf(int horseNumber) const
    {
        // Rows count from 1 and row 1 is the header, so runners are looked for from row 2 up to
        // and including rowCount. That leaves 0 free to mean not found.
        for (int row = 2; row <= m_day.card().rowCount(); ++row) {
            if (display::horseNumberOfRow(m_day.card(), row) == horseNumber)
                return row;
        }
        return 0;
    }

    // Reads the card the day keeps, not the copy chooseRace returned, so it also sees later
    // changes by noteStored and markStored. The column comes first, then the row.
    QString cardText(int column, int row) const { return m_day.card().cell(column, row).text; }

    // The order of these members matters: m_day is built from the database and the history, so
    // both must be declared before it. They are then also destroyed after it.
    test::TempInstall m_install;
    FakeHistory m_history;
    DayOnScreen m_day{m_install.database(), m_history};
};

TEST_F(DayOnScreenTest, TheMeetingDateAndVenuesComeFromTheRaceDatabaseAndAVenueChoosesNoRaceYet)
{
    // Nothing is read on construction; the date stays empty until readMeetingDate is called. Its
    // result tells whether the day changed, not whether the read worked.
    EXPECT_TRUE(m_day.CurKaisaibi().isEmpty());
    EXPECT_TRUE(m_day.readMeetingDate()) << "another day than none";
    EXPECT_EQ(m_day.CurKaisaibi(), QStringLiteral("20240601"));
    EXPECT_FALSE(m_day.readMeetingDate()) << "the same day again";

    const QList<display::VenueButton>& venues = m_day.readVenues();
    ASSERT_EQ(venues.size(), 2);
    for (int index = 0; index < 2; ++index) {
        // Choosing a venue sets its name and race prefix but leaves the race number at 0, which
        // stands for no race. With four races per venue, the buttons at index 0 to 3 are enabled
        // and the rest are not.
        const auto races = m_day.chooseVenue(index);
        EXPECT_EQ(m_day.CurBasyo(), venues.at(index).caption);
        EXPECT_EQ(m_day.CurRacecd(), venues.at(index).racePrefix);
        EXPECT_EQ(m_day.CurRno(), 0);
        for (int race = 0; race < display::kRaceButtons; ++race)
            EXPECT_EQ(races[race].enabled, race < kRacesPerVenue) << "venue " << index << " race " << race + 1;
    }
    // The two venues have indexes 0 and 1, so 2 is the first one beyond them. The call must not
    // throw, and it clears the venue chosen in the loop before instead of keeping it.
    m_day.chooseVenue(2);
    EXPECT_TRUE(m_day.CurBasyo().isEmpty()) << "a button beyond the day's venues";
    EXPECT_TRUE(m_day.CurRacecd().isEmpty());
}

TEST_F(DayOnScreenTest, ARaceShowsItsCardWithTheUsersMarksNotesAndOddsFromTheHistory)
{
    reload();
    // raceCodeFor takes the race number, counted from 1, while chooseRace takes the button index,
    // counted from 0. Race 2 here is therefore chooseRace(1) below.
    const QString raceCode = display::raceCodeFor(m_day.CurRacecd(), 2);
    // The horse numbers are taken from the imported race instead of being fixed, so both horses
    // are known to be entered whatever the demo day contains.
    const db::Snapshot entered = m_install.database().query(
        QStringLiteral("SELECT umaban FROM W_DEN2 WHERE RACECD = ? ORDER BY umaban"), {raceCode});
    ASSERT_GE(entered.rowCount(), 2);
    const int marked = entered.value(0, QStringLiteral("umaban")).toInt();
    const int noted = entered.value(1, QStringLiteral("umaban")).toInt();
    const QDateTime ten(QDate(2024, 6, 1), QTime(10, 0));
    m_history.odds.insert(raceCode, {{marked, 1, QStringLiteral("marked"), {{ten, 12.0, false}}},
                                     {noted, 2, QStringLiteral("noted"), {{ten, 4.5, false}}}});
    // Only one of the two horses gets a mark, so the other shows that a mark is not spread to
    // runners without one.
    m_history.marks.insert(raceCode, {{marked, QStringLiteral("◎")}});

    display::RaceOnScreen race = m_day.chooseRace(1, false);
    EXPECT_EQ(m_day.CurRno(), 2);
    EXPECT_EQ(m_day.raceCode(), raceCode);
    // One choice of a race reads its odds series exactly once, and for that race only.
    EXPECT_EQ(m_history.askedRaces, QStringList{raceCode});
    EXPECT_EQ(m_day.raceOdds().size(), 2);
    // The last race number less three: 4 - 3 = 1 for this venue.
    EXPECT_EQ(m_day.LateRaceFrom(), kRacesPerVenue - 3);
    EXPECT_FALSE(m_day.CurJyoken1().isEmpty());
    ASSERT_TRUE(race.labels.has_value());
    // chooseRace returns a card and the day keeps one as well. The checks below read from both, so
    // the two must have the same rows.
    EXPECT_EQ(race.card.rowCount(), m_day.card().rowCount());
    const int markedRow = rowOf(marked);
    const int row = rowOf(noted);
    ASSERT_NE(markedRow, 0);
    ASSERT_NE(row, 0);
    EXPECT_EQ(display::runnerMark(race.card, markedRow), QStringLiteral("◎"));
    EXPECT_EQ(display::runnerMark(m_day.card(), row), QString());

    // A note of a horse of the card is signed, and opens with its panel.
    const QString horse = cardText(card_column::HorseCode, row);
    // The horse code is known only once the race is drawn, so the note is added now and the race
    // chosen a second time. That works only because chooseRace reads the notes again on each call.
    m_history.notes.insert(horse, QStringLiteral("次走も狙う"));
    race = m_day.chooseRace(1, false);
    // The sign stands in the same cell as the user's mark, at its end, so the cell's text is not
    // the mark itself. runnerMark is what gives the mark alone.
    EXPECT_TRUE(race.card.cell(card_column::UserMark, row).text.endsWith(display::kNoteSign));

    // Choosing a runner sets both the current horse and the horse whose note is open. The two part
    // only when a training is chosen, further down.
    const display::RunnerOnScreen runner = m_day.chooseRunner(row);
    EXPECT_EQ(m_day.CurUmacd(), horse);
    EXPECT_EQ(m_day.notedHorse(), horse);
    EXPECT_EQ(runner.note, QStringLiteral("次走も狙う"));
    EXPECT_EQ(m_day.storedNote(), QStringLiteral("次走も狙う"));
    // The race has the series of two horses, and the panel gets just the one of the chosen row.
    ASSERT_EQ(runner.odds.size(), 1) << "the runner's own series only";
    EXPECT_EQ(runner.odds.first().horseNumber, noted);
    EXPECT_TRUE(runner.pastRunsCaption.contains(cardText(card_column::HorseName, row).trimmed()));

    // What the user stores is shown on the card the day keeps.
    const QList<int> rows = m_day.noteStored(horse, QString());
    // An empty text removes the note. The horse had no mark, so with the sign gone its cell is
    // blank. The rows returned are those where the horse stands on the card, here just one.
    EXPECT_EQ(rows, QList<int>{row});
    EXPECT_EQ(m_day.storedNote(), QString());
    EXPECT_EQ(cardText(card_column::UserMark, row), QString());
    // A mark goes by card row, a note by horse code. The fake history is not told of either, so
    // what the card shows now comes from the call itself and not from another read.
    m_day.markStored(row, QStringLiteral("▲"));
    EXPECT_EQ(display::runnerMark(m_day.card(), row), QStringLiteral("▲"));

    // Choosing a training moves CurUmacd to the other horse but must leave notedHorse alone.
    // Otherwise a text typed in the open note panel would be taken for a note of the wrong horse.
    const display::TrainingOnScreen training = m_day.chooseTraining(markedRow);
    EXPECT_EQ(m_day.CurUmacd(), cardText(card_column::HorseCode, markedRow));
    EXPECT_EQ(m_day.notedHorse(), horse) << "the panel's note stays with its horse";
    EXPECT_FALSE(training.caption.isEmpty());
}

TEST_F(DayOnScreenTest, WithoutAReadableHistoryTheRaceIsDrawnWithoutMarksAndOdds)
{
    reload();
    // Drawn once while the history is readable, as the reference the second drawing is compared
    // with.
    const display::RaceOnScreen drawn = m_day.chooseRace(0, false);
    m_history.failing = true;
    // A mark is stored for horse 1 although the read will fail. The blank marks below therefore
    // come from the failure and not from a race that has none.
    m_history.marks.insert(m_day.raceCode(), {{1, QStringLiteral("◎")}});

    // The exception of the history must not leave chooseRace: the race is chosen and its card is
    // complete, with only the history's part missing.
    const display::RaceOnScreen race = m_day.chooseRace(0, false);
    EXPECT_EQ(m_day.CurRno(), 1);
    EXPECT_TRUE(m_day.raceOdds().isEmpty());
    for (int row = 2; row <= race.card.rowCount(); ++row) {
        EXPECT_EQ(race.card.cell(card_column::HorseCode, row).text, drawn.card.cell(card_column::HorseCode, row).text);
        EXPECT_EQ(display::runnerMark(race.card, row), QString()) << "row " << row;
    }
    // The runner's panel has to open as well, with an empty note, and still make the horse of the
    // row the current one.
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
    // With seven runners or fewer both cases would give the same count and the blindfold would
    // prove nothing.
    ASSERT_GT(entered, display::kBlindfoldRunners);
    const struct {
        bool blindfold;
        int runners;
    } cases[] = {{false, entered}, {true, display::kBlindfoldRunners}};
    for (const auto& c : cases) {
        int runners = 0;
        const display::RaceOnScreen race = m_day.chooseRace(0, c.blindfold);
        // Counts the rows that hold a runner instead of using rowCount, so rows without one do not
        // distort the figure.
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
    // Drawing a race needs this table, so dropping it makes the next chooseRace fail on the race
    // database while the history stays readable.
    m_install.database().execute(QStringLiteral("DROP TABLE K_seiseki"));

    // Unlike a failed history, a failed read of the race database reaches the caller. Index 2
    // would be race 3, yet the number, the code and the card still belong to race 1. This holds
    // only as long as chooseRace changes no state before its reads have succeeded.
    EXPECT_ANY_THROW(m_day.chooseRace(2, false));
    EXPECT_EQ(m_day.CurRno(), 1);
    EXPECT_EQ(m_day.raceCode(), display::raceCodeFor(m_day.CurRacecd(), 1));
    EXPECT_EQ(cardText(card_column::HorseCode, 2), card);
}

TEST_F(DayOnScreenTest, AnotherDayForgetsTheRaceOfTheOldOne)
{
    reload();
    const QString raceCode = display::raceCodeFor(m_day.CurRacecd(), 3);
    // A series without any points is enough here, since raceOdds counts runners and not points.
    m_history.odds.insert(raceCode, {{1, 1, QStringLiteral("one"), {}}});
    m_day.chooseRace(2, false);
    m_day.chooseRunner(2);
    // These two checks give the later ones their meaning: the values must be filled before they
    // can be seen to be forgotten.
    ASSERT_FALSE(m_day.CurUmacd().isEmpty());
    ASSERT_FALSE(m_day.raceOdds().isEmpty());

    // Only the stored date changes. The venues are not read again, so it is readMeetingDate alone
    // that clears the runner, the race's conditions, its odds and its card once it finds another
    // day.
    m_install.database().execute(QStringLiteral("UPDATE T_kaisaibiM SET kaisaibi = '20240602'"));
    EXPECT_TRUE(m_day.readMeetingDate());
    EXPECT_EQ(m_day.CurKaisaibi(), QStringLiteral("20240602"));
    EXPECT_TRUE(m_day.CurUmacd().isEmpty());
    EXPECT_TRUE(m_day.CurJyoken1().isEmpty());
    EXPECT_EQ(m_day.LateRaceFrom(), 0);
    EXPECT_TRUE(m_day.raceOdds().isEmpty());
    // Forgetting puts the empty card in place, which has no runner in row 2 but keeps its header.
    // The next line compares that header with a fresh empty card.
    EXPECT_FALSE(display::isRunnerRow(m_day.card(), 2)) << "the empty card";
    EXPECT_EQ(cardText(card_column::Name, 1), display::emptyRaceCard().cell(card_column::Name, 1).text);
}

// The forecast columns of a card row: 勝率, 複勝率 and 期待値.
struct ForecastCells {
    // These are references and not copies, so the card given to cellsOf must outlive them. The
    // tests keep the RaceOnScreen in a named variable for that reason.
    const display::Cell& win;
    const display::Cell& place;
    const display::Cell& value;
};

// Adds to the imported day what the forecast tests share: the code of race 1, its horses in order
// of number and the odds stored with the entries. The tests refer to horses by position in
// m_horses, because forecastOfRace gives each of the first four a different part.
class DayOnScreenForecast : public DayOnScreenTest {
protected:
    void SetUp() override
    {
        // The base has to run first, since reload reads the day it imports.
        DayOnScreenTest::SetUp();
        reload();
        m_raceCode = display::raceCodeFor(m_day.CurRacecd(), 1);
        const db::Snapshot entered = m_install.database().query(
            QStringLiteral("SELECT umaban, odds FROM Q_出馬表 WHERE RACECD = ? ORDER BY umaban"), {m_raceCode});
        for (qsizetype i = 0; i < entered.rowCount(); ++i) {
            const int horse = entered.value(i, QStringLiteral("umaban")).toInt();
            m_horses.append(horse);
            // readNumber turns a missing or blank value into 0, so every entered horse gets an
            // entry.
            m_forecastOdds.insert(horse, common::readNumber(entered.value(i, QStringLiteral("odds"))));
        }
        // forecastOfRace describes three horses and leaves the fourth out, so fewer than four
        // could not cover its cases.
        ASSERT_GE(m_horses.size(), 4);
    }

    // Searches the card it is given, which rowOf cannot do. A missing horse is reported with
    // EXPECT_NE because the ASSERT macros cannot be used in a function that returns a value.
    ForecastCells cellsOf(const display::GridData& card, int horse) const
    {
        int row = 0;
        for (int r = 2; r <= card.rowCount(); ++r) {
            if (display::horseNumberOfRow(card, r) == horse)
                row = r;
        }
        EXPECT_NE(row, 0) << "horse " << horse;
        return {card.cell(card_column::WinProbability, row), card.cell(card_column::PlaceProbability, row),
                card.cell(card_column::ExpectedValue, row)};
    }

    // A forecast of the race: the first horse at 23.4 % (its 期待値 from its
    // odds), the second priced above its chance, the third scratched; the
    // fourth left out.
    forecast::RaceForecast forecastOfRace() const
    {
        forecast::RaceForecast forecast;
        forecast.featureCaptions = {QStringLiteral("総合率"), QStringLiteral("RT順位")};
        // After the horse number come the win chance, 0.234, and the place chance, 0.551. The flag
        // tells whether the horse is scratched, and the last list holds one contribution per
        // caption in featureCaptions, in the same order.
        forecast.runners.insert(m_horses.at(0), {m_horses.at(0), 0.234, 0.551, 0.2, false, {0.42, -0.31}});
        // Chosen so that chance times odds is 1.25 whatever odds the demo day holds: at odds of
        // 5.0 the chance is 0.25 and 期待値 is 125. The odds must be above 0 for this.
        const double priced = 1.25 / m_forecastOdds.value(m_horses.at(1));
        forecast.runners.insert(m_horses.at(1), {m_horses.at(1), priced, 0.3, 0.1, false, {-0.05, 0.0}});
        forecast.runners.insert(m_horses.at(2), {m_horses.at(2), 0, 0, 0, true, {}});
        return forecast;
    }

    // Writes straight to the table, as a download would have left it. The race number 1 has to
    // agree with m_raceCode, which SetUp builds for race 1.
    void addLiveOdds(int horse, double odds)
    {
        m_install.database().execute(
            QStringLiteral("INSERT INTO K_odds (RACECD, ymd, basyo, rno, umaban, kaisu, odds) VALUES (?,?,?,?,?,?,?)"),
            {m_raceCode, m_day.CurKaisaibi(), m_day.CurBasyo(), 1, horse, 1, odds});
    }

    QString m_raceCode;
    QList<int> m_horses;
    // By horse number: the odds a runner is priced with as long as the race has no live odds.
    QHash<int, double> m_forecastOdds;
};

TEST_F(DayOnScreenForecast, TheCardShowsWinPlaceAndExpectedValueWithTheFairOddsAndTheColourFromOneHundred)
{
    m_history.forecasts.insert(m_raceCode, forecastOfRace());
    const display::RaceOnScreen race = m_day.chooseRace(0, false);
    // One drawing reads the forecast once, with the live odds known at that moment.
    ASSERT_EQ(m_history.askedLiveOdds.size(), 1);
    EXPECT_TRUE(m_history.askedLiveOdds.first().isEmpty()) << "no live odds yet";
    EXPECT_TRUE(race.forecastNotice.isEmpty());

    const double odds = m_forecastOdds.value(m_horses.at(0));
    const ForecastCells first = cellsOf(race.card, m_horses.at(0));
    EXPECT_EQ(first.win.text, QStringLiteral("23.4"));
    EXPECT_EQ(first.place.text, QStringLiteral("55.1"));
    // 期待値 is the win chance times the odds in percent, rounded to a whole number: odds of 5.0
    // would give 0.234 × 5.0 × 100 = 117. It is computed here because the odds come from the demo
    // day.
    EXPECT_EQ(first.value.text, QString::number(std::lround(0.234 * odds * 100)));
    // All three cells carry the same explanation. The fair odds are the reciprocal of the win
    // chance, 1 / 0.234 = 4.27, shown as 4.3.
    for (const display::Cell* cell : {&first.win, &first.place, &first.value}) {
        EXPECT_TRUE(cell->toolTip.contains(QStringLiteral("適正オッズ 4.3倍（予想単勝 %1倍）").arg(odds, 0, 'f', 1)))
            << cell->toolTip.toStdString();
        EXPECT_TRUE(cell->toolTip.contains(QStringLiteral("期待値の色"))) << "the legend";
    }
    // Whether this horse reaches 100 % depends on its demo odds: from about 4.27 upwards it does.
    // The check therefore asks that colour and value agree, either way; the second horse covers
    // the coloured case for certain.
    const bool above = 0.234 * odds >= 1;
    EXPECT_EQ(first.value.background == display::Colour(0xFFB0D8), above) << odds;

    const ForecastCells priced = cellsOf(race.card, m_horses.at(1));
    EXPECT_EQ(priced.value.text, QStringLiteral("125"));
    EXPECT_EQ(priced.value.background, display::Colour(0xFFB0D8)) << "an 期待値 of 100 % or more";
    EXPECT_TRUE(priced.value.toolTip.contains(QStringLiteral("▶ 桃：100%以上"))) << priced.value.toolTip.toStdString();
    EXPECT_EQ(priced.win.background, display::kCardGrey);

    // A scratched runner says so in the win cell, and the other two stay blank so that no figure
    // is taken for a real chance.
    const ForecastCells scratched = cellsOf(race.card, m_horses.at(2));
    EXPECT_EQ(scratched.win.text, display::kScratchedText);
    EXPECT_TRUE(scratched.place.text.isEmpty()) << "never 0 %";
    EXPECT_TRUE(scratched.value.text.isEmpty());

    const ForecastCells unknown = cellsOf(race.card, m_horses.at(3));
    EXPECT_TRUE(unknown.win.text.isEmpty() && unknown.place.text.isEmpty() && unknown.value.text.isEmpty());
}

TEST_F(DayOnScreenForecast, LiveOddsAreReadWithTheForecastAndPriceItsExpectedValue)
{
    m_history.forecasts.insert(m_raceCode, forecastOfRace());
    m_day.chooseRace(0, false);
    // A download stores the live odds: the race drawn again reads the forecast
    // with them, and 期待値 goes by them.
    addLiveOdds(m_horses.at(0), 8.0);
    // Odds of 0 for the scratched horse. They have to reach the forecast too, which is a different
    // thing from a horse without live odds.
    addLiveOdds(m_horses.at(2), 0.0);
    addLiveOdds(m_horses.at(3), 3.0);
    const display::RaceOnScreen race = m_day.chooseRace(0, false);
    // Both drawings are recorded; the last entry is the one made after the live odds were stored.
    ASSERT_EQ(m_history.askedLiveOdds.size(), 2);
    const QHash<int, float> asked = m_history.askedLiveOdds.last();
    EXPECT_FLOAT_EQ(asked.value(m_horses.at(0)), 8.0f);
    EXPECT_FLOAT_EQ(asked.value(m_horses.at(3)), 3.0f);
    // Asked with contains, because value would give 0 for a missing horse just as for one with
    // odds of 0.
    EXPECT_TRUE(asked.contains(m_horses.at(2)));

    const ForecastCells first = cellsOf(race.card, m_horses.at(0));
    // 0.234 × 8.0 = 1.872, so 187.
    EXPECT_EQ(first.value.text, QStringLiteral("187")) << "23.4 % × 8.0";
    EXPECT_EQ(first.value.background, display::Colour(0xFFB0D8));
    EXPECT_TRUE(first.win.toolTip.contains(QStringLiteral("適正オッズ 4.3倍（リアル単勝 8.0倍）")));
    // Without live odds of its own in a race that has them, a runner has no
    // 期待値 rather than one of its forecast odds.
    const ForecastCells withoutOdds = cellsOf(race.card, m_horses.at(1));
    EXPECT_FALSE(withoutOdds.win.text.isEmpty());
    EXPECT_TRUE(withoutOdds.value.text.isEmpty());
    EXPECT_EQ(withoutOdds.value.background, display::kCardGrey);
}

TEST_F(DayOnScreenForecast, WithoutAForecastTheCellsAreEmptyAndTheNoticeSaysWhyAndNothingStays)
{
    // Race 1 has a forecast, race 2 only a notice, and race 3, which the fake knows nothing of,
    // neither.
    const QString otherRace = display::raceCodeFor(m_day.CurRacecd(), 2);
    forecast::RaceForecast shortage;
    shortage.notice = QStringLiteral("学習データ不足（36 / 300 レース）");
    m_history.forecasts.insert(m_raceCode, forecastOfRace());
    m_history.forecasts.insert(otherRace, shortage);

    const struct {
        int index;
        bool figures;
        QString notice;
    } visits[] = {{0, true, {}}, {1, false, shortage.notice}, {0, true, {}}, {2, false, {}}};
    // The order of the visits is the point. Race 1 after race 2 shows that the notice does not
    // stay, and race 3 after race 1 that the figures do not.
    for (const auto& visit : visits) {
        const display::RaceOnScreen race = m_day.chooseRace(visit.index, false);
        EXPECT_EQ(race.forecastNotice, visit.notice) << "race " << visit.index + 1;
        const QString headerTip = race.card.cell(card_column::WinProbability, 1).toolTip;
        // The notice is added to the header's tooltip in row 1 only while there is one. The
        // column's own explanation stays in front in either case.
        EXPECT_EQ(headerTip.contains(shortage.notice), !visit.notice.isEmpty()) << headerTip.toStdString();
        EXPECT_TRUE(headerTip.startsWith(QStringLiteral("勝率：")));
        int shown = 0;
        for (int row = 2; row <= race.card.rowCount(); ++row) {
            for (int column : {card_column::WinProbability, card_column::PlaceProbability, card_column::ExpectedValue})
                shown += race.card.cell(column, row).text.isEmpty() ? 0 : 1;
        }
        EXPECT_EQ(shown > 0, visit.figures) << "race " << visit.index + 1;
        const display::RunnerOnScreen runner = m_day.chooseRunner(2);
        EXPECT_EQ(runner.forecast.notice, visit.notice);
        // With figures the row is not checked further, because the horse in row 2 need not be one
        // of those the forecast covers.
        if (!visit.figures) {
            EXPECT_TRUE(runner.forecast.bars.isEmpty() && runner.forecast.summary.isEmpty());
        }
    }
    // The runner's panel is asked for again after the race is forgotten: it must cope with no race
    // and show nothing of the last one.
    m_day.forgetRace();
    EXPECT_TRUE(m_day.chooseRunner(2).forecast.isEmpty()) << "the forecast goes with the race";
}

TEST_F(DayOnScreenForecast, TheRunnerPanelShowsEachFeaturesContributionAsABar)
{
    m_history.forecasts.insert(m_raceCode, forecastOfRace());
    const display::RaceOnScreen race = m_day.chooseRace(0, false);
    // The four kinds of runner: two with figures, one scratched and one the forecast leaves out.
    // The last two both have no forecast and no bars, but only the scratched one has a summary
    // saying so.
    const struct {
        int horse;
        bool hasForecast;
        QList<display::ContributionBar> bars;
        QString summaryStart;
    } runners[] = {
        {m_horses.at(0),
         true,
         {{QStringLiteral("総合率"), 0.42}, {QStringLiteral("RT順位"), -0.31}},
         QStringLiteral("勝率 23.4%　複勝率 55.1%\n期待値 ")},
        {m_horses.at(1),
         true,
         {{QStringLiteral("総合率"), -0.05}, {QStringLiteral("RT順位"), 0.0}},
         QStringLiteral("勝率 ")},
        {m_horses.at(2), false, {}, display::kScratchedText},
        {m_horses.at(3), false, {}, QString()},
    };
    for (const auto& expected : runners) {
        int row = 0;
        for (int r = 2; r <= race.card.rowCount(); ++r) {
            if (display::horseNumberOfRow(race.card, r) == expected.horse)
                row = r;
        }
        ASSERT_NE(row, 0);
        // Chosen through the day, so the panel is built from the forecast kept when the race was
        // drawn, not from a value handed over here.
        const display::RunnerForecastView view = m_day.chooseRunner(row).forecast;
        EXPECT_EQ(view.hasForecast, expected.hasForecast) << expected.horse;
        EXPECT_EQ(view.bars, expected.bars) << expected.horse;
        EXPECT_TRUE(view.summary.startsWith(expected.summaryStart)) << view.summary.toStdString();
        // Every text starts with an empty one, so for the runner left out the check above would
        // pass with any summary. This one makes sure that it is empty.
        EXPECT_EQ(view.summary.isEmpty(), expected.summaryStart.isEmpty());
    }
    // Called directly with odds of 8.0, so that the whole summary can be compared and not just its
    // start: 0.234 × 8.0 gives 187 % and 1 / 0.234 gives 4.3.
    const display::RunnerForecastView first =
        display::runnerForecastView(forecastOfRace(), m_horses.at(0), {{{m_horses.at(0), 8.0}}, true});
    EXPECT_EQ(first.summary, QStringLiteral("勝率 23.4%　複勝率 55.1%\n期待値 187%　適正オッズ 4.3倍"));
    EXPECT_EQ(display::contributionText(0.42), QStringLiteral("+0.42"));
    // The minus here is the typographic sign, not a hyphen. A contribution that rounds to 0.00
    // gets no sign at all.
    EXPECT_EQ(display::contributionText(-0.31), QStringLiteral("−0.31"));
    EXPECT_EQ(display::contributionText(0.001), QStringLiteral("0.00"));
}

TEST_F(DayOnScreenForecast, AnUnreadableHistoryDrawsTheRaceWithoutForecast)
{
    m_history.forecasts.insert(m_raceCode, forecastOfRace());
    // The forecast is stored and would be shown if it could be read, so the blank cells below come
    // from the failure.
    m_history.failing = true;
    const display::RaceOnScreen race = m_day.chooseRace(0, false);
    EXPECT_EQ(m_day.CurRno(), 1);
    EXPECT_TRUE(cellsOf(race.card, m_horses.at(0)).win.text.isEmpty());
    EXPECT_TRUE(m_day.chooseRunner(2).forecast.isEmpty());
}

} // namespace
