/*
 * Compares the loaded meeting day with today's date in Japan and words the refusal when they
 * differ; the caller supplies the clock.
 */
#include "cli/day_check.h"

#include <QDate>

namespace tarbek::cli {

namespace {

QDate dayOf(const QString& yyyymmdd)
{
    // Anything but eight characters gives an invalid date, which loadedDayIsToday answers with
    // false.
    return yyyymmdd.size() == 8 ? QDate::fromString(yyyymmdd, QStringLiteral("yyyyMMdd")) : QDate();
}

QString shownDay(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy/MM/dd"));
}

} // namespace

bool loadedDayIsToday(const QString& yyyymmdd, const QDateTime& nowJapan)
{
    const QDate day = dayOf(yyyymmdd);
    return day.isValid() && nowJapan.isValid() && day == nowJapan.date();
}

QString loadedDayIsNotTodayText(const QString& yyyymmdd, const QDateTime& nowJapan)
{
    const QDate day = dayOf(yyyymmdd);
    // A day that cannot be parsed is shown as it was stored.
    return QString::fromUtf16(u"読み込んだ開催日（%1）は今日（%2）ではありません。今日の出馬表を読み込むか、"
                              u"その日のまま続けるときは --any-day を付けてください。")
        .arg(day.isValid() ? shownDay(day) : yyyymmdd, shownDay(nowJapan.date()));
}

} // namespace tarbek::cli
