#pragma once

#include <QString>

namespace tarbek::online::testing_pages {

// A win odds page as the service sends it: the runner count, then a table
// whose "複勝" header cell is followed by 7 cells per runner, the horse number
// second and the win odds fourth. Runner 2 is scratched (取消); runner i
// otherwise has odds i + offset. extra is written into the head of the page
// (a "確定", a marker).
inline QString oddsPage(int runners, const QString& extra = {}, double offset = 0.5)
{
    QString html = QStringLiteral("<p>") + extra +
                   QStringLiteral("</p><p>出走頭数：%1頭</p><table><tr><th>複勝</th></tr>").arg(runners);
    for (int i = 1; i <= runners; ++i)
        html += QStringLiteral("<tr><td>1</td><td>%1</td><td>馬</td><td>%2</td><td>1</td><td>-</td><td>2</td></tr>")
                    .arg(i)
                    .arg(i == 2 ? QStringLiteral("取消") : QString::number(i + offset, 'f', 1));
    return html + QStringLiteral("</table>");
}

// A login answer carrying the token in its hidden field w.
inline QString loginPage(const QString& token)
{
    return QStringLiteral("<html><body><form><input type=\"hidden\" name=\"w\" value=\"") + token +
           QStringLiteral("\"><input type=\"submit\"></form></body></html>");
}

} // namespace tarbek::online::testing_pages
