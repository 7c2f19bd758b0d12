#pragma once

#include "display/card_forecast.h"

#include <QWidget>

namespace tarbek::display::ui {

// Paints why a runner got its 勝率: its figures in two lines, then one row per
// feature of the model with its caption, a bar from a centre line (right for
// a plus, left for a minus, all on one scale) and its value. Without a
// forecast it says why, or that the runner has none.
class ContributionBars : public QWidget {
public:
    explicit ContributionBars(QWidget* parent);

    void draw(const RunnerForecastView& view);
    const RunnerForecastView& view() const { return m_view; }

    // Where row `index` of the bars is drawn: its bar, and the whole row.
    QRect barRect(int index) const;
    QRect rowRect(int index) const;
    // The line the bars start from.
    int centreX() const;

    // What the widget says when there are no bars: the notice, the runner's
    // figures alone, or that it has none.
    QString emptyText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int rowHeight() const;
    int captionWidth() const;
    int valueWidth() const;
    QRect summaryRect() const;
    // The largest value drawn full width: the longest bar, and never less than
    // a small change, so that a race of near-equal runners shows short bars.
    double scale() const;

    RunnerForecastView m_view;
};

} // namespace tarbek::display::ui
