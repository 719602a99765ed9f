/*
 * Checks cloud uploads at two levels: the plain functions that read redirects and answers and
 * build requests, and whole uploads started from a document. In the latter, an upload without a
 * token opens a recorded browser address; the test takes the state from it and passes a redirect
 * to handleEvent, after which the requests reach a local server. That server's answers are queued
 * beforehand, in the order of the requests. Results show as alerts, which appear once the run loop
 * has run, and as the token and awaited state kept in the shared service objects.
 */
#include "network/QVCloudRedirect.h"
#include "network/QVCloudSignIn.h"

#include "document/QVDocument.h"
#include "foundation/ZQSystemLog.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UserDefaults.h"

#include "FakeHttpServer.h"
#include "LogCapture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using Outcome = QVCloudRedirect::Result::Outcome;
// The secret the tests give the Box app; the program ships none.
const QString ClientSecret = QStringLiteral("test-client-secret");

// The services pointed at a stand-in on loopback, the browser recorded, the alerts answered.
class CloudUploadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // These settings are shared by the whole program, so every SetUp writes them again for its
        // own server. That also restores what an earlier test removed or replaced.
        for (const QString &key : {QVDropboxAPIInterface::AuthorizeEndpointDefault,
                                   QVDropboxAPIInterface::ContentEndpointDefault,
                                   QVBoxAPIInterface::AuthorizeEndpointDefault, QVBoxAPIInterface::TokenEndpointDefault,
                                   QVBoxAPIInterface::APIEndpointDefault, QVBoxAPIInterface::UploadEndpointDefault})
            UserDefaults::standard().setObject(server.base(), key);
        UserDefaults::standard().setObject(ClientSecret, QVBoxAPIInterface::ClientSecretDefault);
        // Returning true reports the browser as opened, though the address is merely kept for the
        // test to read.
        QVCloudUploader::setOpenerForTesting([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        Dialogs::setShared(&dialogs);
        zqSetSystemLogSink([this](const QString &line) { logLines.append(line); });
        // The file's name matters here: it is expected again as the Dropbox path, in Box's folder
        // listing and in the upload's form data.
        document.setFileURL(QUrl::fromLocalFile(QStringLiteral("/nowhere/My Plot.qvplot")));
    }
    void TearDown() override
    {
        // The sink and the dialogs refer to members of the fixture, so both are detached before it
        // is destroyed.
        zqSetSystemLogSink({});
        Dialogs::setShared(nullptr);
        // Nothing secret in any line written meanwhile.
        for (const QString &line : logLines + qtLog.lines())
            for (const QString &secret : {QStringLiteral("DropToken"), QStringLiteral("BoxToken"),
                                          ClientSecret})
                EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    }

    // The state the last sign-in put in the browser's address.
    QString stateOfLastSignIn() const
    {
        // Each sign-in is read from its own address, so after several the newest one counts.
        // Without any, the result is an empty string.
        return opened.isEmpty() ? QString() : QUrlQuery(opened.last()).queryItemValue(QStringLiteral("state"));
    }
    QStringList queryKeys(const QUrl &url) const
    {
        // Keeps the order of the query, so comparing the list checks the order of the parameters
        // as well as their names.
        QStringList keys;
        for (const auto &item : QUrlQuery(url).queryItems())
            keys << item.first;
        return keys;
    }
    // Runs the alerts posted to the main thread.
    QStringList alerts()
    {
        // Alerts are posted rather than shown directly, so the loop has to run before they can be
        // seen. The list is never cleared here: tests wait for it to grow to 2 or 3 and then look
        // at the last text. Calling this inside waitUntil also keeps the loop going.
        RunLoop::runUntilIdle();
        QStringList texts;
        for (const Alert &alert : dialogs.alerts())
            texts << alert.messageText;
        return texts;
    }

    FakeHttpServer server;
    QList<QUrl> opened;
    ScriptedDialogs dialogs;
    QStringList logLines;
    LogCapture qtLog;
    QVDocument document;
};

} // namespace

