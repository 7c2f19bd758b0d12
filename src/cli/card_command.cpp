/*
 * Prints one race of the day as text: heading, starters table, development block, suggested bets
 * and payouts, in that order. runCard first resolves its two arguments to a race, and the later
 * reads take their keys from that result. The display functions deliver grids, gridRows copies a
 * range of a grid into rows of text, and printTable writes them aligned or tab-separated. Forecast
 * and stakes have to be written into the card grid before its cells are copied out.
 */
#include "cli/command.h"
#include "cli/race_argument.h"
#include "cli/text_observer.h"

#include "app/settings.h"
#include "bets/race_chances.h"
#include "db/snapshot.h"
#include "display/bet_suggestions.h"
#include "display/card_forecast.h"
#include "display/day_on_screen.h"
#include "display/race_buttons.h"
#include "display/race_card.h"
#include "display/race_header.h"
#include "display/result_panel.h"
#include "workflow/history_reading.h"
#include "workflow/user_marks.h"

#include <QLocale>

namespace tarbek::cli {

namespace {

// Prints rows of cells, aligned in columns, or tab-separated.
void printTable(QTextStream& out, const QList<QStringList>& rows, bool tsv)
{
    QList<int> widths;
    for (const QStringList& row : rows) {
        for (int i = 0; i < row.size(); ++i) {
            // Rows may differ in length: the list of widths grows when a row has more cells than
            // those before it.
            if (widths.size() <= i)
                widths.append(0);
            widths[i] = std::max(widths[i], displayWidth(row.at(i)));
        }
    }
    for (const QStringList& row : rows) {
        if (tsv) {
            // Nothing is trimmed here, so empty cells at either end keep their tabs and the later
            // cells their column.
            out << row.join(u'\t') << "\n";
            continue;
        }
        QString line;
        for (int i = 0; i < row.size(); ++i) {
            const QString& cell = row.at(i);
            // Each cell is filled up to its column's width, plus one separating blank unless it is
            // the row's last. With a width of 4, a cell of width 2 gets 3 blanks, or 2 at the end.
            // The first pass took the maximum with the same measure, so the count never goes
            // negative.
            line += cell + QString(widths.at(i) - displayWidth(cell) + (i + 1 < row.size() ? 1 : 0), u' ');
        }
        out << line.trimmed() << "\n";
    }
}

// The cell texts of a block. The tab-separated form keeps each text exactly as
// the grid holds it (full-width blanks and padding included); the aligned form
// trims them.
QList<QStringList> gridRows(const display::GridData& grid, int fromColumn, int toColumn, int fromRow, int toRow,
                            bool exact)
{
    QList<QStringList> rows;
    // Columns and rows count from 1 and both ends are included. A range beyond the grid is cut to
    // its size, and a grid without rows gives an empty list.
    for (int row = fromRow; row <= toRow && row <= grid.rowCount(); ++row) {
        QStringList cells;
        for (int column = fromColumn; column <= toColumn && column <= grid.columnCount(); ++column) {
            const QString& text = grid.cell(column, row).text;
            cells.append(exact ? text : text.trimmed());
        }
        rows.append(cells);
    }
    return rows;
}

bool rowIsEmpty(const QStringList& row)
{
    // Trims for the test because the tab-separated form still carries its padding. A row without
    // cells counts as empty too.
    return std::all_of(row.begin(), row.end(), [](const QString& cell) { return cell.trimmed().isEmpty(); });
}

} // namespace

int runCard(CommandContext& context)
{
    QStringList arguments = context.arguments();
    // Taken out before the arguments are counted, so --tsv may stand before, between or after the
    // other two.
    const bool tsv = arguments.removeAll(QStringLiteral("--tsv")) > 0;
    bool numberOk = false;
    // numberOk stays false unless there are exactly two arguments and the second parses as a whole
    // number. Whether such a race exists is left to the lookup below.
    const int race = arguments.size() == 2 ? arguments.at(1).toInt(&numberOk) : 0;
    if (arguments.size() != 2 || !numberOk) {
        return usageError(context, {}, raceArgumentsHint());
    }
    // Opened only once the arguments have passed, so a usage error creates no folders and no
    // database.
    app::AppState& state = context.openState();
    db::Database& database = state.database;
    const QString wanted = arguments.first();
    const std::optional<RaceOfTheDay> found = findRaceOfTheDay(database, wanted, race);
    if (!found) {
        context.err() << "tarbek-cli: " << missingRaceText(database, wanted, race) << "\n";
        return kExitFailed;
    }
    const QString& raceCode = found->raceCode;
    const QString date = display::GetKaisaibi(database).value_or(QString());

    QTextStream& out = context.out();
    const display::RaceHeader header = display::Read_DEN1(database, found->racePrefix, race);
    out << date << " " << found->venue << " " << race << "R (" << raceCode << ")\n";
    if (header.labels) {
        out << QString::fromUtf16(u"発走 ") << header.labels->Label4.text.trimmed() << "\n";
        for (const display::HeaderLabel& label : header.labels->Label1) {
            if (!label.text.trimmed().isEmpty())
                out << label.text.trimmed() << "\n";
        }
    }

    display::RaceCardView view = display::sp_set(database, raceCode, false);
    // The forecast with the card's live odds, as the screen shows it.
    const forecast::RaceForecast forecast = workflow::historyReader(state)->raceForecast(raceCode, view.liveOdds);
    // The same odds go into the forecast columns and the stakes, which keeps the two consistent.
    const display::WinOdds winOdds = display::expectedValueOdds(view.liveOdds, view.forecastOdds);
    display::showForecast(view.card, forecast, winOdds);
    // The 単勝 stakes of the settings' Kelly rule beside 期待値, as the
    // window shows them.
    const app::UserSettings settings;
    const display::CardStakes stakes = bets::cardStakes(forecast, winOdds,
                                                        bets::StakeRules{.bank = settings.betBank(),
                                                                         .fraction = settings.kellyFraction(),
                                                                         .raceCap = settings.raceStakeCap()});
    // Has to come before the cells are read below, or the stake column would miss these values.
    display::showStakes(view.card, stakes);
    out << "\n";
    // At most one of these lines appears: a forecast notice hides a stake problem, which hides the
    // total. With no runners and neither text, nothing is printed.
    if (!forecast.notice.isEmpty())
        out << QString::fromUtf16(u"勝率・期待値：") << forecast.notice << "\n";
    else if (!stakes.problem.isEmpty())
        out << QString::fromUtf16(u"賭け金：") << stakes.problem << "\n";
    else if (!forecast.runners.isEmpty())
        out << QString::fromUtf16(u"賭け金（単勝・ケリー基準）：") << stakes.rules
            << QString::fromUtf16(u"　合計 %1円%2")
                   .arg(QLocale(QLocale::Japanese).toString(stakes.total),
                        stakes.capped ? QString::fromUtf16(u"（上限に合わせて減額）") : QString())
            << "\n";
    // Grid column 2 becomes index 0 of each copied row, and grid row 1, the headings, becomes
    // card[0].
    QList<QStringList> card = gridRows(view.card, 2, 31, 1, view.card.rowCount(), tsv);
    // The user's 印 right of 馬名, then 勝率, 複勝率, 期待値 and 賭け金, as on
    // the screen.
    const QHash<int, QString> marks = workflow::userMarksOfRace(state, raceCode);
    for (qsizetype i = 0; i < card.size(); ++i) {
        const int row = int(i) + 1;
        const QString number = view.card.cell(display::card_column::Umaban, row).text.trimmed();
        // Index 2 puts the mark after grid columns 2 and 3; the four values follow at 3 to 6 and
        // push the rest right. A horse without a mark gets an empty cell, so the columns stay
        // aligned.
        card[i].insert(2, row == 1 ? QString::fromUtf16(u"印") : marks.value(number.toInt()));
        int at = 3;
        for (int column : {display::card_column::WinProbability, display::card_column::PlaceProbability,
                           display::card_column::ExpectedValue, display::card_column::WinStake})
            card[i].insert(at++, view.card.cell(column, row).text);
    }
    // Runs after the loop because the loop pairs card[i] with grid row i + 1; removing rows
    // earlier would attach marks and values to the wrong horses. The heading row is kept even if
    // blank, so the card must have at least that row.
    card.erase(std::remove_if(card.begin() + 1, card.end(), rowIsEmpty), card.end());
    printTable(out, card, tsv);

    out << "\n" << QString::fromUtf16(u"展開") << "\n";
    printTable(out, gridRows(view.development, 1, view.development.columnCount(), 1, view.development.rowCount(), tsv),
               tsv);

    const int lateRaceFrom = header.LateRaceFrom.value_or(0);
    const QString jyoken1 = header.labels ? header.labels->CurJyoken1 : QString();
    out << "\n" << QString::fromUtf16(u"買い目") << "\n";
    const display::GridData suggestions = display::Sp_SetKaime(database, raceCode, race, lateRaceFrom, jyoken1);
    QList<QStringList> suggestionRows =
        gridRows(suggestions, 1, suggestions.columnCount(), 1, suggestions.rowCount(), tsv);
    // Unlike in the card, the first row is dropped too when it is blank.
    suggestionRows.removeIf(rowIsEmpty);
    printTable(out, suggestionRows, tsv);

    out << "\n" << QString::fromUtf16(u"払戻") << "\n";
    // Looked up by date, venue and race number, not by race code.
    const display::GridData payouts = display::ReadSeiseki(database, date, found->venue, race);
    printTable(out, gridRows(payouts, 1, payouts.columnCount(), 1, payouts.rowCount(), tsv), tsv);
    return 0;
}

} // namespace tarbek::cli
