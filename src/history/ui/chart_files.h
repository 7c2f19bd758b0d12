#pragma once

#include "history/calibration_chart.h"
#include "history/profit_chart.h"

#include <QByteArray>
#include <QSize>
#include <QString>

class QWidget;

namespace tarbek::history::ui {

// The charts of 成績検証 as image files: the window's 「グラフを保存」 and
// tarbek-cli's --plot draw them with the same views.
enum class ImageFormat { Png, Svg };

// .svg is SVG; any other name PNG.
ImageFormat imageFormatOf(const QString& path);

// The widget as it is drawn now, as the bytes of a PNG or SVG file (the SVG
// titled `title`). Throws std::runtime_error when the image cannot be made.
QByteArray widgetImage(QWidget& widget, ImageFormat format, const QString& title);

// The chart drawn offscreen by the window's own view at `size`.
QByteArray profitChartImage(const ProfitChart& chart, ImageFormat format, QSize size = {960, 600});
QByteArray calibrationChartImage(const CalibrationChart& chart, ImageFormat format, QSize size = {1120, 580});

} // namespace tarbek::history::ui
