/*
 * Runs ClearWorkFolder, DeleteFolderFile and DeleteFileForced against real files in a temporary
 * folder, comparing the code they return with what is left on disk. Every test starts with a fresh
 * root holding an empty dat/, writes files or links there, calls a function and lists the folder
 * again. Failures that a file system does not give on demand come from a removal function passed
 * as the last argument, which sets errno and returns -1 as unlink would. One test makes the kernel
 * itself refuse, and so is skipped for the superuser.
 */
#include "import/work_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

#include <unistd.h>

using tarbek::import::ClearWorkFolder;
using tarbek::import::DeleteFileForced;
using tarbek::import::DeleteFolderFile;
using tarbek::import::kAllDeleted;
using tarbek::import::kFileAbsent;
using tarbek::import::kFileAccessError;
using tarbek::import::kNoFilesFound;
using tarbek::import::kPermissionDenied;
using tarbek::import::kWorkFolderNotAbsolute;

namespace {

// A work folder "dat/" inside a temporary folder, with room beside it for
// link targets that must survive.
class WorkFolder : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so no test works on paths below an
    // invalid root.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir(m_root.path()).mkdir(QStringLiteral("dat")));
    }

    QString root() const { return m_root.path(); }
    // Ends in a slash, so a file name is appended directly; root() has none and needs one in front
    // of the name.
    QString folder() const { return m_root.path() + QStringLiteral("/dat/"); }

    // A failed ASSERT returns from this helper alone and the calling test goes on, although it is
    // marked as failed.
    void writeFile(const QString& path, const QByteArray& bytes = "x") const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QStringList entries() const
    {
        // Hidden brings in dot files and System brings in links whose target is missing; without
        // them a leftover of either kind would look like an empty folder. Sorting by name lets
        // tests compare whole lists.
        return QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                        QDir::Name);
    }

private:
    QTemporaryDir m_root;
};

TEST_F(WorkFolder, PathsThatAreNotAbsoluteDeleteNothing)
{
    writeFile(folder() + QStringLiteral("kol_den1.kd2"));
    // From the temporary folder the relative paths would find the file.
    const QString previous = QDir::currentPath();
    // The current folder belongs to the whole process. The checks in the loop are EXPECTs, which
    // do not return early, so the restoring call after it is reached.
    ASSERT_TRUE(QDir::setCurrent(root()));
    for (const QString& path : {QStringLiteral("dat"), QStringLiteral("dat/"), QStringLiteral("./dat/"), QString()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(ClearWorkFolder(path), kWorkFolderNotAbsolute);
        EXPECT_EQ(DeleteFolderFile(path, QStringLiteral("kol_den1.kd2")), kWorkFolderNotAbsolute);
    }
    QDir::setCurrent(previous);
    EXPECT_EQ(entries(), QStringList{"kol_den1.kd2"});
}

TEST_F(WorkFolder, EmptyOrMissingFolderHasNoFiles)
{
    EXPECT_EQ(ClearWorkFolder(folder()), kNoFilesFound);
    // A missing folder gives the same code as an empty one, not an access error.
    EXPECT_EQ(ClearWorkFolder(root() + QStringLiteral("/missing/")), kNoFilesFound);
}

TEST_F(WorkFolder, DeletesPlainFilesIncludingReadOnlyOnes)
{
    writeFile(folder() + QStringLiteral("kol_den1.kd2"));
    writeFile(folder() + QStringLiteral("KOL_ODS.kd2"));
    const QString readOnly = folder() + QStringLiteral("kol_uma.kd2");
    writeFile(readOnly);
    // On Unix, removing a name takes write permission on the folder, not on the file, so a
    // read-only file must not stop the clearing.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));

    EXPECT_EQ(ClearWorkFolder(folder()), kAllDeleted);
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(ClearWorkFolder(folder()), kNoFilesFound);
}

TEST_F(WorkFolder, BlanksAroundThePathAndAMissingSlashAreAccepted)
{
    writeFile(folder() + QStringLiteral("kol_den1.kd2"));
    EXPECT_EQ(ClearWorkFolder(QStringLiteral("  ") + root() + QStringLiteral("/dat  ")), kAllDeleted);
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(WorkFolder, SubfoldersAndHiddenFilesStay)
{
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("sub")));
    writeFile(folder() + QStringLiteral("sub/inner.kd2"));
    writeFile(folder() + QStringLiteral(".hidden"));
    // Neither a subfolder nor a dot file counts as a file to delete, so this folder passes for
    // empty. Once a plain file joins them the code is kAllDeleted, although both are still there.
    EXPECT_EQ(ClearWorkFolder(folder()), kNoFilesFound);

    writeFile(folder() + QStringLiteral("kol_den1.kd2"));
    EXPECT_EQ(ClearWorkFolder(folder()), kAllDeleted);
    EXPECT_EQ(entries(), (QStringList{".hidden", "sub"}));
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("sub/inner.kd2")));
}

TEST_F(WorkFolder, SymlinksAreRemovedAsLinks)
{
    const QString outsideFile = root() + QStringLiteral("/keep.txt");
    writeFile(outsideFile, "keep");
    ASSERT_TRUE(QDir(root()).mkdir(QStringLiteral("outside")));
    writeFile(root() + QStringLiteral("/outside/inner.txt"));
    ASSERT_TRUE(QFile::link(outsideFile, folder() + QStringLiteral("to_file")));
    ASSERT_TRUE(QFile::link(root() + QStringLiteral("/outside"), folder() + QStringLiteral("to_folder")));
    // An existence test follows links and calls this one absent, so it would be missed by code
    // that asks first whether the entry exists.
    ASSERT_TRUE(QFile::link(root() + QStringLiteral("/nowhere"), folder() + QStringLiteral("dangling")));

    EXPECT_EQ(ClearWorkFolder(folder()), kAllDeleted);
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(outsideFile));
    EXPECT_TRUE(QFileInfo::exists(root() + QStringLiteral("/outside/inner.txt")));
}

