#include "cli/cli.h"

#ifdef TARBEK_CLI_CHARTS
#include "cli/chart_renderers.h"
#include "history/ui/chart_files.h"

#include <QApplication>
#endif

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {

#ifdef TARBEK_CLI_CHARTS
bool drawsCharts(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--plot") == 0)
            return true;
    }
    return false;
}

// The offscreen platform's notes (no runtime folder, no window hints) mean
// nothing to a command line's user; Qt's errors still show.
void quietQtWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        fprintf(stderr, "%s\n", qPrintable(message));
}

tarbek::history::ui::ImageFormat imageFormat(tarbek::cli::ChartFormat format)
{
    return format == tarbek::cli::ChartFormat::Svg ? tarbek::history::ui::ImageFormat::Svg
                                                   : tarbek::history::ui::ImageFormat::Png;
}
#endif

} // namespace

int main(int argc, char** argv)
{
#ifdef TARBEK_CLI_CHARTS
    // The charts are widgets, which need the widgets' application object; a
    // command line opens no window, so they are drawn offscreen.
    if (drawsCharts(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(quietQtWarnings);
        QApplication app(argc, argv);
        tarbek::cli::setChartRenderers({
            .profit =
                [](const tarbek::history::ProfitChart& chart, tarbek::cli::ChartFormat format) {
                    return tarbek::history::ui::profitChartImage(chart, imageFormat(format));
                },
            .calibration =
                [](const tarbek::history::CalibrationChart& chart, tarbek::cli::ChartFormat format) {
                    return tarbek::history::ui::calibrationChartImage(chart, imageFormat(format));
                },
        });
        return tarbek::cli::run(QCoreApplication::arguments());
    }
#endif
    QCoreApplication app(argc, argv);
    return tarbek::cli::run(QCoreApplication::arguments());
}
