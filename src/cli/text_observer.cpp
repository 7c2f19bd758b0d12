#include "cli/text_observer.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tarbek::cli {

namespace {

// The stage captions ("出馬表　読込み中！！", "3R目を作成中") start a stage;
// other panel texts (counters, the horse being read) are the item in hand.
bool isStageCaption(const QString& text)
{
    return text.endsWith(QString::fromUtf16(u"！！")) || text.endsWith(QString::fromUtf16(u"中"));
}

const QString& rankingCaption()
{
    static const QString caption = QString::fromUtf16(u"ランキング作成中");
    return caption;
}

// The number of "12R目を作成中", or 0 for another text.
int raceOfCaption(const QString& text)
{
    static const QRegularExpression pattern(QString::fromUtf16(u"^(\\d+)R目を作成中$"));
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

bool isCounter(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d+/\\d+$"));
    return pattern.match(text).hasMatch();
}

// The line is redrawn at most this often while its percent stays, so that a
// slow terminal does not hold up the import.
constexpr qint64 kRedrawMs = 50;
constexpr int kBarWidth = 20;

} // namespace

QString progressBar(int percent, int width)
{
    // The clamp keeps both repeat counts from going negative. The division rounds down: 47 percent
    // of 20 cells is 940 / 100 = 9 filled cells and 11 dots.
    const int filled = std::clamp(percent, 0, 100) * width / 100;
    return u'[' + QString(filled, u'#') + QString(width - filled, u'.') + u']';
}

int terminalColumns()
{
    winsize size{};
    if (::ioctl(fileno(stderr), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    bool number = false;
    const int columns = qEnvironmentVariableIntValue("COLUMNS", &number);
    return number && columns > 0 ? columns : 80;
}

int displayWidth(const QString& text)
{
    int width = 0;
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        const bool halfWidthKana = unit >= 0xFF61 && unit <= 0xFF9F;
        width += (unit >= 0x1100 && !halfWidthKana) ? 2 : 1;
    }
    return width;
}

QString fittedLine(const QString& line, int columns)
{
    const int room = std::max(columns - 1, 1);
    int width = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        width += displayWidth(line.at(i));
        if (width > room)
            return line.left(i);
    }
    return line;
}

QString finishedCaption(const QString& caption)
{
    static const QString reading = QString::fromUtf16(u"中！！");
    static const QString making = QString::fromUtf16(u"中");
    if (caption.endsWith(reading))
        return caption.chopped(reading.size()) + QString::fromUtf16(u"済み");
    if (caption.endsWith(making))
        return caption.chopped(making.size()) + QString::fromUtf16(u"済み");
    return caption;
}

void TextObserver::setPanelText(const QString& text)
{
    // The same text twice in a row neither restarts a stage nor counts as another item.
    if (text == m_panelText)
        return;
    m_panelText = text;
    // The panel emptied: the work of the stage is over (its closing message
    // follows).
    if (text.isEmpty()) {
        finish();
        return;
    }
    // Must stand before the caption test: 3R目を作成中 also ends in 中 and would otherwise close the
    // ranking and start a stage of its own.
    if (m_ranking) {
        if (const int race = raceOfCaption(text); race > 0) {
            m_race = race;
            draw();
            return;
        }
    }
    if (isStageCaption(text)) {
        startStage(text);
        return;
    }
    const QString item = text.trimmed();
    if (item.isEmpty() || m_caption.isEmpty())
        return;
    m_item = item;
    ++m_items;
    draw();
}

void TextObserver::setProgress(int percent)
{
    m_percent = std::clamp(percent, 0, 100);
    draw();
}

void TextObserver::showMessage(const QString& text, const QString& title, common::MessageIcon)
{
    // A message goes above the line in hand, which is drawn again below it.
    if (!m_drawn.isEmpty())
        m_stream << "\r\x1b[K";
    m_stream << title << ": " << QString(text).replace(u'\n', u' ').trimmed() << "\n";
    m_stream.flush();
    if (!m_drawn.isEmpty()) {
        // Emptied first, because draw skips a line equal to m_drawn and also skips its waiting
        // time when m_drawn is empty.
        m_drawn.clear();
        draw();
    }
}

void TextObserver::finish()
{
    if (m_caption.isEmpty())
        return;
    const QString line = stageLine(true);
    if (m_style == ProgressStyle::Terminal)
        m_stream << "\r" << fittedLine(line, m_columns) << "\x1b[K\n";
    else if (m_style == ProgressStyle::Lines)
        m_stream << line << "\n";
    m_stream.flush();
    m_caption.clear();
    m_drawn.clear();
    m_ranking = false;
}

void TextObserver::startStage(const QString& caption)
{
    finish();
    m_caption = caption;
    m_item.clear();
    m_items = 0;
    m_percent = 0;
    m_ranking = caption == rankingCaption();
    m_race = 0;
    m_races = m_ranking && m_raceTotal ? m_raceTotal() : 0;
    m_stageTimer.start();
    m_drawnPercent = -1;
    draw();
}

QString TextObserver::stageLine(bool ended) const
{
    if (ended) {
        QString line = finishedCaption(m_caption);
        if (m_ranking) {
            line += u' ' + (m_races > 0 ? QStringLiteral("%1/%2R").arg(m_race).arg(m_races)
                                        : QStringLiteral("%1R").arg(m_race));
        } else if (isCounter(m_item)) {
            // The counter is shown before each record is read ("35/36" while
            // the 36th is read, in the results' reader) or after it: the
            // records counted are the texts shown, up to the total.
            const int total = m_item.section(u'/', 1).toInt();
            const int done = std::max(m_item.section(u'/', 0, 0).toInt(), std::min(m_items, total));
            line += u' ' + QStringLiteral("%1/%2").arg(done).arg(total);
        } else if (m_items > 0) {
            line += u' ' + QString::fromUtf16(u"%1件").arg(m_items);
        }
        return line + QStringLiteral(" (%1 s)").arg(static_cast<double>(m_stageTimer.elapsed()) / 1000.0, 0, 'f', 1);
    }
    const int percent = m_ranking ? (m_races > 0 ? m_race * 100 / m_races : -1) : m_percent;
    QString tail;
    if (percent >= 0)
        tail = QStringLiteral(" %1%").arg(percent, 3);
    if (m_ranking)
        tail += u' ' +
                (m_races > 0 ? QStringLiteral("%1/%2R").arg(m_race).arg(m_races) : QStringLiteral("%1R").arg(m_race));
    else if (!m_item.isEmpty())
        tail += u' ' + m_item;
    if (percent < 0)
        return fittedLine(m_caption + tail, m_columns);
    // On a narrow terminal the bar takes what the caption, the percent and
    // the race count leave; the item in hand (a horse's name) is cut.
    const QString kept = m_ranking ? tail : tail.left(5);
    const int barWidth = std::clamp(m_columns - 1 - displayWidth(m_caption) - displayWidth(kept) - 3, 0, kBarWidth);
    const QString bar = barWidth >= 5 ? u' ' + progressBar(percent, barWidth) : QString();
    return fittedLine(m_caption + bar + tail, m_columns);
}

void TextObserver::draw()
{
    if (m_style != ProgressStyle::Terminal || m_caption.isEmpty())
        return;
    const int percent = m_ranking ? m_race : m_percent;
    // A new percent, or a new race in the ranking, is drawn at once; just item changes in between
    // are held back. The count stays right, as m_items was raised before the call.
    if (!m_drawn.isEmpty() && percent == m_drawnPercent && m_drawTimer.isValid() && m_drawTimer.elapsed() < kRedrawMs)
        return;
    const QString line = stageLine(false);
    if (line == m_drawn)
        return;
    m_stream << "\r" << line << "\x1b[K";
    m_stream.flush();
    m_drawn = line;
    m_drawnPercent = percent;
    m_drawTimer.start();
}

} // namespace tarbek::cli
