#pragma once

#include "import/ui/archive_list_dialog.h"
#include "workflow/outcome.h"

namespace tarbek::app {
struct AppState;
}

namespace tarbek::results::ui {

// The results dialog SeisekiSiji_frm: the results archives of the data folder
// in two lists (KD2 left, KD3 right); a click on one registers its payouts.
class ResultsDialog : public import::ui::ArchiveListDialog {
    Q_OBJECT

public:
    ResultsDialog(app::AppState& state, app::ui::Messenger& messenger, app::ui::UserActions& actions,
                  QWidget* parent = nullptr);

    // The help text of the dialog, line by line.
    static QString helpText();

    // What the registration did, for the main window once the dialog has
    // closed; nothing changed while no payouts were read.
    const workflow::Outcome& outcome() const { return m_outcome; }

private:
    void archiveClicked(import::RecordFormat format, const QString& archive) override;

    app::AppState& m_state;
    workflow::Outcome m_outcome;
};

} // namespace tarbek::results::ui
