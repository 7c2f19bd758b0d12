/*
 * Cuts run-together dates at fixed positions and joins the parts with slashes after checking only
 * length and digits, so "20241399" becomes "2024/13/99", while an empty text fails the length
 * check and comes back as it is.
 */
#include "display/date_text.h"

#include <algorithm>

namespace tarbek::display {

namespace {

bool allDigits(const QString& text, qsizetype length)
{
    return text.size() == length &&
           std::all_of(text.begin(), text.end(), [](QChar character) { return character.isDigit(); });
}

} // namespace

QString slashedDate(const QString& yyyymmdd)
{
    if (!allDigits(yyyymmdd, 8))
        return yyyymmdd;
    return yyyymmdd.left(4) + u'/' + yyyymmdd.mid(4, 2) + u'/' + yyyymmdd.mid(6, 2);
}

QString slashedMonthDay(const QString& mmdd)
{
    if (!allDigits(mmdd, 4))
        return mmdd;
    return mmdd.left(2) + u'/' + mmdd.mid(2, 2);
}

} // namespace tarbek::display