// Removals that fail as unlink(2) would, with the given error number.
template <int Error> int refuseRemoval(const char*)
{
    // The caller learns the reason from errno alone. With the number as a template argument, each
    // instance is a plain function taking just the path.
    errno = Error;
    return -1;
}

// A removal that fails the first time it is tried and then removes.
int s_removalsTried = 0;
// The first call sees a count of 0 and fails, the second sees 1 and unlinks. The count is global,
// so a test must set it to 0 beforehand.
int refuseFirstRemoval(const char* path)
{
    if (s_removalsTried++ == 0) {
        errno = EBUSY;
        return -1;
    }
    return ::unlink(path);
}

TEST_F(WorkFolder, FilesThatCannotBeDeletedGiveTheErrorNumber)
{
    struct Case {
        const char* what;
        tarbek::import::RemoveName removeName;
        qint16 expected;
    };
    // Errors about rights, including a read-only file system, share one code; the others listed
    // here give the general access error.
    const Case cases[] = {
        {"permission denied", refuseRemoval<EACCES>, kPermissionDenied},
        {"operation not permitted", refuseRemoval<EPERM>, kPermissionDenied},
        {"read-only file system", refuseRemoval<EROFS>, kPermissionDenied},
        {"busy", refuseRemoval<EBUSY>, kFileAccessError},
        {"input/output error", refuseRemoval<EIO>, kFileAccessError},
    };
    // One file serves all the cases, because no refused removal takes it away; the listing at the
    // end of each round confirms that.
    writeFile(folder() + QStringLiteral("kol_den1.kd2"));
    for (const Case& removal : cases) {
        SCOPED_TRACE(removal.what);
        EXPECT_EQ(ClearWorkFolder(folder(), removal.removeName), removal.expected);
        EXPECT_EQ(DeleteFolderFile(folder(), QStringLiteral("kol_den1.kd2"), removal.removeName), removal.expected);
        EXPECT_EQ(DeleteFileForced(folder() + QStringLiteral("kol_den1.kd2"), removal.removeName), removal.expected);
        EXPECT_EQ(entries(), QStringList{"kol_den1.kd2"});
    }
}

// Of several files, those that can go go, and the result is the error of
// one that stayed.
TEST_F(WorkFolder, ClearingGoesOnPastAFileThatStays)
{
    writeFile(folder() + QStringLiteral("kol_den1.kd2"));
    writeFile(folder() + QStringLiteral("kol_den2.kd2"));
    writeFile(folder() + QStringLiteral("kol_uma.kd2"));
    const tarbek::import::RemoveName keepUma = [](const char* path) {
        // The path arrives in the file system's encoding and is decoded before the comparison.
        if (QFile::decodeName(path).endsWith(QStringLiteral("/kol_uma.kd2"))) {
            errno = EACCES;
            return -1;
        }
        return ::unlink(path);
    };
    EXPECT_EQ(ClearWorkFolder(folder(), keepUma), kPermissionDenied);
    EXPECT_EQ(entries(), QStringList{"kol_uma.kd2"});
}

// The second attempt is what counts: a file busy for a moment is deleted.
TEST_F(WorkFolder, ASecondAttemptDeletesAFileTheFirstCouldNot)
{
    writeFile(folder() + QStringLiteral("kol_den1.kd2"));
    s_removalsTried = 0;
    EXPECT_EQ(DeleteFileForced(folder() + QStringLiteral("kol_den1.kd2"), refuseFirstRemoval), kAllDeleted);
    // Exactly two: the refused attempt and the one that worked.
    EXPECT_EQ(s_removalsTried, 2);
    EXPECT_TRUE(entries().isEmpty());
}

// The kernel's own refusal, for a user whom file modes bind.
TEST_F(WorkFolder, AFolderWithoutWritePermissionKeepsItsFiles)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser; the injected refusals above run for every user";
    writeFile(folder() + QStringLiteral("kol_den1.kd2"));
    // Read and execute stay, so the folder can still be listed and its files looked up; the
    // removal is what fails.
    ASSERT_TRUE(QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const qint16 code = ClearWorkFolder(folder());
    // Write permission returns before the checks, since QTemporaryDir needs it to remove the tree
    // afterwards.
    QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(code, kPermissionDenied);
    EXPECT_EQ(entries(), QStringList{"kol_den1.kd2"});
}

TEST_F(WorkFolder, DeleteFileForcedCodes)
{
    const QString file = folder() + QStringLiteral("kol_den1.kd2");
    writeFile(file);
    EXPECT_EQ(DeleteFileForced(file), kAllDeleted);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(DeleteFileForced(file), kFileAbsent);

    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("sub")));
    // A folder is neither absent nor deletable as a file, so it gets the access error and stays.
    EXPECT_EQ(DeleteFileForced(folder() + QStringLiteral("sub")), kFileAccessError);
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("sub")).isDir());

    writeFile(folder() + QStringLiteral("kol_uma.kd2"));
    // Blanks are dropped around the folder and around the file name alike.
    EXPECT_EQ(DeleteFolderFile(QStringLiteral(" ") + folder(), QStringLiteral(" kol_uma.kd2 ")), kAllDeleted);
    EXPECT_EQ(entries(), QStringList{"sub"});
}

} // namespace
