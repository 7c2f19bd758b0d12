#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

namespace tarbek::online {

// A page whose cells are not where the parser reads them.
class PageLayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A page that ends before what it announces: its text is pageCutText().
class PageCutError : public PageLayoutError {
public:
    PageCutError();
};

struct RunnerOdds {
    int umaban = 0;
    double odds = 0; // 0 for a scratched runner
};

// The win odds of one race as the stripped odds page shows them.
struct OddsPage {
    int runnerCount = 0;       // after "出走頭数："
    QList<RunnerOdds> runners; // empty with 4 runners or fewer
    bool final = false;        // the page says "確定" somewhere
};

// The leading number of a text, 0 when it has none ("12.3倍" gives 12.3,
// " 取消" gives 0).
double leadingNumber(const QString& text);

// Reads the runner count, then from the first cell "複勝" on 7 cells per
// runner: the horse number 2 cells and the win odds 4 cells after it. A page
// is taken only whole: it throws PageLayoutError, with the reason to show,
// for a page without the runner count or the "複勝" cell (not an odds page),
// one that ends before the last runner's cells are closed (cut), and one
// whose odds cell is neither a number with its decimal nor 取消.
OddsPage odds_tan0517(const QString& strippedText);

// Throws PageLayoutError, with the reason to show, unless the page is of the
// race whose card has `runnersOnCard` runners, numbered 1 to that count: the
// same runner count, and with more than 4 runners one odds cell for each horse
// number of the card. The page names no race of its own, so a page of another
// race shows itself only by its runners.
void checkPageIsOfRace(const OddsPage& page, int runnersOnCard);

// The reasons a page is refused, as the status bar shows them.
QString pageCutText();
QString notAnOddsPageText();
QString notThisRacePageText();

} // namespace tarbek::online
