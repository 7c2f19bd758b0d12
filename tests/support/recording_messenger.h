#pragma once

#include "app/ui/messenger.h"

#include <QList>
#include <QString>

namespace tarbek::test {

// Stands in for the message boxes in GUI tests: records every message and
// answers questions from a queue (Yes when the queue is empty).
class RecordingMessenger : public app::ui::Messenger {
public:
    struct Message {
        QString text;
        QString title;
        app::ui::MessageIcon icon;
        bool question;
    };

    void inform(QWidget*, const QString& text, const QString& title, app::ui::MessageIcon icon) override
    {
        messages.append({text, title, icon, false});
    }

    bool ask(QWidget*, const QString& text, const QString& title, app::ui::MessageIcon icon) override
    {
        messages.append({text, title, icon, true});
        return answers.isEmpty() ? true : answers.takeFirst();
    }

    QList<Message> messages;
    QList<bool> answers;
};

} // namespace tarbek::test
