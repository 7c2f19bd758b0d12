#include "app/ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tarbek::app::ui {

QString installQtJapaneseTranslations()
{
    auto* application = QCoreApplication::instance();
    if (!application)
        return QStringLiteral("no application");
    // Each start of the desktop in one process (the tests start many) would
    // otherwise stack another translator.
    const char* const kInstalled = "tarbekQtTranslations";
    if (application->property(kInstalled).toBool())
        return {};

    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The translator belongs to the application and lives as long as it.
    auto* translator = new QTranslator(application);
    if (!translator->load(QStringLiteral("qtbase_ja"), folder)) {
        delete translator;
        return QStringLiteral("qtbase_ja.qm not found in %1").arg(folder);
    }
    QCoreApplication::installTranslator(translator);
    // Qt's dialogs also write dates and sizes the Japanese way (the file
    // dialog's 更新日). The program's own figures never go through the locale.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    application->setProperty(kInstalled, true);
    return {};
}

} // namespace tarbek::app::ui
