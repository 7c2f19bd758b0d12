#pragma once

#include <QByteArray>

namespace tarbek::test {

// Fixed-width CP932 records much like the service's files: repeated field
// layouts with varying numbers and names, so that matches of many lengths and
// distances occur.
QByteArray recordLikeText(qsizetype size);

// Bytes from a seeded generator: incompressible, no matches.
QByteArray randomBytes(qsizetype size, quint32 seed);

} // namespace tarbek::test
