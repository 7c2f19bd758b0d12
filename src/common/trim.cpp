/*
 * Narrows begin and end towards each other; text of spaces alone ends with both equal, giving "".
 */
#include "common/trim.h"

namespace tarbek::common {

QString trimHalfWidth(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace tarbek::common
