#pragma once

#include "import/import_observer.h"
#include "import/record_format.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QProgressBar;
class QTableWidget;

namespace tarbek::app {
struct AppState;
}
namespace tarbek::app::ui {
class Messenger;
}

namespace tarbek::import::ui {

// The import dialog DataSiji_frm: the race-card archives of the data folder in
// two lists (KD2 left, KD3 right); a click on one imports that race day.
class ImportDialog : public QDialog, private ImportObserver {
    Q_OBJECT

public:
    ImportDialog(app::AppState& state, app::ui::Messenger& messenger, QWidget* parent = nullptr);

    // The click on a row of a list, as the grid reports it.
    void clickArchive(RecordFormat format, int row);

    // The help text of the dialog, line by line.
    static QString helpText();

private:
    void fillLists();
    void runImport(const QString& archive, RecordFormat format);

    void setPanelText(const QString& text) override;
    void setProgress(int percent) override;
    void showMessage(const QString& text, const QString& title, MessageIcon icon) override;
    void processEvents() override;

    app::AppState& m_state;
    app::ui::Messenger& m_messenger;
    QTableWidget* m_kd2List;
    QTableWidget* m_kd3List;
    QCheckBox* m_additions;
    QLabel* m_panel;
    QProgressBar* m_progress;
};

} // namespace tarbek::import::ui
