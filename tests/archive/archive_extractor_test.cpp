/*
 * Builds LZH archives in memory, extracts them into a temporary folder and compares the outcome
 * with what went in. LzhWriter produces the bytes, ExtractionFolder saves them as an archive and
 * calls ExtractArchive, and the tests then look at the result's error and at both folder listings.
 * The rule behind most of them is all or nothing: a refused or damaged archive leaves the
 * destination as it was, even if members before the fault were good. Listings include hidden
 * entries and the folder above the destination, so stray temporary files are noticed too.
 */
#include "import/archive_extractor.h"

#include "demo/lzh_writer.h"

#include "sample_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

using tarbek::demo::LzhHeaderLevel;
using tarbek::demo::LzhMember;
using tarbek::demo::LzhMethod;
using tarbek::demo::LzhWriter;
using tarbek::import::ExtractArchive;
using tarbek::import::ExtractError;
using tarbek::import::ExtractLimits;
using tarbek::import::ExtractResult;

namespace {

// Given in UTC, so the instant does not depend on the machine's time zone. The seconds are even,
// as level 0 headers need.
const QDateTime kRaceDay = QDateTime(QDate(2002, 4, 6), QTime(7, 45, 10), QTimeZone::utc());

// Builds an ordinary file member with the common time stamp. Tests that need a faulty one change
// single fields of the result.
LzhMember fileMember(const QByteArray& name, const QByteArray& data, LzhMethod method = LzhMethod::Lh5)
{
    LzhMember member;
    member.name = name;
    member.data = data;
    member.modified = kRaceDay;
    member.method = method;
    return member;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // The marker matches none of the expected contents, so a file that cannot be opened fails the
    // comparison and is not mistaken for an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A failed assertion here leaves only this helper. The test is marked as failed, but its caller
// carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A temporary folder holding the archive "day.lzh" and the destination "dat/",
// so that anything written beside the destination shows up in its listing.
class ExtractionFolder : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works without its
    // folders.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir(m_root.path()).mkdir(QStringLiteral("dat")));
    }

    QString root() const { return m_root.path(); }
    QString destination() const { return m_root.path() + QStringLiteral("/dat/"); }
    QString archivePath() const { return m_root.path() + QStringLiteral("/day.lzh"); }

    // Each call overwrites the archive file, so one test can extract several archives in a row.
    // The destination is not emptied in between.
    ExtractResult extract(const QByteArray& archive, const ExtractLimits& limits = {})
    {
        writeFile(archivePath(), archive);
        return ExtractArchive(archivePath(), destination(), limits);
    }

    static QStringList entries(const QString& folder)
    {
        // QDir::System makes dangling symlinks appear in the listing and Hidden shows names that
        // start with a dot. Sorting by name lets the tests compare whole lists.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
    QStringList destinationEntries() const { return entries(destination()); }
    // Removes the destination with everything in it and makes it anew, because extraction expects
    // an existing folder.
    void clearDestination() const
    {
        QDir(destination()).removeRecursively();
        QDir(root()).mkdir(QStringLiteral("dat"));
    }
    QStringList rootEntries() const { return entries(root()); }

private:
    QTemporaryDir m_root;
};

struct LayoutCase {
    const char* label;
    LzhHeaderLevel level;
    LzhMethod method;
};

void PrintTo(const LayoutCase& layout, std::ostream* out)
{
    *out << layout.label;
}

// ExtractionFolder also serves plain TEST_F tests, so the parameter is mixed in here and not in
// the base.
class ExtractsEveryMember : public ExtractionFolder, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ExtractsEveryMember, WithContentAndTimeStamp)
{
    struct Expected {
        QByteArray name;
        QByteArray data;
        QDateTime modified;
    };
    // Level 0 keeps local time in two-second steps: every time here is even.
    const QList<Expected> members{
        {"kol_den1.kd2", tarbek::test::recordLikeText(120000), kRaceDay},
        // An all-capital name keeps its case (liblhasa would report it in lower case).
        {"KOL_UMA.KD2", tarbek::test::recordLikeText(30000).toLower(), kRaceDay.addDays(-3).addSecs(7200)},
        {"KOL_ODS.kd2", tarbek::test::randomBytes(5000, 11), kRaceDay.addSecs(-86398)},
    };
    LzhWriter writer(GetParam().level);
    for (const Expected& member : members)
        writer.addFile(member.name, member.data, member.modified, GetParam().method);

    const ExtractResult result = extract(writer.archive());

