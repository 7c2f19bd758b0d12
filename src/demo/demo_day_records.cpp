// The record files and archives of a demo day, written field by field from
// the same layout tables the readers use.

#include "demo/demo_day.h"

#include "demo/demo_day_pools.h"
#include "demo/record_writer.h"
#include "import/horse_layout.h"
#include "import/odds_layout.h"
#include "import/race_card_layout.h"
#include "import/runner_layout.h"

#include <QDir>

#include <cstring>
#include <stdexcept>

namespace tarbek::demo {

namespace {

using import::Conversion;
using import::FieldPlace;
using import::FieldSpec;
using import::RecordFormat;

// Writes fields of one record by their columns in a layout table. Fields the
// format lacks are left out, so that one writer serves both formats; offset
// moves the layout to a block inside the record (a past run).
class LayoutRecord {
public:
    // Keeps a reference to the record and a view of the layout, so both must outlive this object.
    // Several of these objects may write to one record, each with its own layout or offset.
    LayoutRecord(RecordWriter& record, std::span<const FieldSpec> layout, RecordFormat format, int offset = 0)
        : m_record(record), m_layout(layout), m_format(format), m_offset(offset)
    {
    }

    // Text left-aligned, padded with blanks.
    void text(const char* column, const QString& value)
    {
        // A null place means the format has no such field, and the value is dropped without an
        // error. The same holds for right() and number().
        if (const FieldPlace* field = place(column))
            m_record.put(field->start + m_offset, field->length, value);
    }

    // Text right-aligned, as figures and counts stand.
    void right(const char* column, const QString& value)
    {
        if (const FieldPlace* field = place(column))
            m_record.putRight(field->start + m_offset, field->length, value);
    }

    // A number with leading zeros.
    void number(const char* column, qint64 value)
    {
        if (const FieldPlace* field = place(column))
            m_record.putNumber(field->start + m_offset, field->length, value);
    }

private:
    // Tells two cases apart: a column that exists but is absent in this format gives null, while a
    // name that is nowhere in the layout throws. A misspelt column therefore shows up on the first
    // record written, in either format.
    const FieldPlace* place(const char* column) const
    {
        for (const FieldSpec& field : m_layout) {
            // The comparison is exact and case-sensitive, so odd spellings such as "COUrsE" or
            // "tuka2" have to be used just as the layout table has them.
            if (std::strcmp(field.column, column) != 0)
                continue;
            const FieldPlace& found = field.in(m_format);
            return found.conversion == Conversion::Absent ? nullptr : &found;
        }
        throw std::logic_error(std::string("no such field: ") + column);
    }

