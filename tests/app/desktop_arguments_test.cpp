// The desktop program's command line: its own options and Qt's pass, anything
// else is refused before a window opens.

#include "app/desktop_arguments.h"

#include <gtest/gtest.h>

using tarbek::app::unknownDesktopArgument;

namespace {

TEST(DesktopArguments, QtsOptionsAndItsOwnPassAnythingElseIsNamed)
{
    const struct {
        QStringList arguments;
        QString unknown;
    } cases[] = {
        {{}, {}},
        {{"--help"}, {}},
        {{"--version"}, {}},
        {{"-platform", "offscreen"}, {}},
        {{"--platform", "offscreen", "-reverse"}, {}},
        {{"-style=fusion", "-qwindowgeometry", "800x600+0+0"}, {}},
        {{"--bogus"}, "--bogus"},
        {{"-h"}, "-h"},
        {{"-platform", "offscreen", "--bogus"}, "--bogus"},
        // A value that is missing is an error of the option itself.
        {{"-style"}, "-style"},
        {{"race.lzh"}, "race.lzh"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unknownDesktopArgument(c.arguments), c.unknown) << c.arguments.join(u' ').toStdString();
    EXPECT_EQ(tarbek::app::unknownDesktopArgumentText(QStringLiteral("--bogus")),
              QString::fromUtf16(u"tarbek: 不明なオプションです: --bogus（tarbek --help で一覧を表示）"));
}

} // namespace
