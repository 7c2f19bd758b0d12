/*
 * Builds the training grid of one horse in one race from a single database row. The sizes and the
 * header are set first, so an early return still hands back a grid that can be shown. With a
 * usable row, the three workouts are written by one helper that picks their columns by suffix, and
 * three summary rows follow, each pairing a count on the left with a note on the right. Grid cells
 * are addressed by column, then row, both from 1.
 */
#include "display/training_records.h"

#include "codes/code_tables.h"
#include "common/number_format.h"
#include "common/trim.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "display/date_text.h"
#include "display/null_to_str.h"

#include <iterator>

namespace tarbek::display {

namespace {

// Sizes the grid, the widths and the headers alike, so a new column needs an entry in both arrays
// and a place in writeWorkout.
constexpr int kTrainingColumns = 17;
// One header row, three workouts and three summary rows.
constexpr int kTrainingRows = 7;

// Widths of columns 1 to 17 in character units; the last one holds the
// comments of rows 5 to 7, the third a month and day with its slash.
const double kTrainingWidths[kTrainingColumns] = {4, 8, 5, 6, 6, 4, 5, 5, 5, 5, 5, 5, 5, 4, 6, 4, 50};
constexpr double kTrainingRowHeight = 11.0;

// Entry 0 heads column 1. The times from ８Ｆ to １Ｆ must keep the order of the list in writeWorkout,
// which fills their columns by position.
const char* const kTrainingHeaders[kTrainingColumns] = {
    "前回", "騎乗者", "月日", "場所", "コース", "馬場", "８Ｆ", "７Ｆ",     "６Ｆ",
    "５Ｆ", "４Ｆ",   "３Ｆ", "１Ｆ", "位置",   "脚色", "矢印", "調教例外",
};

// Workout n (1 to 3) into row n + 1. The columns of workout 1 have no suffix,
// those of workouts 2 and 3 end in the digit.
void writeWorkout(GridData& grid, const db::Snapshot& training, int workout)
{
    // The place, for example, is read from TKBASYO, TKBASYO2 and TKBASYO3 for workouts 1 to 3.
    const QString suffix = workout == 1 ? QString() : QString::number(workout);
    auto value = [&](const char* column) { return training.value(QString::fromUtf8(column) + suffix); };
    auto text = [&](const char* column) { return value(column).toString(); };
    const int row = workout + 1;

    // Only the exact text "0" sets the mark; a null reads as empty text and sets none.
    if (text("TKKFLG") == u"0")
        grid.cell(1, row).text = QStringLiteral("前");
    grid.cell(2, row).text = text("TKKSKYCD");
    // Only the last four characters, month and day, are passed on; a shorter text goes through
    // whole.
    grid.cell(3, row).text = slashedMonthDay(text("TKNEGAHI").right(4));
    grid.cell(4, row).text = text("TKBASYO");
    grid.cell(5, row).text = text("TKCOURSE");
    grid.cell(6, row).text = text("TKBABA");
    const char* const times[] = {"TK8F", "TK7F", "TK6F", "TK5F", "TK4F", "TK3F", "TK1F"};
    // The seven times fill columns 7 to 13, which is why the fixed columns resume at 14.
    int column = 7;
    for (const char* time : times)
        grid.cell(column++, row).text = text(time);
    grid.cell(14, row).text = text("TKNANBU");
    grid.cell(15, row).text = text("TKASIRO");
    // The row holds a code here; the cell shows the name that the CHOKYOU table gives for it.
    grid.cell(16, row).text = codes::GetCodeName(QStringLiteral("CHOKYOU"), text("TKYAJIR"));
    const QVariant extra = value("TKZF");
    grid.cell(17, row).text = extra.isNull() ? NullToStr(extra) : common::trimHalfWidth(extra.toString());
}

QString workoutCount(const QVariant& count)
{
    // The cast cuts off any fraction, so the cell shows a whole number.
    return QString::number(static_cast<qlonglong>(common::readNumber(NullToStr(count))));
}

} // namespace

GridData Sp_Set_1(db::Database& database, const QString& raceCode, const QString& umacd)
{
    GridData grid(kTrainingColumns, kTrainingRows);
    grid.columnWidths = QList<double>(std::begin(kTrainingWidths), std::end(kTrainingWidths));
    grid.rowHeights.fill(kTrainingRowHeight, kTrainingRows);
    for (int column = 1; column <= kTrainingColumns; ++column)
        grid.cell(column, 1).text = QString::fromUtf8(kTrainingHeaders[column - 1]);

    const db::Snapshot training = database.query(
        QStringLiteral("SELECT * FROM \"W_SEI2調教\" WHERE RACECD = ? AND UMACD = ?"), {raceCode, umacd});
    if (training.atEnd())
        return grid;
    // The first workout's place decides for the whole row: when it is null or only blanks, later
    // workouts, counts and notes are not shown either, even if they are filled.
    const QVariant firstPlace = training.value(QStringLiteral("TKBASYO"));
    if (firstPlace.isNull() || firstPlace.toString().trimmed().isEmpty())
        return grid;

    for (int workout = 1; workout <= 3; ++workout)
        writeWorkout(grid, training, workout);

    // Summary rows use only columns 2, 3, 16 and 17, so each label stands directly left of its
    // value.
    auto setSummary = [&grid](int row, const QString& countLabel, const QString& count, const QString& noteLabel,
                              const QString& note) {
        grid.cell(2, row).text = countLabel;
        grid.cell(3, row).text = count;
        grid.cell(16, row).text = noteLabel;
        grid.cell(17, row).text = note;
    };
    // A null TKA becomes empty text through toString, while the notes of the next two rows go
    // through NullToStr.
    setSummary(5, QStringLiteral("コース"), workoutCount(training.value(QStringLiteral("調教本数コース"))),
               QStringLiteral("併せ"), common::trimHalfWidth(training.value(QStringLiteral("TKA")).toString()));
    setSummary(6, QStringLiteral("坂路"), workoutCount(training.value(QStringLiteral("調教本数坂路"))),
               QStringLiteral("短評"), NullToStr(training.value(QStringLiteral("調教短評"))));
    setSummary(7, QStringLiteral("プール"), workoutCount(training.value(QStringLiteral("調教本数プール"))),
               QStringLiteral("休養"), NullToStr(training.value(QStringLiteral("休養理由"))));
    return grid;
}

// The blank between the two parts is a full-width one and stays at the end when the name is empty.
QString trainingCaption(const QString& horseName)
{
    return QStringLiteral("調教　") + horseName;
}

} // namespace tarbek::display
