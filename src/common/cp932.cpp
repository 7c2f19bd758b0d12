#include "common/cp932.h"

#include <QHash>

#include <iconv.h>

#include <array>
#include <memory>
#include <utility>

namespace tarbek::common {

namespace {

// 0 can mark an empty slot because a zero byte is ASCII and is decoded without the tables.
constexpr char16_t kInvalid = 0;
constexpr char16_t kReplacement = 0xFFFD;

// The gap from 0xA0 to 0xDF is left out, since the half-width katakana there are single bytes.
bool isLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The CP932 tables, built once from the C library's converter so that the
// program carries no copy of the code page: every single byte and every
// lead/trail pair is converted one by one. Encoding asks the converter too, so
// that characters with two codes (the NEC and IBM extensions overlap) get the
// code Windows itself writes.
class Cp932Tables {
public:
    Cp932Tables()
    {
        m_single.fill(kInvalid);
        // Indexed by lead << 8 | trail without any packing: 65536 units of two bytes, 128 KB on
        // the heap.
        m_double = std::make_unique<std::array<char16_t, 0x10000>>();
        m_double->fill(kInvalid);
        iconv_t toUnicode = iconv_open("UTF-16LE", "CP932");
        iconv_t fromUnicode = iconv_open("CP932", "UTF-16LE");
        if (toUnicode == reinterpret_cast<iconv_t>(-1) || fromUnicode == reinterpret_cast<iconv_t>(-1))
            return; // No converter: only ASCII and half-width katakana below.
        for (int byte = 0; byte < 0x100; ++byte) {
            if (isLeadByte(static_cast<unsigned char>(byte)))
                continue;
            const char input[1] = {static_cast<char>(byte)};
            m_single[static_cast<size_t>(byte)] = convert(toUnicode, input, 1);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLeadByte(static_cast<unsigned char>(lead)))
                continue;
            // The range is wider than the valid trails. The converter refuses the others, such as
            // 0x7F, and their slots stay kInvalid.
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                const char input[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const char16_t unit = convert(toUnicode, input, 2);
                (*m_double)[static_cast<size_t>(lead << 8 | trail)] = unit;
            }
        }
        // Single bytes are entered first and the next loop leaves known units alone, so a
        // character with a one-byte code is encoded in one byte.
        for (int byte = 0; byte < 0x100; ++byte) {
            const char16_t unit = m_single[static_cast<size_t>(byte)];
            if (unit != kInvalid && !m_encode.contains(unit))
                m_encode.insert(unit, static_cast<quint16>(byte));
        }
        for (int code = 0x8140; code <= 0xFCFC; ++code) {
            const char16_t unit = (*m_double)[static_cast<size_t>(code)];
            if (unit == kInvalid || m_encode.contains(unit))
                continue;
            // The lowest pair that decodes to the unit is just the fallback, for when the
            // converter gives no two-byte answer.
            m_encode.insert(unit, preferredCode(fromUnicode, unit, static_cast<quint16>(code)));
        }
        iconv_close(toUnicode);
        iconv_close(fromUnicode);
    }

    char16_t single(unsigned char byte) const { return m_single[byte]; }
    char16_t pair(unsigned char lead, unsigned char trail) const
    {
        return (*m_double)[static_cast<size_t>(lead << 8 | trail)];
    }
    // 0xFFFF when the character has no CP932 code.
    quint16 encode(char16_t unit) const { return m_encode.value(unit, 0xFFFF); }

private:
    static char16_t convert(iconv_t converter, const char* bytes, size_t length)
    {
        // A call without buffers puts the converter back into its initial state, so a refused
        // input cannot affect the next one.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(bytes);
        size_t inLeft = length;
        char output[8];
        char* out = output;
        size_t outLeft = sizeof output;
        if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
            return kInvalid;
        if (sizeof output - outLeft != 2)
            return kInvalid; // not a single BMP character
        // UTF-16LE has the low byte first: 0x42 0x30 becomes 0x3042.
        return static_cast<char16_t>(static_cast<unsigned char>(output[0]) | static_cast<unsigned char>(output[1])
                                                                                 << 8);
    }

    static quint16 preferredCode(iconv_t converter, char16_t unit, quint16 fallback)
    {
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        char input[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        char* in = input;
        size_t inLeft = 2;
        char output[4];
        char* out = output;
        size_t outLeft = sizeof output;
        if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1))
            return fallback;
        const size_t written = sizeof output - outLeft;
        // Here the high byte comes first, the reverse of the UTF-16LE input: 0x82 0xA0 becomes
        // 0x82A0.
        if (written == 2)
            return static_cast<quint16>(static_cast<unsigned char>(output[0]) << 8 |
                                        static_cast<unsigned char>(output[1]));
        return fallback;
    }

