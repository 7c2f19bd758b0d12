#pragma once

#include <QString>

namespace tarbek::display {

// Dates as the panels show them, with slashes, while the database and the
// exports keep them as digits run together.

// "20240519" reads "2024/05/19"; any text that is not eight digits is shown
// unchanged.
QString slashedDate(const QString& yyyymmdd);

// A month and day "0529" reads "05/29"; any text that is not four digits is
// shown unchanged.
QString slashedMonthDay(const QString& mmdd);

} // namespace tarbek::display
