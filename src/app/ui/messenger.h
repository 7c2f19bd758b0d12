#pragma once

#include "common/progress_observer.h"

#include <QString>

class QWidget;

namespace tarbek::app::ui {

using common::MessageIcon;

// The program's modal messages. Windows ask through this interface so that a
// test can answer them instead of a person.
class Messenger {
public:
    virtual ~Messenger() = default;
    // A message with an OK button.
    virtual void inform(QWidget* parent, const QString& text, const QString& title, common::MessageIcon icon) = 0;
    // A question with Yes and No buttons; true for Yes.
    virtual bool ask(QWidget* parent, const QString& text, const QString& title, common::MessageIcon icon) = 0;
};

// Message boxes on screen.
class MessageBoxMessenger : public Messenger {
public:
    void inform(QWidget* parent, const QString& text, const QString& title, common::MessageIcon icon) override;
    bool ask(QWidget* parent, const QString& text, const QString& title, common::MessageIcon icon) override;
};

} // namespace tarbek::app::ui