TEST(CloudRedirect, OnlyTheAwaitedStateCountsOnce)
{
    const QString scheme = QVDropboxAPIInterface::redirectScheme();
    const QString base = scheme + QStringLiteral("://dropbox_redirect#");
    // The pending state is what the program waits for; value is the token expected from the
    // redirect, percent-decoded, so T%2B2 reads as T+2. An error outranks both a token and a
    // missing state, a foreign scheme is ignored before anything else is judged, and a matching
    // state without a token gives Empty.
    struct Case {
        const char *name;
        QString url;
        QString pending;
        Outcome outcome;
        QString value;
    };
    // Position does not matter: the state may stand before or after the token. Keys count by their
    // whole name, so access_token_x is no token and stately does not spoil a matching state. Of
    // repeated tokens the last one wins, and the empty pieces after it are skipped.
    const Case cases[] = {
        {"token and state", base + "access_token=T1&token_type=bearer&state=S", "S", Outcome::Accepted, "T1"},
        {"state first", base + "state=S&access_token=T%2B2", "S", Outcome::Accepted, "T+2"},
        {"other state before", base + "state=X&access_token=T", "S", Outcome::Mismatch, ""},
        {"other state after", base + "access_token=T&state=X", "S", Outcome::Mismatch, ""},
        {"no state", base + "access_token=T", "S", Outcome::Mismatch, ""},
        {"nothing pending", base + "access_token=T&state=S", "", Outcome::Mismatch, ""},
        {"error only", base + "error=access_denied", "S", Outcome::Error, ""},
        {"error after the token", base + "access_token=T&state=S&error=x", "S", Outcome::Error, ""},
        {"key by its whole name", base + "access_token_x=T&state=S&stately=X", "S", Outcome::Empty, ""},
        {"empty token", base + "access_token=&state=S", "S", Outcome::Empty, ""},
        {"no fragment", scheme + "://dropbox_redirect", "S", Outcome::Mismatch, ""},
        {"another scheme", "db-other-desktop://dropbox_redirect#access_token=T&state=S", "S", Outcome::Ignored, ""},
        {"scheme of another case", scheme.toUpper() + "://dropbox_redirect#access_token=T&state=S", "S",
         Outcome::Ignored, ""},
        {"repeated pieces: the last token", base + "access_token=A&access_token=B&state=S&&", "S", Outcome::Accepted,
         "B"},
        {"huge", base + "access_token=" + QString(100000, 'x') + "&state=S", "S", Outcome::Accepted,
         QString(100000, 'x')},
    };
    for (const Case &c : cases) {
        const QVCloudRedirect::Result result = QVCloudRedirect::readRedirect(
            c.url, scheme, QVCloudRedirect::Part::Fragment, QStringLiteral("access_token"), c.pending);
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        EXPECT_EQ(result.value, c.value) << c.name;
    }
    // Box reads its code from the query, "code" exactly.
    const QString box = QVBoxAPIInterface::redirectScheme() + QStringLiteral("://box_redirect?");
    // The state matches but "codex" is not "code", so the result is Empty and not Mismatch.
    EXPECT_EQ(QVCloudRedirect::readRedirect(box + "codex=1&state=S", QVBoxAPIInterface::redirectScheme(),
                                            QVCloudRedirect::Part::Query, "code", "S")
                  .outcome,
              Outcome::Empty);
    EXPECT_EQ(QVCloudRedirect::readRedirect(box + "code=C&state=S", QVBoxAPIInterface::redirectScheme(),
                                            QVCloudRedirect::Part::Query, "code", "S")
                  .value,
              "C");
}