    ASSERT_TRUE(result.ok()) << result.description().toStdString();
    EXPECT_EQ(result.code(), 0);
    // The sort respects case, so the names in capitals come before the one in small letters.
    EXPECT_EQ(destinationEntries(), (QStringList{"KOL_ODS.kd2", "KOL_UMA.KD2", "kol_den1.kd2"}));
    for (const Expected& member : members) {
        const QString path = destination() + QString::fromLatin1(member.name);
        SCOPED_TRACE(path.toStdString());
        // Compared inside EXPECT_TRUE so that a mismatch does not print the whole content.
        EXPECT_TRUE(readFile(path) == member.data);
        // Whole seconds are compared, since the headers keep nothing finer.
        EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), member.modified.toSecsSinceEpoch());
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ExtractsEveryMember,
                         ::testing::Values(LayoutCase{"level0_stored", LzhHeaderLevel::Level0, LzhMethod::Stored},
                                           LayoutCase{"level0_lh5", LzhHeaderLevel::Level0, LzhMethod::Lh5},
                                           LayoutCase{"level2_stored", LzhHeaderLevel::Level2, LzhMethod::Stored},
                                           LayoutCase{"level2_lh5", LzhHeaderLevel::Level2, LzhMethod::Lh5}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             return std::string(info.param.label);
                         });

// The offending member comes from a function and not from a ready value, because the temporary
// root has no path yet when the cases are registered.
struct RefusalCase {
    const char* label;
    LzhHeaderLevel level;
    // The offending member; the argument is the test's root folder, for absolute names.
    std::function<LzhMember(const QString&)> member;
    ExtractError expected;
};

void PrintTo(const RefusalCase& refusal, std::ostream* out)
{
    *out << refusal.label;
}

class RefusesArchive : public ExtractionFolder, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusesArchive, AndLeavesTheFolderAsItWas)
{
    // The old file shares its name with the first good member, so an extractor that put members in
    // place one by one would replace "yesterday" before it met the bad one.
    writeFile(destination() + QStringLiteral("kol_den1.kd2"), "yesterday");
    LzhWriter writer(GetParam().level);
    // The bad member stands between two good ones, so neither the work done before it nor the
    // member after it may leave a trace.
    writer.add(fileMember("kol_den1.kd2", tarbek::test::recordLikeText(20000)))
        .add(GetParam().member(root()))
        .add(fileMember("kol_uma.kd2", "after the bad member"));

    const ExtractResult result = extract(writer.archive());

    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, GetParam().expected) << result.description().toStdString();
    EXPECT_NE(result.code(), 0);
    // No member before the bad one, no temporary file, nothing beside the folder.
    EXPECT_EQ(destinationEntries(), QStringList{"kol_den1.kd2"});
    EXPECT_EQ(readFile(destination() + QStringLiteral("kol_den1.kd2")), "yesterday");
    // Only the destination and the archive may be there; a member that escaped through "../" would
    // appear in this list.
    EXPECT_EQ(rootEntries(), (QStringList{"dat", "day.lzh"}));
}

LzhMember directoryMember(const QByteArray& name)
{
    LzhMember member = fileMember(name, {});
    member.kind = LzhMember::Kind::Directory;
    return member;
}

// Works on its own copy and sets the full Unix mode, file type included. In the cases below
// 0120777 is the type of a symlink with permissions 0777, and 0020644 that of a character device
// with 0644.
LzhMember withMode(LzhMember member, quint16 mode)
{
    member.unixMode = mode;
    return member;
}

