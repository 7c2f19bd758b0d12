#include "common/crc16.h"

#include <array>

namespace tarbek::common {

quint16 lzhCrc16(QByteArrayView data, quint16 crc)
{
    static const std::array<quint16, 256> table = [] {
        std::array<quint16, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 value = i;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) ? (value >> 1) ^ 0xA001 : value >> 1;
            t[i] = static_cast<quint16>(value);
        }
        return t;
    }();
    for (char c : data)
        crc = static_cast<quint16>((crc >> 8) ^ table[(crc ^ static_cast<uchar>(c)) & 0xFF]);
    return crc;
}

} // namespace tarbek::common
