// The help pages shipped with the program: every page and picture they point
// to is shipped too.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The assertion on the page list and the picture count at the end keep the loop from passing with
// nothing checked.
TEST(HelpPages, EveryLinkAndPictureIsThere)
{
    const QDir help(QStringLiteral(TARBEK_HELP_SOURCE));
    const QStringList pages = help.entryList({QStringLiteral("*.html")}, QDir::Files);
    ASSERT_FALSE(pages.isEmpty());
    // Captures the target up to a quote, "#" or ":", so races.html#odds gives races.html. Links
    // with a scheme such as https: and links within the page such as "#top" do not match and are
    // not checked.
    const QRegularExpression reference(QStringLiteral(R"((?:href|src)="([^"#:]+)(?:#[^"]*)?")"));
    int pictures = 0;
    for (const QString& page : pages) {
        QFile file(help.filePath(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
        const QString html = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& match : reference.globalMatch(html)) {
            const QString target = match.captured(1);
            EXPECT_TRUE(QFileInfo::exists(help.filePath(target)))
                << page.toStdString() << " → " << target.toStdString();
            if (target.endsWith(QStringLiteral(".png")))
                ++pictures;
        }
    }
    EXPECT_GE(pictures, 1) << "the race card's legend has its picture";
}

} // namespace
