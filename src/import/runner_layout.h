#pragma once

#include "import/record_layout.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <span>

namespace tarbek::import {

// Record lengths of the runner file, one record per runner.
constexpr int kRunnerRecordLengthKd2 = 743;
constexpr int kRunnerRecordLengthKd3 = 1000;

constexpr int runnerRecordLength(RecordFormat format)
{
    return format == RecordFormat::KD2 ? kRunnerRecordLengthKd2 : kRunnerRecordLengthKd3;
}

// The runner record as plain columns of W_DEN2, both formats side by side.
// The KD3 record has the flag YOSO2 at byte 256, so every later field sits one
// byte further on.
std::span<const FieldSpec> runnerLayout();

// Columns of W_DEN2 whose value is not one field read as it stands.
enum class RunnerConversion {
    Rating,            // blank gives "400", anything else is kept as it stands
    ReversedGroupsOf5, // five 5-byte figures, last first
    ReversedGroupsOf2, // eight 2-byte marks, last first
    GroupsOf3,         // four 3-byte counts in order
};

struct RunnerSpecialField {
    const char* column;
    FieldPlace kd2; // the whole byte range; conversion Text where present
    FieldPlace kd3;
    RunnerConversion conversion;

    const FieldPlace& in(RecordFormat format) const { return format == RecordFormat::KD2 ? kd2 : kd3; }
};

std::span<const RunnerSpecialField> runnerSpecialFields();

// The three latest workouts of a runner: three groups of 117 bytes with the
// same fields. Group 1 columns have no suffix, groups 2 and 3 end in "2" and "3".
constexpr int kTrainingGroupCount = 3;
constexpr int kTrainingGroupLength = 117;

struct TrainingGroupField {
    const char* column; // name in group 1
    int offset;         // from the first byte of the group
    int length;
    Conversion conversion;
};

std::span<const TrainingGroupField> trainingGroupFields();

// First byte (1-based) of training group 1, 2 or 3.
int trainingGroupStart(RecordFormat format, int group);

// The column of a group field in group 1, 2 or 3: TKKFLG, TKKFLG2, TKKFLG3.
QString trainingColumn(const TrainingGroupField& field, int group);

// Where a group field sits in the record.
FieldPlace trainingFieldPlace(RecordFormat format, int group, const TrainingGroupField& field);

// Training columns after the three groups (W_SEI2調教).
std::span<const FieldSpec> trainingTailLayout();

// The rating rule: a field that is blank after trimming gives "400" (no rating
// yet); any other field is kept with its blanks, as the race card aligns it.
QString ratingValue(const QString& fieldText);

// groupCount fields of groupLength bytes from start, each decoded on its own
// and joined in the given order.
QString joinedGroups(QByteArrayView record, int start, int groupLength, int groupCount, bool lastFirst);

// The value of a special column in the given format.
QVariant specialFieldValue(QByteArrayView record, const RunnerSpecialField& field, RecordFormat format);

} // namespace tarbek::import
