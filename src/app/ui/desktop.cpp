/*
 * Brings the desktop program up and runs it until its event loop ends. runDesktop settles what
 * needs no window (help, version, unknown options, the display, the scale), then creates the
 * application, finds the folders and hands over to startDesktop. That function goes through checks
 * in a fixed order, showing a message and returning null at the first failure, and otherwise
 * returns a session that owns lock, state and window together. Once the loop runs, exceptions
 * thrown in event handlers end up in TarbekApplication, which turns them into an exit status.
 */
#include "app/ui/desktop.h"

#include "app/desktop_arguments.h"
#include "app/display_scale.h"
#include "app/folder_location.h"
#include "app/layout.h"
#include "app/ui/main_window.h"
#include "app/ui/menu_dialogs.h"
#include "app/ui/messenger.h"
#include "app/ui/qt_translations.h"
#include "app/ui/show_form.h"
#include "app/ui/tooltip_look.h"
#include "bets/ui/bet_chances_on_screen.h"
#include "common/cp932.h"
#include "common/version.h"
#include "display/ui/grid_fonts.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

#include <cstdio>
#include <exception>
#include <string_view>

namespace tarbek::app::ui {

namespace {

// Errors of the database engine or the file system that reach the event loop
// end the program with a message naming what failed, instead of a crash.
class TarbekApplication : public QApplication {
public:
    using QApplication::QApplication;

    // Qt hands events to their receivers through here, so one try block covers the handlers the
    // loop runs. Only exceptions derived from std::exception are caught; another type would pass
    // on into Qt.
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            reportFatal(QString::fromUtf8(error.what()));
        }
        // Reached only after an exception: the event counts as not handled.
        return false;
    }

    // Static, so it has no access to the messenger of runDesktop and makes its own. The text goes
    // to stderr first, because the box then waits for the user.
    static void reportFatal(const QString& text)
    {
        std::fprintf(stderr, "tarbek: %s\n", text.toLocal8Bit().constData());
        MessageBoxMessenger messenger;
        messenger.inform(nullptr, text, QString::fromUtf16(u"エラー"), common::MessageIcon::Error);
        // Only asks the event loop to end; control returns to notify. The 1 comes back from exec()
        // and so becomes the result of runDesktop.
        QCoreApplication::exit(1);
    }
};

