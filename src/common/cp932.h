#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tarbek::common {

// CP932 (Windows Shift-JIS) with the NEC and IBM extensions: circled numerals,
// Roman numerals and the extended kanji. Bytes that are not valid CP932 decode
// to U+FFFD; decoding never fails.
QString decodeCp932(QByteArrayView bytes);

// The same text as decodeCp932 gives, written to out as UTF-8 without a
// QString in between: the import binds a few hundred thousand fields a day
// straight from their bytes. out has room for cp932Utf8Bound(bytes.size())
// bytes; returns the end of what was written.
constexpr qsizetype cp932Utf8Bound(qsizetype cp932Bytes)
{
    return 3 * cp932Bytes; // a lone byte can become U+FFFD, three bytes
}
char* writeCp932AsUtf8(QByteArrayView bytes, char* out);

// Encodes text as CP932. Characters CP932 cannot hold become "?" and, when
// given, *unmappable is set to true.
QByteArray encodeCp932(const QString& text, bool* unmappable = nullptr);

// The text with each character that CP932 lacks but writes under a look-alike
// code point replaced by that one: 〜 (U+301C) by ～, − (U+2212) by －, ‖ by ∥,
// — (U+2014) by ―, ¢ £ ¬ ¦ by their full-width forms. Windows converts them
// so; text from a Unicode source (a browser, a Mac) carries the first forms.
// Every other character stays as it is.
QString withCp932Lookalikes(const QString& text);

// Empty when the C library can convert the named character set to Unicode;
// otherwise the error to show, naming it. The service's files are CP932: a
// program without that converter would lose every Japanese text, so both
// programs refuse to start without it.
QString converterError(const char* characterSet);
inline QString cp932ConverterError()
{
    return converterError("CP932");
}

} // namespace tarbek::common
