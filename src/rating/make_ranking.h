#pragma once

#include "common/progress_observer.h"

namespace tarbek::db {
class Database;
}

namespace tarbek::rating {

// Who started the computation: the import (progress in the import dialog, no
// closing message) or the main window's recompute button (progress in the
// status bar, a completion message at the end).
enum class RankingMode { Import = 1, Recompute = 2 };

// Computes the rankings, odds patterns, base indices, total rates and win
// potentials of every runner of the day and writes them into W_DEN2, W_DEN1
// and K_odds. With applyAdditions off the user's points are written as 0.
// Progress texts go to setPanelText; in Recompute mode the completion message
// goes to showMessage and the text is cleared at the end. The work is one
// transaction: an error leaves the figures of the previous run. Throws
// db::DbError; a call while a computation runs does nothing and returns false.
bool MakeRanking(db::Database& database, RankingMode mode, bool applyAdditions, common::ProgressObserver& progress);

// True while MakeRanking runs (it yields to the event loop while it works).
bool rankingRunning();

} // namespace tarbek::rating
