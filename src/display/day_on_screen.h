#pragma once

#include "display/bet_suggestions.h"
#include "display/card_clicks.h"
#include "display/card_forecast.h"
#include "display/grid_data.h"
#include "display/odds_movement.h"
#include "display/race_buttons.h"
#include "display/race_header.h"
#include "display/runner_detail.h"
#include "forecast/race_forecast.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tarbek::db {
class Database;
}

namespace tarbek::display {

// What the day on screen reads from the user's history beside the race
// database: the odds movement of a race, and the user's 印 and notes. The
// display reads no history of its own; the workflow gives these reads over
// the installation's history. A read throws when the history cannot be
// read, and creates nothing.
class HistoryReader {
public:
    virtual ~HistoryReader() = default;
    virtual QList<RunnerOdds> raceOddsSeries(const QString& raceCode) = 0;
    virtual QHash<int, QString> userMarksOfRace(const QString& raceCode) = 0;
    // The notes of the given horses (those without a note are left out).
    virtual QHash<QString, QString> horseNotes(const QStringList& horseCodes) = 0;
    // The race's forecast with the given live odds (by horse number; none
    // yet: those the history holds); none without a history.
    virtual forecast::RaceForecast raceForecast(const QString& raceCode, const QHash<int, float>& liveOdds)
    {
        Q_UNUSED(raceCode);
        Q_UNUSED(liveOdds);
        return {};
    }
};

// What a race click shows.
struct RaceOnScreen {
    GridData card;        // Spread1V2, with the odds movement and the user's marks
    GridData development; // vaSpread7
    GridData payouts;     // Spread3V2
    GridData suggestions; // vaSpread1
    // None when the race has no W_DEN1 row: the labels stay as they are.
    std::optional<RaceHeaderLabels> labels;
    // Why the card shows no 勝率 ("学習データ不足（N / 300 レース）"); empty
    // when it shows them or the history does not know the race.
    QString forecastNotice;
    // The formations the suggestions show; none for a newcomer race.
    std::optional<rating::BetFormations> formations;
};

// What a library above the display adds to a race as it is read (the
// chances of the bets in the suggestions and payouts, the Kelly stakes on
// the card): called with the race drawn, its forecast and the odds its
// 期待値 went by, before the race becomes the one on screen, so that a
// redraw of the card keeps what it added. It throws nothing: what it cannot
// read it leaves out.
class RaceAdditions {
public:
    virtual ~RaceAdditions() = default;
    virtual void addTo(RaceOnScreen& race, const QString& raceCode, const QHash<int, float>& liveOdds,
                       const forecast::RaceForecast& forecast, const WinOdds& odds) = 0;
    // The race on screen was forgotten (another day, a race gone): nothing
    // of it may stay in view.
    virtual void forgotten() {}
};

// What the runner panel shows of one runner of the card.
struct RunnerOnScreen {
    UmaProfile profile;
    GridData pastRuns;       // Spread2
    QString pastRunsCaption; // names the horse of the past runs
    QString note;            // the horse's note as stored
    QList<RunnerOdds> odds;  // the runner's own odds series
    // Why the runner got its 勝率, from the forecast the card shows.
    RunnerForecastView forecast;
};

// The training records of one runner of the card.
struct TrainingOnScreen {
    GridData training; // vaSpread2
    QString caption;
};

// The race day on screen: the meeting date, the venue, race and runner
// chosen, the card drawn and the odds series of its race, and the logic of
// choosing them. It holds no widget: the main window's race display draws
// what it gives and routes the clicks to it.
class DayOnScreen {
public:
    DayOnScreen(db::Database& raceDatabase, HistoryReader& history);

    // The additions every race read from now on gets; null for none. Kept
    // by the caller.
    void setRaceAdditions(RaceAdditions* additions) { m_additions = additions; }

    // Reads the meeting date (GetKaisaibi; an empty table leaves it as it
    // is). True when it is another day than the one on screen: the race of
    // the old day is forgotten then (forgetRace), since its rows are gone.
    bool readMeetingDate();
    // Reads the venues of the day (at most three) for the venue buttons.
    const QList<VenueButton>& readVenues();
    const QList<VenueButton>& venues() const { return m_venues; }

    // Chooses the venue of button `index` (no race of it yet) and gives its
    // race buttons. A button beyond the day's venues chooses no venue.
    std::array<RaceButton, kRaceButtons> chooseVenue(int index);

    // Chooses race `index` + 1 of the venue and reads what it shows: the
    // card (at most seven runners when `blindfold`), with the odds movement,
    // the user's marks and notes and the forecast with the card's live odds
    // from the history, which are extras the race is drawn without when the
    // history cannot be read. Nothing of the day on screen changes when a
    // read of the race database fails.
    RaceOnScreen chooseRace(int index, bool blindfold);

    // The race drawn is forgotten: the empty card, no runner, no header
    // figures and no odds series. The race number stays; choosing a venue
    // clears it.
    void forgetRace();

    // Opens the runner panel of a card row: the horse becomes the runner on
    // screen and the horse of the panel's note.
    RunnerOnScreen chooseRunner(int row);
    // Shows the training records of a card row's horse.
    TrainingOnScreen chooseTraining(int row);

    // The header click of the name column (see toggleNameColumn).
    void toggleNames(const RankLookup& rankOf);
    // The user's rank chosen for a clicked name cell (see applyRankMark).
    void applyRank(int column, int row, int rank);
    // A runner's mark was stored: the card shows it.
    void markStored(int row, const QString& mark);
    // A horse's note was stored: it is the panel's note now, and the card
    // shows it. Gives the card rows that changed.
    QList<int> noteStored(const QString& horseCode, const QString& note);

    // The race code of the race on screen.
    QString raceCode() const { return raceCodeFor(m_CurRacecd, m_CurRno); }
    const GridData& card() const { return m_card; }
    // The odds series of every runner of the race on screen.
    const QList<RunnerOdds>& raceOdds() const { return m_raceOdds; }
    // The horse of the runner panel's note, and its note as stored.
    const QString& notedHorse() const { return m_notedHorse; }
    const QString& storedNote() const { return m_storedNote; }

    const QString& CurKaisaibi() const { return m_CurKaisaibi; }
    const QString& CurBasyo() const { return m_CurBasyo; }
    const QString& CurRacecd() const { return m_CurRacecd; }
    int CurRno() const { return m_CurRno; }
    int LateRaceFrom() const { return m_LateRaceFrom; }
    const QString& CurJyoken1() const { return m_CurJyoken1; }
    const QString& CurUmacd() const { return m_CurUmacd; }

private:
    QList<RunnerOdds> readRaceOdds(const QString& raceCode);
    void readUserMarks(GridData& card, const QString& raceCode);
    forecast::RaceForecast readForecast(const QString& raceCode, const QHash<int, float>& liveOdds);
    QString readNote(const QString& horseCode);

    db::Database& m_database;
    HistoryReader& m_history;
    RaceAdditions* m_additions = nullptr;

    QList<VenueButton> m_venues;
    GridData m_card;
    QList<RunnerOdds> m_raceOdds;
    // The forecast of the race drawn and the odds its 期待値 went by.
    forecast::RaceForecast m_forecast;
    WinOdds m_winOdds;
    QString m_notedHorse;
    QString m_storedNote;

    QString m_CurKaisaibi;
    QString m_CurBasyo;
    QString m_CurRacecd;
    int m_CurRno = 0;
    int m_LateRaceFrom = 0;
    QString m_CurJyoken1;
    QString m_CurUmacd;
};

} // namespace tarbek::display
