#pragma once

#include "import/ui/archive_list_dialog.h"
#include "workflow/outcome.h"

class QCheckBox;

namespace tarbek::app {
struct AppState;
}

namespace tarbek::import::ui {

// The import dialog DataSiji_frm: the race-card archives of the data folder in
// two lists (KD2 left, KD3 right); a click on one imports that race day.
class ImportDialog : public ArchiveListDialog {
    Q_OBJECT

public:
    ImportDialog(app::AppState& state, app::ui::Messenger& messenger, app::ui::UserActions& actions,
                 QWidget* parent = nullptr);

    // The help text of the dialog, line by line.
    static QString helpText();

    // What the import did, for the main window once the dialog has closed;
    // nothing changed while no day was read.
    const workflow::Outcome& outcome() const { return m_outcome; }

private:
    void archiveClicked(RecordFormat format, const QString& archive) override;

    app::AppState& m_state;
    QCheckBox* m_additions;
    workflow::Outcome m_outcome;
};

} // namespace tarbek::import::ui
