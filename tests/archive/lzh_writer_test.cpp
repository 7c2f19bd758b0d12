/*
 * Checks the LZH writer against a second implementation: data is packed by the writer's code,
 * unpacked by liblhasa through the probe functions, and compared with the input. The tests go from
 * the parts to the whole: the lh5 encoder, the length-limited Huffman code lengths, the CRC-16,
 * then finished archives at header levels 0 and 2 with their names, times and methods. Inputs are
 * constants or come from fixed seeds, so a failure repeats on the next run.
 */
#include "demo/lzh_writer.h"

#include "common/crc16.h"
#include "lhasa_probe.h"
#include "sample_data.h"

#include <QRandomGenerator>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>

using tarbek::common::lzhCrc16;
using tarbek::demo::encodeLh5;
using tarbek::demo::LzhHeaderLevel;
using tarbek::demo::LzhMember;
using tarbek::demo::LzhMethod;
using tarbek::demo::LzhWriter;
using tarbek::test::decodeWithLhasa;
using tarbek::test::probeArchive;
using tarbek::test::ProbedMember;

namespace {

// The even second matters: level 0 headers keep time in steps of two seconds, so an odd one would
// not read back unchanged in the tests that run at both levels.
const QDateTime kApril6 = QDateTime(QDate(2002, 4, 6), QTime(9, 30, 14), QTimeZone::utc());

// Gives a complete member whose single fields a test can then alter before passing it to add().
LzhMember member(const QByteArray& name, const QByteArray& data, LzhMethod method = LzhMethod::Lh5)
{
    LzhMember result;
    result.name = name;
    result.data = data;
    result.modified = kApril6;
    result.method = method;
    return result;
}

// The unit is random, so the repeats are the only matches of use, and they lie exactly one unit
// back. Distance 8191 with 4 repeats gives 32764 bytes, of which only the first 8191 are new.
QByteArray repeatedAtDistance(int distance, int repeats)
{
    const QByteArray unit = tarbek::test::randomBytes(distance, 99);
    return unit.repeated(repeats);
}

struct Lh5Case {
    // Becomes part of the test name, so labels must be unique and keep to letters, digits and
    // underscores.
    const char* label;
    QByteArray data;
};

// GoogleTest finds this by argument lookup; without it a failure would show the raw bytes of the
// struct.
void PrintTo(const Lh5Case& lh5Case, std::ostream* out)
{
    *out << lh5Case.label;
}

class Lh5RoundTrip : public ::testing::TestWithParam<Lh5Case> {};

TEST_P(Lh5RoundTrip, LiblhasaDecodesWhatWasEncoded)
{
    const QByteArray& data = GetParam().data;
    const QByteArray compressed = encodeLh5(data);
    const auto decoded = decodeWithLhasa("-lh5-", compressed, data.size());
    // The decoder stops at the length it was given, so what this catches is output that ends
    // early.
    ASSERT_EQ(decoded.bytes.size(), data.size());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both arrays on a failure, up to
    // 400000 bytes each.
    EXPECT_TRUE(decoded.bytes == data);
    EXPECT_EQ(decoded.crc, lzhCrc16(data));
}

// An lh5 block counts its codes in 16 bits, so 70000 random literals cannot fit into one block of
// at most 65535. The last input gives its size because a plain C string would end at the zero
// byte.
INSTANTIATE_TEST_SUITE_P(Inputs, Lh5RoundTrip,
                         ::testing::Values(Lh5Case{"one_byte", "A"}, Lh5Case{"three_bytes", "abc"},
                                           Lh5Case{"overlapping_run",
                                                   QByteArray(300000, 'x')}, // one literal, then matches at distance 1
                                           Lh5Case{"records_multi_block", tarbek::test::recordLikeText(400000)},
                                           Lh5Case{"random_literals_only", tarbek::test::randomBytes(70000, 1)},
                                           Lh5Case{"match_at_window_edge", repeatedAtDistance(8191, 4)},
                                           Lh5Case{"beyond_window", repeatedAtDistance(8192, 4)},
                                           Lh5Case{"two_symbols_equal_lengths", QByteArray("\x00\x01", 2)}),
                         [](const ::testing::TestParamInfo<Lh5Case>& info) { return std::string(info.param.label); });

TEST(Lh5Encoder, CompressesRepetitiveData)
{
    // An encoder that only wrote literals would still round-trip.
    EXPECT_LT(encodeLh5(QByteArray(300000, 'x')).size(), 3000);
    const QByteArray records = tarbek::test::recordLikeText(200000);
    EXPECT_LT(encodeLh5(records).size(), records.size() / 2);
    // A third of 32764 is 10921 bytes. The first unit alone takes about 8191, so the limit holds
    // only if the later units are coded as matches at the full distance.
    const QByteArray window = repeatedAtDistance(8191, 4);
    EXPECT_LT(encodeLh5(window).size(), window.size() / 3);
}

TEST(LimitedHuffmanLengths, FibonacciCountsStayWithinSixteenBitsAndFormACompleteCode)
{
    // Fibonacci counts give the deepest possible tree: 29 levels for 30 symbols.
    std::vector<quint64> counts{0, 1, 1};
    // Stops at 31 entries: the unused symbol 0 and 30 symbols with counts 1, 1, 2, 3, 5 and so on.
    while (counts.size() < 31)
        counts.push_back(counts[counts.size() - 1] + counts[counts.size() - 2]);
    const std::vector<quint8> lengths = tarbek::demo::limitedHuffmanLengths(counts, 16);
    ASSERT_EQ(lengths.size(), counts.size());
    EXPECT_EQ(lengths[0], 0); // unused symbol
    // Sum of 2^-length over the used symbols. It is 1 when the code leaves no bit pattern unused:
    // lengths 1, 2, 2 give 0.5 + 0.25 + 0.25. Such powers of two add up exactly in a double.
    double kraft = 0;
    for (size_t i = 1; i < lengths.size(); ++i) {
        EXPECT_GE(lengths[i], 1);
        EXPECT_LE(lengths[i], 16);
        kraft += std::ldexp(1.0, -lengths[i]);
        // Counts never fall from index 1 on, so lengths must not rise. Index 1 is left out because
        // its neighbour is the unused symbol with length 0.
        if (i > 1) {
            EXPECT_LE(lengths[i], lengths[i - 1]) << "a more frequent symbol got a longer code";
        }
    }
    EXPECT_DOUBLE_EQ(kraft, 1.0);
}

TEST(LimitedHuffmanLengths, ShallowTreesAreOrdinaryHuffmanCodes)
{
    // 1 + 1 makes 2, joined with the other 2 makes 4, joined with the first 4 makes 8. The symbol
    // with count 4 thus sits at depth 1, count 2 at depth 2 and the two ones at depth 3.
    EXPECT_EQ(tarbek::demo::limitedHuffmanLengths({4, 0, 1, 1, 2}, 16), (std::vector<quint8>{1, 0, 3, 3, 2}));
    // A lone used symbol needs no bits to tell it apart, so its length is 0 like that of the
    // unused ones.
    EXPECT_EQ(tarbek::demo::limitedHuffmanLengths({0, 7, 0}, 16), (std::vector<quint8>{0, 0, 0}));
}

TEST(LzhCrc16, MatchesTheArcCheckValue)
{
    EXPECT_EQ(lzhCrc16("123456789"), 0xBB3D);
    EXPECT_EQ(lzhCrc16(""), 0);
}

// The CRC reads eight bytes at a time: every length, every alignment and any
// split into pieces must give what one bit at a time gives.
TEST(LzhCrc16, EightBytesAtATimeEqualsOneBitAtATime)
{
    // The plain reference: low bit first, starting from 0, with the reflected polynomial 0xA001.
    const auto bitwise = [](QByteArrayView data) {
        quint16 crc = 0;
        for (char byte : data) {
            crc ^= static_cast<uchar>(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0xA001) : static_cast<quint16>(crc >> 1);
        }
        return crc;
    };
    QByteArray data;
    quint32 state = 12345;
    for (int i = 0; i < 300; ++i) {
        state = state * 1103515245u + 12345u;
        // Takes bits 16 to 23 of the state, since the low bits of such a generator repeat after
        // short periods.
        data.append(static_cast<char>(state >> 16));
    }
    for (qsizetype start = 0; start < 9; ++start) {
        // Steps of 7 leave the remainders 0, 7, 6, 5 and so on modulo 8, so every size of tail
        // after whole groups of eight occurs.
        for (qsizetype length = 0; length + start <= data.size(); length += 7) {
            const QByteArrayView piece = QByteArrayView(data).sliced(start, length);
            ASSERT_EQ(lzhCrc16(piece), bitwise(piece)) << start << " " << length;
            const qsizetype split = length / 3;
            // The second argument carries the CRC of the first part on into the rest. Length 7 is
            // split into 2 and 5 bytes.
            EXPECT_EQ(lzhCrc16(piece.sliced(split), lzhCrc16(piece.first(split))), bitwise(piece));
        }
    }
}

struct ArchiveCase {
    LzhHeaderLevel level;
    LzhMethod method;
};

void PrintTo(const ArchiveCase& archiveCase, std::ostream* out)
{
    *out << "level " << int(archiveCase.level) << (archiveCase.method == LzhMethod::Stored ? " -lh0-" : " -lh5-");
}

class ArchiveReadBack : public ::testing::TestWithParam<ArchiveCase> {};

TEST_P(ArchiveReadBack, LiblhasaReadsEveryMember)
{
    const QByteArray records = tarbek::test::recordLikeText(60000);
    const QDateTime later = kApril6.addDays(1).addSecs(3600);
    LzhWriter writer(GetParam().level);
    // A method named here is kept even for the empty member, which has nothing to gain from lh5.
    // Names, lengths and times below follow this order of adding.
    writer.addFile("kol_den1.kd2", records, kApril6, GetParam().method)
        .addFile("KOL_ODS.kd2", "odds", later, GetParam().method)
        .addFile("empty.kd2", "", later, GetParam().method);

    const QList<ProbedMember> members = probeArchive(writer.archive());
    ASSERT_EQ(members.size(), 3);
    const QByteArray method = GetParam().method == LzhMethod::Stored ? "-lh0-" : "-lh5-";
    const QList<QByteArray> names{"kol_den1.kd2", "KOL_ODS.kd2", "empty.kd2"};
    const QList<qsizetype> lengths{records.size(), 4, 0};
    const QList<QDateTime> times{kApril6, later, later};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i].constData());
        EXPECT_EQ(members[i].fileName, names[i]);
        EXPECT_TRUE(members[i].path.isEmpty());
        EXPECT_EQ(members[i].method, method);
        EXPECT_EQ(members[i].length, quint64(lengths[i]));
        EXPECT_EQ(members[i].timestamp, times[i].toSecsSinceEpoch());
        EXPECT_EQ(members[i].headerLevel, int(GetParam().level));
        EXPECT_TRUE(members[i].checksOut);
    }
    // Only lh5 can shrink the records; stored data keeps its size.
    if (GetParam().method == LzhMethod::Lh5) {
        EXPECT_LT(members[0].compressedLength, members[0].length / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(LevelsAndMethods, ArchiveReadBack,
                         ::testing::Values(ArchiveCase{LzhHeaderLevel::Level0, LzhMethod::Stored},
                                           ArchiveCase{LzhHeaderLevel::Level0, LzhMethod::Lh5},
                                           ArchiveCase{LzhHeaderLevel::Level2, LzhMethod::Stored},
                                           ArchiveCase{LzhHeaderLevel::Level2, LzhMethod::Lh5}));

TEST(LzhWriter, BestStoresWhatDoesNotShrink)
{
    const QByteArray records = tarbek::test::recordLikeText(20000);
    LzhWriter writer;
    // With no method given, the writer chooses for each member: lh5 if that comes out smaller,
    // otherwise stored.
    writer.addFile("records.kd2", records, kApril6)
        .addFile("random.bin", tarbek::test::randomBytes(5000, 5), kApril6)
        .addFile("tiny", "A", kApril6);
    const QList<ProbedMember> members = probeArchive(writer.archive());
    ASSERT_EQ(members.size(), 3);
    EXPECT_EQ(members[0].method, "-lh5-");
    EXPECT_EQ(members[1].method, "-lh0-");
    EXPECT_EQ(members[2].method, "-lh0-");
    for (const ProbedMember& member : members)
        EXPECT_TRUE(member.checksOut);
}

TEST(LzhWriter, Level0KeepsLocalTimeInTwoSecondSteps)
{
    // 9:30:15 has no place in two-second steps and is expected back as 9:30:14, rounded down.
    const QDateTime odd = kApril6.addSecs(1);
    LzhWriter writer(LzhHeaderLevel::Level0);
    writer.addFile("a.kd2", "a", odd);
    const QList<ProbedMember> members = probeArchive(writer.archive());
    ASSERT_EQ(members.size(), 1);
    EXPECT_EQ(members[0].timestamp, kApril6.toSecsSinceEpoch());
}

TEST(LzhWriter, Level2HeaderOfSize256IsPaddedAndStillReadable)
{
    // 34 bytes of fixed header and extended headers plus a 222-byte name make
    // 256, whose zero low byte would read as the end mark.
    const QByteArray longName = QByteArray(218, 'n') + ".kd2";
    LzhWriter writer;
    writer.addFile(longName, "data", kApril6).addFile("next.kd2", "more", kApril6);
    const QByteArray archive = writer.archive();
    // The archive starts with the header size, low byte first, and 256 would be stored as 00 01.
    EXPECT_NE(archive.at(0), '\0');
    const QList<ProbedMember> members = probeArchive(archive);
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members[0].fileName, longName);
    // The second member is found only if the size in the padded first header leads exactly to its
    // data and past it.
    EXPECT_TRUE(members[1].checksOut);
}

TEST(LzhWriter, DamageOptionsReachTheHeader)
{
    LzhMember badCrc = member("bad.kd2", "payload");
    badCrc.corruptCrc = true;
    LzhMember directory = member("sub", {});
    directory.kind = LzhMember::Kind::Directory;
    LzhMember link = member("link", {});
    link.kind = LzhMember::Kind::Symlink;
    link.linkTarget = "/etc/passwd";
    LzhMember device = member("dev", "x", LzhMethod::Stored);
    // Octal: 0020000 marks a character device, 0644 are the permissions.
    device.unixMode = 0020644;
    LzhMember huge = member("huge.kd2", "tiny", LzhMethod::Stored);
    // Declares 314572800 bytes while the data holds four.
    huge.declaredLength = 300u << 20;

    LzhWriter writer;
    writer.add(badCrc).add(directory).add(link).add(device).add(huge).addFile("../evil", "e", kApril6);
    const QByteArray archive = writer.archive();
    const QList<ProbedMember> members = probeArchive(archive);
    ASSERT_EQ(members.size(), 6);
    EXPECT_FALSE(members[0].checksOut);
    EXPECT_EQ(members[1].method, "-lhd-");
    EXPECT_EQ(members[1].path, "sub/");
    EXPECT_EQ(members[2].method, "-lhd-");
    // liblhasa defuses absolute link targets as it reads them.
    EXPECT_TRUE(members[2].symlinkTarget.endsWith("etc_passwd"));
    // unixMode is an optional, so a header without permissions fails here too.
    EXPECT_EQ(members[3].unixMode, 0020644u);
    EXPECT_EQ(members[4].length, quint64(300u << 20));
    // liblhasa drops ".." parts from what it reports; the stored folder header keeps them.
    EXPECT_EQ(members[5].fileName, "evil");
    // LZH folder headers end each path part with the byte 0xFF in place of a slash.
    EXPECT_TRUE(archive.contains("..\xFF"));
}

} // namespace
