#include "cli/text_observer.h"

namespace tarbek::cli {

namespace {

// The stage captions ("出馬表　読込み中！！", "3R目を作成中") get a line of their
// own; other panel texts (counters, the horse being read) change with every
// record and only go with the progress lines.
bool isStageCaption(const QString& text)
{
    return text.endsWith(QString::fromUtf16(u"！！")) || text.endsWith(QString::fromUtf16(u"中"));
}

} // namespace

void TextObserver::setPanelText(const QString& text)
{
    if (text == m_panelText)
        return;
    m_panelText = text;
    if (isStageCaption(text)) {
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
    m_stream << "  " << step * 10 << "%";
    if (!isStageCaption(m_panelText) && !m_panelText.trimmed().isEmpty())
        m_stream << " " << m_panelText.trimmed();
    m_stream << "\n";
    m_stream.flush();
}

void TextObserver::showMessage(const QString& text, const QString& title, common::MessageIcon)
{
    m_stream << title << ": " << QString(text).replace(u'\n', u' ').trimmed() << "\n";
    m_stream.flush();
}

} // namespace tarbek::cli
