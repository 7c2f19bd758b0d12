/*
 * Checks the generated demo day against rules that are worked out here again, since its content
 * comes from a seed and is not written down as fixed values. Options go into generateDemoDay,
 * which gives venues, races and runners, with each runner pointing by index into the day's list of
 * horses; the record files and archives are then made from that day. Several tests share one
 * default day and only read it, while tests of other dates, sizes or seeds make their own. Where a
 * rule might meet no example, a count at the end makes sure that it did.
 */
#include "demo/demo_day.h"
#include "import/horse_layout.h"
#include "import/odds_layout.h"
#include "import/race_card_layout.h"
#include "import/runner_layout.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace tarbek::demo;
using tarbek::import::RecordFormat;

namespace {

// The pointers lead into the vectors of the day passed in, so the day must outlive the result and
// must not change meanwhile; do not pass a temporary.
std::vector<const DemoRace*> racesOf(const DemoDay& day)
{
    std::vector<const DemoRace*> races;
    for (const DemoVenue& venue : day.venues) {
        for (const DemoRace& race : venue.races)
            races.push_back(&race);
    }
    return races;
}

// The default day is what `tarbek-cli demo` writes; it is made once.
const DemoDay& defaultDay()
{
    // Made at the first call and kept until the program ends, so references and pointers into it
    // stay valid across the tests.
    static const DemoDay day = generateDemoDay({});
    return day;
}

TEST(DemoDay, SameOptionsGiveTheSameFilesAndAnotherSeedAnotherDay)
{
    DemoDayOptions options;
    options.venues = 2;
    options.racesPerVenue = 4;
    const DemoDay first = generateDemoDay(options);
    const DemoDay again = generateDemoDay(options);
    // Comparing the finished bytes covers whatever enters the files, in both formats, without
    // naming the fields one by one.
    for (RecordFormat format : {RecordFormat::KD2, RecordFormat::KD3}) {
        const QList<DemoArchive> a = demoArchives(first, format);
        const QList<DemoArchive> b = demoArchives(again, format);
        ASSERT_EQ(a.size(), b.size());
        for (qsizetype i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].name, b[i].name);
            ASSERT_EQ(a[i].members.size(), b[i].members.size());
            for (qsizetype m = 0; m < a[i].members.size(); ++m)
                EXPECT_EQ(a[i].members[m].bytes, b[i].members[m].bytes) << a[i].members[m].name.toStdString();
        }
    }
    // Only the seed changes, so a difference in the files below must come from it.
    options.seed = 2;
    const DemoDay other = generateDemoDay(options);
    EXPECT_NE(runnerFile(other, RecordFormat::KD3).bytes, runnerFile(first, RecordFormat::KD3).bytes);
}

TEST(DemoDay, OptionsOutOfRangeAreRefused)
{
    // Each case spoils one option of an otherwise valid set, so the exception can have only that
    // cause. The values lie just outside the limits: 1 and 19 runners, for example, around the 2
    // and 18 that the bracket test uses.
    const struct {
        const char* what;
        void (*change)(DemoDayOptions&);
    } cases[] = {
        {"no venue", [](DemoDayOptions& o) { o.venues = 0; }},
        {"four venues", [](DemoDayOptions& o) { o.venues = 4; }},
        {"thirteen races", [](DemoDayOptions& o) { o.racesPerVenue = 13; }},
        {"nineteen runners", [](DemoDayOptions& o) { o.maxRunners = 19; }},
        {"one runner", [](DemoDayOptions& o) { o.maxRunners = 1; }},
        {"six past runs", [](DemoDayOptions& o) { o.maxPastRuns = 6; }},
        {"invalid date", [](DemoDayOptions& o) { o.date = QDate(); }},
    };
    for (const auto& c : cases) {
        DemoDayOptions options;
        c.change(options);
        EXPECT_THROW(generateDemoDay(options), std::invalid_argument) << c.what;
    }
}

