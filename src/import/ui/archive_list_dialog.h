#pragma once

#include "common/progress_observer.h"
#include "import/record_format.h"

#include <QDialog>
#include <QRect>

#include <functional>
#include <initializer_list>

class QLabel;
class QProgressBar;
class QTableWidget;

namespace tarbek::app::ui {
class Messenger;
class UserActions;
} // namespace tarbek::app::ui

namespace tarbek::import::ui {

// The frame the import and results dialogs share: a 640 × 480 client area
// with the archives of the data folder in two lists (KD2 left, KD3 right), a
// help text between them, a panel with a progress bar for the running work
// and the menu "戻る(&M)", which does nothing while that work runs. The work
// of a click runs as the program's one job (see UserActions).
class ArchiveListDialog : public QDialog, protected common::ProgressObserver {
    Q_OBJECT

public:
    // The click on a row of a list, as the grid reports it: the archive named
    // there goes to archiveClicked, unless the work of a click is running.
    void clickArchive(RecordFormat format, int row);

protected:
    struct Frame {
        QString objectName;
        QString title;
        QString helpText;
        QRect helpGeometry;
    };
    ArchiveListDialog(const Frame& frame, app::ui::Messenger& messenger, app::ui::UserActions& actions,
                      QWidget* parent);

    // True while the work started by a click (or any other job) runs.
    bool running() const;
    // Runs the work of a click as the program's one job, with the lists
    // disabled; an error is shown and the dialog stays. True when it ran
    // to its end.
    bool runJob(const QString& caption, const std::function<void()>& work);
    virtual void archiveClicked(RecordFormat format, const QString& archive) = 0;

    void fillLists(const QStringList& kd2, const QStringList& kd3);
    // The lists are disabled while the work runs; events are still processed.
    void setListsEnabled(bool enabled);
    QWidget* clientArea() const { return m_client; }
    app::ui::Messenger& messenger() const { return m_messenger; }

    void setPanelText(const QString& text) override;
    void setProgress(int percent) override;
    void showMessage(const QString& text, const QString& title, common::MessageIcon icon) override;
    void processEvents() override;

private:
    app::ui::Messenger& m_messenger;
    app::ui::UserActions& m_actions;
    QWidget* m_client;
    QTableWidget* m_kd2List;
    QTableWidget* m_kd3List;
    QLabel* m_panel;
    QProgressBar* m_progress;
};

// The help text of a dialog from its lines; a line marked spaced has an empty
// line after it.
struct HelpLine {
    const char16_t* text;
    bool spaced;
};
QString helpTextOf(std::initializer_list<HelpLine> lines);

} // namespace tarbek::import::ui
