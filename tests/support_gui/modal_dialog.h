#pragma once

#include <chrono>
#include <functional>

class QWidget;

namespace tarbek::test {

// How long a test waits for a modal dialog that an action should open. Even
// the sanitizer build on a busy machine opens one far sooner; a dialog that
// never comes fails the test instead of holding up the run.
inline constexpr std::chrono::milliseconds kModalDialogBound{10000};

// Runs `open`, which should open a modal dialog and wait in it, and hands the
// dialog to `answer` from inside the dialog's own loop. A dialog that the
// answer leaves open is closed, so that `open` always returns. A gtest
// failure when no modal dialog comes within `bound` (one that comes later is
// closed unanswered) or when the answer left it open. Returns whether a
// dialog was answered.
bool answerModalDialog(const std::function<void()>& open, const std::function<void(QWidget& dialog)>& answer,
                       std::chrono::milliseconds bound = kModalDialogBound);

// Runs `open`, which should open no modal dialog: one that opens anyway is
// closed at once and fails the test.
void expectNoModalDialog(const std::function<void()>& open);

} // namespace tarbek::test
