#include "support/artifacts.h"

#include <QDir>
#include <QWidget>

namespace tarbek::test {

QString saveScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("TARBEK_TEST_ARTIFACTS", QStringLiteral(TARBEK_TEST_ARTIFACTS_DIR));
    if (folder.isEmpty())
        return {};
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    widget.grab().save(path);
    return path;
}

} // namespace tarbek::test