    RecordWriter& m_record;
    std::span<const FieldSpec> m_layout;
    RecordFormat m_format;
    int m_offset;
};

// Gives eight digits, so 2 June 2024 becomes 20240602. An invalid date gives an empty text.
QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

QString weekdayText(const QDate& date)
{
    // QDate counts weekdays from 1 for Monday to 7 for Sunday, so the list starts with Monday and
    // the index is one less. The date must be valid, since an invalid one gives day 0.
    static const char16_t* const kDays[] = {u"月", u"火", u"水", u"木", u"金", u"土", u"日"};
    return pools::text(kDays[date.dayOfWeek() - 1]);
}

// Pads with zeros but does not cut: digits(7, 2) is "07", while digits(123, 2) stays "123".
// Callers with a fixed width have to limit the value first, as placeCountsText does.
QString digits(qint64 value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// A finishing time as the service writes it: minutes, seconds and tenths in
// four digits (1:34.5 is 1345, 58.9 seconds is 0589).
QString raceTimeText(int tenths)
{
    // For 945 tenths, 945 / 600 is 1 minute, the remaining 345 / 10 gives 34 seconds and 945 % 10
    // gives 5, so the text is "1345". The seconds are padded to two digits to keep the places
    // fixed. Ten minutes or more would need a fifth digit.
    return QString::number(tenths / 600) + digits(tenths % 600 / 10, 2) + QString::number(tenths % 10);
}

// A workout time in seconds with one decimal, blank when not timed.
QString workoutTimeText(int tenths)
{
    // 123 tenths become "12.3". Zero and negative values count as not timed.
    return tenths > 0 ? QString::number(tenths / 10.0, 'f', 1) : QString();
}

// Four place counts of the given width run together (01020304).
QString placeCountsText(const PlaceCounts& counts, int width)
{
    // Each count is capped at the largest number its width can show, because one digit too many
    // would shift the counts after it. With width 2 the counts 1, 2, 3 and 120 give "01020399". A
    // width other than 2 is capped at 999.
    QString text;
    const qint64 largest = width == 2 ? 99 : 999;
    for (int count : counts)
        text += digits(std::min<qint64>(count, largest), width);
    return text;
}

// Zero is a real mark and is written as "0"; only a negative value means no mark and gives a
// blank.
QString markText(int mark)
{
    return mark >= 0 ? QString::number(mark) : QStringLiteral(" ");
}

// The going is an index from 0 to 3, and it is not checked.
QString goingText(int going)
{
    static const char16_t* const kGoing[] = {u"良", u"稍", u"重", u"不"};
    return pools::text(kGoing[going]);
}

// The fields of a workout by their group-1 column names; times right-aligned.
struct WorkoutField {
    // Points to a string literal, so copying a WorkoutField does not copy or own the name.
    const char* column;
    QString value;
    bool alignRight;
};

// Names the values without placing them, which lets two layouts share them: runnerRecord matches
// the names against the training group fields, and writePastRun writes them through a
// LayoutRecord.
std::vector<WorkoutField> workoutFields(const DemoWorkout& workout)
{
    // The order must follow furlongTimes. It steps down from 8F to 3F and then jumps to 1F, so
    // index 5 is 3F and index 6 is 1F.
    static const char* const kTimes[] = {"TK8F", "TK7F", "TK6F", "TK5F", "TK4F", "TK3F", "TK1F"};
    std::vector<WorkoutField> fields = {
        {"TKKFLG", workout.beforeLastRun ? QStringLiteral("0") : QStringLiteral("1"), false},
        {"TKKSKYCD", workout.rider, false},
        {"TKNEGAHI", dateText(workout.date), false},
        {"TKBASYO", workout.place, false},
        {"TKCOURSE", workout.course, false},
        {"TKBABA", goingText(workout.going), false},
        {"TKNANBU", workout.position > 0 ? QString::number(workout.position) : QString(), false},
        {"TKASIRO", workout.effort, false},
        {"TKYAJIR", workout.mark > 0 ? QString::number(workout.mark) : QString(), false},
        {"TKZF", workout.note, false},
    };
    // All seven columns are added even when a time is missing; such a time is an empty text, so
    // each workout yields the same set of fields.
    for (int i = 0; i < 7; ++i)
        fields.push_back({kTimes[i], workoutTimeText(workout.furlongTimes[static_cast<size_t>(i)]), true});
    return fields;
}

// The index comes from the generated day and is not checked; it must lie within demoJockeys().
const DemoPerson& jockeyOf(int index)
{
    return demoJockeys()[static_cast<size_t>(index)];
}

// The trainer belongs to the horse, not to a run, so past runs are written with the same trainer
// as today's.
const DemoPerson& trainerOf(const DemoHorse& horse)
{
    return demoTrainers()[static_cast<size_t>(horse.trainer)];
}

QString regionText(const DemoPerson& person)
{
    return person.west ? QStringLiteral("栗") : QStringLiteral("美");
}

// A stable seven-digit code for a name (dams have no pool of their own).
QString nameCode(const QString& name)
{
    // This is the 32-bit FNV-1a hash, taken over UTF-16 units. The unsigned arithmetic wraps by
    // design, and the constants must stay as they are for a name to keep its code from one day to
    // the next.
    quint32 hash = 2166136261u;
    for (QChar c : name)
        hash = (hash ^ c.unicode()) * 16777619u;
    // The remainder keeps the code within seven digits and smaller values get leading zeros. Two
    // different names can share a code, so it does not identify a dam on its own.
    return digits(hash % 10000000u, 7);
}

// Fills one fixed-length race record. The order of the writes follows the layout only for
// reading's sake, since each field is placed by its column name.
QByteArray raceCardRecord(const DemoDay& day, const DemoRace& race, RecordFormat format)
{
    RecordWriter record(import::raceCardRecordLength(format));
    LayoutRecord fields(record, import::raceCardLayout(), format);
    // The race code holds the venue code, meeting, day and race number.
    fields.text("RACECD", race.raceCode);
    fields.number("ne", day.date.year());
    fields.number("ga", day.date.month());
    fields.number("hi", day.date.day());
    fields.text("youbi", weekdayText(day.date));
    fields.right("JUKAIS", race.anniversary);
    fields.text("TOKU15", race.name);
    fields.text("TOKU7", race.shortName);
    fields.text("grade", race.grade);
    fields.text("JPNFLG", QStringLiteral("0"));
    fields.text("BEBAHNCD", race.weightRuleCode);
    fields.text("BEBAHN", race.weightRule);
    fields.text("JYOHUK1", race.conditionCode);
    fields.text("JYONS", race.ageCode);
    fields.text("JYOKEN1", race.classCode);
    fields.text("SHIBADA", race.turf ? QStringLiteral("1") : QStringLiteral("0"));
    // The codes are 2 for left-handed and 1 for right-handed, the same as in writePastRun.
    fields.text("USA", race.leftHanded ? QStringLiteral("2") : QStringLiteral("1"));
    fields.text("UTISOTO", QStringLiteral("1"));
    fields.text("COUrsE", race.courseLetter);
    fields.number("kyori", race.distance);

    // The course record belongs to this venue, so it is written without a venue code; the second
    // record and the race record each carry one.
    const DemoRecordTime& course = race.courseRecord;
    fields.text("CRNEGAHI", dateText(course.date));
    fields.text("CRTIME", raceTimeText(course.timeTenths));
    fields.text("CRKBAMEI", course.horse);
    fields.number("CRKINRYO", course.weightCarried);
    fields.text("CRKISYU", course.jockey);
    const DemoRecordTime& second = race.secondRecord;
    fields.text("KRNEGAHI", dateText(second.date));
    fields.text("KRTIME", raceTimeText(second.timeTenths));
    fields.text("KRKBAMEI", second.horse);
    fields.number("KRKINRYO", second.weightCarried);
    fields.text("KRKISYU", second.jockey);
    fields.text("KRBASYOCD", second.venueCode);
    // The race record is optional. Without it, its six columns are not written at all.
    if (race.raceRecord) {
        const DemoRecordTime& named = *race.raceRecord;
        fields.text("RRNEGAHI", dateText(named.date));
        fields.text("RRTIME", raceTimeText(named.timeTenths));
        fields.text("RRKBAMEI", named.horse);
        fields.number("RRKINRYO", named.weightCarried);
        fields.text("RRKISYU", named.jockey);
        fields.text("RRBASYOCD", named.venueCode);
    }

    static const char* const kPrizes[] = {"SHOKIN1", "SHOKIN2", "SHOKIN3", "SHOKIN4", "SHOKIN5"};
    for (int place = 0; place < 5; ++place)
        fields.number(kPrizes[place], race.prizes[static_cast<size_t>(place)]);
    fields.number("HUKASYO", race.additionalPrize);
    fields.text("HASOU", race.startTime);
    // Both columns get the number of runners in the list, so the count in the race file agrees
    // with the records that runnerFile writes for the race.
    fields.number("TOSU", static_cast<qint64>(race.runners.size()));
    fields.number("TRITOS", static_cast<qint64>(race.runners.size()));
    fields.text("pace", QString::number(race.pace));
    fields.text("レース短評", race.comment);
    static const char* const kDevelopment[4][4] = {
        {"レース展開11", "レース展開12", "レース展開13", "レース展開14"},
        {"レース展開21", "レース展開22", "レース展開23", "レース展開24"},
        {"レース展開31", "レース展開32", "レース展開33", "レース展開34"},
        {"レース展開41", "レース展開42", "レース展開43", "レース展開44"},
    };
    // The column names end in group and place, both counted from 1, while the arrays count from 0:
    // development[1][2] goes to the column ending in 23.
    for (size_t group = 0; group < 4; ++group) {
        for (size_t place = 0; place < 4; ++place)
            fields.number(kDevelopment[group][place], race.development[group][place]);
    }
    fields.text("予想者名2", race.forecaster);
    fields.text("MKDATE", dateText(day.madeAt.date()));
    return record.bytes();
}

// A runner's special fields (rating, speed figures, form, record at the venue)
// are whole byte ranges of the record.
FieldPlace specialPlace(const char* column, RecordFormat format)
{
    // Does not test whether the format has the field, unlike LayoutRecord. That is why
    // runnerRecord asks for the KD3 fields only after checking the format.
    for (const import::RunnerSpecialField& field : import::runnerSpecialFields()) {
        if (std::strcmp(field.column, column) == 0)
            return field.in(format);
    }
    throw std::logic_error(std::string("no such field: ") + column);
}

QByteArray runnerRecord(const DemoDay& day, const DemoVenue& venue, const DemoRace& race, const DemoRunner& runner,
                        RecordFormat format)
{
    // The runner refers to its horse by position in day.horses, and the trainer and owner are then
    // reached through the horse. All these indexes must belong to the same day.
    const DemoHorse& horse = day.horses[static_cast<size_t>(runner.horse)];
    const DemoPerson& jockey = jockeyOf(runner.jockey);
    const DemoPerson& trainer = trainerOf(horse);
    const pools::Named& owner = pools::owners()[static_cast<size_t>(horse.owner)];

    RecordWriter record(import::runnerRecordLength(format));
    LayoutRecord fields(record, import::runnerLayout(), format);
    fields.text("RACECD", race.raceCode);
    fields.number("WAKBAN", runner.bracket);
    fields.number("umaban", runner.number);
    fields.text("UMACD", horse.code);
    fields.text("KBAMEI", horse.name);
    fields.text("SEIBET", QString::number(horse.sex));
    fields.right("NENREI", QString::number(horse.age));
    fields.text("banusi", pools::text(owner.name));
    fields.text("BBANUSI", pools::text(owner.shortName));
    fields.text("BLINK", runner.blinkers ? QStringLiteral("1") : QString());
    fields.number("kinryo", runner.weightCarried);
    fields.text("BKISYCD", jockey.code);
    fields.text("kisyu", jockey.name);
    fields.text("BKISYU", jockey.shortName);
    fields.text("touzai", jockey.west ? QStringLiteral("2") : QStringLiteral("1"));
    fields.text("KISYOZOK", regionText(jockey));
    // Only apprentices have a digit here; grade 0 leaves the field blank, not "0".
    fields.text("MINARAI", jockey.apprentice > 0 ? QString::number(jockey.apprentice) : QString());
    fields.text("BKYUSCD", trainer.code);
    fields.text("kyusya", trainer.name);
    fields.text("BKYUSYA", trainer.shortName);
    fields.text("KYSYOZOK", regionText(trainer));
    fields.text("BYOSO", markText(runner.paperMark));
    fields.text("YOSO2", markText(runner.tmMark));

    // Groups are numbered from 1 in the layout and from 0 in runner.workouts. Every group has the
    // same column names, so trainingFieldPlace works out the position from group and format, and
    // the value is then found by name.
    for (int group = 1; group <= import::kTrainingGroupCount; ++group) {
        const std::vector<WorkoutField> values = workoutFields(runner.workouts[static_cast<size_t>(group - 1)]);
        for (const import::TrainingGroupField& field : import::trainingGroupFields()) {
            const FieldPlace place = import::trainingFieldPlace(format, group, field);
            for (const WorkoutField& value : values) {
                // A layout field without a matching value is passed over silently, so a misspelt
                // name in workoutFields would not throw here.
                if (std::strcmp(value.column, field.column) != 0)
                    continue;
                if (value.alignRight)
                    record.putRight(place.start, place.length, value.value);
                else
                    record.put(place.start, place.length, value.value);
            }
        }
    }
    // The training remarks have their own layout table, so a second LayoutRecord writes them into
    // the same record.
    LayoutRecord tail(record, import::trainingTailLayout(), format);
    // The flag and the partner text must agree: the flag is 1 only when there is a text.
    tail.text("TKAF", runner.workoutPartner.isEmpty() ? QString() : QStringLiteral("1"));
    tail.text("TKA", runner.workoutPartner);
    tail.text("調教短評", runner.trainingComment);
    tail.right("調教本数コース", QString::number(runner.workoutCounts[0]));
    tail.right("調教本数坂路", QString::number(runner.workoutCounts[1]));
    tail.right("調教本数プール", QString::number(runner.workoutCounts[2]));
    tail.text("休養理由", runner.restReason);
    fields.text("MKDATE", dateText(day.madeAt.date()));

    const FieldPlace rating = specialPlace("RATING", format);
    // An unrated runner still gets a write with an empty text, so the field does not depend on
    // what the record held before.
    record.putRight(rating.start, rating.length, runner.rating ? QString::number(*runner.rating) : QString());
    if (format == RecordFormat::KD3) {
        // The newest figure and the newest finish stand last in their fields.
        const FieldPlace figures = specialPlace("スピード指数", format);
        // Past runs are held newest first, so the index is turned round: field 4 takes run 0 and
        // field 0 takes run 4. A horse with three past runs gets 0 in fields 0 and 1. Each field
        // is five places wide.
        for (int field = 0; field < 5; ++field) {
            const size_t run = static_cast<size_t>(4 - field);
            const int figure = run < horse.pastRuns.size() ? horse.pastRuns[run].speedFigure : 0;
            record.putNumber(figures.start + 5 * field, 5, figure);
        }
        const FieldPlace form = specialPlace("過去の出走状況", format);
        // The same reversal over eight two-digit fields, so field 7 takes the latest finish.
        // Fields without a run are left unwritten, not set to 0, and a finish above 99 is capped
        // to fit.
        for (int field = 0; field < 8; ++field) {
            const size_t run = static_cast<size_t>(7 - field);
            if (run < horse.recentFinishes.size())
                record.putNumber(form.start + 2 * field, 2, std::min(horse.recentFinishes[run], 99));
        }
        PlaceCounts atVenue{};
        // careerVenues and careerFinishes run in parallel and must have the same length. Finishes
        // 1 to 3 go to the first three counts and anything from 4 up to the last, so a seventh
        // place adds to index 3.
        for (size_t i = 0; i < horse.careerVenues.size(); ++i) {
            if (horse.careerVenues[i] == venue.code)
                ++atVenue[static_cast<size_t>(std::clamp(horse.careerFinishes[i], 1, 4) - 1)];
        }
        const FieldPlace venueRecord = specialPlace("場所別成績", format);
        record.put(venueRecord.start, venueRecord.length, placeCountsText(atVenue, 3));
    }
    return record.bytes();
}

// Writes one past run into its block of the horse record. Name, sex, owner and trainer come from
// the horse as it is today, while age, jockey and weights come from the run.
void writePastRun(RecordWriter& record, const DemoHorse& horse, const DemoPastRun& run, int block)
{
    const DemoPerson& jockey = jockeyOf(run.jockey);
    const DemoPerson& trainer = trainerOf(horse);
    const pools::Named& owner = pools::owners()[static_cast<size_t>(horse.owner)];
    // Field starts are added to the offset, so the offset is one less than the block's start: a
    // field that starts at 1 then lands exactly on the first place of the block. Blocks are
    // numbered from 1.
    LayoutRecord fields(record, import::pastRunFields(), RecordFormat::KD2, import::pastRunBlockStart(block) - 1);
    fields.text("RACECD", run.raceCode);
    fields.text("ne", QString::number(run.date.year()));
    fields.text("ga", digits(run.date.month(), 2));
    fields.text("hi", digits(run.date.day(), 2));
    fields.text("youbi", weekdayText(run.date));
    fields.number("JUKAIS", 0);
    fields.text("TOKU15", run.raceName);
    fields.text("TOKU7", run.shortRaceName);
    fields.text("grade", run.grade);
    fields.text("BEBAHNCD", run.weightRuleCode);
    fields.text("BEBAHN", run.weightRule);
    // This code depends only on the class: 00003 gives 04, and every other class gives 21.
    fields.text("JYOHUK1", run.classCode == QLatin1String("00003") ? QStringLiteral("04") : QStringLiteral("21"));
    fields.text("JYONS", run.ageCode);
    fields.text("JYOKEN1", run.classCode);
    fields.text("SHIBADA", run.turf ? QStringLiteral("1") : QStringLiteral("0"));
    fields.text("USA", run.leftHanded ? QStringLiteral("2") : QStringLiteral("1"));
    fields.text("UTISOTO", QStringLiteral("1"));
    fields.text("COUrsE", QStringLiteral("A"));
    fields.text("kyori", digits(run.distance, 4));
    fields.text("TOSU", digits(run.fieldSize, 2));
    fields.text("TRITOS", digits(run.fieldSize, 2));
    fields.text("pace", QString::number(run.pace));
    fields.text("TENKI", QString::number(run.weather));
    fields.text("baba", QString::number(run.going));
    fields.text("KBAMEI", horse.name);
    fields.number("WAKBAN", run.bracket);
    fields.number("umaban", run.horseNumber);
    fields.number("gate", run.horseNumber);
    fields.text("SEIBET", QString::number(horse.sex));
    fields.right("NENREI", QString::number(run.age));
    fields.text("banusi", pools::text(owner.name));
    fields.text("BBANUSI", pools::text(owner.shortName));
    fields.number("kinryo", run.weightCarried);
    fields.number("BATAI", run.bodyWeight);
    // The sign is always written and the digits come from the absolute value: -4 gives "-04", no
    // change gives "+00" and 12 gives "+12".
    fields.text("ZOUGEN", (run.bodyWeightChange < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                              digits(std::abs(run.bodyWeightChange), 2));
    // Whole-number division drops the last digit, so 853 is written as 85. The KD3 runner record
    // writes the same figure undivided.
    fields.number("SPsisu", run.speedFigure / 10);
    fields.text("BKISYCD", jockey.code);
    fields.text("kisyu", jockey.name);
    fields.text("BKISYU", jockey.shortName);
    fields.text("touzai", jockey.west ? QStringLiteral("2") : QStringLiteral("1"));
    fields.text("KISYOZOK", regionText(jockey));
    fields.text("BKYUSCD", trainer.code);
    fields.text("kyusya", trainer.name);
    fields.text("BKYUSYA", trainer.shortName);
    fields.text("KYSYOZOK", regionText(trainer));
    // Turns the betting rank into a paper mark: ranks 1 to 6 give 0, 1, 2, 3, 3 and 4, and
    // lower-ranked horses get a blank. The rank must be at least 1, since the index is one less.
    static constexpr int kMarks[] = {0, 1, 2, 3, 3, 4};
    const QString mark = run.popularity <= 6 ? QString::number(kMarks[run.popularity - 1]) : QString();
    fields.text("BYOSO", mark);
    fields.text("yoso", mark);
    fields.number("ninki", run.popularity);
    fields.number("odds", run.oddsTenths);
    // The demo has a single finishing position per run, so the three finish columns agree.
    fields.number("CYAKJUN", run.finish);
    fields.number("CYAKFUK", run.finish);
    fields.number("NYUCYAK", run.finish);
    fields.text("KTIME", raceTimeText(run.timeTenths));
    // The margin in lengths, roughly a sixth of a second each.
    fields.right("CYAKUS1", QString::number(std::max(1, run.marginTenths * 10 / 16)));
    // The same margin in tenths of a second. For the lengths above, 8 tenths give 80 / 16 = 5,
    // while 1 tenth gives 0 by whole-number division and is raised to 1.
    fields.number("timesa", run.marginTenths);
    fields.number("UZENH3", run.firstThreeFurlongs);
    fields.number("UKOUH3", run.lastThreeFurlongs);
    fields.number("TUKA1", run.corners[0]);
    fields.number("tuka2", run.corners[1]);
    fields.number("TUKA3", run.corners[2]);
    fields.number("tuka4", run.corners[3]);
    // Each column name must exist in the past-run layout, because LayoutRecord throws for an
    // unknown one, whereas runnerRecord skips it.
    for (const WorkoutField& value : workoutFields(run.lastWorkout)) {
        if (value.alignRight)
            fields.right(value.column, value.value);
        else
            fields.text(value.column, value.value);
    }
    fields.text("BM1OR2", run.otherHorse);
    fields.text("BM1OR2TIME", raceTimeText(run.otherHorseTimeTenths));
}

// Fills one horse record: identity, pedigree, owner and trainer, then money and career counts, and
// last the past runs in their blocks.
QByteArray horseRecord(const DemoDay& day, const DemoHorse& horse)
{
    const DemoPerson& trainer = trainerOf(horse);
    const pools::Named& owner = pools::owners()[static_cast<size_t>(horse.owner)];
    const pools::Named& breeder = pools::breeders()[static_cast<size_t>(horse.breeder)];
    const pools::Stallion& sire = pools::stallions()[static_cast<size_t>(horse.sire)];
    const pools::Stallion& damSire = pools::damSires()[static_cast<size_t>(horse.damSire)];

    RecordWriter record(import::kHorseRecordLength);
    // The horse file has one layout for both formats, kept in the KD2 places.
    LayoutRecord fields(record, import::horseFields(), RecordFormat::KD2);
    fields.text("UMACD", horse.code);
    fields.text("KBAMEI", horse.name);
    fields.text("SEINEN", QString::number(horse.birthYear));
    fields.text("KEIROCD", horse.colourCode);
    fields.text("SANTICD", QStringLiteral("101"));
    fields.text("SEIBET", QString::number(horse.sex));
    fields.right("NENREI", QString::number(horse.age));
    fields.text("SYUBOCD", pools::text(sire.code));
    fields.text("Fname", pools::text(sire.name));
    // Dams have only a name, so their code is derived from it; the same dam gets the same code in
    // every record.
    fields.text("MCODE", nameCode(horse.damName));
    fields.text("MNAME", horse.damName);
    fields.text("MFCODE", pools::text(damSire.code));
    fields.text("MFNAME", pools::text(damSire.name));
    fields.text("MMCODE", nameCode(horse.damDamName));
    fields.text("MMNAME", horse.damDamName);
    fields.text("banusi", pools::text(owner.name));
    fields.text("BBANUSI", pools::text(owner.shortName));
    fields.text("SEISAN", pools::text(breeder.name));
    fields.text("BSEISAN", pools::text(breeder.shortName));
    fields.text("BKYUSCD", trainer.code);
    fields.text("kyusya", trainer.name);
    fields.text("BKYUSYA", trainer.shortName);
    fields.text("KYSYOZOK", regionText(trainer));
    fields.number("SYOKIN", horse.prizeMoney);
    fields.number("SSYOKIN", horse.totalPrizeMoney);
    fields.number("HSYOKIN", 0);
    fields.number("HSSYOKIN", 0);
    fields.number("HUKASYO", 0);
    fields.text("MKDATE", dateText(day.madeAt.date()));
    static const char* const kTotals[] = {"STOTAL1", "STOTAL2", "STOTAL3", "STOTAL4"};
    static const char* const kStyles[] = {"TNIGE", "TSENKO", "TSASI", "TOIKOM"};
    // The style counts are capped at 99, while the career totals are written as they are.
    for (size_t i = 0; i < 4; ++i) {
        fields.number(kTotals[i], horse.career[i]);
        fields.number(kStyles[i], std::min(horse.styleCounts[i], 99));
    }
    // An empty braced value means four zero counts, so these columns hold a row of zeros and not
    // blanks. The demo horses have no results to show there.
    fields.text("MARUTIT", placeCountsText({}, 3));
    fields.text("KORYUT", placeCountsText({}, 2));
    fields.text("SRTOTAL", placeCountsText(horse.turfRight, 2));
    fields.text("SLTOTAL", placeCountsText(horse.turfLeft, 2));
    fields.text("DRTOTAL", placeCountsText(horse.dirtRight, 2));
    fields.text("DLTOTAL", placeCountsText(horse.dirtLeft, 2));
    fields.text("TTOTAL", placeCountsText(horse.straight, 2));
    fields.text("HTOTAL", placeCountsText({}, 2));
    static const char* const kTurfGoing[] = {"SRYO", "SYAYA", "SOMO", "SHURYO"};
    static const char* const kDirtGoing[] = {"DRYO", "DYAYA", "DOMO", "DHURYO"};
    static const char* const kHurdleGoing[] = {"HRYO", "HYAYA", "HOMO", "HHURYO"};
    // The column lists must follow the order goingText uses for 0 to 3, or results would be filed
    // under the wrong going. The hurdle columns are filled with zeros.
    for (size_t going = 0; going < 4; ++going) {
        fields.text(kTurfGoing[going], placeCountsText(horse.turfGoing[going], 2));
        fields.text(kDirtGoing[going], placeCountsText(horse.dirtGoing[going], 2));
        fields.text(kHurdleGoing[going], placeCountsText({}, 2));
    }
    static const char* const kTurfDistance[] = {"SK10", "SK12", "SK14", "SK16", "SK18", "SK20", "SK22", "SK36"};
    static const char* const kDirtDistance[] = {"DK10", "DK12", "DK14", "DK16", "DK18", "DK20", "DK22", "DK36"};
    // The column at each position belongs to the distance bucket with the same index, so the two
    // name lists and the counts must keep one order.
    for (size_t bucket = 0; bucket < 8; ++bucket) {
        fields.text(kTurfDistance[bucket], placeCountsText(horse.turfDistance[bucket], 2));
        fields.text(kDirtDistance[bucket], placeCountsText(horse.dirtDistance[bucket], 2));
    }
    // Stops at whichever ends first, the runs or the blocks. The newest run goes to block 1, and
    // runs beyond the last block are left out.
    for (size_t run = 0; run < horse.pastRuns.size() && run < import::kPastRunBlockCount; ++run)
        writePastRun(record, horse, horse.pastRuns[run], static_cast<int>(run) + 1);
    return record.bytes();
}

// Fills one odds record: the win odds by horse number, then the odds of the pairs. Each slot is
// written, either with odds or with the dash.
QByteArray oddsRecord(const DemoDay& day, const DemoRace& race)
{
    using namespace import;
    const int runners = static_cast<int>(race.runners.size());
    RecordWriter record(kOddsRecordLength);
    record.put(kOddsRaceCode.start, kOddsRaceCode.length, race.raceCode);
    record.put(kOddsDate.start, kOddsDate.length, dateText(day.date));
    record.putNumber(kOddsRunnerCount.start, kOddsRunnerCount.length, runners);
    // "-" marks a horse number or a pair the race does not have.
    const QString none = QStringLiteral("-");
    for (int number = 1; number <= kWinOddsArea.slotCount; ++number) {
        const int start = kWinOddsArea.slotStart(number);
        // The slot number is the horse number, so race.runners must be in number order without
        // gaps. In a race of 8, slot 8 takes runners[7] and slots from 9 on get the dash.
        if (number <= runners)
            record.putNumber(start, kWinOddsArea.fieldLength,
                             race.runners[static_cast<size_t>(number - 1)].forecastOddsTenths);
        else
            record.putRight(start, kWinOddsArea.fieldLength, none);
    }
    // The size of the field decides which pair area is used. Slots and pairs have to come from the
    // same area, because slot n takes its two horse numbers from pairs[n - 1].
    const PairArea area = pairAreaFor(runners);
    const OddsSlotArea& fields = slotArea(area);
    const std::span<const HorsePair> pairs = pairSlots(area);
    for (int slot = 1; slot <= fields.slotCount; ++slot) {
        const HorsePair& pair = pairs[static_cast<size_t>(slot - 1)];
        const int start = fields.slotStart(slot);
        // Equal numbers mark a slot that holds no pair. Testing only the second number relies on
        // it being the higher one: with 8 runners, 3-8 gets odds and 3-9 gets the dash.
        if (pair.first != pair.second && pair.second <= runners)
            record.putNumber(start, fields.fieldLength, forecastPairOddsTenths(race, pair.first, pair.second));
        else
            record.putRight(start, fields.fieldLength, none);
    }
    return record.bytes();
}

QString fileName(const char* stem, RecordFormat format)
{
    return QString::fromLatin1(stem) + u'.' + import::formatExtension(format);
}

// Two-digit year, so 2 June 2024 gives 240602; the century is lost.
QString yymmdd(const QDate& date)
{
    return date.toString(QStringLiteral("yyMMdd"));
}

} // namespace

// The records follow one another by venue and then by race, with nothing added between them here.
DemoFile raceCardFile(const DemoDay& day, RecordFormat format)
{
    DemoFile file{fileName("kol_den1", format), {}};
    for (const DemoVenue& venue : day.venues) {
        for (const DemoRace& race : venue.races)
            file.bytes += raceCardRecord(day, race, format);
    }
    return file;
}

// Keeps the venue and race order of raceCardFile, and within a race the order of its runners.
DemoFile runnerFile(const DemoDay& day, RecordFormat format)
{
    DemoFile file{fileName("kol_den2", format), {}};
    for (const DemoVenue& venue : day.venues) {
        for (const DemoRace& race : venue.races) {
            for (const DemoRunner& runner : race.runners)
                file.bytes += runnerRecord(day, venue, race, runner, format);
        }
    }
    return file;
}

// Writes one record for each entry of day.horses in list order, independent of the races. The
// record length is fixed, so the whole size can be reserved beforehand.
DemoFile horseFile(const DemoDay& day, RecordFormat format)
{
    DemoFile file{fileName("kol_uma", format), {}};
    file.bytes.reserve(static_cast<qsizetype>(day.horses.size()) * import::kHorseRecordLength);
    for (const DemoHorse& horse : day.horses)
        file.bytes += horseRecord(day, horse);
    return file;
}

// The format changes only the file name's extension; the bytes are the same for both.
DemoFile oddsFile(const DemoDay& day, RecordFormat format)
{
    DemoFile file{fileName("KOL_ODS", format), {}};
    for (const DemoVenue& venue : day.venues) {
        for (const DemoRace& race : venue.races)
            file.bytes += oddsRecord(day, race);
    }
    return file;
}

QString raceCardArchiveName(const QDate& date, RecordFormat format)
{
    // For 2 June 2024 this gives kd3_hb240602.LZH for KD3 and hb240602.LZH otherwise.
    return (format == RecordFormat::KD3 ? QStringLiteral("kd3_hb") : QStringLiteral("hb")) + yymmdd(date) +
           QStringLiteral(".LZH");
}

QString forecastOddsArchiveName(const QDate& date, RecordFormat format)
{
    // The stems differ by more than the prefix: kd3_jb for KD3, but a plain j otherwise.
    return (format == RecordFormat::KD3 ? QStringLiteral("kd3_jb") : QStringLiteral("j")) + yymmdd(date) +
           QStringLiteral(".LZH");
}

// Builds all four files in memory and groups them into two archives, the race card with three
// members and the forecast odds with one. Nothing is written to disk until writeDemoArchives.
QList<DemoArchive> demoArchives(const DemoDay& day, RecordFormat format)
{
    return {
        {raceCardArchiveName(day.date, format),
         {raceCardFile(day, format), runnerFile(day, format), horseFile(day, format)}},
        {forecastOddsArchiveName(day.date, format), {oddsFile(day, format)}},
    };
}

QStringList writeDemoArchives(const QList<DemoArchive>& archives, const QString& folder, const QDateTime& madeAt,
                              LzhMethod method)
{
    // mkpath also creates missing parent folders and succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create the folder " + folder.toStdString());
    QStringList written;
    for (const DemoArchive& archive : archives) {
        // A new writer for each archive, so that members of one do not end up in the next.
        LzhWriter writer;
        for (const DemoFile& member : archive.members)
            writer.addFile(member.name.toLatin1(), member.bytes, madeAt, method);
        // An empty text means success. On failure the exception ends the loop, and archives
        // finished earlier stay in the folder although their names are not returned.
        const QString error = writer.writeTo(QDir(folder).filePath(archive.name));
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
        written << archive.name;
    }
    // Bare archive names in writing order, without the folder.
    return written;
}

} // namespace tarbek::demo
