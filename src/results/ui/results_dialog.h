#pragma once

#include "import/import_observer.h"
#include "import/record_format.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QTableWidget;

namespace tarbek::app {
struct AppState;
}
namespace tarbek::app::ui {
class Messenger;
}

namespace tarbek::results::ui {

// The results dialog SeisekiSiji_frm: the results archives of the data folder
// in two lists (KD2 left, KD3 right); a click on one registers its payouts.
class ResultsDialog : public QDialog, private import::ImportObserver {
    Q_OBJECT

public:
    ResultsDialog(app::AppState& state, app::ui::Messenger& messenger, QWidget* parent = nullptr);

    // The click on a row of a list, as the grid reports it.
    void clickArchive(import::RecordFormat format, int row);

    // The help text of the dialog, line by line.
    static QString helpText();

private:
    void fillLists();
    void registerArchive(const QString& archive, import::RecordFormat format);

    void setPanelText(const QString& text) override;
    void setProgress(int percent) override;
    void showMessage(const QString& text, const QString& title, import::MessageIcon icon) override;
    void processEvents() override;

    app::AppState& m_state;
    app::ui::Messenger& m_messenger;
    QTableWidget* m_kd2List;
    QTableWidget* m_kd3List;
    QLabel* m_panel;
    QProgressBar* m_progress;
    bool m_running = false;
};

} // namespace tarbek::results::ui
