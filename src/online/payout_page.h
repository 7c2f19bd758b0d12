#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

namespace tarbek::online {

// The K_seiseki columns of one race as the payout page gives them, in the
// order they are written. Columns not listed keep what the row held.
struct RacePayout {
    int rno = 0;
    QList<QPair<QString, QVariant>> columns;
    // Horse numbers that finished 1st, 2nd, 3rd (only those read from the
    // place line); empty when the race was not run or place had no sales.
    QList<int> placings;
};

// The races read from one meeting's payout page. A failure stops the reading:
// the races before it stand, the failed one and those after it are not given.
struct PayoutPage {
    QList<RacePayout> races;
    std::optional<QString> failure;
    bool cut = false; // the failure is a block that ends before its ten lines
};

// Empty for "発売なし"; else the numbers between "－" and "→" as two digits
// each, run together (3－12 gives 0312). More than three numbers throw
// PageLayoutError.
QString NoHaifun(const QString& text);

// The reason a page without a single race block is refused.
QString notAPayoutPageText();

// Removes "円", turns every "</TABLE>" into a line feed, strips the tags and
// removes "&nbsp;": one line per table, cells separated by tabs.
QString preparePayoutPage(const QString& page);

// Reads race 1, 2, ... in order from the prepared text, from line 4 on; the
// search only moves forward.
PayoutPage odds_SeisekiNew(const QString& preparedText);

} // namespace tarbek::online