TEST(CloudRedirect, AnswersReadOnlyWhatIsThere)
{
    // What each of the three readers should get from the same answer; no value means the reader
    // found nothing usable.
    struct Case {
        QByteArray answer;
        bool hasRev;
        std::optional<QString> token;
        std::optional<QString> id;
    };
    // An id may be a string or a whole number, and both read as "12345"; 1.5 is refused. A token
    // that is a number, entries that are no array, a "rev" that is an array element, and broken
    // JSON all count as absent.
    const Case cases[] = {
        {R"({"rev":"a1","access_token":"T","entries":[{"name":"My Plot.qvplot","id":"12345"}]})", true, "T", "12345"},
        {R"({"entries":[{"name":"Other","id":"1"},{"name":"My Plot.qvplot","id":12345}]})", false, std::nullopt,
         "12345"},
        {R"({"entries":[{"name":"My Plot.qvplot","id":1.5}]})", false, std::nullopt, std::nullopt},
        {R"({"entries":{"name":"My Plot.qvplot"},"access_token":5})", false, std::nullopt, std::nullopt},
        {R"({"rev":)", false, std::nullopt, std::nullopt},
        {R"(["rev"])", false, std::nullopt, std::nullopt},
        {"", false, std::nullopt, std::nullopt},
        {"\xff\xfe{", false, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QVCloudRedirect::answerHasKey(c.answer, "rev"), c.hasRev) << c.answer.toStdString();
        EXPECT_EQ(QVCloudRedirect::accessToken(c.answer), c.token) << c.answer.toStdString();
        EXPECT_EQ(QVCloudRedirect::idOfEntryNamed(c.answer, "My Plot.qvplot"), c.id) << c.answer.toStdString();
    }
}

TEST(CloudRedirect, RequestsEscapeWhatCameFromOutside)
{
    // Quotes, a non-ASCII letter, a control character and DEL (found by fuzzing): header text only.
    const QString name = QStringLiteral("Plan \"A\" é\x01\x7f.qvplot");
    const QByteArray argument = QVCloudRedirect::dropboxUploadArgument(name);
    // An HTTP header takes printable ASCII here, 0x20 to 0x7e. Bytes from 0x80 up fail whether
    // char is signed or not: they are negative in one case and above the limit in the other.
    for (const char c : argument)
        EXPECT_TRUE(c >= 0x20 && c < 0x7f) << argument.toStdString();
    // Reading the JSON back must give the original name, so the escaping loses nothing.
    const QJsonObject read = QJsonDocument::fromJson(argument).object();
    EXPECT_EQ(read.value("path").toString(), QLatin1Char('/') + name);
    EXPECT_EQ(read.value("mode").toString(), "add");
    EXPECT_EQ(read.value("autorename").toBool(), true);
    // The default of true makes a missing "mute" fail the check, which a plain toBool() would let
    // pass.
    EXPECT_EQ(read.value("mute").toBool(true), false);

    // Spaces become %20 and a real plus sign %2B, so the two cannot be confused. The fields stay
    // in the given order.
    EXPECT_EQ(QVCloudRedirect::formBody({{"code", "a&b=c d+"}, {"redirect_uri", "box-x://box_redirect"}}),
              "code=a%26b%3Dc%20d%2B&redirect_uri=box-x%3A%2F%2Fbox_redirect");

    // Compared byte for byte, because the line ends and dashes are part of the multipart format.
    // In the file name a quote and a backslash each get a backslash before them, or the quote
    // would end the name early; the last boundary closes with two more dashes.
    const QByteArray body = QVCloudRedirect::boxUploadBody("BYTES", QStringLiteral("a\"b\\c.qvplot"), "1700000001", "0");
    EXPECT_EQ(body, QByteArray("--1700000001\r\n"
                               "Content-Disposition:form-data;filename=\"a\\\"b\\\\c.qvplot\";name=\"filename\"\r\n"
                               "Content-Type:application/octet-stream\r\n\r\n"
                               "BYTES"
                               "\r\n--1700000001\r\n"
                               "Content-Disposition:form-data;name=\"folder_id\"\r\n\r\n"
                               "0"
                               "\r\n--1700000001--\r\n"));
    // The clock's milliseconds are rounded to the nearest second, not cut off: 600 ms goes up to
    // the next second and 400 ms goes down.
    EXPECT_EQ(QVCloudRedirect::boundaryForTime(1700000000600), "1700000001");
    EXPECT_EQ(QVCloudRedirect::boundaryForTime(1700000000400), "1700000000");

    // Plain http is allowed for loopback alone: localhost, the IPv6 loopback and numbers starting
    // with 127. A name that merely begins like such a number is refused, as are other schemes, an
    // address without a host and one with a query.
    struct Endpoint {
        const char *setting;
        bool allowed;
    };
    for (const Endpoint &e : {Endpoint{"https://content.dropboxapi.com", true}, Endpoint{"http://127.0.0.1:8080", true},
                              Endpoint{"http://127.9.9.9", true}, Endpoint{"http://localhost:1", true},
                              Endpoint{"http://[::1]:80", true}, Endpoint{"http://api.box.com", false},
                              Endpoint{"http://127.0.0.1.example.com", false}, Endpoint{"ftp://127.0.0.1", false},
                              Endpoint{"https://", false}, Endpoint{"https://a.com/?q=1", false},
                              Endpoint{"", false}})
        EXPECT_EQ(QVCloudRedirect::endpoint(QLatin1String(e.setting)).has_value(), e.allowed) << e.setting;
}

