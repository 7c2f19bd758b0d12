#pragma once

#include <QString>

namespace tarbek::common {

enum class MessageIcon { None, Information, Question, Warning, Error };

// How long work (an import, a results registration, the index computation, a
// download) talks to the screen that started it: the panel or status text,
// the progress bar (0–100), a message, and a chance for the window to repaint.
// Dialogs implement it with widgets, the command line with text lines, tests
// with a recorder.
class ProgressObserver {
public:
    virtual ~ProgressObserver() = default;
    virtual void setPanelText(const QString& text) = 0;
    virtual void setProgress(int percent) = 0;
    virtual void showMessage(const QString& text, const QString& title, MessageIcon icon) = 0;
    // Called once per record so that the window can process pending events.
    virtual void processEvents() = 0;
};

// An observer that ignores everything.
class SilentProgressObserver : public ProgressObserver {
public:
    void setPanelText(const QString&) override {}
    void setProgress(int) override {}
    void showMessage(const QString&, const QString&, MessageIcon) override {}
    void processEvents() override {}
};

} // namespace tarbek::common
