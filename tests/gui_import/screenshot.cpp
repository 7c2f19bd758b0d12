#include "support/artifacts.h"

#include <QDir>
#include <QWidget>

namespace tarbek::test {

// The widget layer's part of the review pictures, for this executable (the
// shared support library stays free of widgets).
QString saveScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("TARBEK_TEST_ARTIFACTS");
    if (folder.isEmpty())
        return {};
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    widget.grab().save(path);
    return path;
}

} // namespace tarbek::test
