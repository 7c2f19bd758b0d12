#pragma once

#include <QString>
#include <QVariant>

namespace tarbek::common {

// Formats a number with a picture of the grids: "#" and "0" digit places, an
// optional "," for thousands groups and one "." before the decimal places.
//   "#", "##"         whole number without leading zeros, empty for 0
//   "#0", "0"         whole number, at least one digit
//   "00", "000"       whole number with leading zeros to that width
//   "0.0", "##0.0"    one decimal place ("#.0" leaves out a lone 0 before the point)
//   "###,###,##0"     thousands grouped
// Rounds half away from zero. A value that rounds to zero has no minus sign.
QString formatNumber(double value, const QString& picture);

// A number as formatNumber shows it with the picture, read back: what a
// colour threshold compares, so that a cell's colour follows its text.
double shownNumber(double value, const QString& picture);

// A database value read as a number: Null reads as 0, a number as itself, a
// text by its leading numeric part (leading blanks skipped, an optional sign,
// digits and one decimal point; reading stops at any other character, so an
// empty or non-numeric text reads as 0).
double readNumber(const QVariant& value);

// A database value formatted with a picture the way the grids format a field:
// a Null or blank value gives empty text, a text that is not a number is shown
// unchanged, and anything else is formatted as a number.
QString formatValue(const QVariant& value, const QString& picture);

} // namespace tarbek::common
