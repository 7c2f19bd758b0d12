#pragma once

#include <QString>
#include <QtGlobal>

namespace tarbek::history {

// How the report's figures read: plain numbers for the command line and the
// CSV file, which a spreadsheet reads as numbers, or as the screen shows
// them, with thousands separators, "%" after a rate and "円" after money.
enum class FigureStyle { Plain, Screen };

QString countText(qint64 count, FigureStyle style);  // 1234 or 1,234
QString rateText(double percent, FigureStyle style); // 86.7 or 86.7%
QString yenText(qint64 yen, FigureStyle style);      // 24200 or 24,200円

// A profit for the screen: its sign always written, "+1,230円", "-600円", "0円".
QString profitText(qint64 yen);

} // namespace tarbek::history
