#include "display/race_card.h"

#include "codes/code_tables.h"
#include "common/number_format.h"
#include "common/trim.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "display/card_colours.h"
#include "display/card_forecast.h"
#include "display/card_legend.h"
#include "display/card_marks.h"
#include "display/card_stakes.h"
#include "display/null_to_str.h"
#include "display/palette.h"
#include "display/race_development.h"

#include <QPair>

#include <algorithm>
#include <iterator>

namespace tarbek::display {

namespace {

constexpr Colour kDetailButtonFace{0x000080};

// Describes a header cell together with the cells below it: the colour is the background of the
// header alone, while the alignment is for the runner rows, as header texts are centred.
struct HeaderColumn {
    const char16_t* text;
    quint32 colour;
    double width;
    Qt::Alignment alignment; // of the runner cells
};

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

// Columns 1–31 as the user sees them. Three widths are wider than the window
// design's, so that real texts are shown whole: the horse name (15.25 → 16.75
// units) holds a name of nine full-width characters, the longest the registry
// allows, the speed figures (3.70 → 4.65) hold a figure of 100.0 or more, and
// the base index (4.50 → 4.75, as wide as the total) holds a figure such as
// -18.2, which a runner among the three favourites but rated ninth or lower
// gets.
const HeaderColumn kVisibleColumns[] = {
    {u"詳細", 0x004080, 2.87, kCentre},
    {u"馬番", 0x004080, 2.75, kCentre},
    {u"馬名", 0x004080, 16.75, kLeft},
    {u"斤量", 0x004080, 4.37, kRight},
    {u"騎手", 0x004080, 6.37, kLeft},
    {u"厩舎", 0x004080, 6.37, kLeft},
    {u"歳", 0x004080, 2.87, kCentre},
    {u"間隔", 0x0063C6, 3.00, kRight},
    {u"調教", 0x0063C6, 3.00, kCentre},
    {u"脚質", 0x0063C6, 3.00, kCentre},
    {u"ＷＰ 指数", 0xCC0066, 4.75, kRight},
    {u"馬\u3000加算", 0x0000A0, 4.50, kRight},
    {u"騎手加算", 0x0000A0, 4.50, kRight},
    {u"厩舎加算", 0x0000A0, 4.50, kRight},
    {u"血統加算", 0x0000A0, 4.50, kRight},
    {u"総合計", 0x8000FF, 4.75, kRight},
    {u"予想単勝", 0x0000FF, 5.08, kRight},
    {u"リアル単勝", 0x0000FF, 5.50, kRight},
    {u"ス\u3000\u3000\u3000１", 0xFF00FF, 4.65, kRight},
    {u"ピ\u3000\u3000\u3000２", 0xFF00FF, 4.65, kRight},
    {u"ー\u3000\u3000\u3000３", 0xFF00FF, 4.65, kRight},
    {u"ド\u3000\u3000\u3000４", 0xFF00FF, 4.65, kRight},
    {u"指数\u3000\u3000５", 0xFF00FF, 4.65, kRight},
    {u"人気", 0x004080, 2.37, kRight},
    {u"RT順", 0x004080, 2.37, kRight},
    {u"本紙", 0x004080, 2.37, kCentre},
    {u"ＴＭ", 0x004080, 2.37, kCentre},
    {u"場１", 0xFF8000, 2.20, kRight},
    {u"所２", 0xFF8000, 2.20, kRight},
    {u"実３", 0xFF8000, 2.20, kRight},
    {u"積外", 0xFF8000, 2.20, kRight},
};
// An entry's position in the table is its column number. drawRunner addresses several columns by
// plain numbers, such as 4, 8 or 16, so inserting or moving an entry means changing those too.
constexpr int kVisibleColumnCount = int(std::size(kVisibleColumns));

// 詳細, 馬番, 馬名, the user's 印 and the forecast stay in view while the
// card scrolls sideways, so that the figures further right stay matched to
// their horse, and the forecast is read beside the name at any scroll.
constexpr int kFrozenColumns = card_column::Name + 5;

// The 印 column holds a mark and the sign of a note, two full-width
// characters.
constexpr double kUserMarkWidth = 4.2;
constexpr quint32 kUserMarkHeaderColour = 0x004080;

// The forecast's columns, shown after the 印 in this order. Each holds a
// percentage such as "23.4" or "112", the stake yen such as "10,000"; the
// captions of three characters wrap in the header's two lines.
const HeaderColumn kForecastColumns[] = {
    {u"勝率", 0x006060, 4.2, kRight},
    {u"複勝率", 0x006060, 4.2, kRight},
    {u"期待値", 0x006060, 4.2, kRight},
    {u"賭け金", 0x006060, 6.0, kRight},
};
constexpr int kForecastColumnNumbers[] = {card_column::WinProbability, card_column::PlaceProbability,
                                          card_column::ExpectedValue, card_column::WinStake};

constexpr double kHeaderRowHeight = 19.6;
constexpr double kRunnerRowHeight = 11.0;

// The user's ranks of the horses, jockeys and trainers of one race, by kind
// and code.
using RankMap = QHash<QPair<int, QString>, int>;

// Reads the ranks of a whole race with one statement instead of three per
// runner. The first row of an entity wins, as a single lookup reads it.
RankMap ranksOfRace(db::Database& database, const QString& raceCode)
{
    // The kinds are 1 for horses, 2 for jockeys and 3 for trainers, each limited to the codes that
    // run in this race. The race code is bound once for each of the three subqueries.
    const db::Snapshot rows =
        database.query(QStringLiteral("SELECT 区分, CODE, ランク FROM MY_data"
                                      " WHERE (区分=1 AND CODE IN (SELECT UMACD FROM W_DEN2 WHERE RACECD=?))"
                                      " OR (区分=2 AND CODE IN (SELECT BKISYCD FROM W_DEN2 WHERE RACECD=?))"
                                      " OR (区分=3 AND CODE IN (SELECT BKYUSCD FROM W_DEN2 WHERE RACECD=?))"
                                      " ORDER BY rowid"),
                       {raceCode, raceCode, raceCode});
    RankMap ranks;
    for (qsizetype i = 0; i < rows.rowCount(); ++i) {
        // The code goes into the key as stored, and drawRunner looks it up untrimmed as well.
        // Trimming on one side only would lose the ranks of codes with blanks.
        const QPair<int, QString> key(rows.value(i, QStringLiteral("区分")).toInt(),
                                      rows.value(i, QStringLiteral("CODE")).toString());
        // Without this check a later row would replace the first one, because insert overwrites an
        // existing key.
        if (!ranks.contains(key))
            ranks.insert(key, rows.value(i, QStringLiteral("ランク")).toInt());
    }
    return ranks;
}

// One row of Q_出馬表, read by column name.
class RunnerRow {
public:
    RunnerRow(const db::Snapshot& rows, qsizetype row) : m_rows(rows), m_row(row) {}
    QVariant operator[](const QString& column) const { return m_rows.value(m_row, column); }
    QString text(const QString& column) const { return m_rows.value(m_row, column).toString(); }

private:
    // Held by reference, so the snapshot must outlive the row object.
    const db::Snapshot& m_rows;
    qsizetype m_row;
};

// A number shown as VB writes a single: up to seven significant digits, no
// trailing zeros. A Null or blank value shows nothing.
QString plainNumber(const QVariant& value)
{
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return {};
    return QString::number(float(common::readNumber(value)), 'g', 7);
}

// The training mark: the latest of the three workouts that has one.
QString trainingMark(const RunnerRow& runner)
{
    // Runs from the third workout back to the first and stops at the first mark that is not blank.
    // If all three are blank the text stays empty.
    for (const QString& column : {QStringLiteral("TKYAJIR3"), QStringLiteral("TKYAJIR2"), QStringLiteral("TKYAJIR1")}) {
        const QString mark = runner.text(column).trimmed();
        if (!mark.isEmpty())
            return codes::GetCodeName(QStringLiteral("CHOKYOU"), mark);
    }
    return {};
}

void setColours(Cell& cell, const CellColours& colours)
{
    cell.background = colours.background;
    cell.foreground = colours.foreground;
}

// Colours a cell by the user's rank of the horse, jockey or trainer. The cell's text must be set
// beforehand, since a cell without text gets no tooltip.
void colourByRank(Cell& cell, const RankMap& ranks, int kind, const QString& code)
{
    // An entity the user has not ranked counts as rank 0. Where rankColour gives no colour, the
    // background painted by emptyRaceCard stays.
    const int rank = ranks.value(qMakePair(kind, code), 0);
    if (const auto colour = rankColour(rank))
        cell.background = *colour;
    if (!cell.text.isEmpty())
        cell.toolTip = rankColourTip(rank);
}

void drawRunner(GridData& card, int row, const RunnerRow& runner, const QHash<int, float>& liveOdds,
                const RankMap& ranks)
{
    namespace col = card_column;
    card.cell(col::Detail, row).buttonEnabled = true;
    card.cell(col::Training, row).buttonEnabled = true;

    Cell& umaban = card.cell(col::Umaban, row);
    umaban.text = common::formatValue(runner[QStringLiteral("umaban")], QStringLiteral("#0"));
    setColours(umaban, bracketColours(runner.text(QStringLiteral("WAKBAN"))));
    umaban.toolTip = bracketColourTip(runner.text(QStringLiteral("WAKBAN")));

    Cell& name = card.cell(col::Name, row);
    name.text = common::trimHalfWidth(runner.text(QStringLiteral("KBAMEI")));
    colourByRank(name, ranks, 1, runner.text(QStringLiteral("UMACD")));

    const QVariant kinryo = runner[QStringLiteral("kinryo")];
    if (!kinryo.isNull() && !kinryo.toString().trimmed().isEmpty())
        card.cell(4, row).text = common::formatNumber(common::readNumber(kinryo) / 10, QStringLiteral("#0.0"));

    Cell& jockey = card.cell(col::Jockey, row);
    jockey.text = common::trimHalfWidth(runner.text(QStringLiteral("BKISYU")));
    colourByRank(jockey, ranks, 2, runner.text(QStringLiteral("BKISYCD")));

    Cell& trainer = card.cell(col::Trainer, row);
    trainer.text = common::trimHalfWidth(runner.text(QStringLiteral("BKYUSYA")));
    colourByRank(trainer, ranks, 3, runner.text(QStringLiteral("BKYUSCD")));

    Cell& age = card.cell(7, row);
    age.text = common::trimHalfWidth(runner.text(QStringLiteral("NENREI")));
    if (const auto colours = sexColours(runner.text(QStringLiteral("SEIBET"))))
        setColours(age, *colours);
    age.toolTip = sexColourTip(runner.text(QStringLiteral("SEIBET")));

    card.cell(8, row).text = common::formatValue(runner[QStringLiteral("ROTE")], QStringLiteral("#"));
    Cell& training = card.cell(col::Training, row);
    training.text = trainingMark(runner);
    training.toolTip = trainingMarkTip(training.text);

    Cell& style = card.cell(10, row);
    style.text = NullToStr(runner[QStringLiteral("kyakusitsu")]);
    style.background = runningStyleColour(runner.text(QStringLiteral("kyakusitsu")));
    style.toolTip = runningStyleColourTip(runner.text(QStringLiteral("kyakusitsu")));

    card.cell(11, row).text = common::formatValue(runner[QStringLiteral("基準指数")], QStringLiteral("0.0"));
    for (int addition = 1; addition <= 4; ++addition)
        card.cell(11 + addition, row).text =
            common::formatValue(runner[QStringLiteral("加算%1").arg(addition)], QStringLiteral("#"));
    card.cell(16, row).text = plainNumber(runner[QStringLiteral("総合率")]);

    const QVariant forecastOdds = runner[QStringLiteral("odds")];
    Cell& forecast = card.cell(col::ForecastOdds, row);
    // The odds' colours and legends go by the odds as shown, to one decimal:
    // 「3.0」 is never coloured as under 3.
    forecast.text = common::formatValue(forecastOdds, QStringLiteral("0.0"));
    const double forecastShown = common::shownNumber(common::readNumber(forecastOdds), QStringLiteral("0.0"));
    if (const auto colour = SpreadCellsColorOdds(forecastShown))
        forecast.background = *colour;
    forecast.toolTip = oddsColourTip(forecastShown);

    const float odds = liveOdds.value(int(common::readNumber(runner[QStringLiteral("umaban")])), 0.0f);
    Cell& live = card.cell(col::LiveOdds, row);
    live.text = common::formatNumber(odds, QStringLiteral("0.0"));
    const double liveShown = common::shownNumber(odds, QStringLiteral("0.0"));
    if (const auto colour = SpreadCellsColorOdds(liveShown))
        live.background = *colour;
    live.toolTip = oddsColourTip(liveShown);

    // Five figures of five characters each, in tenths.
    const QString figures = NullToStr(runner[QStringLiteral("スピード指数")]);
    for (int n = 0; n < 5; ++n) {
        const double figure = common::readNumber(figures.mid(n * 5, 5)) / 10;
        if (figure == 0)
            continue;
        Cell& cell = card.cell(col::FirstSpeedFigure + n, row);
        cell.text = common::formatNumber(figure, QStringLiteral("0.0"));
        if (const auto colour = SpreadCellsColorUserUmaB(figure))
            cell.background = *colour;
        cell.toolTip = speedFigureColourTip(figure);
    }

    card.cell(24, row).text = plainNumber(runner[QStringLiteral("人気順位")]);
    card.cell(25, row).text = plainNumber(runner[QStringLiteral("RT順位")]);
    card.cell(26, row).text = codes::GetCodeName(QStringLiteral("YOSOU"), runner.text(QStringLiteral("BYOSO")));
    card.cell(27, row).text = codes::GetCodeName(QStringLiteral("YOSOU"), NullToStr(runner[QStringLiteral("YOSO2")]));

    // The record at the venue: four counts of three characters each.
    const QVariant venueRecord = runner[QStringLiteral("場所別成績")];
    for (int n = 0; n < 4; ++n) {
        const QVariant count = venueRecord.isNull() ? QVariant() : QVariant(venueRecord.toString().mid(n * 3, 3));
        card.cell(28 + n, row).text = common::formatValue(count, QStringLiteral("#"));
    }

    card.cell(col::HorseCode, row).text = common::trimHalfWidth(runner.text(QStringLiteral("UMACD")));
    card.cell(col::HorseName, row).text = common::trimHalfWidth(runner.text(QStringLiteral("KBAMEI")));
    card.cell(col::SireName, row).text = common::trimHalfWidth(NullToStr(runner[QStringLiteral("Fname")]));
    card.cell(col::JockeyCode, row).text = common::trimHalfWidth(runner.text(QStringLiteral("BKISYCD")));
    card.cell(col::TrainerCode, row).text = common::trimHalfWidth(runner.text(QStringLiteral("BKYUSCD")));
    card.cell(col::SireCode, row).text = common::trimHalfWidth(runner.text(QStringLiteral("SYUBOCD")));
}

} // namespace

GridData emptyRaceCard()
{
    GridData card(kCardColumns, kCardRows);

    card.columnWidths.fill(0.0, kCardColumns);
    for (int column = 1; column <= kVisibleColumnCount; ++column) {
        const HeaderColumn& header = kVisibleColumns[column - 1];
        card.columnWidths[column - 1] = header.width;
        Cell& cell = card.cell(column, 1);
        cell.text = QString::fromUtf16(header.text);
        cell.background = Colour(header.colour);
        cell.foreground = kWhite;
        cell.alignment = kCentre;
        for (int row = 2; row <= kCardRows; ++row)
            card.cell(column, row).alignment = header.alignment;
    }
    // The user's 印 lives in a column the card leaves unused and is shown
    // beside the name it belongs to.
    card.columnWidths[card_column::UserMark - 1] = kUserMarkWidth;
    card.movedColumns = {{card_column::UserMark, card_column::Name}};
    int shownAfter = card_column::UserMark;
    for (int i = 0; i < int(std::size(kForecastColumns)); ++i) {
        const int column = kForecastColumnNumbers[i];
        card.columnWidths[column - 1] = kForecastColumns[i].width;
        card.movedColumns.append({column, shownAfter});
        shownAfter = column;
    }
    card.rowHeights.fill(kRunnerRowHeight, kCardRows);
    card.rowHeights[0] = kHeaderRowHeight;
    card.frozenColumns = kFrozenColumns;

    Cell& nameHeader = card.cell(card_column::Name, 1);
    nameHeader.button = true;
    nameHeader.buttonEnabled = true;

    // Later blocks win where they overlap.
    const int last = kCardRows;
    card.paintBlock(2, 10, 2, last, kCardGrey, kBlack, true);
    card.paintBlock(11, 15, 2, last, Colour(0x000040), kWhite, true);
    card.paintBlock(16, 50, 2, last, kCardGrey, kBlack, true);
    card.paintBlock(24, 27, 2, last, Colour(0x0000C0), kWhite, true);
    card.paintBlock(28, 32, 2, last, kBlack, kWhite, true);

    Cell& markHeader = card.cell(card_column::UserMark, 1);
    markHeader.text = QStringLiteral("印");
    markHeader.background = Colour(kUserMarkHeaderColour);
    markHeader.foreground = kWhite;
    markHeader.alignment = kCentre;
    markHeader.toolTip = userMarkHeaderTip();
    // The runner cells keep the block colours, white on black.
    for (int row = 2; row <= last; ++row)
        card.cell(card_column::UserMark, row).alignment = kCentre;
    // The forecast's runner cells keep the block's black on grey.
    for (int i = 0; i < int(std::size(kForecastColumns)); ++i) {
        const HeaderColumn& header = kForecastColumns[i];
        Cell& cell = card.cell(kForecastColumnNumbers[i], 1);
        cell.text = QString::fromUtf16(header.text);
        cell.background = Colour(header.colour);
        cell.foreground = kWhite;
        cell.alignment = kCentre;
        for (int row = 2; row <= last; ++row)
            card.cell(kForecastColumnNumbers[i], row).alignment = header.alignment;
    }
    drawForecastHeaders(card);
    drawStakeHeader(card);

    for (int row = 2; row <= last; ++row) {
        Cell& detail = card.cell(card_column::Detail, row);
        detail.button = true;
        detail.background = kDetailButtonFace;
        card.cell(card_column::Training, row).button = true;
    }
    return card;
}

RaceCardView sp_set(db::Database& database, const QString& raceCode, bool blindfold)
{
    RaceCardView view{
        .card = emptyRaceCard(), .development = raceDevelopmentGrid(), .liveOdds = {}, .forecastOdds = {}};

    QString date;
    QString venue;
    int raceNumber = 0;
    const db::Snapshot race = database.query(QStringLiteral("SELECT * FROM W_DEN1 WHERE RACECD=?"), {raceCode});
    if (!race.isEmpty()) {
        date = common::formatValue(race.value(QStringLiteral("ne")), QStringLiteral("0000")) +
               common::formatValue(race.value(QStringLiteral("ga")), QStringLiteral("00")) +
               common::formatValue(race.value(QStringLiteral("hi")), QStringLiteral("00"));
        venue = race.value(QStringLiteral("basyo")).toString();
        raceNumber = int(common::readNumber(race.value(QStringLiteral("RACE"))));
        QVariantList development;
        for (const QString& column : raceDevelopmentColumns())
            development.append(race.value(column));
        view.development = raceDevelopmentGrid(development);
    }

    view.liveOdds = liveWinOddsOfRace(database, date, venue, raceNumber);
    const RankMap ranks = ranksOfRace(database, raceCode);
    const db::Snapshot runners = database.query(
        QStringLiteral("SELECT * FROM Q_出馬表 WHERE RACECD=? ORDER BY 総合率 DESC, umaban"), {raceCode});
    for (qsizetype k = 0; k < runners.rowCount(); ++k) {
        const RunnerRow runner(runners, k);
        view.forecastOdds.insert(int(common::readNumber(runner[QStringLiteral("umaban")])),
                                 common::readNumber(runner[QStringLiteral("odds")]));
    }
    const qsizetype shown = std::min<qsizetype>(runners.rowCount(), blindfold ? kBlindfoldRunners : kCardMaxRunners);
    for (qsizetype k = 0; k < shown; ++k)
        drawRunner(view.card, int(k) + 2, RunnerRow(runners, k), view.liveOdds, ranks);
    return view;
}

float GetTanOdds(db::Database& database, const QString& date, const QString& venue, int raceNumber, int horseNumber)
{
    // Reads the live win odds of one horse. If there are several rows, the one with the lowest
    // rowid counts; if there is none, the result is 0, the same figure drawRunner uses for a horse
    // without live odds.
    const db::Snapshot rows = database.query(
        QStringLiteral("SELECT odds FROM K_odds WHERE kaisu=1 AND ymd=? AND basyo=? AND rno=? AND umaban=?"
                       " ORDER BY rowid"),
        {date, venue, raceNumber, horseNumber});
    return rows.isEmpty() ? 0.0f : rows.value(QStringLiteral("odds")).toFloat();
}

QHash<int, float> liveWinOddsOfRace(db::Database& database, const QString& date, const QString& venue, int raceNumber)
{
    const db::Snapshot rows = database.query(
        QStringLiteral("SELECT umaban, odds FROM K_odds WHERE kaisu=1 AND ymd=? AND basyo=? AND rno=? ORDER BY rowid"),
        {date, venue, raceNumber});
    QHash<int, float> odds;
    for (qsizetype i = 0; i < rows.rowCount(); ++i) {
        const int horseNumber = int(common::readNumber(rows.value(i, QStringLiteral("umaban"))));
        if (!odds.contains(horseNumber))
            odds.insert(horseNumber, rows.value(i, QStringLiteral("odds")).toFloat());
    }
    return odds;
}

} // namespace tarbek::display
