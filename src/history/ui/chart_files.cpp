/*
 * Turns a chart widget into PNG or SVG bytes held in memory. The two chart functions build a
 * temporary view, draw the data into it and pass it to widgetImage, which takes any other widget
 * too.
 */
#include "history/ui/chart_files.h"

#include "history/ui/calibration_chart_view.h"
#include "history/ui/profit_chart_view.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPixmap>
#include <QSvgGenerator>
#include <QWidget>

#include <stdexcept>

namespace tarbek::history::ui {

namespace {

// The view is laid out and painted as on screen without showing a window.
template <typename View, typename Chart>
QByteArray offscreenImage(const Chart& chart, ImageFormat format, QSize size, const QString& title)
{
    View view;
    // Must be set before show(), or a window would appear.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(size);
    // Shown before draw(): the calibration view fits its axis titles only while visible, and the
    // profit view counts its ticks from the size set above.
    view.show();
    view.draw(chart);
    QApplication::processEvents();
    return widgetImage(view, format, title);
}

} // namespace

ImageFormat imageFormatOf(const QString& path)
{
    // Only the ending counts: "a.SVG" gives Svg, "a.svg.png" gives Png.
    return path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ? ImageFormat::Svg : ImageFormat::Png;
}

QByteArray widgetImage(QWidget& widget, ImageFormat format, const QString& title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == ImageFormat::Png) {
        if (!widget.grab().save(&buffer, "PNG"))
            throw std::runtime_error(QString::fromUtf16(u"グラフの PNG 画像を作れません").toStdString());
        return bytes;
    }
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(widget.size());
    // Same size as the image, so one widget pixel is one SVG unit.
    svg.setViewBox(QRect(QPoint(0, 0), widget.size()));
    svg.setTitle(title);
    QPainter painter;
    if (!painter.begin(&svg))
        throw std::runtime_error(QString::fromUtf16(u"グラフの SVG 画像を作れません").toStdString());
    widget.render(&painter);
    // The generator writes the document out here; before this, bytes is incomplete.
    painter.end();
    return bytes;
}

QByteArray profitChartImage(const ProfitChart& chart, ImageFormat format, QSize size)
{
    return offscreenImage<ProfitChartView>(chart, format, size, chart.title);
}

QByteArray calibrationChartImage(const CalibrationChart& chart, ImageFormat format, QSize size)
{
    return offscreenImage<CalibrationChartView>(chart, format, size, QString::fromUtf16(u"勝率の較正"));
}

} // namespace tarbek::history::ui
