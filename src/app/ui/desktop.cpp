#include "app/ui/desktop.h"

#include "app/display_scale.h"
#include "app/layout.h"
#include "app/ui/main_window.h"
#include "app/ui/menu_dialogs.h"
#include "app/ui/messenger.h"
#include "app/ui/qt_translations.h"
#include "app/ui/show_form.h"
#include "common/cp932.h"
#include "display/ui/grid_fonts.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <exception>

namespace tarbek::app::ui {

namespace {

// Errors of the database engine or the file system that reach the event loop
// end the program with a message naming what failed, instead of a crash.
class TarbekApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            reportFatal(QString::fromUtf8(error.what()));
        }
        return false;
    }

    static void reportFatal(const QString& text)
    {
        std::fprintf(stderr, "tarbek: %s\n", text.toLocal8Bit().constData());
        MessageBoxMessenger messenger;
        messenger.inform(nullptr, text, QString::fromUtf16(u"エラー"), common::MessageIcon::Error);
        QCoreApplication::exit(1);
    }
};

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

DesktopSession::DesktopSession(const QString& installationFolder) : lock(installationFolder), state(installationFolder)
{
}

DesktopSession::~DesktopSession() = default;

std::unique_ptr<DesktopSession> startDesktop(const QString& installationFolder, UserSettings& settings,
                                             Messenger& messenger, int* exitStatus)
{
    // Before the first message box: even "already running" is shown in Japanese.
    if (const QString missing = installQtJapaneseTranslations(); !missing.isEmpty())
        qWarning("tarbek: Qt's own texts stay in English: %s", qPrintable(missing));
    auto session = std::make_unique<DesktopSession>(installationFolder);
    switch (session->lock.tryAcquire()) {
    case SingleInstanceLock::Outcome::Acquired:
        break;
    case SingleInstanceLock::Outcome::HeldElsewhere:
        messenger.inform(nullptr, QString::fromUtf16(u"タルベクProは複数起動できません"), QString::fromUtf16(u"禁止"),
                         common::MessageIcon::None);
        *exitStatus = 1;
        return nullptr;
    case SingleInstanceLock::Outcome::Unavailable:
        messenger.inform(nullptr, session->lock.problem(), QString::fromUtf16(u"エラー"), common::MessageIcon::Error);
        *exitStatus = 1;
        return nullptr;
    }
    // The window's controls draw in the design's proportional face; the grids
    // set their fixed-pitch face themselves.
    QApplication::setFont(display::ui::controlFont());
    if (const QString missing = common::cp932ConverterError(); !missing.isEmpty()) {
        messenger.inform(nullptr, missing, QString::fromUtf16(u"エラー"), common::MessageIcon::Error);
        *exitStatus = 1;
        return nullptr;
    }
    const QString folderError = session->state.folders.ensureWorkingFolders();
    if (!folderError.isEmpty()) {
        messenger.inform(nullptr, folderError, QString::fromUtf16(u"エラー"), common::MessageIcon::Error);
        *exitStatus = 1;
        return nullptr;
    }
    session->state.folders.removeLeftovers();
    settings.removeLeftovers();
    try {
        session->window = std::make_unique<MainWindow>(session->state, settings, messenger);
    } catch (const std::exception& error) {
        messenger.inform(nullptr, QString::fromUtf8(error.what()), QString::fromUtf16(u"エラー"),
                         common::MessageIcon::Error);
        *exitStatus = 1;
        return nullptr;
    }
    connectMenuDialogs(*session->window, settings);
    ShowForm(*session->window, settings, session->window->desktop().TwipsPerPixel);
    *exitStatus = 0;
    return session;
}

int runDesktop(int argc, char** argv)
{
    if (!hasDisplay()) {
        std::fprintf(stderr,
                     "タルベク needs a graphical display (DISPLAY is not set); use tarbek-cli for batch work.\n");
        return 1;
    }
    UserSettings settings;
    applyDisplayScaleBeforeStart(readDisplayScale(settings));
    TarbekApplication application(argc, argv);
    MessageBoxMessenger messenger;
    int exitStatus = 0;
    auto session = startDesktop(QCoreApplication::applicationDirPath(), settings, messenger, &exitStatus);
    if (!session)
        return exitStatus;
    return application.exec();
}

} // namespace tarbek::app::ui
