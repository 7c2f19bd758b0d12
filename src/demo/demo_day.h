#pragma once

#include "demo/lzh_writer.h"
#include "import/record_format.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace tarbek::demo {

// A synthetic but plausible race day of the data service: venues, races,
// runners, their horses with past runs and workouts, and forecast odds that
// follow the horses' abilities and their form of the day. The day is made as a
// model first and then written as the service's record files and archives, so
// that further files of the same day (the results) can be added as one more
// writer over the same model.
//
// Everything follows from the options: the same options give the same bytes.
// Each race and each horse draws from its own random stream, derived from the
// seed and its place in the day, so adding draws in one place leaves the rest
// of the day as it was.

// The day `tarbek-cli demo` makes when no date is given: Sunday 2 June 2024.
QDate defaultDemoDate();

struct DemoDayOptions {
    QDate date = defaultDemoDate();
    int venues = 3;         // 1 to 3
    int racesPerVenue = 12; // 1 to 12
    int maxRunners = 18;    // 2 to 18; field sizes vary up to this
    int maxPastRuns = 5;    // 0 to 5 past runs per horse
    // Every race with maxRunners runners, every horse with maxPastRuns past
    // runs and no newcomer race: the heaviest day the service sends. (Where a
    // horse is too young for that many runs, as two-year-olds in summer are,
    // it has the runs its age allows.)
    bool fullDay = false;
    quint32 seed = 1;
};

// Places 1st, 2nd, 3rd and unplaced, as the service counts records.
using PlaceCounts = std::array<int, 4>;

// Running style, in the order of the service's counters: led (逃), raced
// prominently (先), midfield (差), from behind (追).
enum class RunningStyle { Leader, Prominent, Midfield, Closer };

// A workout of a horse before a race.
struct DemoWorkout {
    QDate date;
    QString rider;  // the jockey's short name, or 助手
    QString place;  // 美Ｗ, 栗坂 …
    QString course; // 内, 外 or empty
    int going = 0;  // 0 良, 1 稍, 2 重
    // Times in tenths of a second from 8, 7, 6, 5, 4 and 3 furlongs out and
    // of the last furlong; 0 where the workout was not timed.
    std::array<int, 7> furlongTimes{};
    int position = 0; // 0 when not given
    QString effort;   // 馬なり, 強め …
    int mark = 0;     // training mark 1 to 5, 0 for none
    QString note;
    bool beforeLastRun = false; // worked before the horse's previous race
};

// One earlier race of a horse, as a past-run block of the horse file holds it.
struct DemoPastRun {
    QString raceCode;
    QDate date;
    QString venueCode;
    int meeting = 0;
    int meetingDay = 0;
    int raceNumber = 0;
    QString raceName; // empty for an ordinary race
    QString shortRaceName;
    QString grade;     // "0" G1, "1" G2, "2" G3, blank otherwise
    QString classCode; // 00001 新馬, 00003 未勝利, 05000 1勝 … 00004 オープン
    QString ageCode;   // 0 ２歳, 1 ３歳, 5 ３歳以上, 6 ４歳以上
    QString weightRuleCode;
    QString weightRule;
    bool turf = true;
    bool leftHanded = false;
    int distance = 0;
    int going = 0;   // 0 良 … 3 不
    int weather = 0; // 0 晴 …
    int pace = 1;    // 0 H, 1 M, 2 S
    int fieldSize = 0;
    int bracket = 0;
    int horseNumber = 0;
    int age = 0;
    int weightCarried = 0; // tenths of a kilogram
    int bodyWeight = 0;
    int bodyWeightChange = 0;
    int jockey = 0; // index into the jockey pool
    int popularity = 0;
    int oddsTenths = 0;
    int finish = 0;
    int timeTenths = 0;
    int marginTenths = 0;       // behind the winner; for the winner its lead over the second
    int firstThreeFurlongs = 0; // tenths of a second
    int lastThreeFurlongs = 0;
    std::array<int, 4> corners{}; // positions at the four corners, 0 where the course has none
    int speedFigure = 0;          // tenths
    QString otherHorse;           // the winner, or the second when this horse won
    int otherHorseTimeTenths = 0;
    DemoWorkout lastWorkout;
};

struct DemoHorse {
    QString code; // seven characters
    QString name;
    int sex = 0; // 0 牡, 1 牝, 2 セン
    int age = 0;
    int birthYear = 0;
    QString colourCode;
    int sire = 0;    // index into the stallion pool
    int damSire = 0; // likewise
    QString damName;
    QString damDamName;
    int owner = 0;
    int breeder = 0;
    int trainer = 0;
    RunningStyle style = RunningStyle::Prominent;
    int ability = 0; // on the rating scale
    int bodyWeight = 0;
    std::vector<DemoPastRun> pastRuns; // most recent first

    // Figures over the whole career, past runs included.
    PlaceCounts career{};
    std::array<int, 4> styleCounts{}; // runs led, prominent, midfield, behind
    PlaceCounts turfRight{}, turfLeft{}, dirtRight{}, dirtLeft{}, straight{};
    std::array<PlaceCounts, 4> turfGoing{}, dirtGoing{};       // 良, 稍, 重, 不
    std::array<PlaceCounts, 8> turfDistance{}, dirtDistance{}; // up to 1000 m, 1200, …, 2200, longer
    std::vector<int> recentFinishes;                           // most recent first, up to eight
    std::vector<QString> careerVenues;                         // venue codes, one per career run
    std::vector<int> careerFinishes;                           // in the same order
    qint64 prizeMoney = 0;                                     // yen, 1st and 2nd places
    qint64 totalPrizeMoney = 0;                                // yen, all paid places
};

