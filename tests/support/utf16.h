#pragma once

#include <QString>

namespace tarbek::test {

// A QString of a UTF-16 literal, for the Japanese names of tables and codes.
inline QString u16(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace tarbek::test
