#include "online/login_page.h"

#include "online/online_messages.h"

namespace tarbek::online {

LoginOutcome interpretLoginPage(const QString& page)
{
    using Kind = LoginOutcome::Kind;
    if (page.contains(QStringLiteral("認証エラー")))
        return {Kind::AuthenticationError, {}, text::loginError, text::loginErrorTitle};
    if (page.contains(QStringLiteral("接続エラー")))
        return {Kind::ConnectionError, {}, text::connectionError, text::connectionErrorTitle};

    static const QString marker = QStringLiteral("name=\"w\" value=\"");
    const qsizetype start = page.indexOf(marker);
    if (start < 0)
        return {Kind::NoToken, {}, text::loginFailed, text::loginErrorTitle};
    const qsizetype valueStart = start + marker.size();
    // The closing pair is searched from the marker itself, as the page has
    // always been read; a value cannot contain it.
    const qsizetype end = page.indexOf(QStringLiteral("\">"), start);
    if (end < valueStart)
        return {Kind::NoToken, {}, text::loginFailed, text::loginErrorTitle};
    return {Kind::Success, page.mid(valueStart, end - valueStart), text::loginSucceeded, {}};
}

} // namespace tarbek::online
