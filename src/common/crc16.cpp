#include "common/crc16.h"

#include <array>

namespace tarbek::common {

namespace {

// Tables for eight bytes at a time ("slicing by eight"): tables[k][b] is the
// CRC of byte b followed by k zero bytes. An archive member of a race day is
// a few megabytes, and a byte at a time made the check a visible part of an
// import.
using Tables = std::array<std::array<quint16, 256>, 8>;

Tables makeTables()
{
    Tables tables{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xA001 : value >> 1;
        tables[0][i] = static_cast<quint16>(value);
    }
    for (size_t k = 1; k < tables.size(); ++k) {
        for (size_t i = 0; i < 256; ++i) {
            const quint16 previous = tables[k - 1][i];
            tables[k][i] = static_cast<quint16>((previous >> 8) ^ tables[0][previous & 0xFF]);
        }
    }
    return tables;
}

} // namespace

quint16 lzhCrc16(QByteArrayView data, quint16 crc)
{
    static const Tables tables = makeTables();
    const auto* bytes = reinterpret_cast<const uchar*>(data.data());
    qsizetype left = data.size();
    while (left >= 8) {
        crc = static_cast<quint16>(tables[7][(bytes[0] ^ crc) & 0xFF] ^ tables[6][bytes[1] ^ (crc >> 8)] ^
                                   tables[5][bytes[2]] ^ tables[4][bytes[3]] ^ tables[3][bytes[4]] ^
                                   tables[2][bytes[5]] ^ tables[1][bytes[6]] ^ tables[0][bytes[7]]);
        bytes += 8;
        left -= 8;
    }
    for (; left > 0; --left, ++bytes)
        crc = static_cast<quint16>((crc >> 8) ^ tables[0][(crc ^ *bytes) & 0xFF]);
    return crc;
}

} // namespace tarbek::common
