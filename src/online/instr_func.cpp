#include "online/instr_func.h"

namespace tarbek::online {

QString instrFunc(const QString& text)
{
    QString result;
    result.reserve(text.size());
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), position);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0)
            break;
        result += QStringView(text).mid(position, open - position);
        position = close + 1;
        // A tag followed directly by another tag vanishes, so that a run of
        // adjacent tags leaves a single tab.
        if (position >= text.size() || text.at(position) != QLatin1Char('<'))
            result += QLatin1Char('\t');
    }
    result += QStringView(text).mid(position);
    return result;
}

} // namespace tarbek::online
