/*
 * Builds and recognises the status-bar line of a failed online action; isErrorStatusText looks for
 * the very prefix that errorStatusText writes, so the two literals must change together.
 */
#include "online/online_messages.h"

#include "online/downloads.h"

namespace tarbek::online {

QString errorStatusText(int number, const QString& description)
{
    return QStringLiteral("ｴﾗｰ, 番号: ") + QString::number(number) + QStringLiteral(" 解説: ") + description;
}

bool isErrorStatusText(const QString& text)
{
    return text.startsWith(QStringLiteral("ｴﾗｰ, 番号: "));
}

QString errorStatusText(const OnlineError& error)
{
    return errorStatusText(error.number, error.description);
}

OnlineError missingAddressError()
{
    return {kErrorNoAddress, QStringLiteral("IPAT情報サービスのアドレスが設定されていません (設定 [IPAT] Address)")};
}

} // namespace tarbek::online
