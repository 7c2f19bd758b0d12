// scripts/check_boundaries.sh holds the includes of src/ to the libraries'
// declarations. It runs on the real tree, and on copies of the declarations
// with a planted fault: an include of a subsystem not declared, a private
// header, a library reached through another's header but not declared, a
// namespace of a library not declared, and a cycle of libraries.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kSourceRoot = QStringLiteral(TARBEK_SOURCE_DIR);

struct CheckRun {
    int exitCode = -1;
    QString output;
};

CheckRun runCheck(const QString& sourceFolder)
{
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QStringLiteral("bash"), {kSourceRoot + QStringLiteral("/scripts/check_boundaries.sh"), sourceFolder});
    // One pass over the tree takes well under a second; a minute leaves room
    // for a machine loaded by the sanitizer stage beside other tests.
    if (!check.waitForFinished(60000)) {
        check.kill();
        return {};
    }
    return {check.exitCode(), QString::fromUtf8(check.readAll())};
}

void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text);
}

// A small tree of three subsystems: base, middle (uses base) and top (uses
// middle and base), each with a public and a private header.
class PlantedTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        writeFile(path("CMakeLists.txt"), "add_subdirectory(base)\n");
        declare("base", "", "base.h");
        declare("middle", "base", "middle.h");
        declare("top", "middle base", "top.h");
        for (const char* subsystem : {"base", "middle", "top"}) {
            const QByteArray name(subsystem);
            writeFile(path(name + "/" + name + ".h"), "#pragma once\n");
            writeFile(path(name + "/private_part.h"), "#pragma once\n");
        }
        writeFile(path("middle/middle.cpp"), "#include \"middle/middle.h\"\n#include \"base/base.h\"\n");
        writeFile(path("top/top.cpp"), "#include \"top/top.h\"\n#include \"middle/middle.h\"\n");
    }

    QString path(const QByteArray& relative) const { return m_folder.filePath(QString::fromUtf8(relative)); }

    void declare(const QByteArray& name, const QByteArray& uses, const QByteArray& publicHeader)
    {
        // Spread over lines and commented, as the real declarations are.
        writeFile(path(name + "/CMakeLists.txt"), "# The " + name + " subsystem.\ntarbek_library(" + name +
                                                      (uses.isEmpty() ? QByteArray() : "\n  USES " + uses) +
                                                      "\n  PUBLIC_HEADERS " + publicHeader + ") # done\n");
    }

    QTemporaryDir m_folder;
};

TEST(CheckBoundaries, TheRealSourceTreeKeepsItsDeclarations)
{
    const CheckRun run = runCheck(kSourceRoot + QStringLiteral("/src"));
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
}

TEST_F(PlantedTree, ACleanTreePasses)
{
    const CheckRun run = runCheck(m_folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
}

TEST_F(PlantedTree, EachPlantedFaultFailsAndIsNamed)
{
    struct Case {
        const char* what;
        QByteArray file;
        QByteArray text;
        QString expected;
    };
    const Case cases[] = {
        {"an include of a subsystem the library does not declare", "base/base.cpp",
         "#include \"base/base.h\"\n\n#include \"top/top.h\"\n",
         QStringLiteral("base/base.cpp:3: includes \"top/top.h\", but library base does not declare top")},
        {"a private header of a declared subsystem", "top/top_more.cpp", "#include \"base/private_part.h\"\n",
         QStringLiteral("top/top_more.cpp:1: includes \"base/private_part.h\", which is private to base")},
        {"a header of the widgets from a core library", "middle/more.h", "#pragma once\n#include \"top/ui/panel.h\"\n",
         QStringLiteral("middle/more.h:2: includes \"top/ui/panel.h\", but library middle does not declare gui")},
    };
    for (const Case& planted : cases) {
        SCOPED_TRACE(planted.what);
        writeFile(path(planted.file), planted.text);
        const CheckRun run = runCheck(m_folder.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.output.contains(planted.expected)) << run.output.toStdString();
        ASSERT_TRUE(QFile::remove(path(planted.file)));
    }
}

// The compiler sees every header a file reaches, not only those it names:
// a library that uses another's types through a third one's header declares
// that library too, as if it were compiled against only the folders it
// declares.
TEST_F(PlantedTree, ALibraryReachedThroughAnotherHeaderMustBeDeclared)
{
    writeFile(path("middle/middle.h"), "#pragma once\n#include \"base/base.h\"\n");
    ASSERT_EQ(runCheck(m_folder.path()).exitCode, 0);

    declare("top", "middle", "top.h");
    const CheckRun run = runCheck(m_folder.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.contains(QStringLiteral("top/top.cpp: reaches \"base/base.h\" through \"middle/middle.h\", "
                                                   "but library top does not declare base")))
        << run.output.toStdString();
    // Named once per file, not once per header of the path.
    EXPECT_EQ(run.output.count(QStringLiteral("top/top.cpp:")), 1) << run.output.toStdString();
}

// A header deep in the chain counts as much as the first one, and a
// library's own headers on the way hide nothing.
TEST_F(PlantedTree, AReachedLibraryIsFoundAtAnyDepth)
{
    writeFile(path("base/base.h"), "#pragma once\n#include \"base/private_part.h\"\n");
    writeFile(path("base/private_part.h"), "#pragma once\n#include \"top/top.h\"\n");
    writeFile(path("top/top.h"), "#pragma once\n");
    writeFile(path("middle/middle_view.h"), "#pragma once\n#include \"middle/middle.h\"\n");
    writeFile(path("middle/middle.h"), "#pragma once\n#include \"base/base.h\"\n");
    writeFile(path("top/top.cpp"), "#include \"top/top.h\"\n");
    writeFile(path("middle/middle.cpp"), "#include \"middle/middle_view.h\"\n");
    const CheckRun run = runCheck(m_folder.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        run.output.contains(QStringLiteral("middle/middle.cpp: reaches \"top/top.h\" through "
                                           "\"middle/middle_view.h\", but library middle does not declare top")))
        << run.output.toStdString();
}

// A type declared ahead (`namespace tarbek::top { class Panel; }`) is used
// without any include: the namespace names the library.
TEST_F(PlantedTree, ANamespaceOfALibraryNotDeclaredFails)
{
    writeFile(path("middle/forward.h"), "#pragma once\n\nnamespace tarbek::top {\nclass Panel;\n}\n");
    writeFile(path("middle/own.h"), "#pragma once\nnamespace tarbek::middle {\n}\nnamespace tarbek::base {\n}\n");
    const CheckRun run = runCheck(m_folder.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.contains(
        QStringLiteral("middle/forward.h:3: opens namespace tarbek::top, but library middle does not declare top")))
        << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("middle/own.h"))) << run.output.toStdString();
}

TEST_F(PlantedTree, AFileOutsideEveryLibraryFails)
{
    writeFile(path("loose/loose.cpp"), "#include \"base/base.h\"\n");
    const CheckRun run = runCheck(m_folder.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.contains(QStringLiteral("loose/loose.cpp: belongs to no declared library")))
        << run.output.toStdString();
}

TEST_F(PlantedTree, ACycleOfLibrariesFails)
{
    declare("base", "top", "base.h");
    const CheckRun run = runCheck(m_folder.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.contains(QStringLiteral("cycle"))) << run.output.toStdString();
}

} // namespace
