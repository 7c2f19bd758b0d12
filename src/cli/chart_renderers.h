#pragma once

#include "history/calibration_chart.h"
#include "history/profit_chart.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace tarbek::cli {

// How `report --plot` and `model --plot` draw their charts. The commands
// stay free of widgets: the program that has them (tarbek-cli built with the
// desktop's libraries) hands over the drawing of the window's own charts,
// offscreen. Without them, --plot is refused.
enum class ChartFormat { Png, Svg };

struct ChartRenderers {
    // Each gives the image file's bytes; throws std::runtime_error.
    std::function<QByteArray(const history::ProfitChart&, ChartFormat)> profit;
    std::function<QByteArray(const history::CalibrationChart&, ChartFormat)> calibration;
};

void setChartRenderers(ChartRenderers renderers);
const ChartRenderers& chartRenderers();

// By the file name's suffix: .svg is SVG, any other (and "-", standard
// output) PNG.
ChartFormat chartFormatOf(const QString& path);

} // namespace tarbek::cli
