/*
 * Saves test artifacts, texts as UTF-8 and widgets as PNG, in a common folder and hands back the
 * path of the file. The folder is looked up anew for each save, and an empty folder name turns
 * saving off, which the caller sees as an empty path. A separate helper builds a name suffix from
 * the primary screen and the display scale.
 */
#include "support/artifacts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tarbek::test {

namespace {

QString artifactsFolder()
{
    // The default applies to an unset variable; one that is set but empty switches saving off.
    return qEnvironmentVariable("TARBEK_TEST_ARTIFACTS", QStringLiteral(TARBEK_TEST_ARTIFACTS_DIR));
}

} // namespace

QString saveText(const QString& text, const QString& name)
{
    const QString folder = artifactsFolder();
    if (folder.isEmpty())
        return {};
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name + QStringLiteral(".txt");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
    return path;
}

QString screenSuffix()
{
    QString size = QStringLiteral("default");
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The geometry is in logical pixels: 1280x720 at a ratio of 1.5 gives 1920x1080.
        const QSize pixels = screen->geometry().size() * screen->devicePixelRatio();
        // The configured screens are named after their size.
        const QString name = screen->name();
        size = name.startsWith(QStringLiteral("Screen"))
                   ? name.mid(6)
                   : QStringLiteral("%1x%2").arg(pixels.width()).arg(pixels.height());
    }
    return QStringLiteral("_%1_%2").arg(size, qEnvironmentVariable("TARBEK_TEST_DISPLAY_SCALE", QStringLiteral("100")));
}

QString saveScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = artifactsFolder();
    if (folder.isEmpty())
        return {};
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    // What the user sees: the window after the pending layout work is done.
    QCoreApplication::processEvents();
    widget.grab().save(path);
    return path;
}

} // namespace tarbek::test
