#pragma once

#include "online/page_decoding.h"
#include "support/fuzz_install.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace tarbek::fuzz {

// A page as the IPAT client hands it on: the first byte chooses the
// Content-Type header the server sent, the rest is the body, decoded in the
// character set the page declares.
inline QString decodedPage(const uint8_t* data, size_t size)
{
    static const char* const contentTypes[] = {
        "",
        "text/html",
        "text/html; charset=Shift_JIS",
        "text/html; charset=\"windows-31j\"",
        "text/html; charset=UTF-8",
        "text/html; charset=EUC-JP",
        "text/html; charset=ISO-2022-JP",
        "text/html; charset=UTF-16",
    };
    if (size == 0)
        return QString();
    const QByteArray contentType(contentTypes[data[0] % std::size(contentTypes)]);
    return online::decodePage(inputBytes(data + 1, size - 1).toByteArray(), contentType);
}

} // namespace tarbek::fuzz
