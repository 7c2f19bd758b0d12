#include "support/artifacts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QWidget>

namespace tarbek::test {

namespace {

QString artifactsFolder()
{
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
