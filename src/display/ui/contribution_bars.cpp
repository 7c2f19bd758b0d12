/*
 * Turns a runner's forecast into a painted chart. draw() stores the view, and each later paint
 * works out the whole layout again from that copy, the widget's width and its font, so no geometry
 * is cached. The vertical positions build on one another: the summary's line count places the
 * first row, and the rows give the height asked for. Sideways, the widest caption and a fixed
 * value column leave a middle strip that the bars share.
 */
#include "display/ui/contribution_bars.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarbek::display::ui {

namespace {

constexpr int kMargin = 4;
constexpr int kGap = 4;
// A bar for a plus, one for a minus, and the centre line.
const QColor kPlusColour(0x1F, 0x77, 0xB4);
const QColor kMinusColour(0xD6, 0x27, 0x28);
const QColor kCentreColour(0x60, 0x60, 0x60);
// The smallest value drawn full width (log-odds of winning).
constexpr double kSmallestScale = 0.5;

} // namespace

ContributionBars::ContributionBars(QWidget* parent) : QWidget(parent)
{
    // paintEvent() draws no background of its own, so the white comes from Qt filling the widget
    // with the palette's Window colour.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setToolTip(QStringLiteral("勝率の内訳：各項目がこの馬の勝ちやすさ（対数オッズ）を"
                              "レースの平均からどれだけ動かしたか。右（青）は有利、左（赤）は不利。"
                              "単勝オッズの分は含みません"));
}

void ContributionBars::draw(const RunnerForecastView& view)
{
    // Must be stored first, because sizeHint() below measures the rows of m_view.
    m_view = view;
    // In its scroll area the widget is as tall as its rows need.
    setMinimumHeight(m_view.bars.isEmpty() ? 0 : sizeHint().height());
    updateGeometry();
    update();
}

int ContributionBars::rowHeight() const
{
    return fontMetrics().height() + 1;
}

int ContributionBars::captionWidth() const
{
    int width = 0;
    for (const ContributionBar& bar : m_view.bars)
        width = std::max(width, fontMetrics().horizontalAdvance(bar.caption));
    return width;
}

int ContributionBars::valueWidth() const
{
    // Measures a sample, not the values at hand, so this column keeps its width from runner to
    // runner.
    return fontMetrics().horizontalAdvance(QStringLiteral("−0.00"));
}

QRect ContributionBars::summaryRect() const
{
    // An empty summary still takes up one line.
    const int lines = int(m_view.summary.count(u'\n')) + 1;
    return QRect(kMargin, kMargin, width() - 2 * kMargin, lines * rowHeight());
}

QRect ContributionBars::rowRect(int index) const
{
    // QRect::bottom() is the last pixel inside, hence the + 1. With 15-pixel rows and a two-line
    // summary, the summary covers 4 to 33 and row 0 starts at 38.
    return QRect(kMargin, summaryRect().bottom() + 1 + kGap + index * rowHeight(), width() - 2 * kMargin, rowHeight());
}

int ContributionBars::centreX() const
{
    const int barsLeft = kMargin + captionWidth() + kGap;
    const int barsRight = width() - kMargin - valueWidth() - kGap;
    return (barsLeft + barsRight) / 2;
}

double ContributionBars::scale() const
{
    double largest = kSmallestScale;
    for (const ContributionBar& bar : m_view.bars)
        largest = std::max(largest, std::abs(bar.value));
    return largest;
}

QRect ContributionBars::barRect(int index) const
{
    const QRect row = rowRect(index);
    const int halfWidth = centreX() - (kMargin + captionWidth() + kGap);
    const double value = m_view.bars.value(index).value;
    // scale() is at least 0.5, so this never divides by zero. With a half width of 80, a value of
    // 0.25 gives 40 pixels at scale 0.5, but 20 at scale 1.0.
    const int length = static_cast<int>(std::lround(std::abs(value) / scale() * halfWidth));
    const int top = row.top() + 2;
    const int height = row.height() - 4;
    return value >= 0 ? QRect(centreX(), top, length, height) : QRect(centreX() - length, top, length, height);
}

QString ContributionBars::emptyText() const
{
    if (!m_view.notice.isEmpty())
        return m_view.notice;
    if (m_view.summary.isEmpty())
        return QStringLiteral("この馬の勝率はありません");
    // A scratched runner, or a race the market alone decides (no index).
    return m_view.summary;
}

QSize ContributionBars::sizeHint() const
{
    // Counting at least one row keeps the index passed to rowRect() from becoming -1.
    const int rows = std::max<int>(1, int(m_view.bars.size()));
    return QSize(212, rowRect(rows - 1).bottom() + kMargin);
}

void ContributionBars::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_view.bars.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin), Qt::AlignCenter | Qt::TextWordWrap,
                         emptyText());
        return;
    }
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(QColor(0x00, 0x40, 0x80));
    painter.drawText(summaryRect(), Qt::AlignLeft | Qt::AlignTop, m_view.summary);
    // Back to the plain font, the one captionWidth() and valueWidth() measure with.
    painter.setFont(font());

    for (int i = 0; i < m_view.bars.size(); ++i) {
        const QRect row = rowRect(i);
        const ContributionBar& bar = m_view.bars.at(i);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(row.left(), row.top(), captionWidth(), row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         bar.caption);
        painter.fillRect(barRect(i), bar.value >= 0 ? kPlusColour : kMinusColour);
        painter.drawText(QRect(row.right() + 1 - valueWidth(), row.top(), valueWidth(), row.height()),
                         Qt::AlignRight | Qt::AlignVCenter, contributionText(bar.value));
    }
    if (!m_view.bars.isEmpty()) {
        // Drawn after the bars, so that they don't cover the line.
        painter.setPen(kCentreColour);
        painter.drawLine(centreX(), rowRect(0).top(), centreX(), rowRect(int(m_view.bars.size()) - 1).bottom());
    }
}

} // namespace tarbek::display::ui
