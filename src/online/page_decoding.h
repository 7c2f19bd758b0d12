#pragma once

#include <QByteArray>
#include <QString>

namespace tarbek::online {

// Decodes a page body in the character set it declares: the charset of the
// HTTP Content-Type header first, then a charset in a meta tag. Pages that
// declare none, or Shift_JIS / Windows-31J / CP932, are read as CP932; UTF-8
// when declared. An unknown declared set falls back to CP932 as well.
QString decodePage(const QByteArray& body, const QByteArray& contentType = {});

} // namespace tarbek::online
