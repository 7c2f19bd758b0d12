/*
 * Builds LZH archives in memory. archive() takes each member through pack, which picks the method,
 * compresses and computes the CRC, and puts a level 0 or level 2 header in front of the payload.
 * Compression has two stages: findSymbols turns the bytes into literals and matches, and
 * writeBlock codes them with Huffman trees built from that block's own counts. The header holds
 * the packed size, so pack must run first.
 */
#include "demo/lzh_writer.h"

#include "common/crc16.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <functional>
#include <queue>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tarbek::demo {

namespace {

// -lh5- parameters as LHA defines them.
constexpr int kWindowBits = 13;
// Matches reach back at most one byte less than the 8 KiB window, which every
// -lh5- decoder's ring buffer can serve.
constexpr int kMaxDistance = (1 << kWindowBits) - 1;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 256;
constexpr int kCodeCount = 256 + kMaxMatch - kMinMatch + 1; // literals and match lengths: 510
constexpr int kLengthCodeCount = 19;                        // code lengths 0–16 and three zero-run codes
constexpr int kPositionCodeCount = kWindowBits + 1;         // bit lengths of the distance: 14
// The count fields must hold the table sizes above: 510 fits 9 bits, 19 fits 5 and 14 fits 4.
constexpr int kCodeCountBits = 9;
constexpr int kLengthCountBits = 5;
constexpr int kPositionCountBits = 4;
constexpr int kMaxCodeLength = 16;
// Symbols per block; the block header holds the count in 16 bits.
constexpr int kBlockSymbols = 16384;

constexpr int kHashBits = 15;
constexpr int kMaxChain = 256;

// Gathers bits in a 32-bit accumulator and moves out whole bytes. Up to 7 bits stay behind between
// calls, so one put may add at most 25; the widest here is 16.
class BitWriter {
public:
    // Writes the low `count` bits of value, most significant first.
    void put(int count, quint32 value)
    {
        if (count == 0)
            return;
        m_accumulator = (m_accumulator << count) | (value & ((1u << count) - 1));
        m_pending += count;
        while (m_pending >= 8) {
            m_pending -= 8;
            m_bytes.append(static_cast<char>((m_accumulator >> m_pending) & 0xFF));
        }
        m_accumulator &= (1u << m_pending) - 1;
    }

