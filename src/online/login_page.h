#pragma once

#include <QString>

namespace tarbek::online {

// What the page answering a login says. On success the caller stores the
// token; on a failure the stored token stays as it was.
struct LoginOutcome {
    // TransportError: the request failed; message is the status-bar error text.
    enum class Kind { Success, AuthenticationError, ConnectionError, NoToken, TransportError };
    Kind kind = Kind::NoToken;
    QString token;   // Success only
    QString message; // status text on success, message-box text otherwise
    QString title;   // message-box title; empty on success
};

// Reads the raw login page (not stripped): the error markers first, then the
// hidden field w that carries the token.
LoginOutcome interpretLoginPage(const QString& page);

} // namespace tarbek::online