bool hasDisplay()
{
    // A variable that is set but empty counts as unset. QT_QPA_PLATFORM is accepted alone because
    // a platform such as "offscreen" needs neither display variable.
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

// The members are destroyed in reverse order of declaration: the window, then the state it was
// given, and the lock last, so the lock object outlives everything that works under it.
DesktopSession::DesktopSession(const AppFolders& folders) : lock(folders.appFolder()), state(folders) {}

// Defined here rather than in the header, where MainWindow is only declared: unique_ptr needs the
// complete type to delete it.
DesktopSession::~DesktopSession() = default;

std::unique_ptr<DesktopSession> startDesktop(const QString& installationFolder, UserSettings& settings,
                                             Messenger& messenger, int* exitStatus)
{
    return startDesktop(AppFolders(installationFolder), settings, messenger, exitStatus);
}

std::unique_ptr<DesktopSession> startDesktop(const AppFolders& folders, UserSettings& settings, Messenger& messenger,
                                             int* exitStatus)
{
    // Before the first message box: even "already running" is shown in Japanese.
    if (const QString missing = installQtJapaneseTranslations(); !missing.isEmpty())
        qWarning("tarbek: Qt's own texts stay in English: %s", qPrintable(missing));
    // On the heap, because the window is given a reference to the session's state, whose address
    // must not change when the session is returned. An early return below destroys the session and
    // its lock with it.
    auto session = std::make_unique<DesktopSession>(folders);
    // Must stay ahead of the folder and window steps, so that a refused copy creates no folder,
    // removes no leftovers and opens no database.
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
    keepToolTipsDarkOnLight(*qApp);
    // Here and for the folders below, an empty text means success and anything else is the message
    // to show.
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
    // The window's constructor opens the race database and may throw. The event loop is not
    // running yet, so notify cannot catch this; it has to be done here.
    try {
        session->window = std::make_unique<MainWindow>(session->state, settings, messenger);
    } catch (const std::exception& error) {
        messenger.inform(nullptr, QString::fromUtf8(error.what()), QString::fromUtf16(u"エラー"),
                         common::MessageIcon::Error);
        *exitStatus = 1;
        return nullptr;
    }
    // These need the finished window and come before it is shown, so the additions are in place
    // when the user first sees it.
    connectMenuDialogs(*session->window, settings);
    bets::ui::addBetChances(*session->window, settings);
    // TwipsPerPixel is worked out from the screen in the window's constructor, so it can be read
    // only now.
    ShowForm(*session->window, settings, session->window->desktop().TwipsPerPixel);
    *exitStatus = 0;
    return session;
}

int runDesktop(int argc, char** argv)
{
    // Answered before anything needs a display, as any program does.
    for (int i = 1; i < argc; ++i) {
        // Compared as text, not as pointers. The first match wins, and this loop runs before the
        // check for unknown options: "--foo --help" prints the help and returns 0.
        const std::string_view argument(argv[i]);
        if (argument == "--help") {
            std::fputs(desktopHelpText().toLocal8Bit().constData(), stdout);
            return 0;
        }
        if (argument == "--version") {
            std::printf("tarbek (タルベク) %s\n", common::kVersion);
            return 0;
        }
    }
    // Qt's own options (-platform, -style, ...) are QApplication's; anything
    // else is refused, as the command line refuses an unknown option.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const QString unknown = unknownDesktopArgument(arguments); !unknown.isEmpty()) {
        std::fprintf(stderr, "%s\n", unknownDesktopArgumentText(unknown).toLocal8Bit().constData());
        // 2 stands for a wrong command line, 1 for a start that failed.
        return 2;
    }
    // Has to come before the application object: without a usable display Qt aborts the process
    // there, and this message would never be printed.
    if (!hasDisplay()) {
        std::fprintf(stderr,
                     "タルベク needs a graphical display (DISPLAY is not set); use tarbek-cli for batch work.\n");
        return 1;
    }
    UserSettings settings;
    // Qt reads its scale factor while the application object is constructed, so a later call would
    // have no effect in this run.
    applyDisplayScaleBeforeStart(readDisplayScale(settings));
    // QApplication keeps a reference to argc, which therefore has to live as long as it does; as a
    // parameter of this function it does.
    TarbekApplication application(argc, argv);
    MessageBoxMessenger messenger;
    const FolderLocation location = locateFolders(currentFolderEnvironment());
    // The per-user data folder is made at the first start; a portable folder
    // is there already.
    if (!QDir().mkpath(location.dataFolder)) {
        messenger.inform(nullptr, QString::fromUtf16(u"フォルダを作成できません: %1").arg(location.dataFolder),
                         QString::fromUtf16(u"エラー"), common::MessageIcon::Error);
        return 1;
    }
    int exitStatus = 0;
    auto session =
        startDesktop(AppFolders(location.dataFolder, location.shareFolder), settings, messenger, &exitStatus);
    if (!session)
        return exitStatus;
    // The session is declared after the application and is destroyed before it, as widgets must
    // not outlive QApplication.
    return application.exec();
}

// Plain text that needs no application object, so runDesktop can print it before one exists.
QString desktopHelpText()
{
    return QString::fromUtf16(
        u"Usage: tarbek [OPTION]\n"
        u"タルベク: 競馬道 Online のデータから JRA 開催日の全出走馬に独自の指数を付け、"
        u"色分けした出馬表・買い目・払戻を表示するデスクトップ版です。\n"
        u"\n"
        u"Options:\n"
        u"  --help       この説明を表示して終了します\n"
        u"  --version    版を表示して終了します\n"
        u"\n"
        u"Files:\n"
        u"  データフォルダ（tbekPro.mdb・history.db・競馬道データ/・dat/）は、プログラムのフォルダに書き込めて\n"
        u"  tbekPro.mdb か portable というファイルがあればそのフォルダ、それ以外は $XDG_DATA_HOME/tarbek\n"
        u"  （既定 ~/.local/share/tarbek）です。設定は ~/.config/tpro/tpro.ini に保存されます。\n"
        u"  一括処理には tarbek-cli を使います。\n");
}

} // namespace tarbek::app::ui
