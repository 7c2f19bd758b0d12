#pragma once

#include "online/login_page.h"
#include "workflow/outcome.h"

#include <QString>

namespace tarbek::app {
class UserSettings;
}
namespace tarbek::online {
class IpatClient;
}

namespace tarbek::workflow {

struct Login {
    // What the service answered: the token of a success, or the message and
    // title of a refusal, which the front end shows.
    online::LoginOutcome answer;
    // Done once the service gave a token. Refused otherwise, with the
    // answer's message (a transport failure's status text) as its reason.
    // A token that could not be stored is a problem (the settings' error),
    // which the front end shows: the token still works where it is held.
    Outcome outcome;
};

// "ログイン" and `tarbek-cli login`: logs in to the service of the settings'
// address with the INET-ID as typed, and stores the token of a success in
// the user's settings. A refusal keeps the stored token.
Login login(online::IpatClient& client, app::UserSettings& settings, const QString& inetId);

} // namespace tarbek::workflow