TEST_F(CloudUploadTest, DropboxSignsInOnceAndUploads)
{
    QVDropboxAPIInterface *dropbox = QVDropboxAPIInterface::sharedQVDropboxAPIInterface();
    EXPECT_EQ(QVCloudUploadInterface::shared(QVCloudUploadInterface::Service::Dropbox), dropbox);
    EXPECT_EQ(QVCloudService<QVDropboxAPIInterface>::sharedInterface(), dropbox);
    EXPECT_TRUE(document.validateImportAction("uploadToDropbox:"));

    // No token is held yet, so this opens the sign-in page and sends no file.
    document.uploadToDropbox();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].path(), "/oauth2/authorize");
    EXPECT_EQ(queryKeys(opened[0]), QStringList({"response_type", "client_id", "state", "redirect_uri"}));
    EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue("response_type"), "token");
    // The redirect address is percent-encoded inside the query, so it is fully decoded before the
    // comparison.
    EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue("redirect_uri", QUrl::FullyDecoded),
              QVDropboxAPIInterface::redirectURI());
    const QString state = stateOfLastSignIn();
    ASSERT_FALSE(state.isEmpty());

    // A redirect with another state changes nothing; then the real one.
    QVURLReplyEvent reply;
    const QString redirect = QVDropboxAPIInterface::redirectURI() + "#access_token=DropToken&token_type=bearer&state=";
    QVCloudService<QVDropboxAPIInterface>::handleEvent({redirect + "forged"}, reply);
    EXPECT_TRUE(logLines.contains("OAuth security mismatch error"));
    EXPECT_FALSE(dropbox->accessToken());
    // The forged one did not spend the awaited state: the user's own redirect still signs in.
    EXPECT_EQ(dropbox->securityid(), state);
    // Queued before the redirect arrives, because accepting the token starts the waiting upload
    // straight away.
    server.answer(200, R"({"name":"My Plot.qvplot","rev":"015f"})");
    QVCloudService<QVDropboxAPIInterface>::handleEvent({redirect + state}, reply);
    EXPECT_EQ(dropbox->accessToken(), "DropToken");
    // An accepted redirect uses up the state, so it cannot be accepted a second time.
    EXPECT_TRUE(dropbox->securityid().isEmpty());
    ASSERT_TRUE(FakeHttpServer::waitUntil([&] { return alerts().size() == 1; }));
    EXPECT_EQ(alerts(), QStringList({"Upload Complete!"}));
    // One request in all: Dropbox puts the token in the redirect itself, so no token has to be
    // fetched.
    ASSERT_EQ(server.requests().size(), 1);
    const FakeHttpServer::Request &upload = server.requests()[0];
    EXPECT_EQ(upload.method, "POST");
    EXPECT_EQ(upload.target, "/2/files/upload");
    EXPECT_EQ(upload.headers.value("authorization"), "Bearer DropToken");
    EXPECT_EQ(upload.headers.value("content-type"), "application/octet-stream");
    // The file's path and options travel as JSON in a header, while the body carries the
    // document's bytes.
    const QJsonObject argument = QJsonDocument::fromJson(upload.headers.value("dropbox-api-arg")).object();
    EXPECT_EQ(argument.value("path").toString(), "/My Plot.qvplot");
    EXPECT_EQ(argument.value("mode").toString(), "add");
    EXPECT_TRUE(argument.value("autorename").toBool());
    EXPECT_FALSE(argument.value("mute").toBool(true));
    EXPECT_FALSE(upload.body.isEmpty());

    // The same redirect again: the state is spent.
    dropbox->setAccessToken(std::nullopt);
    QVCloudService<QVDropboxAPIInterface>::handleEvent({redirect + stateOfLastSignIn()}, reply);
    EXPECT_FALSE(dropbox->accessToken());
    dropbox->setAccessToken(QStringLiteral("DropToken"));

    // Signed in: no browser; an answer without "rev" forgets the token.
    const qsizetype browsed = opened.size();
    server.answer(409, R"({"error_summary":"path/conflict"})");
    document.uploadToDropbox();
    EXPECT_EQ(opened.size(), browsed);
    ASSERT_TRUE(FakeHttpServer::waitUntil([&] { return alerts().size() == 2; }));
    EXPECT_EQ(alerts().last(), "Upload Error!");
    EXPECT_TRUE(std::any_of(logLines.begin(), logLines.end(),
                            [](const QString &line) { return line.startsWith("Upload incomplete: \n"); }));
    EXPECT_FALSE(dropbox->accessToken());
    // The failed upload dropped the token, so this one has to start a new sign-in.
    document.uploadToDropbox();
    EXPECT_EQ(opened.size(), browsed + 1);
    // Only an error: nothing stored.
    QVCloudService<QVDropboxAPIInterface>::handleEvent(
        {QVDropboxAPIInterface::redirectURI() + "#error=access_denied&state=" + stateOfLastSignIn()}, reply);
    EXPECT_FALSE(dropbox->accessToken());
    // The two uploads and nothing more: neither the new sign-in nor the refused one sent a
    // request.
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(CloudUploadTest, BoxSignsInWithACodeAndUploadsANewVersion)
{
    // A fixed clock makes the multipart boundary predictable: 1700000000600 ms rounds to
    // 1700000001.
    QVCloudUploader::setClockForTesting([] { return qint64(1700000000600); });
    QVBoxAPIInterface *box = QVBoxAPIInterface::sharedQVBoxAPIInterface();
    EXPECT_EQ(QVCloudUploadInterface::shared(QVCloudUploadInterface::Service::Box), box);

    // An error after the code: no token request.
    document.uploadToBox();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].path(), "/api/oauth2/authorize");
    EXPECT_EQ(queryKeys(opened[0]), QStringList({"response_type", "client_id", "state", "redirect_uri"}));
    EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue("response_type"), "code");
    QVURLReplyEvent reply;
    const QString redirect = QVBoxAPIInterface::redirectURI() + "?";
    // The state is right and a code is present, yet the error that follows decides the result.
    QVCloudService<QVBoxAPIInterface>::handleEvent({redirect + "state=" + stateOfLastSignIn() + "&code=C1&error=x"},
                                                   reply);
    EXPECT_EQ(alerts(), QStringList({"Authorization Error!"}));
    EXPECT_TRUE(server.requests().isEmpty());
    // A redirect when no sign-in waits: logged, nothing shown.
    QVCloudService<QVBoxAPIInterface>::handleEvent({redirect + "code=C2&state=x"}, reply);
    // Still the single alert from before.
    EXPECT_EQ(alerts().size(), 1);

    // The refused sign-in is over, so this upload opens the browser again, and the redirect below
    // takes its state from that newest address.
    document.uploadToBox();
    // The three answers match the order of the requests: the token, the folder listing, then the
    // upload. In the listing another file comes first, so the id must be found by name and not by
    // position.
    server.answer(200, R"({"access_token":"BoxToken","expires_in":3600})");
    server.answer(200, R"({"total_count":2,"entries":[{"type":"file","id":"777","name":"Other"},)"
                       R"({"type":"file","id":"12345","name":"My Plot.qvplot"}]})");
    server.answer(201, R"({"total_count":1,"entries":[{"id":"12345"}]})");
    // The code arrives encoded as a%26b, is decoded to a&b, and must be encoded again in the token
    // request. Sent as it reads, its & would split the form field.
    QVCloudService<QVBoxAPIInterface>::handleEvent({redirect + "code=a%26b&state=" + stateOfLastSignIn()}, reply);
    ASSERT_TRUE(FakeHttpServer::waitUntil([&] { return alerts().size() == 2; }));
    EXPECT_EQ(alerts().last(), "Upload Complete!");
    // Stops here if a request is missing, since the first three are picked out by position below.
    ASSERT_EQ(server.requests().size(), 3);

    const FakeHttpServer::Request &token = server.requests()[0];
    EXPECT_EQ(token.method, "POST");
    EXPECT_EQ(token.target, "/api/oauth2/token");
    EXPECT_EQ(token.headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(token.headers.value("content-length"), QByteArray::number(token.body.size()));
    EXPECT_EQ(token.body, "grant_type=authorization_code&code=a%26b&client_id=" + QVBoxAPIInterface::ClientID.toLatin1() +
                              "&client_secret=" + ClientSecret.toLatin1() +
                              "&redirect_uri=" + QUrl::toPercentEncoding(QVBoxAPIInterface::redirectURI()));
    EXPECT_EQ(box->accessToken(), "BoxToken");

    const FakeHttpServer::Request &listing = server.requests()[1];
    EXPECT_EQ(listing.method, "GET");
    EXPECT_EQ(listing.target, "/2.0/folders/0/items?limit=1000&fields=name");
    EXPECT_EQ(listing.headers.value("authorization"), "Bearer BoxToken");

    const FakeHttpServer::Request &upload = server.requests()[2];
    // The listing holds a file of the same name, so the upload goes to that file's id as a new
    // version.
    EXPECT_EQ(upload.target, "/api/2.0/files/12345/content");
    EXPECT_EQ(upload.headers.value("content-type"), "multipart/form-data; boundary=1700000001");
    // The start and the end are checked separately, as the document's own bytes lie between them.
    EXPECT_TRUE(upload.body.startsWith("--1700000001\r\nContent-Disposition:form-data;filename=\"My Plot.qvplot\";"
                                       "name=\"filename\"\r\nContent-Type:application/octet-stream\r\n\r\n"));
    EXPECT_TRUE(upload.body.endsWith("\r\n--1700000001\r\nContent-Disposition:form-data;name=\"folder_id\"\r\n\r\n"
                                     "0\r\n--1700000001--\r\n"));

    // Not in the folder: a new file; an answer without "entries" is an error.
    document.setFileURL(QUrl::fromLocalFile(QStringLiteral("/nowhere/New.qvxplot")));
    // The token from the first upload is still held, so no token request comes first and this
    // answer goes to the folder listing.
    server.answer(200, R"({"entries":[]})");
    server.answer(400, R"({"type":"error"})");
    document.uploadToBox();
    ASSERT_TRUE(FakeHttpServer::waitUntil([&] { return alerts().size() == 3; }));
    EXPECT_EQ(alerts().last(), "Upload Error!");
    // No entry matched the name, so the target carries no file id.
    EXPECT_EQ(server.requests().last().target, "/api/2.0/files/content");
    // As with Dropbox, a failed upload forgets the token.
    EXPECT_FALSE(box->accessToken());
}

