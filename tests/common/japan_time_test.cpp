// Japan's time whatever the computer's zone: the stamps as written and read,
// and the system clock. CTest runs these under TZ=UTC, TZ=America/New_York
// and TZ=Asia/Tokyo too; every expectation is the same in each.

#include "common/clock.h"
#include "common/japan_time.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace tarbek::common {
namespace {

// 2024-06-02 16:02 in Japan (07:02 UTC).
constexpr qint64 kSixteenOTwo = 1717311720000;

TEST(JapanTime, AStampIsReadAsItsMomentAndALegacyOneAsJapanTime)
{
    const struct {
        const char* stamp;
        qint64 msecsSinceEpoch; // 0: not a moment
        const char* inJapan;
    } cases[] = {
        {"2024-06-02T16:02:00+09:00", kSixteenOTwo, "2024-06-02 16:02:00.000"},
        {"2024-06-02T07:02:00Z", kSixteenOTwo, "2024-06-02 16:02:00.000"},
        {"2024-06-02T03:02:00-04:00", kSixteenOTwo, "2024-06-02 16:02:00.000"},
        {"2024-06-02T16:02:00.250+09:00", kSixteenOTwo + 250, "2024-06-02 16:02:00.250"},
        // Earlier versions wrote the local time of a computer in Japan, with
        // no offset.
        {"2024-06-02T16:02:00", kSixteenOTwo, "2024-06-02 16:02:00.000"},
        {"2024-06-02T16:02:00.250", kSixteenOTwo + 250, "2024-06-02 16:02:00.250"},
        {" 2024-06-02T16:02:00 ", kSixteenOTwo, "2024-06-02 16:02:00.000"},
        // A stamp just after midnight in Japan is of the Japanese date.
        {"2024-06-02T00:30:00", kSixteenOTwo - (15 * 60 + 32) * 60000LL, "2024-06-02 00:30:00.000"},
        // 02:30 does not exist in New York on 2024-03-10; in Japan it does.
        {"2024-03-10T02:30:00", 1710005400000, "2024-03-10 02:30:00.000"},
        {"", 0, ""},
        {"x", 0, ""},
        {"2024-06-02", 0, ""},
        {"2024-06-02T25:00:00", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        const QDateTime moment = momentOfStamp(QString::fromLatin1(c.stamp));
        if (c.msecsSinceEpoch == 0) {
            EXPECT_FALSE(moment.isValid());
            continue;
        }
        ASSERT_TRUE(moment.isValid());
        EXPECT_EQ(moment.toMSecsSinceEpoch(), c.msecsSinceEpoch);
        EXPECT_EQ(moment.offsetFromUtc(), 9 * 3600);
        EXPECT_EQ(moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")), QString::fromLatin1(c.inJapan));
    }
}

// A moment of any zone is written on Japan's clock with its offset, and read
// back as the same moment.
TEST(JapanTime, AMomentOfAnyZoneIsStampedOnJapansClock)
{
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(kSixteenOTwo, QTimeZone::utc());
    const struct {
        const char* what;
        QDateTime moment;
    } cases[] = {
        {"in UTC", utc},
        {"in Japan", utc.toTimeZone(japanZone())},
        {"five hours behind UTC", utc.toTimeZone(QTimeZone(-5 * 3600))},
        {"in the computer's zone", utc.toLocalTime()},
        {"from the date and the time of day", japanTime(QDate(2024, 6, 2), QTime(16, 2))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString stamp = japanStamp(c.moment);
        EXPECT_EQ(stamp, QStringLiteral("2024-06-02T16:02:00+09:00"));
        EXPECT_EQ(momentOfStamp(stamp), c.moment);
        EXPECT_EQ(inJapan(c.moment).toString(QStringLiteral("HH:mm")), QStringLiteral("16:02"));
    }
    EXPECT_EQ(japanStamp(QDateTime()), QString());
    EXPECT_FALSE(inJapan(QDateTime()).isValid());
    EXPECT_FALSE(japanTime(QDate(2024, 6, 2), QTime()).isValid());
    EXPECT_FALSE(japanTime(QDate(), QTime(16, 2)).isValid());
}

// Stamps of one day sort as text in the order of their moments, also beside
// the legacy ones without an offset: SQL may order them as text.
TEST(JapanTime, StampsSortAsTheirMoments)
{
    const QStringList stamps{
        QStringLiteral("2024-06-02T08:30:00"), japanStamp(japanTime(QDate(2024, 6, 2), QTime(9, 0))),
        QStringLiteral("2024-06-02T16:01:59"), japanStamp(japanTime(QDate(2024, 6, 2), QTime(16, 2))),
        japanStamp(japanTime(QDate(2024, 6, 2), QTime(16, 2, 1)))};
    QStringList sorted = stamps;
    sorted.sort();
    EXPECT_EQ(sorted, stamps);
    for (qsizetype i = 1; i < stamps.size(); ++i)
        EXPECT_LT(momentOfStamp(stamps.at(i - 1)), momentOfStamp(stamps.at(i))) << i;
}

TEST(JapanTime, TheSystemClockReadsJapansTime)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QDateTime now = systemClock().now();
    const QDateTime after = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(now.offsetFromUtc(), 9 * 3600);
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    EXPECT_EQ(now.toString(QStringLiteral("HH:mm:ss")),
              now.toUTC().addSecs(9 * 3600).toString(QStringLiteral("HH:mm:ss")));
}

} // namespace
} // namespace tarbek::common
