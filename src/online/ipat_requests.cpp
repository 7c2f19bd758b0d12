/*
 * Builds the ordered field lists of the login, odds and payout requests and encodes such a list as
 * the body that IpatClient::request() posts. The builders keep the raw text; escaping happens only
 * in formBody().
 */
#include "online/ipat_requests.h"

#include <QByteArray>

namespace tarbek::online {

QString raceCharacter(int raceNumber)
{
    if (raceNumber >= 1 && raceNumber <= 9)
        return QString::number(raceNumber);
    // Letters start at 10, so race 11 gives 'a' + 1, "b".
    return QString(QChar(u'a' + (raceNumber - 10)));
}

RequestFields loginRequest(const QString& inetId)
{
    return {{QStringLiteral("g"), QStringLiteral("Mnu02")}, {QStringLiteral("i"), inetId}};
}

RequestFields oddsRequest(const QString& meetingCode, int raceNumber, const QString& token)
{
    // For race 11 the field s is the meeting code followed by "b0".
    return {{QStringLiteral("g"), QStringLiteral("Ota01")},
            {QStringLiteral("s"), meetingCode + raceCharacter(raceNumber) + QStringLiteral("0")},
            {QStringLiteral("w"), token},
            {QStringLiteral("j"), meetingCode + QStringLiteral("Ota01")}};
}

RequestFields payoutRequest(const QString& meetingCode, const QString& token)
{
    return {{QStringLiteral("g"), QStringLiteral("Har01")},
            {QStringLiteral("s"), meetingCode + QStringLiteral("20")},
            {QStringLiteral("w"), token},
            {QStringLiteral("j"), meetingCode + QStringLiteral("Owi01")}};
}

QByteArray formBody(const RequestFields& fields)
{
    QByteArray body;
    for (const auto& [key, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += key.toUtf8().toPercentEncoding();
        body += '=';
        // An "&" or "=" inside a value becomes %26 or %3D and cannot split the pair.
        body += value.toUtf8().toPercentEncoding();
    }
    return body;
}

} // namespace tarbek::online
