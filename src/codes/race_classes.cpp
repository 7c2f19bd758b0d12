#include "codes/race_classes.h"

namespace tarbek::codes {

int raceClassFigure(const QString& classCode)
{
    bool isNumber = false;
    const int figure = classCode.left(4).toInt(&isNumber);
    return isNumber && figure > 0 ? figure : 0;
}

QString raceClassName(const QString& classCode)
{
    if (classCode == kNewcomerClass)
        return QString::fromUtf16(u"新馬");
    if (classCode == u"00002")
        return QString::fromUtf16(u"未出走");
    if (classCode == u"00003")
        return QString::fromUtf16(u"未勝利");
    if (classCode == u"00004")
        return QString::fromUtf16(u"オープン");
    // The code keeps the class's old prize figure (500万下); the JRA has
    // called the classes by wins since 2019.
    switch (const int figure = raceClassFigure(classCode)) {
    case 0:
        return QString::fromUtf16(u"その他の条件");
    case 500:
        return QString::fromUtf16(u"1勝クラス");
    case 1000:
        return QString::fromUtf16(u"2勝クラス");
    case 1600:
        return QString::fromUtf16(u"3勝クラス");
    default:
        return QString::fromUtf16(u"%1万下").arg(figure);
    }
}

} // namespace tarbek::codes
