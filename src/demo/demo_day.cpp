#include "demo/demo_day.h"

#include "demo/demo_day_pools.h"
#include "demo/demo_day_random.h"
#include "demo/two_digits.h"
#include "import/horse_layout.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <stdexcept>

namespace tarbek::demo {

namespace {

// Class levels: the wins a horse needs to race in them. Open races take every
// horse of level 4, graded races among them.
enum class RaceClass { Newcomer, Maiden, OneWin, TwoWins, ThreeWins, Open, Graded };

struct ClassInfo {
    const char16_t* code; // JYOKEN1, code kind JYOKEN2
    int level;
    int baseRating;
    qint64 firstPrize; // yen
    double slowdown;   // seconds per 200 m slower than an open race
};

// clang-format off
constexpr ClassInfo kClasses[] = {
    // code      level rating prize       slowdown
    {u"00001",   0,    48,    7'000'000,  0.35},  // 新馬
    {u"00003",   0,    46,    5'500'000,  0.25},  // 未勝利
    {u"05000",   1,    62,    7'800'000,  0.18},  // 1勝
    {u"10000",   2,    72,    10'500'000, 0.12},  // 2勝
    {u"16000",   3,    82,    15'000'000, 0.07},  // 3勝
    {u"00004",   4,    92,    24'000'000, 0.03},  // オープン
    {u"00004",   4,    99,    41'000'000, 0.0},   // 重賞
};
// clang-format on

const ClassInfo& classInfo(RaceClass raceClass)
{
    return kClasses[static_cast<int>(raceClass)];
}

// What a race number of a venue's card is: class, surface, whether it has a
// name. The same card serves the day and the past meetings, so horses of one
// class meet in the same races.
struct RaceSlot {
    RaceClass raceClass;
    bool turf;
    bool named;
};

RaceSlot raceSlot(int number, int venueIndex, bool newcomerRaces)
{
    switch (number) {
    case 1:
        return {RaceClass::Maiden, false, false};
    case 2:
        return {RaceClass::Maiden, true, false};
    case 3:
        return {RaceClass::Maiden, false, false};
    case 4:
        return {RaceClass::Maiden, true, false};
    case 5:
        return {newcomerRaces ? RaceClass::Newcomer : RaceClass::Maiden, true, false};
    case 6:
        return {RaceClass::OneWin, false, false};
    case 7:
        return {RaceClass::OneWin, true, false};
    case 8:
        return {RaceClass::OneWin, false, false};
    case 9:
        return {RaceClass::TwoWins, true, true};
    case 10:
        return {venueIndex == 2 ? RaceClass::TwoWins : RaceClass::ThreeWins, true, true};
    case 11:
        return {venueIndex == 0   ? RaceClass::Graded
                : venueIndex == 1 ? RaceClass::Open
                                  : RaceClass::ThreeWins,
                true, true};
    default:
        return {venueIndex == 2 ? RaceClass::OneWin : RaceClass::TwoWins, false, false};
    }
}

// Newcomer races run from June for two-year-olds and until March for
// three-year-olds.
bool newcomerRacesIn(const QDate& date)
{
    return date.month() >= 6 || date.month() <= 3;
}

// Age condition of a race (code kind JYOKEN1): 0 ２歳, 1 ３歳, 5 ３歳以上,
// 6 ４歳以上.
QString ageCodeOf(RaceClass raceClass, int number, const QDate& date)
{
    const int month = date.month();
    if (raceClass == RaceClass::Newcomer)
        return month >= 6 ? QStringLiteral("0") : QStringLiteral("1");
    if (raceClass == RaceClass::Maiden) {
        if (month >= 7 && number <= 2)
            return QStringLiteral("0");
        return month >= 10 ? QStringLiteral("0") : QStringLiteral("1");
    }
    // Three-year-olds race among themselves until May; from autumn race 6 is
    // for two-year-olds that have won.
    if (month <= 5)
        return number == 6 || (number == 9 && month >= 4) ? QStringLiteral("1") : QStringLiteral("6");
    if (month >= 9 && number == 6)
        return QStringLiteral("0");
    return QStringLiteral("5");
}

bool ageFits(const QString& ageCode, int age)
{
    if (ageCode == QLatin1String("0"))
        return age == 2;
    if (ageCode == QLatin1String("1"))
        return age == 3;
    if (ageCode == QLatin1String("5"))
        return age >= 3;
    return age >= 4;
}

// The days of a meeting: the weekends of its month, Saturdays odd and
// Sundays even (a holiday counts as a Saturday). A race code names one date.
int meetingDayOf(const QDate& date)
{
    return (date.day() - 1) / 7 * 2 + (date.dayOfWeek() == Qt::Sunday ? 2 : 1);
}

QString raceCodeOf(const QString& venueCode, const QDate& date, int number)
{
    return venueCode + QString::number(date.year()) + twoDigits(pools::meetingOf(venueCode, date)) +
           twoDigits(meetingDayOf(date)) + twoDigits(number);
}

enum class WeightRule { Age, Set, Allowance, Handicap };

// Code and name of a weight rule as the race card shows them.
QString weightRuleCode(WeightRule rule)
{
    return twoDigits(static_cast<int>(rule) + 1);
}

QString weightRuleName(WeightRule rule)
{
    static const char16_t* const kNames[] = {u"馬齢", u"定量", u"別定", u"ハンデ"};
    return pools::text(kNames[static_cast<int>(rule)]);
}

WeightRule weightRuleOf(RaceClass raceClass, int number, int venueIndex)
{
    switch (raceClass) {
    case RaceClass::Newcomer:
    case RaceClass::Maiden:
        return WeightRule::Age;
    case RaceClass::OneWin:
    case RaceClass::TwoWins:
        return WeightRule::Set;
    case RaceClass::ThreeWins:
        return number == 10 ? WeightRule::Handicap : WeightRule::Set;
    case RaceClass::Open:
        return WeightRule::Allowance;
    case RaceClass::Graded:
        return venueIndex == 0 ? WeightRule::Handicap : WeightRule::Allowance;
    }
    return WeightRule::Set;
}

// The set weight of the JRA's scale in tenths of a kilogram: 55 kg for
// two-year-olds, 57 for three-year-olds among themselves, 58 for older horses;
// fillies and mares carry 1 kg less at two and 2 kg less from three. In races
// for three-year-olds and up, the three-year-olds carry 2 kg less until
// September and 1 kg less in the autumn, as they close the gap in growth.
int setWeight(const QString& ageCode, int age, int sex, const QDate& date)
{
    const bool female = sex == 1;
    if (ageCode == QLatin1String("0"))
        return female ? 540 : 550;
    const int weight = female ? 560 : 580;
    if (ageCode == QLatin1String("1"))
        return weight - 10;
    if (age <= 3)
        return weight - (date.month() <= 9 ? 20 : 10);
    return weight;
}

// Weight carried in tenths of a kilogram before a jockey's allowance. An
// allowance race (別定) adds up to 2 kg to the set weight for past wins; a
// handicapper gives half a kilogram per rating point above the class, from
// 1 kg below the set weight.
int weightCarriedFor(WeightRule rule, const QString& ageCode, int age, int sex, int abilityAboveClass,
                     const QDate& date, DemoRandom& random)
{
    const int set = setWeight(ageCode, age, sex, date);
    switch (rule) {
    case WeightRule::Age:
    case WeightRule::Set:
        return set;
    case WeightRule::Allowance:
        return set + 10 * random.between(0, 2);
    case WeightRule::Handicap:
        return std::clamp(set - 10 + abilityAboveClass * 5, 500, 600);
    }
    return set;
}

// A jockey, mostly of the given region.
int pickJockey(DemoRandom& random, bool west)
{
    const auto& jockeys = demoJockeys();
    for (;;) {
        const int jockey = random.between(0, static_cast<int>(jockeys.size()) - 1);
        if (jockeys[static_cast<size_t>(jockey)].west == west || random.chance(0.2))
            return jockey;
    }
}

// A finishing time in tenths of a second for the winner of a race.
int baseTimeTenths(int distance, bool turf, int going, RaceClass raceClass)
{
    double perFurlong = 11.3 + (distance - 1000) / 1400.0 * 0.7 + classInfo(raceClass).slowdown;
    if (!turf)
        perFurlong += 0.45;
    // A soft turf course is slower; a wet dirt course is faster.
    perFurlong += turf ? 0.06 * going : -0.04 * going;
    return static_cast<int>(std::lround(perFurlong * distance / 200.0 * 10.0));
}

// Bracket numbers as the service allots them: one horse per bracket up to
// eight runners, then the outer brackets take the extra horses.
std::vector<int> bracketsFor(int fieldSize)
{
    std::vector<int> brackets;
    if (fieldSize <= 8) {
        for (int number = 1; number <= fieldSize; ++number)
            brackets.push_back(number);
        return brackets;
    }
    const int base = fieldSize / 8;
    const int extra = fieldSize % 8;
    for (int bracket = 1; bracket <= 8; ++bracket) {
        const int horses = base + (bracket > 8 - extra ? 1 : 0);
        for (int i = 0; i < horses; ++i)
            brackets.push_back(bracket);
    }
    return brackets;
}

int bracketOf(int number, int fieldSize)
{
    return bracketsFor(fieldSize)[static_cast<size_t>(number - 1)];
}

QString horseName(DemoRandom& random)
{
    for (;;) {
        const QString crown = pools::text(random.pick(pools::horseNameCrowns()));
        const QString word = pools::text(random.pick(pools::horseNameWords()));
        // Some names are two words without a crown.
        const QString name =
            random.chance(0.15) ? word + pools::text(random.pick(pools::horseNameWords())) : crown + word;
        if (name.size() <= 9)
            return name;
    }
}

QString damName(DemoRandom& random)
{
    const auto parts = pools::damNameParts();
    const int first = random.between(0, static_cast<int>(parts.size()) - 1);
    int second = random.between(0, static_cast<int>(parts.size()) - 2);
    if (second >= first)
        ++second;
    return pools::text(parts[static_cast<size_t>(first)]) + pools::text(parts[static_cast<size_t>(second)]);
}

RunningStyle styleOfPosition(int position)
{
    if (position <= 1)
        return RunningStyle::Leader;
    if (position <= 5)
        return RunningStyle::Prominent;
    if (position <= 9)
        return RunningStyle::Midfield;
    return RunningStyle::Closer;
}

// Position at the fourth corner for a horse of a style in a field.
int cornerPosition(RunningStyle style, int fieldSize, DemoRandom& random)
{
    // Now and then a horse runs against its habit.
    if (random.chance(0.1))
        style = static_cast<RunningStyle>(random.between(0, 3));
    int position = 1;
    switch (style) {
    case RunningStyle::Leader:
        position = random.chance(0.8) ? 1 : 2;
        break;
    case RunningStyle::Prominent:
        position = random.between(2, 5);
        break;
    case RunningStyle::Midfield:
        position = random.between(6, 9);
        break;
    case RunningStyle::Closer:
        position = random.between(10, std::max(10, fieldSize));
        break;
    }
    return std::clamp(position, 1, fieldSize);
}

// Distance buckets of the record texts: up to 1000 m, 1200, 1400, 1600, 1800,
// 2000, 2200, longer.
int distanceBucket(int distance)
{
    if (distance <= 1000)
        return 0;
    return std::min(7, (distance - 1001) / 200 + 1);
}

int placeIndex(int finish)
{
    return std::clamp(finish, 1, 4) - 1;
}

// A past race: its conditions, shared by every horse that ran in it, and what
// the horses placed in it so far have taken.
struct PastRace {
    DemoPastRun conditions;
    RaceClass raceClass = RaceClass::Maiden;
    int spread = 2; // tenths of a second between places behind the second
    std::vector<bool> numberTaken;
    std::vector<bool> placeTaken;
    std::vector<bool> popularityTaken;
    QString winner;
    QString second;
    bool winnerShown = false; // named to a horse of the day, or is one
    bool secondShown = false;
    int secondMargin = 0;
};

struct Generation {
    const DemoDayOptions& options;
    DemoDay& day;
    std::map<QString, PastRace> pastRaces;
    QSet<QString> horseNames;
};

// The conditions of a past race follow from its code alone, so a race met by
// several horses is the same race for all of them.
PastRace& pastRace(Generation& generation, const QDate& date, int venueIndex, int number)
{
    const QString venueCode = pools::venuesOn(date)[static_cast<size_t>(venueIndex)];
    const QString code = raceCodeOf(venueCode, date, number);
    auto found = generation.pastRaces.find(code);
    if (found != generation.pastRaces.end())
        return found->second;

    DemoRandom random(generation.options.seed, {7, static_cast<int>(date.toJulianDay()), venueIndex, number});
    const pools::Venue& venue = pools::venue(venueCode);
    const RaceSlot slot = raceSlot(number, venueIndex, newcomerRacesIn(date));
    PastRace race;
    race.raceClass = slot.raceClass;
    DemoPastRun& run = race.conditions;
    run.raceCode = code;
    run.date = date;
    run.venueCode = venueCode;
    run.meeting = pools::meetingOf(venueCode, date);
    run.meetingDay = meetingDayOf(date);
    run.raceNumber = number;
    run.classCode = pools::text(classInfo(slot.raceClass).code);
    run.ageCode = ageCodeOf(slot.raceClass, number, date);
    const WeightRule rule = weightRuleOf(slot.raceClass, number, venueIndex);
    run.weightRuleCode = weightRuleCode(rule);
    run.weightRule = weightRuleName(rule);
    run.grade = slot.raceClass == RaceClass::Graded ? (random.chance(0.7) ? QStringLiteral("2") : QStringLiteral("1"))
                                                    : QStringLiteral(" ");
    if (slot.named) {
        const pools::Named& name = random.pick(number == 11 ? pools::mainRaceNames() : pools::specialRaceNames());
        run.raceName = pools::text(name.name);
        run.shortRaceName = pools::text(name.shortName);
    }
    std::vector<pools::Course> courses;
    for (const pools::Course& course : venue.courses) {
        if (course.turf == slot.turf)
            courses.push_back(course);
    }
    const pools::Course course = random.pick(std::span<const pools::Course>(courses));
    run.turf = course.turf;
    run.distance = course.distance;
    run.leftHanded = venue.leftHanded;
    run.going = random.weighted({62, 20, 11, 7});
    run.weather = run.going >= 2 ? random.between(2, 3) : random.weighted({60, 40});
    run.pace = random.weighted({30, 45, 25});
    run.fieldSize = random.between(9, 18);
    run.timeTenths = baseTimeTenths(run.distance, run.turf, run.going, slot.raceClass) + random.roundedNormal(0, 6);
    race.spread = random.between(2, 4);
    race.secondMargin = random.between(0, 6);
    race.winner = horseName(random);
    race.second = horseName(random);
    race.numberTaken.assign(static_cast<size_t>(run.fieldSize) + 1, false);
    race.placeTaken.assign(static_cast<size_t>(run.fieldSize) + 1, false);
    race.popularityTaken.assign(static_cast<size_t>(run.fieldSize) + 1, false);
    return generation.pastRaces.emplace(code, std::move(race)).first->second;
}

// The free slot nearest to the wanted one, or 0 when all are taken.
int nearestFree(const std::vector<bool>& taken, int wanted, int lowest)
{
    const int highest = static_cast<int>(taken.size()) - 1;
    for (int distance = 0; distance <= highest; ++distance) {
        for (int candidate : {wanted - distance, wanted + distance}) {
            if (candidate >= lowest && candidate <= highest && !taken[static_cast<size_t>(candidate)])
                return candidate;
        }
    }
    return 0;
}

DemoWorkout makeWorkout(DemoRandom& random, const QDate& date, bool west, const QString& jockeyShortName)
{
    static const char16_t* const kEastPlaces[] = {u"美Ｗ", u"美坂", u"美南芝", u"美Ｐ"};
    static const char16_t* const kWestPlaces[] = {u"栗ＣＷ", u"栗坂", u"栗芝", u"栗Ｐ"};
    DemoWorkout workout;
    workout.date = date;
    workout.rider = random.chance(0.35) ? jockeyShortName : QStringLiteral("助手");
    const int placeIndex = random.weighted({45, 40, 10, 5});
    workout.place = pools::text(west ? kWestPlaces[placeIndex] : kEastPlaces[placeIndex]);
    const bool slope = placeIndex == 1;
    workout.course = slope ? QString() : (random.chance(0.6) ? QStringLiteral("外") : QStringLiteral("内"));
    workout.going = random.weighted({70, 20, 10});
    if (slope) {
        const int fourFurlongs = random.between(500, 560);
        workout.furlongTimes[4] = fourFurlongs;
        workout.furlongTimes[5] = fourFurlongs * 73 / 100 + random.between(-5, 5);
        workout.furlongTimes[6] = random.between(118, 135);
    } else {
        const int threeFurlongs = random.between(360, 395);
        workout.furlongTimes[6] = random.between(113, 128);
        workout.furlongTimes[5] = threeFurlongs;
        workout.furlongTimes[4] = threeFurlongs + random.between(130, 150);
        workout.furlongTimes[3] = workout.furlongTimes[4] + random.between(130, 150);
        if (random.chance(0.6))
            workout.furlongTimes[2] = workout.furlongTimes[3] + random.between(130, 150);
        if (random.chance(0.15)) {
            workout.furlongTimes[1] = workout.furlongTimes[2] + random.between(140, 160);
            workout.furlongTimes[0] = workout.furlongTimes[1] + random.between(140, 160);
        }
        workout.position = random.between(5, 9);
    }
    workout.effort = pools::text(random.pick(pools::workoutEfforts()));
    workout.mark = random.chance(0.7) ? random.between(1, 5) : 0;
    if (random.chance(0.3))
        workout.note = pools::text(random.pick(pools::workoutNotes()));
    return workout;
}

// The class a horse of a level runs in on a past date, by race number.
bool slotFits(const RaceSlot& slot, int level, bool firstRun)
{
    const int slotLevel = classInfo(slot.raceClass).level;
    if (slot.raceClass == RaceClass::Newcomer)
        return level == 0 && firstRun;
    return slotLevel == level;
}

struct RunPlan {
    int level = 0; // class level of the race
    bool won = false;
    bool firstRun = false; // the horse's first race
};

// Places a horse into a past race near a date: finds a race of its class and
// age that still has room for it and for the result it needs. Returns false
// when none was found within a year before the date.
bool placePastRun(Generation& generation, DemoRandom& random, const DemoHorse& horse, const RunPlan& plan,
                  const QDate& latest, int primaryJockey, DemoPastRun& out)
{
    const auto& jockeys = demoJockeys();
    const DemoPerson& trainer = demoTrainers()[static_cast<size_t>(horse.trainer)];
    // Weekends going back from the latest date the run may have.
    QDate sunday = latest.addDays((7 - latest.dayOfWeek()) % 7);
    for (int week = 0; week < 52; ++week, sunday = sunday.addDays(-7)) {
        struct Candidate {
            QDate date;
            int venueIndex;
            int number;
        };
        std::vector<Candidate> candidates;
        for (const QDate& date : {sunday, sunday.addDays(-1)}) {
            if (date > latest)
                continue;
            const int age = date.year() - horse.birthYear;
            for (int venueIndex = 0; venueIndex < 3; ++venueIndex) {
                for (int number = 1; number <= 12; ++number) {
                    const RaceSlot slot = raceSlot(number, venueIndex, newcomerRacesIn(date));
                    if (slotFits(slot, plan.level, plan.firstRun) &&
                        ageFits(ageCodeOf(slot.raceClass, number, date), age))
                        candidates.push_back({date, venueIndex, number});
                }
            }
        }
        // Try the candidates in a random order; a full race or a taken result
        // moves on to the next.
        for (size_t i = candidates.size(); i > 1; --i)
            std::swap(candidates[i - 1], candidates[static_cast<size_t>(random.between(0, static_cast<int>(i) - 1))]);
        for (const Candidate& candidate : candidates) {
            PastRace& race = pastRace(generation, candidate.date, candidate.venueIndex, candidate.number);
            const int field = race.conditions.fieldSize;
            const int number = nearestFree(race.numberTaken, random.between(1, field), 1);
            if (number == 0)
                continue;
            int finish = 0;
            if (plan.won) {
                if (race.winnerShown)
                    continue;
                finish = 1;
            } else {
                const double form = horse.ability - classInfo(race.raceClass).baseRating;
                const int wanted = std::clamp(static_cast<int>(std::lround((field + 1) / 2.0 - form * field / 30.0 +
                                                                           random.normal(0, field / 5.0))),
                                              2, field);
                finish = nearestFree(race.placeTaken, wanted, race.secondShown ? 3 : 2);
                if (finish == 0)
                    continue;
            }

            DemoPastRun run = race.conditions;
            run.horseNumber = number;
            run.bracket = bracketOf(number, field);
            run.age = candidate.date.year() - horse.birthYear;
            run.finish = finish;
            race.numberTaken[static_cast<size_t>(number)] = true;
            race.placeTaken[static_cast<size_t>(finish)] = true;
            if (finish == 1) {
                race.winner = horse.name;
                race.winnerShown = true;
                race.secondShown = true;
                run.otherHorse = race.second;
                run.marginTenths = race.secondMargin;
                run.timeTenths = race.conditions.timeTenths;
                run.otherHorseTimeTenths = race.conditions.timeTenths + race.secondMargin;
            } else {
                if (finish == 2) {
                    race.second = horse.name;
                    race.secondShown = true;
                }
                race.winnerShown = true;
                run.otherHorse = race.winner;
                run.marginTenths =
                    race.secondMargin + (finish - 2) * race.spread + (finish > 2 ? random.between(0, 1) : 0);
                run.timeTenths = race.conditions.timeTenths + run.marginTenths;
                run.otherHorseTimeTenths = race.conditions.timeTenths;
            }
            const int popularity =
                nearestFree(race.popularityTaken, std::clamp(finish + random.roundedNormal(0, 2.5), 1, field), 1);
            run.popularity = popularity == 0 ? field : popularity;
            if (popularity != 0)
                race.popularityTaken[static_cast<size_t>(popularity)] = true;
            run.oddsTenths = std::clamp(static_cast<int>(std::lround(14.0 * std::pow(1.42, run.popularity - 1) *
                                                                     std::exp(random.normal(0, 0.15)))),
                                        11, 9999);

            const int corner = cornerPosition(horse.style, field, random);
            run.corners = {corner, corner, corner, corner};
            for (int i = 0; i < 3; ++i)
                run.corners[static_cast<size_t>(i)] = std::clamp(corner + random.between(-1, 1), 1, field);
            if (run.distance <= 1000 && run.leftHanded && run.turf)
                run.corners = {0, 0, 0, 0}; // the straight course has no corners
            else if (run.distance <= 1400)
                run.corners[0] = run.corners[1] = 0;

            const int styleShift = horse.style == RunningStyle::Closer   ? -6
                                   : horse.style == RunningStyle::Leader ? 5
                                                                         : 0;
            run.lastThreeFurlongs = (run.turf ? 340 : 368) + run.going * (run.turf ? 5 : -3) + styleShift +
                                    random.roundedNormal(0, 6) + (run.finish == 1 ? 0 : run.marginTenths / 4);
            run.firstThreeFurlongs =
                (run.turf ? 348 : 356) + (run.distance <= 1400 ? -12 : 8) + random.roundedNormal(0, 5);

            // A winner's margin is its lead: it adds to the figure.
            const int behind = run.finish == 1 ? -run.marginTenths : run.marginTenths;
            const double speed = 40 + horse.ability * 0.6 - behind * 0.8 + random.normal(0, 3);
            run.speedFigure = std::clamp(static_cast<int>(std::lround(speed * 10)), 300, 1200);

            const WeightRule raceRule = weightRuleOf(race.raceClass, run.raceNumber, candidate.venueIndex);
            run.weightCarried =
                weightCarriedFor(raceRule, run.ageCode, run.age, horse.sex,
                                 horse.ability - classInfo(race.raceClass).baseRating, candidate.date, random);
            run.bodyWeight = horse.bodyWeight + 2 * random.between(-4, 4);
            run.jockey = random.chance(0.6) ? primaryJockey : pickJockey(random, trainer.west);
            run.lastWorkout = makeWorkout(random, candidate.date.addDays(-4), trainer.west,
                                          jockeys[static_cast<size_t>(run.jockey)].shortName);
            out = run;
            return true;
        }
    }
    return false;
}

void countRun(DemoHorse& horse, bool turf, bool leftHanded, bool straight, int distance, int going, int finish,
              int fourthCorner, const QString& venueCode)
{
    const int place = placeIndex(finish);
    ++horse.career[static_cast<size_t>(place)];
    if (fourthCorner > 0)
        ++horse.styleCounts[static_cast<size_t>(styleOfPosition(fourthCorner))];
    if (straight)
        ++horse.straight[static_cast<size_t>(place)];
    else if (turf)
        ++(leftHanded ? horse.turfLeft : horse.turfRight)[static_cast<size_t>(place)];
    else
        ++(leftHanded ? horse.dirtLeft : horse.dirtRight)[static_cast<size_t>(place)];
    auto& byGoing = turf ? horse.turfGoing : horse.dirtGoing;
    ++byGoing[static_cast<size_t>(going)][static_cast<size_t>(place)];
    auto& byDistance = turf ? horse.turfDistance : horse.dirtDistance;
    ++byDistance[static_cast<size_t>(distanceBucket(distance))][static_cast<size_t>(place)];
    horse.careerVenues.push_back(venueCode);
    horse.careerFinishes.push_back(finish);
}

qint64 prizeFor(RaceClass raceClass, int finish)
{
    static constexpr int kShare[] = {100, 40, 25, 15, 10};
    if (finish < 1 || finish > 5)
        return 0;
    return classInfo(raceClass).firstPrize * kShare[finish - 1] / 100 / 10000 * 10000;
}

// What a horse of the day must fit: the class and age condition of its race
// and the region of the venue.
struct RaceSetting {
    RaceClass raceClass = RaceClass::Maiden;
    QString ageCode;
    bool westVenue = false;
};

// A horse of the day with its history.
DemoHorse makeHorse(Generation& generation, DemoRandom& random, const RaceSetting& race, int& primaryJockey)
{
    const DemoDayOptions& options = generation.options;
    const QDate& date = generation.day.date;
    const auto& trainers = demoTrainers();

    DemoHorse horse;
    if (race.ageCode == QLatin1String("0"))
        horse.age = 2;
    else if (race.ageCode == QLatin1String("1"))
        horse.age = 3;
    else if (race.ageCode == QLatin1String("5") && classInfo(race.raceClass).level <= 2)
        horse.age = 3 + random.weighted({25, 35, 25, 10, 5});
    else
        horse.age = 4 + random.weighted({45, 30, 15, 10});
    horse.birthYear = date.year() - horse.age;
    horse.sex = horse.age >= 4 && random.chance(0.12) ? 2 : random.weighted({58, 42});
    for (int attempt = 0;; ++attempt) {
        horse.name = horseName(random);
        if (!generation.horseNames.contains(horse.name) || attempt > 50)
            break;
    }
    generation.horseNames.insert(horse.name);
    const int serial = 10000 + static_cast<int>(options.seed % 40000) + static_cast<int>(generation.day.horses.size());
    horse.code = twoDigits(horse.birthYear % 100) + QStringLiteral("%1").arg(serial, 5, 10, QLatin1Char('0'));
    static const char16_t* const kColours[] = {u"03", u"04", u"01", u"07", u"05", u"02", u"06"};
    horse.colourCode = pools::text(kColours[random.weighted({35, 20, 20, 8, 7, 6, 4})]);
    horse.sire = random.between(0, static_cast<int>(pools::stallions().size()) - 1);
    horse.damSire = random.between(0, static_cast<int>(pools::damSires().size()) - 1);
    horse.damName = damName(random);
    horse.damDamName = damName(random);
    horse.owner = random.between(0, static_cast<int>(pools::owners().size()) - 1);
    horse.breeder = random.between(0, static_cast<int>(pools::breeders().size()) - 1);
    // Horses of a venue's own region make most of its fields.
    const bool west = random.chance(0.72) ? race.westVenue : !race.westVenue;
    do {
        horse.trainer = random.between(0, static_cast<int>(trainers.size()) - 1);
    } while (trainers[static_cast<size_t>(horse.trainer)].west != west);
    horse.style = static_cast<RunningStyle>(random.weighted({15, 35, 35, 15}));
    horse.ability = classInfo(race.raceClass).baseRating + random.roundedNormal(0, 6);
    horse.bodyWeight = (horse.sex == 1 ? 440 : 470) + 2 * random.between(-20, 25);
    primaryJockey = pickJockey(random, west);

    // The past runs, newest first, going back from a fortnight or more before
    // the day. Wins are the class steps the horse made to reach today's class:
    // going back, each win moves it one class down.
    int level = classInfo(race.raceClass).level;
    const int fewestRuns = std::min(options.maxPastRuns, level + 1);
    int wantedRuns = 0;
    if (race.raceClass == RaceClass::Newcomer)
        wantedRuns = 0;
    else if (options.fullDay || horse.age >= 4)
        wantedRuns = options.maxPastRuns;
    else
        wantedRuns =
            random.between(fewestRuns, horse.age == 2 ? std::min(3, options.maxPastRuns) : options.maxPastRuns);
    // A horse with as many runs as the file shows may have raced before them.
    bool olderRuns = wantedRuns > 0 && wantedRuns == options.maxPastRuns && horse.age >= 3;
    // Young horses race often; an older one may come back from a rest.
    const bool young = horse.age <= 3;
    QDate latest = date.addDays(-7 * (!young && random.chance(0.12) ? random.between(10, 30) : random.between(2, 6)));
    for (int run = 0; run < wantedRuns; ++run) {
        const int runsLeft = wantedRuns - run;
        RunPlan plan;
        plan.won = level > 0 && (random.chance(0.2) || (!olderRuns && level >= runsLeft));
        // An open horse may also win at its own level and stay there.
        bool stepUp = plan.won && !(level == 4 && level < runsLeft && random.chance(0.3));
        plan.level = stepUp ? level - 1 : level;
        plan.firstRun = !olderRuns && runsLeft == 1;
        DemoPastRun pastRun;
        bool placed = placePastRun(generation, random, horse, plan, latest, primaryJockey, pastRun);
        if (!placed && plan.won) {
            // The class below is out of the horse's reach at its age then (an
            // older horse won its maiden race long ago): the run is a defeat
            // and the win lies before the runs the file holds.
            plan = RunPlan{level, false, false};
            placed = placePastRun(generation, random, horse, plan, latest, primaryJockey, pastRun);
            olderRuns = olderRuns || placed;
            stepUp = false;
        } else if (!placed && level > 0) {
            // No race of its class for the horse's age then: it had won its
            // way up in a lower class.
            plan = RunPlan{level - 1, true, false};
            placed = placePastRun(generation, random, horse, plan, latest, primaryJockey, pastRun);
            stepUp = placed;
        }
        if (!placed)
            break;
        if (stepUp)
            --level;
        horse.pastRuns.push_back(pastRun);
        latest = pastRun.date.addDays(-7 * (young                ? random.between(2, 4)
                                            : random.chance(0.1) ? random.between(8, 20)
                                                                 : random.between(2, 7)));
    }
    // Class steps not among the past runs were made before them.
    const int winsBeforePastRuns = level;
    if (winsBeforePastRuns > 0)
        olderRuns = true;
    // Body-weight changes run from the older run to the newer one.
    for (size_t i = 0; i < horse.pastRuns.size(); ++i) {
        DemoPastRun& run = horse.pastRuns[i];
        run.bodyWeightChange = i + 1 < horse.pastRuns.size() ? run.bodyWeight - horse.pastRuns[i + 1].bodyWeight
                                                             : 2 * random.between(-4, 4);
    }

    // The whole career: older runs first, then the past runs, so that the
    // career lists end with the most recent race.
    struct OlderRun {
        bool turf;
        int distance;
        int going;
        bool leftHanded;
        int finish;
        int corner;
        QString venueCode;
    };
    std::vector<OlderRun> older;
    if (olderRuns) {
        const int count = random.between(0, std::max(0, horse.age - 2) * 4) + winsBeforePastRuns;
        static const int kDistances[] = {1200, 1400, 1600, 1800, 2000, 2200, 2400};
        for (int i = 0; i < count; ++i) {
            OlderRun run;
            run.turf = random.chance(0.6);
            run.distance = random.pick(std::span<const int>(kDistances));
            run.going = random.weighted({62, 20, 11, 7});
            const QString venueCode = twoDigits(random.between(0, 9));
            run.venueCode = venueCode;
            run.leftHanded = pools::venue(venueCode).leftHanded;
            run.finish = i < winsBeforePastRuns ? 1 : random.between(2, 16);
            run.corner = cornerPosition(horse.style, 16, random);
            older.push_back(run);
        }
        for (size_t i = older.size(); i > 1; --i)
            std::swap(older[i - 1], older[static_cast<size_t>(random.between(0, static_cast<int>(i) - 1))]);
    }
    for (const OlderRun& run : older) {
        countRun(horse, run.turf, run.leftHanded, false, run.distance, run.going, run.finish, run.corner,
                 run.venueCode);
        horse.totalPrizeMoney += prizeFor(RaceClass::OneWin, run.finish);
        if (run.finish <= 2)
            horse.prizeMoney += prizeFor(RaceClass::OneWin, run.finish);
    }
    for (auto run = horse.pastRuns.rbegin(); run != horse.pastRuns.rend(); ++run) {
        const bool straight = run->corners[3] == 0;
        countRun(horse, run->turf, run->leftHanded, straight, run->distance, run->going, run->finish, run->corners[3],
                 run->venueCode);
        RaceClass raceClass = RaceClass::Maiden;
        for (int c = 0; c < 7; ++c) {
            if (run->classCode == QStringView(kClasses[c].code))
                raceClass = static_cast<RaceClass>(c);
        }
        if (run->grade != QLatin1String(" "))
            raceClass = RaceClass::Graded;
        horse.totalPrizeMoney += prizeFor(raceClass, run->finish);
        if (run->finish <= 2)
            horse.prizeMoney += prizeFor(raceClass, run->finish);
    }
    for (auto finish = horse.careerFinishes.rbegin();
         finish != horse.careerFinishes.rend() && horse.recentFinishes.size() < 8; ++finish)
        horse.recentFinishes.push_back(*finish);
    return horse;
}

// The market's error in judging ability (rating points; larger for horses that
// have never run) and the spread of the form of the day (logit scale). With
// these the favourite wins about three races in ten.
constexpr double kMarketNoise = 3.0;
constexpr double kNewcomerMarketNoise = 6.0;
constexpr double kFormSpread = 0.7;

// What the market and the truth make of a runner. Ability is on the rating
// scale; the race turns rating points into the logit scale of the finishing
// order with a spread of its own.
struct RunnerView {
    double known = 0;  // ability and jockey as the market judges them, rating points
    double actual = 0; // the true ability and jockey, rating points
    double form = 0;   // of the day, logit scale
};

// The market's shrinkage of its noisy view of ability towards the class: the
// share of the ability's spread (6 points) that its view carries, so that the
// odds are neither too sure nor too timid.
double marketShrinkage(double noise)
{
    constexpr double kAbilitySpread = 6.0;
    return kAbilitySpread * kAbilitySpread / (kAbilitySpread * kAbilitySpread + noise * noise);
}

// Forecast win odds from the market's view and each runner's true strength.
// The market knows each runner's form of the day and judges its ability
// through noise of its own; the ratings and past runs show the ability through
// other noise and know nothing of the form. So either carries what the other
// misses, as in real racing. The odds pay back 80 % of the stakes (the win
// pool's 1/odds sum to about 1.25).
void setForecastOdds(DemoRace& race, const std::vector<RunnerView>& views, DemoRandom& random)
{
    const double spread = 4.0 + random.uniform() * 3.5;
    std::vector<double> market;
    for (size_t i = 0; i < views.size(); ++i) {
        market.push_back(views[i].known / spread + views[i].form);
        race.runners[i].form = views[i].form;
        race.runners[i].strength = views[i].actual / spread + views[i].form;
    }
    const double strongest = *std::max_element(market.begin(), market.end());
    std::vector<double> weights;
    for (double strength : market)
        weights.push_back(std::exp(strength - strongest));
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    for (size_t i = 0; i < race.runners.size(); ++i) {
        const double chance = weights[i] / total;
        race.runners[i].forecastOddsTenths = std::clamp(static_cast<int>(std::lround(8.0 / chance)), 11, 9999);
    }
    std::vector<size_t> order(race.runners.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return race.runners[a].forecastOddsTenths < race.runners[b].forecastOddsTenths;
    });
    static constexpr int kMarks[] = {0, 1, 2, 3, 3, 4};
    for (size_t rank = 0; rank < order.size(); ++rank) {
        DemoRunner& runner = race.runners[order[rank]];
        runner.popularity = static_cast<int>(rank) + 1;
        runner.paperMark = rank < 6 ? kMarks[rank] : -1;
    }
    // The second forecaster sees the race a little differently.
    std::vector<std::pair<double, size_t>> view;
    for (size_t i = 0; i < race.runners.size(); ++i)
        view.push_back({race.runners[i].forecastOddsTenths * std::exp(random.normal(0, 0.35)), i});
    std::stable_sort(view.begin(), view.end());
    for (size_t rank = 0; rank < view.size(); ++rank)
        race.runners[view[rank].second].tmMark = rank < 6 ? kMarks[rank] : -1;
}

// The horse a runner worked with: name, class, effort, side and the result.
QString workoutPartner(DemoRandom& random)
{
    static const char16_t* const kClasses[] = {u"未勝利", u"古馬１勝", u"古馬２勝", u"古馬オープン"};
    static const char16_t* const kResults[] = {u"先着", u"遅れ", u"同入"};
    return horseName(random) + QStringLiteral("（") +
           pools::text(random.pick(std::span<const char16_t* const>(kClasses))) + QStringLiteral("）") +
           pools::text(random.pick(pools::workoutEfforts())) + QStringLiteral("の") +
           (random.chance(0.5) ? QStringLiteral("内") : QStringLiteral("外")) +
           QStringLiteral("0.%1秒").arg(random.between(0, 9)) +
           pools::text(random.pick(std::span<const char16_t* const>(kResults)));
}

DemoRecordTime recordTime(DemoRandom& random, const DemoRace& race, const QString& venueCode, const QDate& day,
                          int slowerBy)
{
    const auto& jockeys = demoJockeys();
    DemoRecordTime record;
    record.date = day.addDays(-random.between(365, 365 * 15));
    record.timeTenths =
        baseTimeTenths(race.distance, race.turf, 0, RaceClass::Graded) - random.between(8, 20) + slowerBy;
    record.horse = horseName(random);
    record.weightCarried = 10 * random.between(54, 58);
    record.jockey = random.pick(std::span<const DemoPerson>(jockeys)).shortName;
    record.venueCode = venueCode;
    return record;
}

DemoRace makeRace(Generation& generation, int venueIndex, const QString& venueCode, int number)
{
    const DemoDayOptions& options = generation.options;
    const QDate& date = generation.day.date;
    const pools::Venue& venue = pools::venue(venueCode);
    const auto& jockeys = demoJockeys();
    DemoRandom random(options.seed, {1, venueIndex, number});

    const RaceSlot slot = raceSlot(number, venueIndex, !options.fullDay && newcomerRacesIn(date));
    const ClassInfo& info = classInfo(slot.raceClass);
    DemoRace race;
    race.number = number;
    race.raceCode = raceCodeOf(venueCode, date, number);
    // The first race at 9:50, half-hourly with a break at noon; the venues
    // start a few minutes apart.
    static constexpr int kStartMinutes[] = {590, 620, 650, 680, 740, 770, 800, 830, 865, 900, 940, 980};
    const int start = kStartMinutes[number - 1] + (venueIndex == 1 ? 10 : venueIndex == 2 ? 5 : 0);
    race.startTime = QStringLiteral("%1:%2").arg(twoDigits(start / 60), twoDigits(start % 60));
    race.classCode = pools::text(info.code);
    race.ageCode = ageCodeOf(slot.raceClass, number, date);
    const WeightRule rule = weightRuleOf(slot.raceClass, number, venueIndex);
    race.weightRuleCode = weightRuleCode(rule);
    race.weightRule = weightRuleName(rule);
    race.grade = slot.raceClass == RaceClass::Graded ? QStringLiteral("2") : QStringLiteral(" ");
    race.conditionCode = slot.raceClass == RaceClass::Maiden || slot.raceClass == RaceClass::Newcomer
                             ? QStringLiteral("04")
                             : QStringLiteral("21");
    if (slot.named) {
        const auto names = number == 11 ? pools::mainRaceNames() : pools::specialRaceNames();
        const pools::Named& name = names[static_cast<size_t>((venueIndex * 5 + number + date.day()) % names.size())];
        race.name = pools::text(name.name);
        race.shortName = pools::text(name.shortName);
        race.anniversary = QStringLiteral("%1").arg(random.between(8, 72), 3, 10, QLatin1Char('0'));
    }
    std::vector<pools::Course> courses;
    for (const pools::Course& course : venue.courses) {
        if (course.turf == slot.turf)
            courses.push_back(course);
    }
    const pools::Course course = random.pick(std::span<const pools::Course>(courses));
    race.turf = course.turf;
    race.distance = course.distance;
    race.leftHanded = venue.leftHanded;
    race.courseLetter = QString(QChar(static_cast<char16_t>(u'A' + random.between(0, 2))));
    const qint64 firstPrize = info.firstPrize + (slot.named ? info.firstPrize / 10 : 0);
    static constexpr int kShare[] = {100, 40, 25, 15, 10};
    for (int place = 0; place < 5; ++place)
        race.prizes[static_cast<size_t>(place)] = firstPrize * kShare[place] / 100 / 10000 * 10000;
    race.additionalPrize = slot.named ? random.between(10, 90) * 10000 : 0;
    race.forecaster = pools::text(pools::forecasters()[static_cast<size_t>(venueIndex) % pools::forecasters().size()]);
    race.courseRecord = recordTime(random, race, venueCode, date, 0);
    race.secondRecord = recordTime(random, race, venueCode, date, random.between(3, 12));
    if (slot.named)
        race.raceRecord = recordTime(random, race, venueCode, date, random.between(1, 8));

    const bool newcomer = slot.raceClass == RaceClass::Newcomer;
    const int fieldSize =
        options.fullDay ? options.maxRunners
        : newcomer      ? random.between(std::max(2, options.maxRunners - 12), std::max(2, options.maxRunners - 2))
                        : random.between(std::max(2, options.maxRunners - 10), options.maxRunners);
    const std::vector<int> brackets = bracketsFor(fieldSize);

    // Each jockey rides one horse of a race; riders of the venue's region first.
    std::vector<int> riders(jockeys.size());
    std::iota(riders.begin(), riders.end(), 0);
    for (size_t i = riders.size(); i > 1; --i)
        std::swap(riders[i - 1], riders[static_cast<size_t>(random.between(0, static_cast<int>(i) - 1))]);
    std::stable_partition(riders.begin(), riders.end(),
                          [&](int jockey) { return jockeys[static_cast<size_t>(jockey)].west == venue.west; });
    std::vector<bool> riding(jockeys.size(), false);

    const RaceSetting setting{slot.raceClass, race.ageCode, venue.west};
    std::vector<RunnerView> views;
    for (int n = 1; n <= fieldSize; ++n) {
        DemoRandom horseRandom(options.seed, {2, venueIndex, number, n});
        int primaryJockey = 0;
        DemoHorse horse = makeHorse(generation, horseRandom, setting, primaryJockey);

        DemoRunner runner;
        runner.horse = static_cast<int>(generation.day.horses.size());
        runner.number = n;
        runner.bracket = brackets[static_cast<size_t>(n - 1)];
        runner.jockey = primaryJockey;
        if (riding[static_cast<size_t>(runner.jockey)] || horseRandom.chance(0.3)) {
            for (int candidate : riders) {
                if (!riding[static_cast<size_t>(candidate)]) {
                    runner.jockey = candidate;
                    break;
                }
            }
        }
        riding[static_cast<size_t>(runner.jockey)] = true;
        const DemoPerson& jockey = jockeys[static_cast<size_t>(runner.jockey)];
        runner.weightCarried = weightCarriedFor(rule, race.ageCode, horse.age, horse.sex,
                                                horse.ability - info.baseRating, date, horseRandom);
        if (!slot.named)
            runner.weightCarried -= 10 * jockey.apprentice;
        runner.blinkers = horseRandom.chance(0.15);
        if (!horse.pastRuns.empty())
            runner.rating = std::max(20, horse.ability + horseRandom.roundedNormal(0, 3));

        const bool west = demoTrainers()[static_cast<size_t>(horse.trainer)].west;
        for (int w = 0; w < 3; ++w) {
            DemoWorkout workout =
                makeWorkout(horseRandom, date.addDays(-4 - 7 * w + horseRandom.between(-1, 0)), west, jockey.shortName);
            workout.beforeLastRun = !horse.pastRuns.empty() && workout.date < horse.pastRuns.front().date;
            runner.workouts[static_cast<size_t>(w)] = workout;
        }
        if (horseRandom.chance(0.4))
            runner.workoutPartner = workoutPartner(horseRandom);
        runner.trainingComment = pools::text(horseRandom.pick(pools::trainingComments()));
        runner.workoutCounts = {horseRandom.between(2, 12), horseRandom.between(0, 10), horseRandom.between(0, 3)};
        if (!horse.pastRuns.empty() && horse.pastRuns.front().date.daysTo(date) > 70)
            runner.restReason = pools::text(horseRandom.pick(pools::restReasons()));

        // The hidden side of the runner draws from a stream of its own.
        DemoRandom hidden(options.seed, {13, venueIndex, number, n});
        const int jockeySkill = 4 - (runner.jockey % 18) / 4;
        const double marketNoise = newcomer ? kNewcomerMarketNoise : kMarketNoise;
        const double judged = info.baseRating + marketShrinkage(marketNoise) *
                                                    (horse.ability - info.baseRating + hidden.normal(0, marketNoise));
        views.push_back(
            {judged + jockeySkill, static_cast<double>(horse.ability + jockeySkill), hidden.normal(0, kFormSpread)});
        generation.day.horses.push_back(std::move(horse));
        race.runners.push_back(std::move(runner));
    }
    setForecastOdds(race, views, random);

    // The expected development: each group in the market's order, four places.
    std::array<std::vector<std::pair<double, int>>, 4> groups;
    for (size_t i = 0; i < race.runners.size(); ++i) {
        const DemoHorse& horse = generation.day.horses[static_cast<size_t>(race.runners[i].horse)];
        groups[static_cast<size_t>(horse.style)].push_back(
            {static_cast<double>(race.runners[i].forecastOddsTenths), race.runners[i].number});
    }
    for (size_t group = 0; group < 4; ++group) {
        std::sort(groups[group].begin(), groups[group].end());
        for (size_t place = 0; place < 4 && place < groups[group].size(); ++place)
            race.development[group][place] = groups[group][place].second;
    }
    const size_t leaders = groups[0].size();
    race.pace = leaders >= 3 ? 0 : leaders == 2 ? 1 : 2;
    const int favourite = std::min_element(race.runners.begin(), race.runners.end(), [](const auto& a, const auto& b) {
                              return a.forecastOddsTenths < b.forecastOddsTenths;
                          })->forecastOddsTenths;
    const auto comments = pools::raceComments();
    race.comment = pools::text(favourite < 25   ? comments[0]
                               : favourite < 40 ? comments[static_cast<size_t>(random.between(3, 4))]
                                                : comments[static_cast<size_t>(random.weighted({0, 1, 1, 0, 0, 1}))]);
    return race;
}

void checkRange(int value, int low, int high, const char* what)
{
    if (value < low || value > high)
        throw std::invalid_argument(std::string("demo day: ") + what + " must be from " + std::to_string(low) + " to " +
                                    std::to_string(high));
}

} // namespace

