/*
 * Walks the command line once and stops at the first argument it cannot place, then words the
 * error line for it. Names are looked up in two fixed tables of Qt options, those that take a
 * value and those that stand alone. The order of the arguments matters, because an option's value
 * may be the argument after it.
 */
#include "app/desktop_arguments.h"

namespace tarbek::app {

namespace {

// The options that Qt's application object reads on every platform and on
// X11 (Qt documents them under QGuiApplication and QApplication), with one
// dash or two.
const QStringList& qtOptionsWithValue()
{
    static const QStringList names{
        QStringLiteral("platform"),      QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"), QStringLiteral("plugin"),
        QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"),   QStringLiteral("qwindowtitle"),
        QStringLiteral("style"),         QStringLiteral("stylesheet"),
        QStringLiteral("session"),       QStringLiteral("display"),
        QStringLiteral("geometry"),      QStringLiteral("title"),
        QStringLiteral("name"),          QStringLiteral("icon"),
        QStringLiteral("visual"),
    };
    return names;
}

const QStringList& qtFlags()
{
    static const QStringList names{
        QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
        QStringLiteral("dograb"),  QStringLiteral("sync"),
    };
    return names;
}

} // namespace

QString unknownDesktopArgument(const QStringList& arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == u"--help" || argument == u"--version")
            continue;
        // Bare words are accepted only as the value of an option before them; elsewhere they are
        // reported at once.
        if (!argument.startsWith(u'-'))
            return argument;
        // One or two dashes and everything from the first = are cut off, so -style and
        // --style=fusion both give style.
        const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1).section(u'=', 0, 0);
        if (qtFlags().contains(name))
            continue;
        if (!qtOptionsWithValue().contains(name))
            return argument;
        // "-style fusion" or "-style=fusion".
        if (!argument.contains(u'=')) {
            // The value is skipped unchecked, even if it starts with a dash. At the end of the
            // list none can follow, so the option itself is reported.
            if (i + 1 >= arguments.size())
                return argument;
            ++i;
        }
    }
    return {};
}

QString unknownDesktopArgumentText(const QString& argument)
{
    return QString::fromUtf16(u"tarbek: 不明なオプションです: %1（tarbek --help で一覧を表示）").arg(argument);
}

} // namespace tarbek::app
