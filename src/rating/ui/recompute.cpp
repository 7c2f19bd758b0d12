#include "rating/ui/recompute.h"

#include "app/app_state.h"
#include "app/ui/main_window.h"
#include "app/ui/messenger.h"
#include "app/ui/user_actions.h"
#include "common/clock.h"
#include "workflow/recompute.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace tarbek::rating::ui {

namespace {

// Progress of a recompute in the status bar. Pending events are processed so
// that the window repaints; the job keeps user input away.
class StatusBarProgress : public common::ProgressObserver {
public:
    StatusBarProgress(QLabel& status, app::ui::Messenger& messenger, QWidget& window)
        : m_status(status), m_messenger(messenger), m_window(window)
    {
    }

    void setPanelText(const QString& text) override { m_status.setText(text); }
    void setProgress(int) override {}
    void showMessage(const QString& text, const QString& title, common::MessageIcon icon) override
    {
        m_messenger.inform(&m_window, text, title, icon);
    }
    void processEvents() override { app::ui::UserActions::processPendingEvents(); }

private:
    QLabel& m_status;
    app::ui::Messenger& m_messenger;
    QWidget& m_window;
};

} // namespace

void connectRecompute(app::ui::MainWindow& window)
{
    const RecomputeControls& controls = window.form().recompute;
    QCheckBox* additions = controls.additions;
    QLabel* status = controls.status;
    QObject::connect(controls.run, &QPushButton::clicked, &window, [&window, additions, status] {
        window.actions().job(QString::fromUtf16(u"指数の再計算"), [&window, additions, status] {
            StatusBarProgress progress(*status, window.messenger(), window);
            workflow::Outcome outcome =
                workflow::recompute(window.state(), additions->isChecked(), progress, common::systemClock());
            // Refused only while a computation runs, which shows its own progress.
            if (!outcome.done())
                return;
            // The race on screen keeps its figures until it is drawn again.
            outcome.redrawDay = false;
            window.applyOutcome(outcome);
        });
    });
}

} // namespace tarbek::rating::ui