QDate defaultDemoDate()
{
    return QDate(2024, 6, 2);
}

int DemoDay::raceCount() const
{
    int count = 0;
    for (const DemoVenue& venue : venues)
        count += static_cast<int>(venue.races.size());
    return count;
}

int DemoDay::runnerCount() const
{
    int count = 0;
    for (const DemoVenue& venue : venues) {
        for (const DemoRace& race : venue.races)
            count += static_cast<int>(race.runners.size());
    }
    return count;
}

int DemoDay::pastRunCount() const
{
    int count = 0;
    for (const DemoHorse& horse : horses)
        count += static_cast<int>(horse.pastRuns.size());
    return count;
}

DemoDay generateDemoDay(const DemoDayOptions& options)
{
    if (!options.date.isValid())
        throw std::invalid_argument("demo day: the date is not valid");
    checkRange(options.date.year(), 1990, 2089, "the year");
    checkRange(options.venues, 1, 3, "the number of venues");
    checkRange(options.racesPerVenue, 1, 12, "the races per venue");
    checkRange(options.maxRunners, 2, 18, "the number of runners");
    checkRange(options.maxPastRuns, 0, import::kPastRunBlockCount, "the number of past runs");

    DemoDay day;
    day.date = options.date;
    day.madeAt = QDateTime(options.date.addDays(-1), QTime(17, 30));
    day.seed = options.seed;
    Generation generation{options, day, {}, {}};
    const std::array<QString, 3> venueCodes = pools::venuesOn(options.date);
    for (int venueIndex = 0; venueIndex < options.venues; ++venueIndex) {
        DemoVenue venue;
        venue.code = venueCodes[static_cast<size_t>(venueIndex)];
        venue.name = pools::text(pools::venue(venue.code).name);
        venue.meeting = pools::meetingOf(venue.code, options.date);
        venue.meetingDay = meetingDayOf(options.date);
        for (int number = 1; number <= options.racesPerVenue; ++number)
            venue.races.push_back(makeRace(generation, venueIndex, venue.code, number));
        day.venues.push_back(std::move(venue));
    }
    return day;
}

int forecastPairOddsTenths(const DemoRace& race, int firstNumber, int secondNumber)
{
    // The chance that both finish in the first two (Harville's formula),
    // paid back at 77.5 %.
    double total = 0;
    for (const DemoRunner& runner : race.runners)
        total += 1.0 / runner.forecastOddsTenths;
    const double first = 1.0 / race.runners[static_cast<size_t>(firstNumber - 1)].forecastOddsTenths / total;
    const double second = 1.0 / race.runners[static_cast<size_t>(secondNumber - 1)].forecastOddsTenths / total;
    const double together = first * second * (1.0 / (1.0 - first) + 1.0 / (1.0 - second));
    return std::clamp(static_cast<int>(std::lround(7.75 / together)), 10, 99999);
}

} // namespace tarbek::demo
