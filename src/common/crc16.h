#pragma once

#include <QByteArrayView>

namespace tarbek::common {

// CRC-16 as LZH archives hold it (polynomial 0xA001, reflected, start 0);
// pass the previous result as crc to continue over further data.
quint16 lzhCrc16(QByteArrayView data, quint16 crc = 0);

} // namespace tarbek::common
