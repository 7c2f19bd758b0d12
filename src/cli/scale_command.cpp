/*
 * Prints the display scale kept in the user settings, or stores a new one when an argument is
 * given. An absent value stands for following the desktop, both when read and when the word
 * desktop is written. Any other argument must be a whole number that isDisplayScaleStep accepts,
 * or nothing is written.
 */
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
    if (arguments.size() > 1)
        return usageError(context);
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
        // One percent sign at the end is optional: 125% and 125 both give 125. With 125%% a sign
        // is left over, toInt fails, and the usage error quotes the text as typed.
        QString digits = wanted;
        if (digits.endsWith(u'%'))
            digits.chop(1);
        bool ok = false;
        const int percent = digits.toInt(&ok);
        if (!ok || !app::isDisplayScaleStep(percent))
            return usageError(
                context,
                QString::fromUtf16(u"表示倍率は %1 か desktop で指定してください: %2").arg(stepList(), wanted));
        app::writeDisplayScale(settings, percent);
    }
    context.out() << QString::fromUtf16(u"表示倍率は次回の起動から有効になります。") << "\n";
    return 0;
}

} // namespace tarbek::cli
