#pragma once

#include <QString>
#include <QStringList>

namespace tarbek::workflow {
struct ImportAllSummary;
}
namespace tarbek::app::ui {
class MainWindow;
}

namespace tarbek::history::ui {

// 一括読込: every race day of the data folder imported, oldest first, as the
// program's one job, with a progress window whose "中止" button ends the run
// after the day in hand. The main window then shows the newest day imported,
// and a message sums up the run (days, results, problems).
void runImportAll(app::ui::MainWindow& window);

// The first start's 「デモデータで試す」: the demo days written into the data
// folder as `tarbek-cli demo --days 12` writes them, then imported as
// 一括読込 imports them, with no question first, in one job with one
// progress window.
void runDemoDays(app::ui::MainWindow& window);

// The object name of the progress window, for tests.
inline const QString kImportAllProgressName = QStringLiteral("importAllProgress");

// The closing message of a run; problems are "archive: text" lines.
QString importAllSummaryText(const workflow::ImportAllSummary& summary, const QStringList& problems);

} // namespace tarbek::history::ui