    QByteArray finish()
    {
        if (m_pending > 0)
            put(8 - m_pending, 0);
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_accumulator = 0;
    int m_pending = 0;
};

// One step of the LZSS stream. A match of 3 bytes is code 256 and one of 256 bytes is code 509, so
// literals and matches share one Huffman tree.
struct Symbol {
    quint16 code;     // < 256 a literal byte, otherwise 256 + match length - 3
    quint16 distance; // match distance minus one
};

struct HuffmanCode {
    std::vector<quint8> lengths;
    std::vector<quint16> codes;
    int usedSymbols = 0;
    int singleSymbol = 0; // the only symbol when usedSymbols < 2
};

// Canonical codes: shorter codes first, equal lengths in symbol order, which
// is how LHA decoders rebuild the tree from the lengths alone.
std::vector<quint16> canonicalCodes(const std::vector<quint8>& lengths)
{
    std::array<int, kMaxCodeLength + 2> perLength{};
    for (quint8 length : lengths)
        ++perLength[length];
    // Unused symbols have length 0 and must not count, or they would shift the first one-bit code.
    perLength[0] = 0;
    std::array<quint32, kMaxCodeLength + 2> next{};
    quint32 code = 0;
    // The first code of a length follows the last code of the length before, with a zero bit
    // added. Lengths {2, 1, 0, 2} make next[1] 0 and next[2] (0 + 1) << 1 = 2, so symbols 0, 1 and
    // 3 get the codes 10, 0 and 11.
    for (int length = 1; length <= kMaxCodeLength; ++length) {
        code = (code + perLength[length - 1]) << 1;
        next[length] = code;
    }
    std::vector<quint16> codes(lengths.size(), 0);
    for (size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        if (lengths[symbol] > 0)
            codes[symbol] = static_cast<quint16>(next[lengths[symbol]]++);
    }
    return codes;
}

// LHA sends a tree with a single symbol as that symbol alone, with zero-bit
// codes. Some decoders (libarchive's among them) fail on that form for the
// literal/length tree and the length tree, so those get a second, unused
// symbol and an ordinary one-bit tree instead.
HuffmanCode buildCode(std::vector<quint64> counts, bool allowSingle)
{
    // The added symbol is 0, or 1 when 0 is the one in use.
    if (!allowSingle && std::count_if(counts.begin(), counts.end(), [](quint64 c) { return c > 0; }) == 1)
        counts[counts[0] > 0 ? 1 : 0] = 1;
    HuffmanCode result;
    for (size_t symbol = 0; symbol < counts.size(); ++symbol) {
        if (counts[symbol] > 0) {
            ++result.usedSymbols;
            result.singleSymbol = static_cast<int>(symbol);
        }
    }
    if (result.usedSymbols < 2) {
        // One symbol (or none) is sent as a table of zero-bit codes.
        result.lengths.assign(counts.size(), 0);
        result.codes.assign(counts.size(), 0);
        if (result.usedSymbols == 0)
            result.singleSymbol = 0;
        return result;
    }
    result.lengths = limitedHuffmanLengths(counts, kMaxCodeLength);
    result.codes = canonicalCodes(result.lengths);
    return result;
}

int trimmedCount(const std::vector<quint8>& lengths)
{
    int n = static_cast<int>(lengths.size());
    while (n > 0 && lengths[n - 1] == 0)
        --n;
    return n;
}

// Number of significant bits: 0 gives 0, 1 gives 1, 5 gives 3. The largest stored distance, 8190,
// gives 13, the last index of the position table.
int bitLength(quint32 value)
{
    int bits = 0;
    while (value != 0) {
        value >>= 1;
        ++bits;
    }
    return bits;
}

// Lengths of the small trees (the length tree and the position tree): three
// bits for 0–6, longer lengths as 111 followed by a unary tail. The length
// tree has a two-bit count of zero lengths after its third entry.
void writeSmallTreeLengths(BitWriter& out, const HuffmanCode& code, int countBits, bool skipAfterThird)
{
    // A count of 0 announces that a single symbol number follows in a field of the same width.
    if (code.usedSymbols < 2) {
        out.put(countBits, 0);
        out.put(countBits, static_cast<quint32>(code.singleSymbol));
        return;
    }
    const int n = trimmedCount(code.lengths);
    out.put(countBits, static_cast<quint32>(n));
    int i = 0;
    while (i < n) {
        const int length = code.lengths[i++];
        // A length of 7 is written as 1110 and 8 as 11110: length - 3 bits, all ones but the last,
        // which ends the tail.
        if (length <= 6)
            out.put(3, static_cast<quint32>(length));
        else
            out.put(length - 3, (1u << (length - 3)) - 2);
        // The two bits are written even when nothing is skipped, since the decoder expects them
        // after the third entry. The limit of 6 keeps the skip at 3 or less, which is what two
        // bits hold.
        if (skipAfterThird && i == 3) {
            const int limit = std::min(n, 6);
            while (i < limit && code.lengths[i] == 0)
                ++i;
            out.put(2, static_cast<quint32>(i - 3));
        }
    }
}

// Walks the literal/length code lengths as the length tree encodes them:
// runs of zeros become codes 0–2, a length k becomes code k + 2.
template <typename Emit> void forEachLengthToken(const std::vector<quint8>& codeLengths, Emit&& token)
{
    const int n = trimmedCount(codeLengths);
    int i = 0;
    while (i < n) {
        const int length = codeLengths[i++];
        if (length != 0) {
            token(length + 2, 0, 0);
            continue;
        }
        int zeros = 1;
        while (i < n && codeLengths[i] == 0) {
            ++i;
            ++zeros;
        }
        // Code 0 is one zero, code 1 is 3 to 18 zeros and code 2 is 20 or more, so a run of 25
        // becomes code 2 with extra 5. A run of 19 fits neither range and is split into 1 and 18.
        // Even 509 zeros would give 489, within nine bits.
        if (zeros <= 2) {
            for (int k = 0; k < zeros; ++k)
                token(0, 0, 0);
        } else if (zeros <= 18) {
            token(1, 4, zeros - 3);
        } else if (zeros == 19) {
            token(0, 0, 0);
            token(1, 4, 15);
        } else {
            token(2, kCodeCountBits, zeros - 20);
        }
    }
}

// Writes the symbol count, the length tree, the literal/length code lengths, the position tree and
// then the symbols. The decoder needs each table to read what comes after it, so this order is
// fixed.
void writeBlock(BitWriter& out, const std::vector<Symbol>& symbols)
{
    std::vector<quint64> codeCounts(kCodeCount, 0);
    std::vector<quint64> positionCounts(kPositionCodeCount, 0);
    for (const Symbol& symbol : symbols) {
        ++codeCounts[symbol.code];
        if (symbol.code >= 256)
            ++positionCounts[bitLength(symbol.distance)];
    }
    const HuffmanCode codeTree = buildCode(codeCounts, false);

    out.put(16, static_cast<quint32>(symbols.size()));
    std::vector<quint64> lengthCounts(kLengthCodeCount, 0);
    // The same walk runs twice, first to count tokens for the length tree, then to write them with
    // its codes. Both passes must yield the same tokens, or one could lack a code.
    forEachLengthToken(codeTree.lengths, [&](int token, int, int) { ++lengthCounts[token]; });
    const HuffmanCode lengthTree = buildCode(lengthCounts, false);
    writeSmallTreeLengths(out, lengthTree, kLengthCountBits, true);
    out.put(kCodeCountBits, static_cast<quint32>(trimmedCount(codeTree.lengths)));
    forEachLengthToken(codeTree.lengths, [&](int token, int extraBits, int extra) {
        out.put(lengthTree.lengths[token], lengthTree.codes[token]);
        out.put(extraBits, static_cast<quint32>(extra));
    });

    const HuffmanCode positionTree = buildCode(positionCounts, true);
    writeSmallTreeLengths(out, positionTree, kPositionCountBits, false);

    for (const Symbol& symbol : symbols) {
        out.put(codeTree.lengths[symbol.code], codeTree.codes[symbol.code]);
        if (symbol.code < 256)
            continue;
        // The tree codes just the bit length of the distance. The top bit is then known to be 1,
        // so the lower bits follow as they are: a stored 5 (101) goes out as the code for 3 and
        // then 01, because put masks the top bit away.
        const int bits = bitLength(symbol.distance);
        out.put(positionTree.lengths[bits], positionTree.codes[bits]);
        if (bits > 1)
            out.put(bits - 1, symbol.distance);
    }
}

// Needs three readable bytes at p. Different triples can share a hash, which is why findSymbols
// compares the bytes themselves.
quint32 hash3(const uchar* p)
{
    return ((quint32(p[0]) << 10) ^ (quint32(p[1]) << 5) ^ p[2]) & ((1u << kHashBits) - 1);
}

// Greedy LZSS: the longest match among the most recent positions with the same
// three-byte hash, or a literal.
std::vector<Symbol> findSymbols(QByteArrayView data)
{
    const auto* bytes = reinterpret_cast<const uchar*>(data.data());
    const qsizetype size = data.size();
    std::vector<Symbol> symbols;
    symbols.reserve(static_cast<size_t>(size / 2 + 1));
    // head holds the latest position for each hash, previous the one before it with the same hash,
    // and -1 ends a chain. Chains run from near to far, so the search can stop at the first
    // candidate outside the window.
    std::vector<qsizetype> head(1u << kHashBits, -1);
    std::vector<qsizetype> previous(static_cast<size_t>(size), -1);

    auto insert = [&](qsizetype pos) {
        if (pos + kMinMatch > size)
            return;
        const quint32 h = hash3(bytes + pos);
        previous[pos] = head[h];
        head[h] = pos;
    };

    qsizetype pos = 0;
    while (pos < size) {
        int bestLength = 0;
        qsizetype bestFrom = -1;
        if (pos + kMinMatch <= size) {
            const qsizetype longest = std::min<qsizetype>(kMaxMatch, size - pos);
            qsizetype candidate = head[hash3(bytes + pos)];
            for (int chain = 0; candidate >= 0 && pos - candidate <= kMaxDistance && chain < kMaxChain; ++chain) {
                int length = 0;
                // A match may run past pos into bytes it is itself about to produce. In "aaaaa"
                // the first a is a literal, then position 1 matches position 0 for 4 bytes, giving
                // code 257 with stored distance 0.
                while (length < longest && bytes[candidate + length] == bytes[pos + length])
                    ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestFrom = candidate;
                    if (length == longest)
                        break;
                }
                candidate = previous[candidate];
            }
        }
        // A hash collision can leave a best length below 3, which has no code, so the byte goes
        // out as a literal.
        if (bestLength >= kMinMatch) {
            symbols.push_back(
                {static_cast<quint16>(256 + bestLength - kMinMatch), static_cast<quint16>(pos - bestFrom - 1)});
            // Positions inside the match enter the chains too, so later matches can start there.
            // Inserting comes after the search, or a position would find itself as a candidate.
            for (int k = 0; k < bestLength; ++k)
                insert(pos + k);
            pos += bestLength;
        } else {
            symbols.push_back({bytes[pos], 0});
            insert(pos);
            ++pos;
        }
    }
    return symbols;
}

void appendLe16(QByteArray& out, quint32 value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

void appendLe32(QByteArray& out, quint32 value)
{
    appendLe16(out, value & 0xFFFF);
    appendLe16(out, value >> 16);
}

void putLe16(QByteArray& out, qsizetype at, quint32 value)
{
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// MS-DOS date and time in local time, as level 0 headers hold them.
quint32 dosTimestamp(const QDateTime& when)
{
    const QDateTime local = when.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    if (date.year() < 1980 || date.year() > 2107)
        throw std::invalid_argument("time outside the MS-DOS range");
    // Seconds are kept in steps of two, so 13:30:10 gives 5 | 30 << 5 | 13 << 11 = 0x6BC5. The
    // year has seven bits counted from 1980.
    const quint32 dosTime = quint32(time.second() / 2) | quint32(time.minute()) << 5 | quint32(time.hour()) << 11;
    const quint32 dosDate = quint32(date.day()) | quint32(date.month()) << 5 | quint32(date.year() - 1980) << 9;
    return dosTime | dosDate << 16;
}

struct PackedMember {
    QByteArray method;
    QByteArray payload;
    quint32 originalLength;
    quint16 crc;
};

// Directories and symbolic links get -lhd- and no payload, whatever method is set. declaredLength
// and corruptCrc alter the header fields alone, not the payload.
PackedMember pack(const LzhMember& member)
{
    PackedMember packed;
    const bool file = member.kind == LzhMember::Kind::File;
    if (!file) {
        packed.method = "-lhd-";
    } else if (member.method == LzhMethod::Stored) {
        packed.method = "-lh0-";
        packed.payload = member.data;
    } else {
        packed.method = "-lh5-";
        packed.payload = encodeLh5(member.data);
        if (member.method == LzhMethod::Best && packed.payload.size() >= member.data.size()) {
            packed.method = "-lh0-";
            packed.payload = member.data;
        }
    }
    packed.originalLength = member.declaredLength.value_or(static_cast<quint32>(file ? member.data.size() : 0));
    // The CRC covers the uncompressed data, whichever method was chosen, so it is the same for
    // stored and compressed members.
    packed.crc = common::lzhCrc16(file ? QByteArrayView(member.data) : QByteArrayView());
    if (member.corruptCrc)
        packed.crc ^= 0x5A5A;
    return packed;
}

QByteArray level0Header(const LzhMember& member, const PackedMember& packed)
{
    if (member.kind == LzhMember::Kind::Symlink || member.unixMode)
        throw std::logic_error("symbolic links and Unix modes need a level 2 header");
    QByteArray name = member.name;
    if (member.kind == LzhMember::Kind::Directory && !name.endsWith('\\') && !name.endsWith('/'))
        name.append('\\');
    // The size byte counts the body, which is 22 fixed bytes and the name, so 233 bytes reach
    // exactly 255.
    if (name.size() > 233)
        throw std::invalid_argument("name too long for a level 0 header");

    QByteArray body = packed.method;
    appendLe32(body, static_cast<quint32>(packed.payload.size()));
    appendLe32(body, packed.originalLength);
    appendLe32(body, dosTimestamp(member.modified));
    body.append(char(0x20)); // archive attribute
    body.append(char(0));    // header level
    body.append(static_cast<char>(name.size()));
    body.append(name);
    appendLe16(body, packed.crc);

    quint32 checksum = 0;
    for (char c : std::as_const(body))
        checksum += static_cast<uchar>(c);
    QByteArray header;
    header.append(static_cast<char>(body.size()));
    header.append(static_cast<char>(checksum & 0xFF));
    header.append(body);
    return header;
}

// The size counts its own two bytes and the type byte as well: a five-byte file name is written
// with size 8. A size of 0 ends the chain.
void appendExtendedHeader(QByteArray& header, char type, const QByteArray& data)
{
    appendLe16(header, static_cast<quint32>(data.size() + 3));
    header.append(type);
    header.append(data);
}

QByteArray level2Header(const LzhMember& member, const PackedMember& packed)
{
    // The folder part goes into the directory header with 0xFF separators.
    QByteArray folder;
    QByteArray fileName = member.name;
    if (member.kind == LzhMember::Kind::Directory) {
        folder = member.name;
        fileName.clear();
    } else {
        // sub/file is split into folder sub/ and file name file. A link target is added after the
        // split, so its slashes stay in the file name field.
        const qsizetype slash = member.name.lastIndexOf('/');
        if (slash >= 0) {
            folder = member.name.left(slash + 1);
            fileName = member.name.mid(slash + 1);
        }
    }
    folder.replace('/', '\xFF');
    if (!folder.isEmpty() && !folder.endsWith('\xFF'))
        folder.append('\xFF');
    if (member.kind == LzhMember::Kind::Symlink)
        fileName += '|' + member.linkTarget;

    std::optional<quint16> mode = member.unixMode;
    if (!mode && member.kind == LzhMember::Kind::Symlink)
        mode = 0120777;

    QByteArray header;
    appendLe16(header, 0); // total size, filled in below
    header.append(packed.method);
    appendLe32(header, static_cast<quint32>(packed.payload.size()));
    appendLe32(header, packed.originalLength);
    appendLe32(header, static_cast<quint32>(member.modified.toSecsSinceEpoch()));
    header.append(char(0x20));
    header.append(char(2));
    appendLe16(header, packed.crc);
    header.append(mode ? 'U' : 'W');

    appendExtendedHeader(header, 0x00, QByteArray(2, '\0'));
    // Must be taken right after the header CRC's own extended header is added, while its two bytes
    // are the last ones.
    const qsizetype headerCrcAt = header.size() - 2;
    if (!fileName.isEmpty())
        appendExtendedHeader(header, 0x01, fileName);
    if (!folder.isEmpty())
        appendExtendedHeader(header, 0x02, folder);
    if (mode) {
        QByteArray modeBytes;
        appendLe16(modeBytes, *mode);
        appendExtendedHeader(header, 0x50, modeBytes);
    }
    appendLe16(header, 0); // end of the extended headers
    // A size with a zero low byte would read as the end mark; LHA pads one byte.
    if ((header.size() & 0xFF) == 0)
        header.append('\0');
    if (header.size() > 0xFFFF)
        throw std::invalid_argument("level 2 header too long");
    // The size goes in before the CRC, because the CRC covers the whole header, padding included,
    // with its own field still zero. A byte changed after this would make it wrong.
    putLe16(header, 0, static_cast<quint32>(header.size()));
    putLe16(header, headerCrcAt, common::lzhCrc16(header));
    return header;
}

} // namespace

// When the tree grows too deep the counts are halved (keeping every used
// symbol) and the tree is rebuilt; that converges at the latest when all
// counts are equal.
std::vector<quint8> limitedHuffmanLengths(std::vector<quint64> counts, int maxLength)
{
    const int symbols = static_cast<int>(counts.size());
    std::vector<quint8> lengths(counts.size(), 0);
    for (;;) {
        using Node = std::pair<quint64, int>;
        std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
        std::vector<int> parent(2 * counts.size(), -1);
        for (int i = 0; i < symbols; ++i) {
            if (counts[i] > 0)
                queue.push({counts[i], i});
        }
        int next = symbols;
        // Joins the two lightest nodes until the root is left. Equal counts are ordered by node
        // number, so the result is repeatable. Counts 1, 1, 2, 4 give lengths 3, 3, 2, 1.
        while (queue.size() > 1) {
            const Node a = queue.top();
            queue.pop();
            const Node b = queue.top();
            queue.pop();
            parent[a.second] = next;
            parent[b.second] = next;
            queue.push({a.first + b.first, next});
            ++next;
        }
        int deepest = 0;
        for (int i = 0; i < symbols; ++i) {
            if (counts[i] == 0)
                continue;
            int depth = 0;
            // A code's length is the number of steps to the root, the node without a parent. A
            // lone symbol is its own root and gets 0.
            for (int node = i; parent[node] != -1; node = parent[node])
                ++depth;
            lengths[i] = static_cast<quint8>(depth);
            deepest = std::max(deepest, depth);
        }
        if (deepest <= maxLength)
            return lengths;
        // Rounding up keeps a count of 1 at 1. With maxLength 2, the counts 1, 1, 2, 4 become 1,
        // 1, 1, 2, and the next tree gives each symbol length 2.
        for (quint64& count : counts) {
            if (count > 0)
                count = (count + 1) / 2;
        }
    }
}

// One BitWriter runs through the blocks, so a block may begin in the middle of a byte. Matches can
// reach back into earlier blocks; only the trees start afresh.
QByteArray encodeLh5(QByteArrayView data)
{
    if (data.isEmpty())
        return {};
    const std::vector<Symbol> symbols = findSymbols(data);
    BitWriter out;
    for (size_t from = 0; from < symbols.size(); from += kBlockSymbols) {
        const size_t to = std::min(symbols.size(), from + kBlockSymbols);
        writeBlock(out, std::vector<Symbol>(symbols.begin() + static_cast<std::ptrdiff_t>(from),
                                            symbols.begin() + static_cast<std::ptrdiff_t>(to)));
    }
    return out.finish();
}

LzhWriter::LzhWriter(LzhHeaderLevel level) : m_level(level) {}

LzhWriter& LzhWriter::add(const LzhMember& member)
{
    m_members.append(member);
    return *this;
}

LzhWriter& LzhWriter::addFile(const QByteArray& name, const QByteArray& data, const QDateTime& modified,
                              LzhMethod method)
{
    LzhMember member;
    member.name = name;
    member.data = data;
    member.modified = modified;
    member.method = method;
    return add(member);
}

QByteArray LzhWriter::archive() const
{
    QByteArray out;
    for (const LzhMember& member : m_members) {
        const PackedMember packed = pack(member);
        out.append(m_level == LzhHeaderLevel::Level0 ? level0Header(member, packed) : level2Header(member, packed));
        out.append(packed.payload);
    }
    // A zero where the next header's size would begin ends the archive. With no members it is the
    // whole output.
    out.append('\0');
    return out;
}

QString LzhWriter::writeTo(const QString& path) const
{
    // Built before the file is opened and truncated, so an exception from archive() leaves an
    // existing file as it was.
    const QByteArray bytes = archive();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return file.errorString();
    if (file.write(bytes) != bytes.size())
        return file.errorString();
    // Buffered bytes may fail only on their way to the disk, so the flush is checked as well.
    if (!file.flush())
        return file.errorString();
    return {};
}

} // namespace tarbek::demo
