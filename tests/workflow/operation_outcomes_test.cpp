// What the user's operations return as values, so that a front end decides
// from them and never from the texts it was shown: a login and the token it
// stores, a results registration's refusal and problems, and a recompute
// refused while one runs.

#include "app/settings.h"
#include "common/clock.h"
#include "common/cp932.h"
#include "demo/lzh_writer.h"
#include "online/ipat_client.h"
#include "online/odds_page_builder.h"
#include "support/http_test_server.h"
#include "support/recording_observer.h"
#include "support/temp_install.h"
#include "workflow/login.h"
#include "workflow/recompute.h"
#include "workflow/register_results.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarbek::workflow {
namespace {

using namespace std::chrono_literals;
using online::LoginOutcome;
using Status = Outcome::Status;

// The three logins share one server and one settings object, and their order matters: the first
// stores the token S3CRET, and the two that fail afterwards must leave it in place.
TEST(LoginOutcome, ASuccessStoresItsTokenAndARefusalKeepsTheStoredOne)
{
    test::HttpTestServer server;
    online::IpatClient client;
    client.setTimeout(5s);
    QTemporaryDir config;
    app::UserSettings settings(config.path());
    settings.setIpatAddress(server.url());

    // The page has to be queued before login is called, because login returns only once it has its
    // outcome.
    server.enqueue(common::encodeCp932(online::testing_pages::loginPage(QStringLiteral("S3CRET"))));
    const Login success = login(client, settings, QStringLiteral("AB12"));
    EXPECT_EQ(server.requests().at(0).body, "g=Mnu02&i=AB12");
    EXPECT_EQ(success.answer.kind, LoginOutcome::Kind::Success);
    EXPECT_EQ(success.outcome.status, Status::Done);
    EXPECT_TRUE(success.outcome.problems.isEmpty());
    // A second UserSettings opened on the same directory reads the token back, so the check covers
    // what was stored there and not just what the settings object holds.
    EXPECT_EQ(app::UserSettings(config.path()).loginToken(), QStringLiteral("S3CRET"));

    server.enqueue(common::encodeCp932(QString::fromUtf16(u"<p>認証エラー</p>")));
    const Login refused = login(client, settings, QStringLiteral("AB12"));
    EXPECT_EQ(refused.answer.kind, LoginOutcome::Kind::AuthenticationError);
    EXPECT_EQ(refused.outcome.status, Status::Refused);
    // The reason is checked twice: against the answer's own message, so the two cannot drift
    // apart, and then against the literal text.
    EXPECT_EQ(refused.outcome.reason, refused.answer.message);
    EXPECT_EQ(refused.outcome.reason, QString::fromUtf16(u"ＩＮＥＴ－ＩＤを確かめて、もう一度ログインしてください。"));

    // With an empty address the login fails as a transport error, and nothing is queued for it
    // because no request should reach the server.
    settings.setIpatAddress(QString());
    const Login nowhere = login(client, settings, QStringLiteral("AB12"));
    EXPECT_EQ(nowhere.answer.kind, LoginOutcome::Kind::TransportError);
    EXPECT_EQ(nowhere.outcome.status, Status::Refused);
    // Only the start of the text, up to the explanation, is fixed; the whole reason is printed if
    // the check fails.
    EXPECT_TRUE(nowhere.outcome.reason.startsWith(QString::fromUtf16(u"ｴﾗｰ, 番号: 1001 解説: ")))
        << nowhere.outcome.reason.toStdString();
    // The success and the refusal make two requests, so a count of 3 would mean the login without
    // an address had still reached the server.
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_EQ(app::UserSettings(config.path()).loginToken(), QStringLiteral("S3CRET"));
}

// A results archive without its results file registers, with the reader's
// message as a problem; one that cannot be unpacked is refused with its
// message as the reason.
TEST(ResultsRegistrationOutcome, ProblemsAndRefusalsAreTheMessagesShown)
{
    test::TempInstall install;
    const QString archive = QStringLiteral("ab261213.LZH");
    // Each call takes its own observer, so the message counts below start from zero for each
    // registration.
    const auto registered = [&](test::RecordingObserver& observer) {
        return registerResults(install.state(), archive, import::RecordFormat::KD2, observer, common::systemClock());
    };

    demo::LzhWriter lzh;
    // The archive itself is valid and holds one member under another name, so unpacking works and
    // only the results file is missing.
    lzh.addFile("other.kd2", "x", QDateTime::currentDateTime());
    ASSERT_EQ(lzh.writeTo(install.folders().dataFolder() + archive), QString());
    test::RecordingObserver missing;
    const ResultsRegistration withoutFile = registered(missing);
    EXPECT_EQ(withoutFile.outcome.status, Status::Done);
    // This is an assertion because messages[0] is read next; of the two messages shown, only the
    // first counts as a problem.
    ASSERT_EQ(missing.messages.size(), 2);
    EXPECT_EQ(withoutFile.outcome.problems, QStringList{missing.messages[0].text});
    EXPECT_TRUE(withoutFile.outcome.redrawRace);

    QFile damaged(install.folders().dataFolder() + archive);
    // Opening with WriteOnly truncates the valid archive written above, so the same name now holds
    // only the damaged bytes.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not an archive");
    // Closing flushes the buffered bytes to disk before the registration reads the file.
    damaged.close();
    test::RecordingObserver refused;
    const ResultsRegistration unpacked = registered(refused);
    EXPECT_EQ(unpacked.outcome.status, Status::Refused);
    ASSERT_EQ(refused.messages.size(), 1);
    EXPECT_EQ(unpacked.outcome.reason, refused.messages[0].text);
    EXPECT_TRUE(unpacked.outcome.problems.isEmpty());
    EXPECT_FALSE(unpacked.outcome.redrawRace);
}

// A recompute asked for while one runs (its progress pumps events) is
// refused and changes nothing; the one running finishes.
TEST(RecomputeOutcome, RefusedWhileAComputationRuns)
{
    test::TempInstall install;
    // Starts a second recompute from inside the first one's setPanelText call, so the outer
    // computation is still on the stack when the inner one is asked for.
    class Nested : public test::RecordingObserver {
    public:
        explicit Nested(app::AppState& installation) : m_installation(installation) {}
        void setPanelText(const QString& text) override
        {
            RecordingObserver::setPanelText(text);
            // Only the first panel text triggers the inner call; once nested holds an outcome,
            // later texts are just recorded.
            if (!nested) {
                test::RecordingObserver quiet;
                nested = recompute(m_installation, false, quiet, common::systemClock());
                nestedMessages = quiet.messages.size() + static_cast<int>(quiet.panelTexts.size());
            }
        }
        std::optional<Outcome> nested;
        // Starts at -1 so that a nested call that never ran cannot pass for one that showed
        // nothing, which gives 0.
        int nestedMessages = -1;

    private:
        app::AppState& m_installation;
    } observer(install.state());

    const Outcome outer = recompute(install.state(), false, observer, common::systemClock());
    EXPECT_EQ(outer.status, Status::Done);
    EXPECT_TRUE(outer.redrawDay);
    // Fails if the outer run never set a panel text, and guards the dereferences below.
    ASSERT_TRUE(observer.nested);
    EXPECT_EQ(observer.nested->status, Status::Refused);
    EXPECT_FALSE(observer.nested->reason.isEmpty());
    EXPECT_FALSE(observer.nested->redrawDay);
    EXPECT_EQ(observer.nestedMessages, 0) << "nothing shown";
}

} // namespace
} // namespace tarbek::workflow