TEST(DemoDay, DefaultDayHasThreeVenuesOfTwelveRacesWithVaryingFields)
{
    const DemoDay& day = defaultDay();
    EXPECT_EQ(day.date, QDate(2024, 6, 2));
    EXPECT_EQ(day.date.dayOfWeek(), Qt::Sunday);
    ASSERT_EQ(day.venues.size(), 3u);
    QStringList names;
    for (const DemoVenue& venue : day.venues)
        names << venue.name;
    EXPECT_EQ(names, (QStringList{"東京", "京都", "函館"}));

    QSet<QString> raceCodes;
    QSet<int> fieldSizes;
    bool smallField = false;
    for (const DemoVenue& venue : day.venues) {
        ASSERT_EQ(venue.races.size(), 12u);
        for (const DemoRace& race : venue.races) {
            raceCodes.insert(race.raceCode);
            // A race code starts with the venue code and the year and ends with the race number in
            // two digits.
            EXPECT_TRUE(race.raceCode.startsWith(venue.code + "2024")) << race.raceCode.toStdString();
            EXPECT_EQ(race.raceCode.right(2).toInt(), race.number);
            const int field = static_cast<int>(race.runners.size());
            EXPECT_GE(field, 2);
            EXPECT_LE(field, 18);
            fieldSizes.insert(field);
            // Set once a race of up to eight runners is met and then kept, because a single one is
            // enough.
            smallField = smallField || field <= 8;
            for (size_t i = 0; i < race.runners.size(); ++i)
                EXPECT_EQ(race.runners[i].number, static_cast<int>(i) + 1);
        }
    }
    // A set keeps equal codes once, so 36 entries from 36 races mean that no code repeats.
    EXPECT_EQ(raceCodes.size(), 36);
    EXPECT_GT(fieldSizes.size(), 4) << "field sizes vary";
    EXPECT_TRUE(smallField) << "some race uses the forecast area of up to eight runners";
    // As many horses as runners: no horse starts twice on the day and none is left without a race.
    EXPECT_EQ(day.horses.size(), static_cast<size_t>(day.runnerCount()));
}

TEST(DemoDay, HorsesHaveUniqueCodesAndKatakanaNamesThatFitTheRecords)
{
    const DemoDay& day = defaultDay();
    QSet<QString> codes;
    QSet<QString> names;
    for (const DemoHorse& horse : day.horses) {
        EXPECT_EQ(horse.code.size(), 7);
        codes.insert(horse.code);
        names.insert(horse.name);
        EXPECT_LE(horse.name.size(), 9) << horse.name.toStdString();
        // From the small ァ at 30A1 to the long vowel mark ー at 30FC, so blanks, Latin letters and
        // kanji all fail.
        for (QChar c : horse.name)
            EXPECT_TRUE(c.unicode() >= 0x30A1 && c.unicode() <= 0x30FC) << horse.name.toStdString();
    }
    EXPECT_EQ(codes.size(), static_cast<qsizetype>(day.horses.size()));
    EXPECT_EQ(names.size(), static_cast<qsizetype>(day.horses.size()));
}

