/*
 * Tells where the columns of a runner record lie in the KD2 and KD3 formats, and works out the
 * values that need more than a plain read. Plain columns are tables that a caller walks, taking
 * the place for its format; a column the format lacks is marked none. The workout groups are
 * described once, by offset, and trainingGroupStart() and trainingFieldPlace() turn an offset into
 * a place in the record. Starts in the tables count from 1, offsets inside a group from 0.
 */
#include "import/runner_layout.h"

namespace tarbek::import {

namespace {

using place::none;
using place::number;
using place::text;
using place::trimmed;

// umaban is a number column that the index computation and the result panel
// compare with bare numbers, so it is stored as a number.
// clang-format off
constexpr FieldSpec kRunnerLayout[] = {
    // column          KD2                  KD3
    {"RACECD",         text(1, 12),         text(1, 12)},
    {"WAKBAN",         text(23, 1),         text(23, 1)},
    {"umaban",         number(24, 2),       number(24, 2)},
    {"UMACD",          text(26, 7),         text(26, 7)},
    {"KBAMEI",         text(33, 30),        trimmed(33, 30)},
    {"UMAKICD",        text(63, 2),         text(63, 2)},
    {"SEIBET",         text(65, 1),         text(65, 1)},
    {"NENREI",         text(66, 2),         text(66, 2)},
    {"banusi",         text(68, 40),        none},
    {"BBANUSI",        text(108, 20),       trimmed(108, 20)},
    {"BLINK",          text(148, 1),        text(148, 1)},
    {"kinryo",         text(149, 3),        text(149, 3)},
    {"BKISYCD",        text(152, 5),        text(152, 5)},
    {"kisyu",          text(157, 32),       trimmed(157, 32)},
    {"BKISYU",         text(189, 8),        text(189, 8)},
    {"touzai",         text(197, 1),        text(197, 1)},
    {"KISYOZOK",       text(198, 2),        text(198, 2)},
    {"BKKYUSCD",       text(200, 5),        text(200, 5)},
    {"MINARAI",        text(205, 1),        text(205, 1)},
    {"KAWARIF",        text(206, 1),        text(206, 1)},
    {"BKYUSCD",        text(207, 5),        text(207, 5)},
    {"kyusya",         text(212, 32),       trimmed(212, 32)},
    {"BKYUSYA",        text(244, 8),        text(244, 8)},
    {"KYSYOZOK",       text(252, 2),        text(252, 2)},
    {"RTMKMM",         text(254, 1),        text(254, 1)},
    {"BYOSO",          text(255, 1),        text(255, 1)},
    {"YOSO2",          none,                text(256, 1)},
    // The training marks of the three workouts, copied for the race card.
    {"TKYAJIR1",       text(332, 1),        text(333, 1)},
    {"TKYAJIR2",       text(449, 1),        text(450, 1)},
    {"TKYAJIR3",       text(566, 1),        text(567, 1)},
    {"MKDATE",         text(694, 8),        text(728, 8)},
    {"休養理由",       none,                trimmed(784, 60)},
};
// clang-format on

// clang-format off
constexpr RunnerSpecialField kRunnerSpecialFields[] = {
    // column          KD2                  KD3
    {"RATING",         text(706, 3),        text(740, 3),     RunnerConversion::Rating},
    {"スピード指数",   none,                text(743, 25),    RunnerConversion::ReversedGroupsOf5},
    {"過去の出走状況", none,                text(768, 16),    RunnerConversion::ReversedGroupsOf2},
    {"場所別成績",     none,                text(844, 12),    RunnerConversion::GroupsOf3},
};
// clang-format on

// clang-format off
constexpr TrainingGroupField kTrainingGroupFields[] = {
    // column          offset  length  conversion
    {"TKKFLG",         0,      1,      Conversion::Text},
    {"TKKSKYCD",       1,      8,      Conversion::Trimmed},
    {"TKNEGAHI",       9,      8,      Conversion::Text},
    {"TKBASYO",        17,     6,      Conversion::Trimmed},
    {"TKCOURSE",       23,     2,      Conversion::Text},
    {"TKBABA",         25,     2,      Conversion::Text},
    {"TK8F",           27,     6,      Conversion::Text},
    {"TK7F",           33,     6,      Conversion::Text},
    {"TK6F",           39,     6,      Conversion::Text},
    {"TK5F",           45,     6,      Conversion::Text},
    {"TK4F",           51,     6,      Conversion::Text},
    {"TK3F",           57,     6,      Conversion::Text},
    {"TK1F",           63,     6,      Conversion::Text},
    {"TKNANBU",        69,     1,      Conversion::Text},
    {"TKASIRO",        70,     6,      Conversion::Text},
    {"TKYAJIR",        76,     1,      Conversion::Text},
    {"TKZF",           77,     40,     Conversion::Trimmed},
};
// clang-format on

constexpr int kTrainingGroupStartKd2 = 256;
// The TKYAJIR rows of kRunnerLayout hold positions that follow from these starts, written out as
// numbers: 257 + 76 is 333, and 117 more for each further group gives 450 and 567. A change to a
// start, to the group length or to the offset of TKYAJIR has to be made there as well.
constexpr int kTrainingGroupStartKd3 = 257;

// clang-format off
constexpr FieldSpec kTrainingTailLayout[] = {
    // column          KD2                  KD3
    {"TKAF",           text(607, 1),        text(608, 1)},
    {"TKA",            trimmed(608, 86),    trimmed(609, 86)},
    {"調教短評",       none,                trimmed(695, 24)},
    {"調教本数コース", none,                text(719, 3)},
    {"調教本数坂路",   none,                text(722, 3)},
    {"調教本数プール", none,                text(725, 3)},
    {"休養理由",       none,                trimmed(784, 60)},
};
// clang-format on

} // namespace

// The span refers to a constant array that lives as long as the program, so a caller may keep it;
// the same goes for the other three tables returned below. The order of the entries counts,
// because inserts are bound by position.
std::span<const FieldSpec> runnerLayout()
{
    return kRunnerLayout;
}

std::span<const RunnerSpecialField> runnerSpecialFields()
{
    return kRunnerSpecialFields;
}

std::span<const TrainingGroupField> trainingGroupFields()
{
    return kTrainingGroupFields;
}

// Groups count from 1, hence the group - 1. In KD2 the starts are 256, 373 and 490, and the third
// group ends at byte 606, right before TKAF at 607.
int trainingGroupStart(RecordFormat format, int group)
{
    const int first = format == RecordFormat::KD2 ? kTrainingGroupStartKd2 : kTrainingGroupStartKd3;
    return first + (group - 1) * kTrainingGroupLength;
}

QString trainingColumn(const TrainingGroupField& field, int group)
{
    const QString column = QString::fromUtf8(field.column);
    return group == 1 ? column : column + QString::number(group);
}

FieldPlace trainingFieldPlace(RecordFormat format, int group, const TrainingGroupField& field)
{
    // A start counted from 1 plus an offset counted from 0 gives a place counted from 1. TKZF in
    // group 2 of KD3 starts at 374 + 77 = 451, and its 40 bytes end at 490, one before group 3.
    return {trainingGroupStart(format, group) + field.offset, field.length, field.conversion};
}

std::span<const FieldSpec> trainingTailLayout()
{
    return kTrainingTailLayout;
}

QString ratingValue(const QString& fieldText)
{
    // Only the test uses the trimmed text. A blank field becomes "400", while a field such as "
    // 85" is returned with its leading blank.
    if (trimHalfWidth(fieldText).isEmpty())
        return QStringLiteral("400");
    return fieldText;
}

QString joinedGroups(QByteArrayView record, int start, int groupLength, int groupCount, bool lastFirst)
{
    QString joined;
    for (int i = 0; i < groupCount; ++i) {
        // Only the order of reading is reversed, not the bytes within a group. With start 743 and
        // five groups of 5, the first group read is number 4, at 763, and the last is number 0, at
        // 743.
        const int group = lastFirst ? groupCount - 1 - i : i;
        joined += fieldText(record, start + group * groupLength, groupLength);
    }
    return joined;
}

QVariant specialFieldValue(QByteArrayView record, const RunnerSpecialField& field, RecordFormat format)
{
    const FieldPlace& place = field.in(format);
    // Has to come before the switch: field.conversion is the same for both formats, so only the
    // place tells that the column is absent. The result is then an invalid QVariant.
    if (place.conversion == Conversion::Absent)
        return {};
    switch (field.conversion) {
    case RunnerConversion::Rating:
        return ratingValue(fieldText(record, place.start, place.length));
    case RunnerConversion::ReversedGroupsOf5:
        // The number of groups follows from the length of the place, here 25 / 5 = 5. The length
        // must be a multiple of the group size, since the division would drop leftover bytes.
        return joinedGroups(record, place.start, 5, place.length / 5, true);
    case RunnerConversion::ReversedGroupsOf2:
        return joinedGroups(record, place.start, 2, place.length / 2, true);
    case RunnerConversion::GroupsOf3:
        return joinedGroups(record, place.start, 3, place.length / 3, false);
    }
    return {};
}

} // namespace tarbek::import
