#pragma once

#include "common/progress_observer.h"

#include <QTextStream>

namespace tarbek::cli {

// Shows an import's panel texts, progress and messages as lines on a stream.
// Progress is printed in steps of ten so that a log stays short.
class TextObserver : public common::ProgressObserver {
public:
    explicit TextObserver(QTextStream& stream) : m_stream(stream) {}

    void setPanelText(const QString& text) override;
    void setProgress(int percent) override;
    void showMessage(const QString& text, const QString& title, common::MessageIcon icon) override;
    void processEvents() override {}

private:
    QTextStream& m_stream;
    QString m_panelText;
    int m_lastStep = -1;
};

} // namespace tarbek::cli