// Past runs go back in time, each race once, and every win is a class step:
// a maiden has never won, a horse in a higher class has won at least as many
// races as the steps up to it.
TEST(DemoDay, PastRunsAreOlderRacesAndWinsMatchTheClass)
{
    const DemoDay& day = defaultDay();
    // The wins a horse needs at least for each class, one more with each step up; for the maidens
    // at 0 the number is exact.
    const struct {
        const char* classCode;
        int wins;
    } levels[] = {{"00003", 0}, {"05000", 1}, {"10000", 2}, {"16000", 3}, {"00004", 4}};
    for (const DemoRace* race : racesOf(day)) {
        // Stays -1 for a class that is not in the table, such as the newcomers' 00001, and then
        // neither check of the wins applies.
        int requiredWins = -1;
        for (const auto& level : levels) {
            if (race->classCode == level.classCode)
                requiredWins = level.wins;
        }
        for (const DemoRunner& runner : race->runners) {
            const DemoHorse& horse = day.horses[static_cast<size_t>(runner.horse)];
            // Starts from the day itself, so the latest past run is held to the same gap as the
            // runs among themselves.
            QDate previous = day.date;
            QSet<QString> codes;
            for (const DemoPastRun& run : horse.pastRuns) {
                // Earlier than six days before means at least seven days apart: for 2 June the
                // limit is 27 May, so 26 May is the latest date that passes.
                EXPECT_LT(run.date, previous.addDays(-6)) << horse.code.toStdString();
                previous = run.date;
                codes.insert(run.raceCode);
                EXPECT_GE(run.finish, 1);
                EXPECT_LE(run.finish, run.fieldSize);
                EXPECT_LE(run.horseNumber, run.fieldSize);
            }
            EXPECT_EQ(codes.size(), static_cast<qsizetype>(horse.pastRuns.size()));
            if (requiredWins == 0) {
                // career[0] is the number of wins over the whole career, which may be more than
                // the past runs kept here can show.
                EXPECT_EQ(horse.career[0], 0) << "maiden " << horse.code.toStdString();
            } else if (requiredWins > 0) {
                EXPECT_GE(horse.career[0], requiredWins) << horse.code.toStdString();
            }
        }
    }
}

// Two horses that met in a past race met in the same race: same conditions,
// different horse numbers and places.
TEST(DemoDay, SharedPastRacesAgreeForEveryHorseInThem)
{
    const DemoDay& day = defaultDay();
    struct Seen {
        int distance;
        bool turf;
        QDate date;
        QSet<int> numbers;
        QSet<int> places;
    };
    // Keyed by race code. The first horse found in a race sets its conditions, and each later one
    // is compared with them.
    QHash<QString, Seen> races;
    int shared = 0;
    for (const DemoHorse& horse : day.horses) {
        for (const DemoPastRun& run : horse.pastRuns) {
            auto found = races.find(run.raceCode);
            if (found == races.end()) {
                races.insert(run.raceCode, {run.distance, run.turf, run.date, {run.horseNumber}, {run.finish}});
                continue;
            }
            ++shared;
            EXPECT_EQ(found->distance, run.distance);
            EXPECT_EQ(found->turf, run.turf);
            EXPECT_EQ(found->date, run.date);
            EXPECT_FALSE(found->numbers.contains(run.horseNumber)) << run.raceCode.toStdString();
            // Two horses in the same place fail, so the generator must not make dead heats.
            EXPECT_FALSE(found->places.contains(run.finish)) << run.raceCode.toStdString();
            found->numbers.insert(run.horseNumber);
            found->places.insert(run.finish);
        }
    }
    // Without a single shared race the comparisons above would never have run and the test would
    // pass empty.
    EXPECT_GT(shared, 0) << "horses of the day meet in earlier races";
}

TEST(DemoDay, NewcomerRaceHasNoRatingsAndNoPastRunsUnlessTheDayIsFull)
{
    // The fifth race of the first venue is the newcomers' race under the default options; other
    // options may place it elsewhere.
    const DemoRace& newcomer = defaultDay().venues[0].races[4];
    EXPECT_EQ(newcomer.classCode, "00001");
    for (const DemoRunner& runner : newcomer.runners) {
        EXPECT_FALSE(runner.rating.has_value());
        EXPECT_TRUE(defaultDay().horses[static_cast<size_t>(runner.horse)].pastRuns.empty());
    }

    DemoDayOptions options;
    options.fullDay = true;
    const DemoDay full = generateDemoDay(options);
    EXPECT_EQ(full.raceCount(), 36);
    EXPECT_EQ(full.runnerCount(), 36 * 18);
    // 648 runners with five runs each make 3240. A newcomers' race cannot be part of such a day,
    // as its horses have no past runs.
    EXPECT_EQ(full.pastRunCount(), 36 * 18 * 5) << "every horse with five past runs";
    for (const DemoRace* race : racesOf(full))
        EXPECT_NE(race->classCode, "00001");
}

