/*
 * Builds the past-run grid of one horse from the W_SEI2 table. Read_W_SEI2 queries the runs newest
 * first, sizes the grid to them, lays down the header and the row background, and then has
 * writeRun fill one row for each run. writeRun turns stored codes and tenths into the 30 cells of
 * its row and leaves the two time columns to timeDifference and finishingTime. Columns and rows
 * count from 1, with the header in row 1. The background has to be painted before the runs are
 * written, because their own colours replace it.
 */
#include "display/past_runs.h"

#include "codes/code_tables.h"
#include "codes/race_classes.h"
#include "common/number_format.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "display/date_text.h"
#include "display/null_to_str.h"
#include "display/palette.h"

#include <iterator>

namespace tarbek::display {

namespace {

// Sizes the grid and both tables below, so widths, headers and the cell numbers in writeRun change
// together with it. A surplus table entry does not compile, but a lacking one silently becomes a
// zero width or a null text.
constexpr int kPastRunColumns = 30;

// Colour values hold red, green and blue from the high byte down: 0x0000FF is blue, 0xFF0000 red.
const Colour kHeaderBackground(0xFFFF80u);
const Colour kRunBackground(0xFFFFE8u);
const Colour kLateRace(0x0080C0u);
const Colour kTurf(0x008000u);
const Colour kDirt(0x808080u);
const Colour kHit(0x0000FFu);
const Colour kFastLastFurlongs(0xFF0000u);

// Widths of columns 1 to 30 in character units: the widest text of each
// column (a header breaks into two lines where it is wider). The date column
// also holds the note of a horse without runs.
const double kPastRunWidths[kPastRunColumns] = {
    10, 4,  2.5, 6.5, 2.5, 4, 4, 2.5, 6,   4.5, 2.5, 2.5, 5, 2.5, 4,
    16, 10, 10,  2.5, 8,   4, 4, 4,   2.5, 2.5, 2.5, 2.5, 4, 2.5, 12,
};
// The header row holds two lines, the run rows one.
constexpr double kHeaderHeight = 19.6;
constexpr double kRunHeight = 11.0;

// Header texts of columns 1 to 30. The class column's own word stays, with
// the Japanese one above it on the header's first line.
const char* const kPastRunHeaders[kPastRunColumns] = {
    "日付",      "場所",     "R",        "クラス Class", "芝ダ", "距離",   "馬場",     "Ｐ",       "時計", "着差",
    "頭数",      "人気",     "ｵｯｽﾞ",     "着順",         "斤量", "特別名", "条件年齢", "条件付加", "馬番", "騎手",
    "調教 矢印", "前半３Ｆ", "後半３Ｆ", "通１",         "過２", "順３",   "位４",     "指数",     "馬番", "枠連",
};

// What the headers of single letters stand for, in their tooltips.
struct HeaderTip {
    // Counted from 1, as grid.cell takes it.
    int column;
    const char* tip;
};
const HeaderTip kHeaderTips[] = {{3, "レース番号"}, {8, "ペース"}};

// The date stays in view while the grid scrolls sideways to a run's later
// columns.
constexpr int kPastRunFrozenColumns = 1;

QString code(const char* kind, const QString& value)
{
    return codes::GetCodeName(QString::fromLatin1(kind), value);
}

bool isBlank(const QVariant& value)
{
    // Text of nothing but spaces counts as blank, just like Null.
    return value.isNull() || value.toString().trimmed().isEmpty();
}

// Popularity and finishing place share the colours of the first three.
void colourByPlace(Cell& cell, int place)
{
    switch (place) {
    case 1:
        cell.background = Colour(0x0000FFu);
        cell.foreground = kWhite;
        break;
    case 2:
        cell.background = Colour(0xFF0000u);
        cell.foreground = kWhite;
        break;
    case 3:
        cell.background = Colour(0xFF00FFu);
        cell.foreground = kWhite;
        break;
    // Any other place, 0 included, keeps the row's background and only gets black text.
    default:
        cell.foreground = kBlack;
        break;
    }
}

// Fills one row from the run the snapshot currently stands on; the caller moves the snapshot on.
// Cells that get no colour here keep those of the painted block.
void writeRun(GridData& grid, int row, const db::Snapshot& runs)
{
    auto value = [&runs](const char* column) { return runs.value(QString::fromLatin1(column)); };
    auto text = [&value](const char* column) { return value(column).toString(); };
    // The explicit Cell& matters: without it the lambda would return a copy, and whatever is
    // written to the copy would be lost.
    auto cell = [&grid, row](int column) -> Cell& { return grid.cell(column, row); };
    const int place = static_cast<int>(common::readNumber(value("CYAKJUN")));

    // Month and day are padded to two digits before joining, so 2000, 4 and 9 become 20000409.
    cell(1).text = slashedDate(text("ne") + common::formatValue(value("ga"), QStringLiteral("00")) +
                               common::formatValue(value("hi"), QStringLiteral("00")));
    cell(2).text = code("BASYO", common::formatValue(value("basyocd"), QStringLiteral("00")));

    cell(3).text = text("RACE");
    if (common::readNumber(value("RACE")) >= 8) {
        cell(3).background = kLateRace;
        cell(3).foreground = kWhite;
    }

    cell(4).text = text("JKIGO");
    // The class figure of the column (16) is named as the report names it.
    if (const QString classCode = text("JYOKEN1").trimmed(); !classCode.isEmpty())
        cell(4).toolTip = codes::raceClassName(classCode);

    const QString surface = common::formatValue(value("SHIBADA"), QStringLiteral("0"));
    cell(5).text = code("SIBADA", surface);
    // Only the codes 1 (turf) and 0 (dirt) are coloured, and only in a row that has a year.
    if (!isBlank(value("ne")) && (surface == u"1" || surface == u"0")) {
        cell(5).background = surface == u"1" ? kTurf : kDirt;
        cell(5).foreground = kWhite;
    }

    cell(6).text = common::formatValue(value("kyori"), QStringLiteral("0000"));
    cell(7).text = code("BABA", common::formatValue(value("baba"), QStringLiteral("0")));
    cell(8).text = code("PACE", NullToStr(value("pace")));
    cell(9).text = finishingTime(text("KTIME"));

    const TimeDifference difference = timeDifference(place, common::readNumber(value("timesa")));
    cell(10).text = difference.text;
    cell(10).background = difference.background;
    cell(10).foreground = kWhite;

    cell(11).text = common::formatValue(value("TOSU"), QStringLiteral("0"));
    cell(12).text = common::formatValue(value("ninki"), QStringLiteral("0"));
    colourByPlace(cell(12), static_cast<int>(common::readNumber(value("ninki"))));
    // Odds are stored in tenths: 54 is shown as 5.4.
    cell(13).text = common::formatNumber(common::readNumber(value("odds")) / 10, QStringLiteral("##0.0"));
    cell(14).text = common::formatValue(value("CYAKJUN"), QStringLiteral("0"));
    colourByPlace(cell(14), place);
    // A blank weight leaves the cell empty instead of showing a zero; 550 is shown as 55.0.
    if (!isBlank(value("kinryo")))
        cell(15).text = common::formatNumber(common::readNumber(value("kinryo")) / 10, QStringLiteral("#0.0"));
    cell(16).text = text("TOKU7");
    cell(17).text = code("JYOKEN1", NullToStr(value("JYONS")));
    // Going through an integer gives the lookup a plain whole number, without leading zeros or
    // decimals.
    cell(18).text = code("JFUKA1", QString::number(static_cast<qlonglong>(common::readNumber(value("JYOHUK1")))));
    cell(19).text = text("umaban");
    cell(20).text = text("BKISYU");
    cell(21).text = code("CHOKYOU", NullToStr(value("TKYAJIR")));
    cell(22).text = common::formatNumber(common::readNumber(value("UZENH3")) / 10, QStringLiteral("#0.0"));

    const double lastFurlongs = common::readNumber(value("UKOUH3"));
    cell(23).text = common::formatNumber(lastFurlongs / 10, QStringLiteral("#0.0"));
    // The limits are in tenths and both exclusive: 349 (34.9 seconds) is red, 350 is black. The
    // lower limit keeps a figure of 0 from passing as a fast one.
    cell(23).foreground = lastFurlongs > 300 && lastFurlongs < 350 ? kFastLastFurlongs : kBlack;

    cell(24).text = code("TJ1", text("TUKA1"));
    cell(25).text = code("TJ1", text("tuka2"));
    cell(26).text = code("TJ1", text("TUKA3"));
    cell(27).text = code("TJ1", text("tuka4"));
    cell(28).text = QString::number(static_cast<qlonglong>(common::readNumber(value("SPsisu"))));

    // The horse number is repeated in column 29 so that it stands beside the bracket figure; both
    // turn blue when the horse came first or second.
    const Colour hitColour = place == 1 || place == 2 ? kHit : kBlack;
    cell(29).text = text("umaban");
    cell(29).foreground = hitColour;
    cell(30).text = text("RACECD");
    cell(30).foreground = hitColour;
}

} // namespace

TimeDifference timeDifference(int finishingPlace, double timesaTenths)
{
    // Dividing by -10 gives the winner's margin its minus sign: 6 becomes -0.6 in the clear-win
    // colour, while exactly 5 becomes -0.5 and still has the other one.
    if (finishingPlace == 1) {
        return {common::formatNumber(timesaTenths / -10, QStringLiteral("##0.0")),
                timesaTenths > 5 ? Colour(0x0000FFu) : Colour(0x0080C0u)};
    }
    // Every place but 1 comes here, 0 included. A difference of 9 shows 0.9 in the close-finish
    // colour, 10 shows 1.0 in dark grey.
    return {common::formatNumber(timesaTenths / 10, QStringLiteral("##0.0")),
            timesaTenths < 10 ? Colour(0x0080C0u) : Colour(0x404040u)};
}

QString finishingTime(const QString& ktime)
{
    if (ktime.trimmed().isEmpty())
        return {};
    // The number only decides whether there is a minute to show; the digits themselves are cut
    // from the text by position. The stored text therefore needs its leading zero: 0589 is not
    // above 1000, so its first character is skipped.
    if (common::readNumber(ktime) > 1000)
        return ktime.mid(0, 1) + u'.' + ktime.mid(1, 2) + u'.' + ktime.mid(3, 1);
    return ktime.mid(1, 2) + u'.' + ktime.mid(3, 1);
}

GridData Read_W_SEI2(db::Database& database, const QString& umacd)
{
    db::Snapshot runs = database.query(
        QStringLiteral("SELECT * FROM W_SEI2 WHERE UMACD = ? ORDER BY ne DESC, ga DESC, hi DESC"), {umacd});

    // A horse without runs gets one row that says so instead of an empty grid.
    const bool noRuns = runs.atEnd();
    // One header row plus the runs, or plus the single row that holds the note.
    GridData grid(kPastRunColumns, 1 + (noRuns ? 1 : static_cast<int>(runs.rowCount())));
    grid.columnWidths = QList<double>(std::begin(kPastRunWidths), std::end(kPastRunWidths));
    grid.frozenColumns = kPastRunFrozenColumns;
    // Fill also sets the length of the list, so it must run before the header's height is put in.
    // The list counts from 0, unlike the grid's rows.
    grid.rowHeights.fill(kRunHeight, grid.rowCount());
    grid.rowHeights[0] = kHeaderHeight;
    for (int column = 1; column <= kPastRunColumns; ++column) {
        Cell& header = grid.cell(column, 1);
        header.text = QString::fromUtf8(kPastRunHeaders[column - 1]);
        header.background = kHeaderBackground;
        header.foreground = kBlack;
    }
    for (const HeaderTip& tip : kHeaderTips)
        grid.cell(tip.column, 1).toolTip = QString::fromUtf8(tip.tip);
    // Covers row 2 to the last row, the note's row included, and must stay ahead of writeRun, or
    // it would wipe out the colours of places, surfaces and times.
    grid.paintBlock(1, kPastRunColumns, 2, grid.rowCount(), kRunBackground, kBlack, true);
    if (noRuns)
        grid.cell(1, 2).text = kNoRunsNote;

    // Snapshot and grid row advance together, the first run going to row 2. Without runs the
    // snapshot is already at its end, so the note stays untouched.
    for (int row = 2; !runs.atEnd(); runs.moveNext(), ++row)
        writeRun(grid, row, runs);
    return grid;
}

QString pastRunsCaption(const QString& horseName)
{
    return QStringLiteral("過去走　") + horseName;
}

} // namespace tarbek::display
