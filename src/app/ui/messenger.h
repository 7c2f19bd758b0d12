#pragma once

#include "common/progress_observer.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>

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
    // A message with an OK button at a place of its own: `place` gets the
    // box's size and gives its top-left corner on the screen. A messenger
    // that shows no boxes only records the message.
    virtual void informPlaced(QWidget* parent, const QString& text, const QString& title, common::MessageIcon icon,
                              const std::function<QPoint(const QSize&)>& place)
    {
        (void)place;
        inform(parent, text, title, icon);
    }
    // A question with Yes and No buttons; true for Yes.
    virtual bool ask(QWidget* parent, const QString& text, const QString& title, common::MessageIcon icon) = 0;
};

// Message boxes on screen.
class MessageBoxMessenger : public Messenger {
public:
    void inform(QWidget* parent, const QString& text, const QString& title, common::MessageIcon icon) override;
    void informPlaced(QWidget* parent, const QString& text, const QString& title, common::MessageIcon icon,
                      const std::function<QPoint(const QSize&)>& place) override;
    bool ask(QWidget* parent, const QString& text, const QString& title, common::MessageIcon icon) override;
};

} // namespace tarbek::app::ui
