/*
 * Asks the service for a token and stores it in the user's settings, reporting both steps in one
 * outcome.
 */
#include "workflow/login.h"

#include "app/settings.h"
#include "online/ipat_login.h"

namespace tarbek::workflow {

Login login(online::IpatClient& client, app::UserSettings& settings, const QString& inetId)
{
    Login result;
    result.answer = online::login(client, settings.ipatAddress(), inetId);
    // Returning here keeps a refusal away from setLoginToken, so the earlier token is not
    // overwritten.
    if (result.answer.kind != online::LoginOutcome::Kind::Success) {
        result.outcome.status = Outcome::Status::Refused;
        result.outcome.reason = result.answer.message;
        return result;
    }
    try {
        settings.setLoginToken(result.answer.token);
    } catch (const app::SettingsError& error) {
        // The status stays Done, and the answer still carries the token.
        result.outcome.problems.append(QString::fromUtf8(error.what()));
    }
    return result;
}

} // namespace tarbek::workflow
