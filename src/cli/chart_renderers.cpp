/*
 * Keeps one process-wide set of chart drawing functions, empty until setChartRenderers replaces
 * it.
 */
#include "cli/chart_renderers.h"

namespace tarbek::cli {

namespace {

ChartRenderers& installed()
{
    static ChartRenderers renderers;
    return renderers;
}

} // namespace

void setChartRenderers(ChartRenderers renderers)
{
    installed() = std::move(renderers);
}

const ChartRenderers& chartRenderers()
{
    return installed();
}

ChartFormat chartFormatOf(const QString& path)
{
    // "a.SVG" gives Svg, "a.svg.png" gives Png.
    return path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ? ChartFormat::Svg : ChartFormat::Png;
}

} // namespace tarbek::cli