// The forecast follows the ratings but not blindly: the favourite is mostly
// among the three best rated and not always the best, and the pair of the two
// favourites is the shortest pair.
TEST(DemoDay, ForecastOddsFollowTheRatings)
{
    int favouriteAmongTopRated = 0;
    int favouriteBestRated = 0;
    int ratedRaces = 0;
    for (const DemoRace* race : racesOf(defaultDay())) {
        std::vector<const DemoRunner*> runners;
        for (const DemoRunner& runner : race->runners)
            runners.push_back(&runner);
        std::vector<const DemoRunner*> byOdds = runners;
        // A stable sort keeps equal odds in the order of the horse numbers, so of two joint
        // favourites the lower number comes first and must have popularity 1.
        std::stable_sort(byOdds.begin(), byOdds.end(),
                         [](auto a, auto b) { return a->forecastOddsTenths < b->forecastOddsTenths; });
        EXPECT_EQ(byOdds.front()->popularity, 1);
        EXPECT_EQ(byOdds.front()->paperMark, 0) << "◎ for the favourite";

        if (runners.size() >= 2) {
            const int a = byOdds[0]->number;
            const int b = byOdds[1]->number;
            // The pair is asked for with the lower number first, here through min and max and in
            // the loops below through the condition, which also takes each pair once and leaves
            // out a horse with itself.
            const int shortest = forecastPairOddsTenths(*race, std::min(a, b), std::max(a, b));
            for (const DemoRunner* i : runners) {
                for (const DemoRunner* j : runners) {
                    if (i->number < j->number) {
                        EXPECT_GE(forecastPairOddsTenths(*race, i->number, j->number), shortest);
                    }
                }
            }
        }
        // A race without ratings cannot be sorted by them, as the comparison below reads each
        // rating directly. Only the first runner is looked at, which relies on a race having
        // ratings for all its runners or for none.
        if (!runners.front()->rating)
            continue;
        ++ratedRaces;
        std::vector<const DemoRunner*> byRating = runners;
        std::stable_sort(byRating.begin(), byRating.end(), [](auto a, auto b) { return *a->rating > *b->rating; });
        for (size_t i = 0; i < 3 && i < byRating.size(); ++i) {
            if (byRating[i] == byOdds.front())
                ++favouriteAmongTopRated;
        }
        favouriteBestRated += byRating.front() == byOdds.front() ? 1 : 0;
    }
    // At least two thirds, written without a division: of 35 rated races the favourite must be
    // among the three best rated in 24, as 24 * 3 = 72 reaches 70 and 23 * 3 = 69 does not.
    EXPECT_GE(favouriteAmongTopRated * 3, ratedRaces * 2) << favouriteAmongTopRated << " of " << ratedRaces;
    // The market has a view of its own: it judges ability through noise and
    // knows the form of the day, which the ratings do not show.
    EXPECT_LT(favouriteBestRated * 10, ratedRaces * 9) << favouriteBestRated << " of " << ratedRaces;
}

// The JRA's scale of weights, in kilograms: 55 kg at two, 57 for
// three-year-olds among themselves, 58 for older horses; fillies and mares
// 1 kg less at two and 2 kg less from three; three-year-olds racing older
// horses carry 2 kg less until September and 1 kg less in the autumn.
int scaleWeight(const QString& ageCode, int age, int sex, int month)
{
    // Sex 1 is the female one; the other values share the higher weight.
    const bool female = sex == 1;
    if (ageCode == "0")
        return female ? 54 : 55;
    if (ageCode == "1")
        return female ? 55 : 57;
    const int older = female ? 56 : 58;
    // Reached only for races open to older horses. A three-year-old filly gets 56 - 2 = 54 kg in
    // June and 56 - 1 = 55 kg in November, and from the age of four the month no longer matters.
    return age >= 4 ? older : older - (month <= 9 ? 2 : 1);
}

