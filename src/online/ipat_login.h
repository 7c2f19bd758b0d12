#pragma once

#include "online/login_page.h"

#include <QString>

namespace tarbek::online {

class IpatClient;

// Logs in with the INET-ID exactly as typed: resets the client, sets the
// service address and reads the answer. A transport failure (no address
// included) comes back as Kind::TransportError with the status-bar text.
// The caller stores the token of a success; nothing else changes it.
LoginOutcome login(IpatClient& client, const QString& address, const QString& inetId);

} // namespace tarbek::online
