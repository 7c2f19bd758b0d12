/*
 * Stands in for the screen during a computation by appending each text, percentage and message to
 * a list in the order of arrival. Nothing is cleared between runs, so a recorder used twice holds
 * the output of both.
 */
#pragma once

#include "common/progress_observer.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarbek::test {

// Records what the computation shows: texts, progress values and messages.
class RankingRecorder : public common::ProgressObserver {
public:
    struct Message {
        QString text;
        QString title;
        common::MessageIcon icon;
    };

    void setPanelText(const QString& text) override { texts << text; }
    void setProgress(int percent) override { progress << percent; }
    void showMessage(const QString& text, const QString& title, common::MessageIcon icon) override
    {
        messages.append({text, title, icon});
    }
    // Only counts the calls. A test can override it to act in the middle of a run.
    void processEvents() override { ++eventRounds; }

    QStringList texts;
    QList<int> progress;
    QList<Message> messages;
    int eventRounds = 0;
};

} // namespace tarbek::test