// The path cases try both separators and both header levels, since a level 0 header keeps the path
// within the name field while level 2 has a separate header for folders. The mode cases carry
// ordinary data, so there only the mode gives the wrong type away.
INSTANTIATE_TEST_SUITE_P(
    Members, RefusesArchive,
    ::testing::Values(
        RefusalCase{"parent_level2", LzhHeaderLevel::Level2, [](const QString&) { return fileMember("../evil", "x"); },
                    ExtractError::UnsafeName},
        RefusalCase{"parent_level0", LzhHeaderLevel::Level0, [](const QString&) { return fileMember("../evil", "x"); },
                    ExtractError::UnsafeName},
        RefusalCase{"parent_backslash_level0", LzhHeaderLevel::Level0,
                    [](const QString&) { return fileMember("..\\evil", "x"); }, ExtractError::UnsafeName},
        RefusalCase{"subfolder_level2", LzhHeaderLevel::Level2,
                    [](const QString&) { return fileMember("sub/file", "x"); }, ExtractError::UnsafeName},
        RefusalCase{"subfolder_level0", LzhHeaderLevel::Level0,
                    [](const QString&) { return fileMember("sub\\file", "x"); }, ExtractError::UnsafeName},
        RefusalCase{"absolute_level2", LzhHeaderLevel::Level2,
                    [](const QString& root) { return fileMember((root + "/abs").toLocal8Bit(), "x"); },
                    ExtractError::UnsafeName},
        RefusalCase{"absolute_level0", LzhHeaderLevel::Level0,
                    [](const QString& root) { return fileMember((root + "/abs").toLocal8Bit(), "x"); },
                    ExtractError::UnsafeName},
        RefusalCase{"dot_dot_name", LzhHeaderLevel::Level2, [](const QString&) { return fileMember("..", "x"); },
                    ExtractError::UnsafeName},
        RefusalCase{"control_character", LzhHeaderLevel::Level2, [](const QString&) { return fileMember("a\nb", "x"); },
                    ExtractError::UnsafeName},
        RefusalCase{"directory_level2", LzhHeaderLevel::Level2, [](const QString&) { return directoryMember("sub"); },
                    ExtractError::NotARegularFile},
        RefusalCase{"directory_level0", LzhHeaderLevel::Level0, [](const QString&) { return directoryMember("sub"); },
                    ExtractError::NotARegularFile},
        RefusalCase{"symlink", LzhHeaderLevel::Level2,
                    [](const QString&) {
                        // This is a symlink by kind, with a target and no data, unlike the next
                        // case, where only the mode says so.
                        LzhMember link = fileMember("kol_ods.kd2", {});
                        link.kind = LzhMember::Kind::Symlink;
                        link.linkTarget = "/etc/passwd";
                        return link;
                    },
                    ExtractError::NotARegularFile},
        RefusalCase{"symlink_mode_on_data", LzhHeaderLevel::Level2,
                    [](const QString&) { return withMode(fileMember("link", "/etc/passwd"), 0120777); },
                    ExtractError::NotARegularFile},
        RefusalCase{"device_mode", LzhHeaderLevel::Level2,
                    [](const QString&) { return withMode(fileMember("dev", "x", LzhMethod::Stored), 0020644); },
                    ExtractError::NotARegularFile},
        RefusalCase{"declared_past_256_MiB", LzhHeaderLevel::Level2,
                    [](const QString&) {
                        // (256u << 20) + 1 is 268435457, one byte over 256 MiB, while the member
                        // holds four bytes. The refusal therefore has to come from the declared
                        // length.
                        LzhMember huge = fileMember("huge.kd2", "tiny", LzhMethod::Stored);
                        huge.declaredLength = (256u << 20) + 1;
                        return huge;
                    },
                    ExtractError::TooLarge},
        RefusalCase{"crc_error", LzhHeaderLevel::Level2,
                    [](const QString&) {
                        // A wrong checksum is known only once the data has been decoded, so this
                        // case fails later than those refused by their header.
                        LzhMember bad = fileMember("kol_ods.kd2", tarbek::test::recordLikeText(9000));
                        bad.corruptCrc = true;
                        return bad;
                    },
                    ExtractError::CrcMismatch}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.label); });

TEST_F(ExtractionFolder, AbsoluteMemberIsNotWrittenAtItsPath)
{
    // The parameterized cases watch the folder listings. This one also looks at the absolute path
    // itself and expects the message to name it.
    const QString target = root() + QStringLiteral("/abs");
    LzhWriter writer;
    writer.add(fileMember(target.toLocal8Bit(), "x"));
    const ExtractResult result = extract(writer.archive());
    EXPECT_EQ(result.error, ExtractError::UnsafeName);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(result.description().contains(target)) << result.description().toStdString();
}

// Two members; the second header starts where a one-member archive's end mark is.
struct TwoMemberArchive {
    QByteArray bytes;
    qsizetype secondHeader;
};

// Finds the second header without parsing: an archive of the first member alone is that member
// plus one end mark byte, so its size less one is the offset at which the next member starts.
TwoMemberArchive twoMemberArchive()
{
    const LzhMember first = fileMember("kol_den1.kd2", tarbek::test::recordLikeText(20000));
    const LzhMember second = fileMember("kol_uma.kd2", tarbek::test::recordLikeText(30000));
    LzhWriter one;
    one.add(first);
    LzhWriter two;
    two.add(first).add(second);
    return {two.archive(), one.archive().size() - 1};
}