// What a runner may carry by the race's weight rule (01 馬齢, 02 定量, 03 別定,
// 04 ハンデ), in tenths of a kilogram, before a jockey's allowance.
void expectWeightByRule(const QString& rule, int carried, int scale, const std::string& where)
{
    if (rule == "01" || rule == "02") {
        // The scale is in whole kilograms and the weight carried in tenths, so 57 kg is compared
        // as 570.
        EXPECT_EQ(carried, scale * 10) << where;
    } else if (rule == "03") {
        // Up to 2 kg more for past wins.
        EXPECT_GE(carried, scale * 10) << where;
        EXPECT_LE(carried, scale * 10 + 20) << where;
    } else {
        // Any other rule code fails here, so a new rule cannot slip through under the limits of
        // the handicap.
        ASSERT_EQ(rule, "04") << where;
        // A handicap is not tied to the scale, only to the span from 50 to 60 kg.
        EXPECT_GE(carried, 500) << where;
        EXPECT_LE(carried, 600) << where;
    }
}

TEST(DemoDay, WeightsFollowTheScaleByAgeAndSex)
{
    int twoYearOlds = 0;
    int fillies = 0;
    int threeYearOldsAmongOlder = 0;
    int apprentices = 0;
    // June, September and March lie on the side of the 2 kg allowance for three-year-olds and
    // November on that of 1 kg, with 15 September close to the change.
    for (const QDate& date : {QDate(2024, 6, 2), QDate(2024, 9, 15), QDate(2024, 11, 10), QDate(2024, 3, 17)}) {
        DemoDayOptions options;
        options.date = date;
        options.seed = static_cast<quint32>(date.month());
        const DemoDay day = generateDemoDay(options);
        for (const DemoRace* race : racesOf(day)) {
            for (const DemoRunner& runner : race->runners) {
                const DemoHorse& horse = day.horses[static_cast<size_t>(runner.horse)];
                const std::string where = race->raceCode.toStdString() + " " + std::to_string(runner.number);
                // Apprentices ride with their allowance outside the named races.
                const int allowance = race->name.isEmpty() ? demoJockeys()[size_t(runner.jockey)].apprentice : 0;
                apprentices += allowance > 0 ? 1 : 0;
                // The allowance is added back before the check: 540 tenths under a jockey with 2
                // kg become 560, which must then agree with the rule.
                expectWeightByRule(race->weightRuleCode, runner.weightCarried + 10 * allowance,
                                   scaleWeight(race->ageCode, horse.age, horse.sex, date.month()), where);
                twoYearOlds += horse.age == 2 ? 1 : 0;
                fillies += horse.sex == 1 ? 1 : 0;
                threeYearOldsAmongOlder += horse.age == 3 && race->ageCode == "5" ? 1 : 0;
                if (horse.age == 2) {
                    // The lowest weight at two is a filly's 54 kg; 51 kg leaves room for an
                    // allowance of 3 kg.
                    EXPECT_GE(runner.weightCarried, 510) << where;
                }
                for (const DemoPastRun& run : horse.pastRuns) {
                    // A past run is judged by the age the horse had then and by the month of that
                    // race, not by those of the day. No allowance is added, so the generator must
                    // keep past weights free of one.
                    expectWeightByRule(run.weightRuleCode, run.weightCarried,
                                       scaleWeight(run.ageCode, run.age, horse.sex, run.date.month()),
                                       where + " past run " + run.raceCode.toStdString());
                }
            }
        }
    }
    // The counts show that the days held these cases at all; without them the special rules could
    // go unchecked.
    EXPECT_GT(twoYearOlds, 0);
    EXPECT_GT(fillies, 0);
    EXPECT_GT(threeYearOldsAmongOlder, 0);
    EXPECT_GT(apprentices, 0);
}

