#pragma once

#include <QString>

namespace tarbek::codes {

// The race classes of a JYOKEN1 class code (code kind JYOKEN2) by the names
// the JRA has used since 2019, as the report, the filters and the card's
// tooltips write them.

// The class code of the newcomer races (新馬), whose runners have no index.
inline const QString kNewcomerClass = QStringLiteral("00001");

// The class figure of a code: 500 of 05000 (500万下), 1000 of 10000; 0 for
// the named classes and for a code without one.
int raceClassFigure(const QString& classCode);

// A class by name: 新馬, 未出走, 未勝利, 1勝クラス (the 500万下 of the code),
// 2勝クラス, 3勝クラス, another figure as …万下, オープン; その他の条件 for a
// code without a class.
QString raceClassName(const QString& classCode);

} // namespace tarbek::codes
