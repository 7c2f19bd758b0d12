// scripts/check_boundaries.sh holds the includes of src/ to the libraries'
// declarations. It runs on the real tree, and on copies of the declarations
// with a planted fault: an include of a subsystem not declared, a private
// header, and a cycle of libraries.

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
    // The script starts a few processes per include: on a loaded machine
    // (the sanitizer stage beside other tests) it has taken close to a
    // minute, so it is given most of the test's time limit.
    if (!check.waitForFinished(240000)) {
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

TEST_F(PlantedTree, ACycleOfLibrariesFails)
{
    declare("base", "top", "base.h");
    const CheckRun run = runCheck(m_folder.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.contains(QStringLiteral("cycle"))) << run.output.toStdString();
}

} // namespace
