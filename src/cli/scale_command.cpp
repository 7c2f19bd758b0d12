#include "cli/command.h"

#include "app/display_scale.h"
#include "app/settings.h"

namespace tarbek::cli {

namespace {

QString stepList()
{
    QStringList steps;
    for (const int percent : app::kDisplayScaleSteps)
        steps << QString::number(percent);
    return steps.join(u'|');
}

} // namespace

// Shows or sets the display scale of the desktop program; it takes effect at
// the program's next start.
int runScale(CommandContext& context)
{
    const QStringList& arguments = context.arguments();
    if (arguments.size() > 1) {
        context.err() << "usage: tarbek-cli scale [" << stepList() << "|desktop]\n";
        return 2;
    }
    app::UserSettings settings;
    if (arguments.isEmpty()) {
        const std::optional<int> percent = app::readDisplayScale(settings);
        context.out() << QString::fromUtf16(u"表示倍率: ")
                      << (percent ? QStringLiteral("%1%").arg(*percent) : QString::fromUtf16(u"デスクトップに合わせる"))
                      << "\n";
        return 0;
    }
    const QString wanted = arguments.first();
    if (wanted == u"desktop") {
        app::writeDisplayScale(settings, std::nullopt);
    } else {
        QString digits = wanted;
        if (digits.endsWith(u'%'))
            digits.chop(1);
        bool ok = false;
        const int percent = digits.toInt(&ok);
        if (!ok || !app::isDisplayScaleStep(percent)) {
            context.err() << "tarbek-cli: the display scale is one of " << stepList() << " or desktop, not " << wanted
                          << "\n";
            return 2;
        }
        app::writeDisplayScale(settings, percent);
    }
    context.out() << QString::fromUtf16(u"表示倍率は次回の起動から有効になります。") << "\n";
    return 0;
}

} // namespace tarbek::cli
