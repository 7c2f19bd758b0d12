#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QTimeZone>

namespace tarbek::common {

// JRA's times are Japan's: post times, the odds refresh and every stamp the
// program stores are on Japan's clock whatever the computer's zone. Japan has
// no summer time, so the fixed offset of nine hours is exact and needs no
// zone database.

// Japan's zone (UTC+9).
const QTimeZone& japanZone();

// The moment `time` of Japan's clock on `day` (a meeting date with its
// 発走, say); invalid when either is.
QDateTime japanTime(const QDate& day, const QTime& time);

// The same moment, on Japan's clock, so that its date, time and text are
// Japan's.
QDateTime inJapan(const QDateTime& moment);

// A moment as a stored stamp: ISO 8601 on Japan's clock with its offset,
// "2024-06-02T16:02:00+09:00"; empty for an invalid moment. Since every stamp
// is written on Japan's clock, as the stamps without an offset of earlier
// versions were, stamps sort as text in the order of their moments.
QString japanStamp(const QDateTime& moment);

// The moment of a stored stamp, on Japan's clock. A stamp with an offset or
// "Z" is that moment. One without (written by earlier versions in the local
// time of a computer in Japan) is read as Japan's time, whatever the zone of
// this computer. Invalid for a text that is no ISO 8601 moment.
QDateTime momentOfStamp(const QString& stamp);

} // namespace tarbek::common
