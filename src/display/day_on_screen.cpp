/*
 * Holds the state of the race day being looked at and fills it in steps: the meeting date, the
 * venues, one venue, one race, then a runner of that race's card. Each step works from what the
 * earlier ones left in the members, so the order of calls matters. A history read that throws a
 * standard exception is logged and leaves its part empty, while a failure of the race database
 * passes on to the caller. Later clicks and stored marks or notes change the card kept here
 * without reading the race again.
 */
#include "display/day_on_screen.h"

#include "display/bet_suggestions.h"
#include "display/card_marks.h"
#include "display/past_runs.h"
#include "display/race_card.h"
#include "display/result_panel.h"
#include "display/training_records.h"

#include <utility>

namespace tarbek::display {

// Both references are kept for the object's whole life, so the database and the history have to
// outlive it.
DayOnScreen::DayOnScreen(db::Database& raceDatabase, HistoryReader& history)
    : m_database(raceDatabase), m_history(history), m_card(emptyRaceCard())
{
}

bool DayOnScreen::readMeetingDate()
{
    // The old day is put aside because a missing date leaves m_CurKaisaibi as it was; the
    // comparison below then finds no change and the race stays.
    const QString shownDay = m_CurKaisaibi;
    if (const auto date = GetKaisaibi(m_database))
        m_CurKaisaibi = *date;
    if (m_CurKaisaibi == shownDay)
        return false;
    forgetRace();
    return true;
}

const QList<VenueButton>& DayOnScreen::readVenues()
{
    m_venues = GetKaisaichi(m_database);
    return m_venues;
}

std::array<RaceButton, kRaceButtons> DayOnScreen::chooseVenue(int index)
{
    // For an index outside the list, value() gives a default VenueButton, and the caption and race
    // prefix are taken from that.
    const VenueButton venue = m_venues.value(index);
    m_CurBasyo = venue.caption;
    m_CurRacecd = venue.racePrefix;
    const auto races = SetRno(m_database, m_CurBasyo);
    // Only the number is reset: the card, odds and forecast drawn before stay until chooseRace
    // replaces them or forgetRace clears them.
    m_CurRno = 0;
    return races;
}

RaceOnScreen DayOnScreen::chooseRace(int index, bool blindfold)
{
    const int raceNumber = index + 1;
    const QString code = raceCodeFor(m_CurRacecd, raceNumber);

    RaceCardView view = sp_set(m_database, code, blindfold);
    RaceOnScreen race;
    race.card = std::move(view.card);
    race.development = std::move(view.development);
    // The odds and the marks come after the card because both look up its runners, by horse number
    // and by horse code.
    QList<RunnerOdds> odds = readRaceOdds(code);
    applyOddsMoves(race.card, odds);
    readUserMarks(race.card, code);
    forecast::RaceForecast forecast = readForecast(code, view.liveOdds);
    WinOdds winOdds = expectedValueOdds(view.liveOdds, view.forecastOdds);
    showForecast(race.card, forecast, winOdds);
    // Copied out here, since the forecast itself is moved into m_forecast at the end.
    race.forecastNotice = forecast.notice;
    race.payouts = ReadSeiseki(m_database, m_CurKaisaibi, m_CurBasyo, raceNumber);

    const RaceHeader header = Read_DEN1(m_database, m_CurRacecd, raceNumber);
    // Without a W_DEN1 row the value of the race shown before carries on, as its labels do, and
    // the formations are worked out with it. m_LateRaceFrom falls back in the same way.
    QString jyoken1 = m_CurJyoken1;
    if (header.labels) {
        race.labels = header.labels;
        jyoken1 = header.labels->CurJyoken1;
    }
    const int lateRaceFrom = header.LateRaceFrom.value_or(m_LateRaceFrom);
    race.formations = rating::raceFormations(m_database, code, raceNumber, lateRaceFrom, jyoken1);
    race.suggestions = suggestionsOf(race.formations);
    if (m_additions)
        m_additions->addTo(race, code, view.liveOdds, forecast, winOdds);

    // Every read is done: the race becomes the one on screen as a whole.
    m_CurRno = raceNumber;
    m_CurJyoken1 = jyoken1;
    m_LateRaceFrom = lateRaceFrom;
    // The card is copied because the caller gets it in the result too; the locals moved below are
    // not read again.
    m_card = race.card;
    m_raceOdds = std::move(odds);
    m_forecast = std::move(forecast);
    m_winOdds = std::move(winOdds);
    return race;
}

void DayOnScreen::forgetRace()
{
    // The noted horse and its stored note are left alone, so noteStored can still match the
    // panel's horse after the race is gone.
    m_card = emptyRaceCard();
    m_CurJyoken1.clear();
    m_CurUmacd.clear();
    m_LateRaceFrom = 0;
    m_raceOdds.clear();
    m_forecast = {};
    m_winOdds = {};
    if (m_additions)
        m_additions->forgotten();
}

QList<RunnerOdds> DayOnScreen::readRaceOdds(const QString& raceCode)
{
    // The odds movement is an extra: without a readable history the race is
    // drawn as ever, only without it.
    try {
        return m_history.raceOddsSeries(raceCode);
    } catch (const std::exception& error) {
        qWarning("tarbek: odds movement not shown: %s", error.what());
        return {};
    }
}

void DayOnScreen::readUserMarks(GridData& card, const QString& raceCode)
{
    // Declared outside the try so that the card is filled in either case: marks already read are
    // shown even if the notes then fail, but a failure of the marks skips the notes as well.
    QHash<int, QString> marks;
    QHash<QString, QString> notes;
    // Like the odds, the marks are an extra the race is drawn without.
    try {
        marks = m_history.userMarksOfRace(raceCode);
        notes = m_history.horseNotes(horseCodesOfCard(card));
    } catch (const std::exception& error) {
        qWarning("tarbek: the user's marks and notes are not shown: %s", error.what());
    }
    showUserMarks(card, marks, notes);
}

forecast::RaceForecast DayOnScreen::readForecast(const QString& raceCode, const QHash<int, float>& liveOdds)
{
    // The forecast too is an extra: without it the columns stay empty.
    try {
        return m_history.raceForecast(raceCode, liveOdds);
    } catch (const std::exception& error) {
        qWarning("tarbek: the forecast is not shown: %s", error.what());
        return {};
    }
}

QString DayOnScreen::readNote(const QString& horseCode)
{
    // The panel opens without the note when the history cannot be read.
    try {
        // A horse without a note is missing from the answer, and value() then gives an empty text,
        // the same as after a failed read.
        return m_history.horseNotes({horseCode}).value(horseCode);
    } catch (const std::exception& error) {
        qWarning("tarbek: the horse's note is not shown: %s", error.what());
        return {};
    }
}

RunnerOnScreen DayOnScreen::chooseRunner(int row)
{
    const QString horseCode = m_card.cell(card_column::HorseCode, row).text;
    RunnerOnScreen runner;
    runner.profile = ShowUmaProfile(m_database, horseCode);
    runner.pastRuns = Read_W_SEI2(m_database, horseCode);
    runner.pastRunsCaption = pastRunsCaption(m_card.cell(card_column::HorseName, row).text);
    runner.note = readNote(horseCode);
    // Text that is not a number becomes 0 here, so only a series with horse number 0 could match
    // it.
    const int umaban = m_card.cell(card_column::Umaban, row).text.trimmed().toInt();
    for (const RunnerOdds& odds : m_raceOdds) {
        if (odds.horseNumber == umaban)
            runner.odds.append(odds);
    }
    runner.forecast = runnerForecastView(m_forecast, umaban, m_winOdds);
    // Set only after the reads, so that a database failure leaves the earlier runner and the
    // earlier note together.
    m_CurUmacd = horseCode;
    m_notedHorse = horseCode;
    m_storedNote = runner.note;
    return runner;
}

TrainingOnScreen DayOnScreen::chooseTraining(int row)
{
    const QString horseCode = m_card.cell(card_column::HorseCode, row).text;
    TrainingOnScreen training{Sp_Set_1(m_database, raceCode(), horseCode),
                              trainingCaption(m_card.cell(card_column::HorseName, row).text)};
    // The noted horse does not change here, so the note in the runner panel keeps belonging to the
    // horse it was opened for.
    m_CurUmacd = horseCode;
    return training;
}

void DayOnScreen::toggleNames(const RankLookup& rankOf)
{
    toggleNameColumn(m_card, rankOf);
}

void DayOnScreen::applyRank(int column, int row, int rank)
{
    applyRankMark(m_card, column, row, rank);
}

void DayOnScreen::markStored(int row, const QString& mark)
{
    setRunnerMark(m_card, row, mark);
}

QList<int> DayOnScreen::noteStored(const QString& horseCode, const QString& note)
{
    // When the note belongs to another horse than the panel's, only the card is updated.
    if (horseCode == m_notedHorse)
        m_storedNote = note;
    return setHorseNoteOnCard(m_card, horseCode, note);
}

} // namespace tarbek::display
