#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace tarbek::online {

// The parameters of one request to the information service, in the order the
// service expects them.
using RequestFields = QList<QPair<QString, QString>>;

// The race number 1 to 9 as its digit, 10 to 12 as "a" to "c".
QString raceCharacter(int raceNumber);

RequestFields loginRequest(const QString& inetId);
RequestFields oddsRequest(const QString& meetingCode, int raceNumber, const QString& token);
RequestFields payoutRequest(const QString& meetingCode, const QString& token);

// The fields as an application/x-www-form-urlencoded body: every key and value
// percent-encoded, pairs joined by "&".
QByteArray formBody(const RequestFields& fields);

} // namespace tarbek::online