TEST(DemoDay, BracketsFollowTheFieldSize)
{
    DemoDayOptions options;
    options.venues = 1;
    options.racesPerVenue = 1;
    // Up to eight runners have a bracket each. Beyond that the brackets fill from the highest
    // down: with 10 runners 7 and 8 take two, with 16 each takes two, and with 18 the last two
    // take three.
    const struct {
        int field;
        std::vector<int> brackets;
    } cases[] = {
        {2, {1, 2}},
        {8, {1, 2, 3, 4, 5, 6, 7, 8}},
        {10, {1, 2, 3, 4, 5, 6, 7, 7, 8, 8}},
        {16, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8}},
        {18, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 7, 8, 8, 8}},
    };
    for (const auto& c : cases) {
        options.maxRunners = c.field;
        // On a full day each field has exactly maxRunners runners, which the tables above need.
        options.fullDay = true;
        const DemoDay day = generateDemoDay(options);
        std::vector<int> brackets;
        for (const DemoRunner& runner : day.venues[0].races[0].runners)
            brackets.push_back(runner.bracket);
        EXPECT_EQ(brackets, c.brackets) << c.field;
    }
}

TEST(DemoDay, RaceDevelopmentNamesRunnersOfTheRaceInTheirGroup)
{
    for (const DemoRace* race : racesOf(defaultDay())) {
        int leaders = 0;
        for (size_t group = 0; group < 4; ++group) {
            for (int number : race->development[group]) {
                // 0 is an empty place in the group, not a horse.
                if (number == 0)
                    continue;
                ASSERT_LE(number, static_cast<int>(race->runners.size()));
                // Runners stand in the order of their numbers from 1, so number n is at index n -
                // 1; the check above keeps the index within the field.
                const DemoHorse& horse = defaultDay().horses[static_cast<size_t>(race->runners[number - 1].horse)];
                EXPECT_EQ(static_cast<size_t>(horse.style), group) << race->raceCode.toStdString();
                leaders += group == 0 ? 1 : 0;
            }
        }
        // Three leaders or more make a fast pace (Ｈ), none or one a slow one (Ｓ).
        EXPECT_EQ(race->pace, leaders >= 3 ? 0 : leaders == 2 ? 1 : 2) << race->raceCode.toStdString();
    }
}

TEST(DemoDay, RecordFilesHaveWholeRecordsInBothFormats)
{
    const DemoDay& day = defaultDay();
    const int races = day.raceCount();
    const int runners = day.runnerCount();
    for (RecordFormat format : {RecordFormat::KD2, RecordFormat::KD3}) {
        const QString extension = format == RecordFormat::KD2 ? ".kd2" : ".kd3";
        const DemoFile cards = raceCardFile(day, format);
        EXPECT_EQ(cards.name, "kol_den1" + extension);
        // The size must be an exact multiple with nothing before, between or after the records,
        // since readers find a record by its length.
        EXPECT_EQ(cards.bytes.size(), races * tarbek::import::raceCardRecordLength(format));
        const DemoFile runnerRecords = runnerFile(day, format);
        EXPECT_EQ(runnerRecords.name, "kol_den2" + extension);
        EXPECT_EQ(runnerRecords.bytes.size(), runners * tarbek::import::runnerRecordLength(format));
        const DemoFile horses = horseFile(day, format);
        EXPECT_EQ(horses.name, "kol_uma" + extension);
        // One record for each runner, as each has a horse of its own, and of the same length in
        // both formats.
        EXPECT_EQ(horses.bytes.size(), runners * tarbek::import::kHorseRecordLength);
        const DemoFile odds = oddsFile(day, format);
        EXPECT_EQ(odds.name, "KOL_ODS" + extension);
        EXPECT_EQ(odds.bytes.size(), races * tarbek::import::kOddsRecordLength);
    }
    const QList<DemoArchive> kd3 = demoArchives(day, RecordFormat::KD3);
    ASSERT_EQ(kd3.size(), 2);
    // The race cards come first and the odds second; the import tests pick the archives by this
    // position.
    EXPECT_EQ(kd3[0].name, "kd3_hb240602.LZH");
    EXPECT_EQ(kd3[1].name, "kd3_jb240602.LZH");
    const QList<DemoArchive> kd2 = demoArchives(day, RecordFormat::KD2);
    EXPECT_EQ(kd2[0].name, "hb240602.LZH");
    EXPECT_EQ(kd2[1].name, "j240602.LZH");
}

} // namespace