    std::array<char16_t, 0x100> m_single{};
    std::unique_ptr<std::array<char16_t, 0x10000>> m_double;
    QHash<char16_t, quint16> m_encode;
};

// The language guards the first construction of a local static, so threads arriving together wait
// for one build and afterwards just read.
const Cp932Tables& tables()
{
    static const Cp932Tables instance;
    return instance;
}

// Calls put(unit) for each UTF-16 unit the bytes decode to. A lead byte
// without a valid trail loses only itself: the next byte is read on its own.
template <typename Put> void decodeUnits(QByteArrayView bytes, Put&& put)
{
    const Cp932Tables& table = tables();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char byte = data[i];
        if (byte < 0x80) {
            put(char16_t(byte));
            continue;
        }
        if (isLeadByte(byte)) {
            if (i + 1 < size) {
                // The next byte is consumed only when the pair is valid: 0x81 0x0A gives U+FFFD
                // and then the line feed.
                const char16_t unit = table.pair(byte, data[i + 1]);
                if (unit != kInvalid) {
                    put(unit);
                    ++i;
                    continue;
                }
            }
            put(kReplacement);
            continue;
        }
        const char16_t unit = table.single(byte);
        put(unit != kInvalid ? unit : kReplacement);
    }
}

} // namespace

QString decodeCp932(QByteArrayView bytes)
{
    // One character per byte at most; written in place and cut to length,
    // because the readers decode some hundred thousand fields a day.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    char16_t* out = begin;
    decodeUnits(bytes, [&out](char16_t unit) { *out++ = unit; });
    text.truncate(out - begin);
    return text;
}

// The caller provides the room, up to three bytes for each input byte, because a one-byte katakana
// and U+FFFD both take three in UTF-8. No end mark is written; the result points just past the
// last byte.
char* writeCp932AsUtf8(QByteArrayView bytes, char* out)
{
    decodeUnits(bytes, [&out](char16_t unit) {
        if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
        } else if (unit < 0x800) {
            *out++ = static_cast<char>(0xC0 | (unit >> 6));
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            *out++ = static_cast<char>(0xE0 | (unit >> 12));
            *out++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        }
    });
    return out;
}

// unmappable may be null. It is set to true but never to false, so the caller has to clear it
// first. A character outside the BMP is two units here and becomes two question marks.
QByteArray encodeCp932(const QString& text, bool* unmappable)
{
    const Cp932Tables& table = tables();
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        if (unit < 0x80) {
            bytes.append(static_cast<char>(unit));
            continue;
        }
        const quint16 code = table.encode(unit);
        // 0xFFFF cannot be mistaken for a real code, as the pairs end at 0xFCFC.
        if (code == 0xFFFF) {
            bytes.append('?');
            if (unmappable)
                *unmappable = true;
        } else if (code > 0xFF) {
            bytes.append(static_cast<char>(code >> 8));
            bytes.append(static_cast<char>(code & 0xFF));
        } else {
            bytes.append(static_cast<char>(code));
        }
    }
    return bytes;
}

QString withCp932Lookalikes(const QString& text)
{
    // Windows' own best-fit table for these code points; the C library's
    // converter maps only the second form of each.
    static constexpr std::pair<char16_t, char16_t> kLookalikes[] = {
        {u'\u301C', u'\uFF5E'}, // WAVE DASH → FULLWIDTH TILDE
        {u'\u2212', u'\uFF0D'}, // MINUS SIGN → FULLWIDTH HYPHEN-MINUS
        {u'\u2016', u'\u2225'}, // DOUBLE VERTICAL LINE → PARALLEL TO
        {u'\u2014', u'\u2015'}, // EM DASH → HORIZONTAL BAR
        {u'\u00A2', u'\uFFE0'}, // CENT SIGN
        {u'\u00A3', u'\uFFE1'}, // POUND SIGN
        {u'\u00AC', u'\uFFE2'}, // NOT SIGN
        {u'\u00A6', u'\uFFE4'}, // BROKEN BAR
    };
    QString mapped = text;
    for (QChar& character : mapped) {
        for (const auto& [from, to] : kLookalikes) {
            if (character.unicode() == from) {
                character = QChar(to);
                break;
            }
        }
    }
    return mapped;
}

// Empty text means that the converter exists. It is opened just to find that out and closed again
// at once.
QString converterError(const char* characterSet)
{
    const iconv_t converter = iconv_open("UTF-16LE", characterSet);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return QString::fromUtf16(u"文字コード %1 の変換がこのシステムにありません (iconv)。"
                                  u"競馬道データの文字を読めないため起動できません。")
            .arg(QString::fromLatin1(characterSet));
    }
    iconv_close(converter);
    return {};
}

} // namespace tarbek::common
