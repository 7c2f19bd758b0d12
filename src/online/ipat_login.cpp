/*
 * Turns one login exchange into a LoginOutcome, so that a TransportError does not reach the
 * caller.
 */
#include "online/ipat_login.h"

#include "online/ipat_client.h"
#include "online/ipat_requests.h"

namespace tarbek::online {

LoginOutcome login(IpatClient& client, const QString& address, const QString& inetId)
{
    client.reset();
    client.setAddress(address);
    // setAddress() checks nothing, so an empty or refused address ends up in this catch too.
    try {
        return interpretLoginPage(client.request(loginRequest(inetId)));
    } catch (const TransportError& error) {
        LoginOutcome outcome;
        outcome.kind = LoginOutcome::Kind::TransportError;
        outcome.message = errorStatusText(error.error());
        return outcome;
    }
}

} // namespace tarbek::online
