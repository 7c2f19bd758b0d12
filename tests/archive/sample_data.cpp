/*
 * Builds test input from seeded generators, so the same arguments give the same bytes on every
 * run.
 */
#include "sample_data.h"

#include <QRandomGenerator>

namespace tarbek::test {

QByteArray recordLikeText(qsizetype size)
{
    // 東京, 中山, 阪神 and a horse name in CP932.
    static const char* const kNames[] = {"\x93\x8c\x8b\x9e", "\x92\x86\x8e\x52", "\x8d\xe3\x90\x5f",
                                         "\x83\x54\x83\x93\x83\x4f\x83\x8a\x81\x5b\x83\x58"};
    QRandomGenerator generator(20020406);
    QByteArray text;
    // The loop can overshoot size by part of a line. A line takes at most 67 bytes while the
    // record number fits its six digits, so the spare 128 avoid a reallocation.
    text.reserve(size + 128);
    for (int record = 0; text.size() < size; ++record) {
        QByteArray line = QByteArray::number(5).rightJustified(2, '0') + "2002010" +
                          QByteArray::number(record % 12 + 1).rightJustified(2, '0');
        line += kNames[generator.bounded(4)];
        line += QByteArray::number(generator.bounded(100000)).rightJustified(7, ' ');
        // The upper bound is exclusive: 1 to 29 blanks, which shift the distance between like
        // fields.
        line += QByteArray(generator.bounded(1, 30), ' ');
        line += QByteArray::number(record).rightJustified(6, '0');
        line += "\r\n";
        text += line;
    }
    // May cut the last record anywhere, even inside a two-byte character.
    text.truncate(size);
    return text;
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator.bounded(256));
    return bytes;
}

} // namespace tarbek::test
