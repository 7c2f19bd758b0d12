/*
 * Keeps the marks in one list, built at the first call and returned by reference.
 */
#include "codes/user_marks.h"

namespace tarbek::codes {

const QStringList& userMarks()
{
    static const QStringList marks{QStringLiteral("◎"), QStringLiteral("○"), QStringLiteral("▲"),
                                   QStringLiteral("△"), QStringLiteral("☆"), QStringLiteral("×")};
    return marks;
}

} // namespace tarbek::codes