TEST_F(CloudUploadTest, BoxWithoutItsSecretOpensNoBrowserAndSaysWhereItIsSet)
{
    // The settings as shipped: the real service's addresses and no secret.
    for (const QString &key :
         {QVBoxAPIInterface::AuthorizeEndpointDefault, QVBoxAPIInterface::TokenEndpointDefault,
          QVBoxAPIInterface::APIEndpointDefault, QVBoxAPIInterface::UploadEndpointDefault,
          QVBoxAPIInterface::ClientSecretDefault})
        UserDefaults::standard().removeObjectForKey(key);
    // The rest depends on this: with a secret still set, the upload would go on to open the
    // browser.
    ASSERT_EQ(QVBoxAPIInterface::clientSecret(), QString());
    QVBoxAPIInterface *box = QVBoxAPIInterface::sharedQVBoxAPIInterface();
    document.uploadToBox();
    // The secret is checked before the sign-in starts, so no address is opened, no state is
    // awaited and no callback is left waiting.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(box->securityid().isEmpty());
    EXPECT_FALSE(box->callbackDelegate());
    ASSERT_EQ(alerts(), QStringList({"Box upload needs the app's client secret."}));
    // The message has to help the user: it names the setting and the file that holds it.
    const QString informative = dialogs.alerts()[0].informativeText;
    EXPECT_TRUE(informative.contains("\"box_client_secret\"")) << informative.toStdString();
    EXPECT_TRUE(informative.contains(UserDefaults::standardFilePath())) << informative.toStdString();
    // A redirect that turns up anyway is nobody's.
    QVURLReplyEvent reply;
    QVCloudService<QVBoxAPIInterface>::handleEvent({QVBoxAPIInterface::redirectURI() + "?code=C&state=S"},
                                                   reply);
    EXPECT_EQ(alerts().size(), 1);

    // A secret removed while the user signs in: no code is exchanged.
    for (const QString &key :
         {QVBoxAPIInterface::AuthorizeEndpointDefault, QVBoxAPIInterface::TokenEndpointDefault})
        UserDefaults::standard().setObject(server.base(), key);
    UserDefaults::standard().setObject(ClientSecret, QVBoxAPIInterface::ClientSecretDefault);
    document.uploadToBox();
    ASSERT_EQ(opened.size(), 1);
    // The secret is looked up again when the redirect arrives, so a value that was there at the
    // start of the sign-in is not enough.
    UserDefaults::standard().removeObjectForKey(QVBoxAPIInterface::ClientSecretDefault);
    QVCloudService<QVBoxAPIInterface>::handleEvent(
        {QVBoxAPIInterface::redirectURI() + "?code=C&state=" + stateOfLastSignIn()}, reply);
    EXPECT_EQ(alerts().last(), "Authorization Error!");
    // The state was right and a code was there, yet the exchange stopped before any request.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(box->accessToken());
}