TEST_F(ExtractionFolder, TruncatedOrDamagedArchivesFailWithoutLeavingFiles)
{
    const TwoMemberArchive archive = twoMemberArchive();
    // The cuts are measured from the second header or from the end. Taking off 100 bytes removes
    // the end mark and 99 bytes of the second member's data. In all but the first case the first
    // member is complete, yet it must not stay behind either.
    const struct {
        const char* label;
        QByteArray bytes;
    } cases[] = {
        {"inside the first member's data", archive.bytes.left(archive.secondHeader - 200)},
        {"inside the second header", archive.bytes.left(archive.secondHeader + 10)},
        {"inside the second member's data", archive.bytes.left(archive.bytes.size() - 100)},
        {"garbage instead of the end mark", archive.bytes.left(archive.bytes.size() - 1) + "garbage bytes here"},
    };
    for (const auto& damaged : cases) {
        SCOPED_TRACE(damaged.label);
        // Starts each case from an empty folder, so files left by one case are not blamed on the
        // next.
        clearDestination();
        const ExtractResult result = extract(damaged.bytes);
        EXPECT_EQ(result.error, ExtractError::Damaged) << result.description().toStdString();
        EXPECT_TRUE(destinationEntries().isEmpty()) << destinationEntries().join(' ').toStdString();
    }
}

TEST_F(ExtractionFolder, ArchiveWithoutEndMarkIsWhole)
{
    const TwoMemberArchive archive = twoMemberArchive();
    // Dropping the single end mark byte makes the input stop exactly between members. That counts
    // as a complete archive, unlike a stop inside a header or inside data.
    const ExtractResult result = extract(archive.bytes.chopped(1));
    EXPECT_TRUE(result.ok()) << result.description().toStdString();
    EXPECT_EQ(destinationEntries(), (QStringList{"kol_den1.kd2", "kol_uma.kd2"}));
}

TEST_F(ExtractionFolder, UnreadableInputsFail)
{
    EXPECT_EQ(extract("This is a plain text file, not an archive.\r\n").error, ExtractError::NotAnArchive);
    // An empty file exists but holds no header, so it is reported as no archive and not as
    // missing.
    EXPECT_EQ(extract({}).error, ExtractError::NotAnArchive);
    EXPECT_EQ(ExtractArchive(root() + QStringLiteral("/missing.lzh"), destination()).error,
              ExtractError::ArchiveNotFound);
    // A folder given as the archive gets the same answer as a path that does not exist.
    EXPECT_EQ(ExtractArchive(destination(), destination()).error, ExtractError::ArchiveNotFound);

    LzhWriter writer;
    // The archive is valid this time, so only the destination can be the cause of the failure.
    writer.addFile("kol_den1.kd2", "data", kRaceDay);
    writeFile(archivePath(), writer.archive());
    EXPECT_EQ(ExtractArchive(archivePath(), root() + QStringLiteral("/no_such_folder/")).error,
              ExtractError::DestinationUnusable);
    // The missing destination was not created along the way.
    EXPECT_EQ(rootEntries(), (QStringList{"dat", "day.lzh"}));
    EXPECT_TRUE(destinationEntries().isEmpty());
}

TEST_F(ExtractionFolder, UnknownMethodIsRefused)
{
    // Rename the second member's method in a level 0 header and fix its checksum.
    LzhWriter one(LzhHeaderLevel::Level0);
    // The first member is the same in both archives, so the size of this one tells where the
    // second header begins in the other.
    one.addFile("kol_den1.kd2", "first", kRaceDay, LzhMethod::Stored);
    LzhWriter two(LzhHeaderLevel::Level0);
    two.addFile("kol_den1.kd2", "first", kRaceDay, LzhMethod::Stored)
        .addFile("kol_uma.kd2", "second", kRaceDay, LzhMethod::Stored);
    QByteArray archive = two.archive();
    const qsizetype header = one.archive().size() - 1;
    // A level 0 header starts with its length and its checksum, one byte each, and the five
    // characters of the method follow at offset 2. The replacement is as long as the old text, so
    // nothing moves.
    archive.replace(header + 2, 5, "-lh9-");
    // The length byte does not count itself or the checksum, which is why the sum starts two bytes
    // into the header.
    const int headerLength = static_cast<uchar>(archive.at(header));
    quint32 sum = 0;
    for (int i = 0; i < headerLength; ++i)
        sum += static_cast<uchar>(archive.at(header + 2 + i));
    // The checksum is the low byte of the sum: a sum of 0x5A3, for example, would be stored as
    // 0xA3. With it corrected, the method is the only thing wrong with the header.
    archive[header + 1] = static_cast<char>(sum & 0xFF);

    const ExtractResult result = extract(archive);
    EXPECT_EQ(result.error, ExtractError::UnsupportedMethod) << result.description().toStdString();
    // The first member is stored and readable, yet it is not kept.
    EXPECT_TRUE(destinationEntries().isEmpty());
}

