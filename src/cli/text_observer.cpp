#include "cli/text_observer.h"

namespace tarbek::cli {

void TextObserver::setPanelText(const QString& text)
{
    if (text == m_panelText)
        return;
    m_panelText = text;
    // Counters such as "5/36" change with every record; only other texts
    // start a new line.
    if (!text.contains(u'/')) {
        m_stream << text << "\n";
        m_stream.flush();
        m_lastStep = -1;
    }
}

void TextObserver::setProgress(int percent)
{
    const int step = std::clamp(percent, 0, 100) / 10;
    if (step == m_lastStep)
        return;
    m_lastStep = step;
    m_stream << "  " << step * 10 << "%\n";
    m_stream.flush();
}

void TextObserver::showMessage(const QString& text, const QString& title, import::MessageIcon)
{
    ++m_messages;
    m_stream << title << ": " << QString(text).replace(u'\n', u' ').trimmed() << "\n";
    m_stream.flush();
}

} // namespace tarbek::cli