struct DemoRunner {
    int horse = 0; // index into DemoDay::horses
    int number = 0;
    int bracket = 0;
    int jockey = 0; // index into the jockey pool
    int weightCarried = 0;
    bool blinkers = false;
    std::optional<int> rating; // none for a horse that has not run
    // Hidden from the records: the runner's true strength on the day in the
    // logit scale of the finishing order (its ability and jockey, which the
    // records and the market each see through noise of their own, plus its
    // form), and that form of the day, which the market knows and the records
    // do not show.
    double strength = 0;
    double form = 0;
    int forecastOddsTenths = 0;
    int popularity = 0;
    int paperMark = -1; // forecast mark 0 ◎ … 4 ×, -1 none
    int tmMark = -1;
    std::array<DemoWorkout, 3> workouts; // most recent first
    QString workoutPartner;
    QString trainingComment;
    std::array<int, 3> workoutCounts{}; // on the course, on the slope, in the pool
    QString restReason;
};

// A record time shown with a race: the course record or the race record.
struct DemoRecordTime {
    QDate date;
    int timeTenths = 0;
    QString horse;
    int weightCarried = 0;
    QString jockey; // short name
    QString venueCode;
};

struct DemoRace {
    QString raceCode;
    int number = 0;
    QString startTime; // hh:mm
    QString name;      // empty for an ordinary race
    QString shortName;
    QString grade;
    QString classCode;
    QString ageCode;
    QString weightRuleCode;
    QString weightRule;
    QString conditionCode; // JYOHUK1
    QString anniversary;   // JUKAIS, the running of a named race
    bool turf = true;
    bool leftHanded = false;
    QString courseLetter;
    int distance = 0;
    int pace = 1;                   // forecast pace: 0 Ｈ, 1 Ｍ, 2 Ｓ
    std::array<qint64, 5> prizes{}; // yen
    qint64 additionalPrize = 0;
    QString comment;    // short comment, four characters
    QString forecaster; // name of the forecaster
    // Expected horse numbers in the four groups of the race development
    // (leaders, prominent, midfield, behind); 0 for an empty place.
    std::array<std::array<int, 4>, 4> development{};
    DemoRecordTime courseRecord;
    DemoRecordTime secondRecord;
    std::optional<DemoRecordTime> raceRecord; // named races only
    std::vector<DemoRunner> runners;          // in horse-number order
};

struct DemoVenue {
    QString code; // two digits, code kind BASYO
    QString name;
    int meeting = 0;
    int meetingDay = 0;
    std::vector<DemoRace> races;
};

struct DemoDay {
    QDate date;
    QDateTime madeAt; // when the service made the files: the evening before
    quint32 seed = 1; // of the options that made the day
    std::vector<DemoVenue> venues;
    std::vector<DemoHorse> horses;

    int raceCount() const;
    int runnerCount() const;
    int pastRunCount() const;
};

// Makes the day. Options out of range throw std::invalid_argument.
DemoDay generateDemoDay(const DemoDayOptions& options);

// A person of the fixed pools: jockeys and trainers.
struct DemoPerson {
    QString code; // five digits
    QString name;
    QString shortName;
    bool west = false;  // 栗東 rather than 美浦
    int apprentice = 0; // weight allowance in kilograms, jockeys only
};
const std::vector<DemoPerson>& demoJockeys();
const std::vector<DemoPerson>& demoTrainers();

// Forecast pair (馬連) odds in tenths for two horse numbers of a race, from its
// forecast win odds.
int forecastPairOddsTenths(const DemoRace& race, int firstNumber, int secondNumber);

// One record file or archive member.
struct DemoFile {
    QString name;
    QByteArray bytes;
};

// The record files of the day, named as the service names them.
DemoFile raceCardFile(const DemoDay& day, import::RecordFormat format); // kol_den1
DemoFile runnerFile(const DemoDay& day, import::RecordFormat format);   // kol_den2
DemoFile horseFile(const DemoDay& day, import::RecordFormat format);    // kol_uma
DemoFile oddsFile(const DemoDay& day, import::RecordFormat format);     // KOL_ODS

struct DemoArchive {
    QString name;
    QList<DemoFile> members;
};

// Archive names of a day: kd3_hbYYMMDD.LZH and kd3_jbYYMMDD.LZH (KD3),
// hbYYMMDD.LZH and jYYMMDD.LZH (KD2).
QString raceCardArchiveName(const QDate& date, import::RecordFormat format);
QString forecastOddsArchiveName(const QDate& date, import::RecordFormat format);

// The archives of an import: the race cards with runners and horses, and the
// forecast odds.
QList<DemoArchive> demoArchives(const DemoDay& day, import::RecordFormat format);

// Writes archives into a folder, members stamped with madeAt. Returns the
// archive names written; a file that cannot be written throws
// std::runtime_error.
QStringList writeDemoArchives(const QList<DemoArchive>& archives, const QString& folder, const QDateTime& madeAt,
                              LzhMethod method = LzhMethod::Best);

} // namespace tarbek::demo