TEST_F(ExtractionFolder, LimitsBoundMembersAndTheWhole)
{
    LzhWriter writer;
    writer.addFile("kol_den1.kd2", tarbek::test::recordLikeText(6000), kRaceDay)
        .addFile("kol_uma.kd2", tarbek::test::recordLikeText(6000), kRaceDay);
    const QByteArray archive = writer.archive();

    // The first limit applies to one member and the second to the sum. Here 5999 is one less than
    // a member's 6000 bytes, while the total has plenty of room.
    EXPECT_EQ(extract(archive, ExtractLimits{5999, 1 << 20}).error, ExtractError::TooLarge);
    // Each member now fits exactly, but together they make 12000, one over the total.
    EXPECT_EQ(extract(archive, ExtractLimits{6000, 11999}).error, ExtractError::TooLarge);
    EXPECT_TRUE(destinationEntries().isEmpty());
    // Both limits are inclusive: 6000 and 12000 are still accepted.
    EXPECT_TRUE(extract(archive, ExtractLimits{6000, 12000}).ok());
}

TEST_F(ExtractionFolder, ExistingSymlinksAreReplacedNotFollowed)
{
    const QString outsideFile = root() + QStringLiteral("/target.txt");
    const QString outsideFolder = root() + QStringLiteral("/elsewhere");
    writeFile(outsideFile, "keep");
    ASSERT_TRUE(QDir(root()).mkdir(QStringLiteral("elsewhere")));
    // The links cover three situations: a member name that points to a file, one that points to a
    // folder, and a name the archive does not contain.
    ASSERT_TRUE(QFile::link(outsideFile, destination() + QStringLiteral("kol_den1.kd2")));
    ASSERT_TRUE(QFile::link(outsideFolder, destination() + QStringLiteral("kol_uma.kd2")));
    ASSERT_TRUE(QFile::link(outsideFile, destination() + QStringLiteral("unrelated.lnk")));

    LzhWriter writer;
    writer.addFile("kol_den1.kd2", "race cards", kRaceDay).addFile("kol_uma.kd2", "horses", kRaceDay);
    const ExtractResult result = extract(writer.archive());

    ASSERT_TRUE(result.ok()) << result.description().toStdString();
    // Writing through the first link would have changed this file.
    EXPECT_EQ(readFile(outsideFile), "keep");
    // Following the second link would have put something into this folder.
    EXPECT_TRUE(QDir(outsideFolder).isEmpty());
    for (const char* name : {"kol_den1.kd2", "kol_uma.kd2"}) {
        const QFileInfo info(destination() + QLatin1String(name));
        // isFile follows links, so it would also be true for a link to a file; isSymLink has to be
        // asked separately.
        EXPECT_FALSE(info.isSymLink()) << name;
        EXPECT_TRUE(info.isFile()) << name;
    }
    EXPECT_EQ(readFile(destination() + QStringLiteral("kol_den1.kd2")), "race cards");
    // Links that no member names are left alone.
    EXPECT_TRUE(QFileInfo(destination() + QStringLiteral("unrelated.lnk")).isSymLink());
}

TEST_F(ExtractionFolder, FolderOfAMemberNameFailsBeforeAnyRename)
{
    // A file cannot be renamed over a folder, so this name blocks the second member.
    ASSERT_TRUE(QDir(destination()).mkdir(QStringLiteral("kol_uma.kd2")));
    LzhWriter writer;
    writer.addFile("kol_den1.kd2", "race cards", kRaceDay).addFile("kol_uma.kd2", "horses", kRaceDay);
    const ExtractResult result = extract(writer.archive());
    EXPECT_EQ(result.error, ExtractError::WriteFailed);
    // kol_den1.kd2 comes first in the archive and nothing blocks it. Its absence shows that the
    // obstacle is met before any member gets its final name, and that no temporary file stays.
    EXPECT_EQ(destinationEntries(), QStringList{"kol_uma.kd2"});
}

} // namespace