TEST_F(CloudUploadTest, AnAddressThatIsNotHttpsIsNeverAsked)
{
    UserDefaults::standard().setObject(QStringLiteral("http://upload.example.com"),
                                       QVDropboxAPIInterface::ContentEndpointDefault);
    QVDropboxAPIInterface *dropbox = QVDropboxAPIInterface::sharedQVDropboxAPIInterface();
    // With a token in place no sign-in is needed, so the refusal comes from the upload address
    // itself.
    dropbox->setAccessToken(QStringLiteral("DropToken"));
    document.uploadToDropbox();
    EXPECT_EQ(alerts(), QStringList({"Upload Error!"}));
    EXPECT_TRUE(server.requests().isEmpty());
    // The log names the setting at fault as well as the reason, so the user can find what to
    // correct.
    EXPECT_TRUE(std::any_of(logLines.begin(), logLines.end(), [](const QString &line) {
        return line.contains("dropbox_content_endpoint") && line.contains("no https address");
    }));
    // Nor is a sign-in page off this machine over plain http.
    UserDefaults::standard().setObject(QStringLiteral("http://account.example.com"),
                                       QVBoxAPIInterface::AuthorizeEndpointDefault);
    QVBoxAPIInterface *box = QVBoxAPIInterface::sharedQVBoxAPIInterface();
    document.uploadToBox();
    EXPECT_TRUE(opened.isEmpty());
    // A refused sign-in page leaves no state awaited, so a later redirect has nothing to match.
    EXPECT_TRUE(box->securityid().isEmpty());
    // The alerts add up over the test: first the refused upload, then the refused sign-in.
    EXPECT_EQ(alerts(), QStringList({"Upload Error!", "Authorization Error!"}));
}
