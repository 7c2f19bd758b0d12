#pragma once

#include <QStringList>

class QChartView;
class QWidget;

namespace tarbek::test {

// The axis labels of a chart that are not shown whole. For every axis the
// texts its ticks should read are worked out from the axis itself (range,
// tick count and format, or the categories); each must be drawn as a label of
// exactly that text, as wide as the text, within the chart view, and no two
// ticks of an axis may read the same. No text drawn in the chart, axis titles
// included, may end in an ellipsis, and every text drawn must be one of the
// chart's own (axis labels and titles, the chart's title, legend entries),
// not one left over from an earlier drawing. Each entry names the chart, the
// axis and the text.
QStringList cutChartLabels(const QChartView& view);

// The same for every chart of a window that is shown.
QStringList cutChartLabelsOfWindow(const QWidget& window);

} // namespace tarbek::test
