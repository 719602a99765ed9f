// Guards: the update check reads only the leading number of a successful answer, compares it in
// single precision with 5.2, tells the user every outcome of the check they asked for and stays
// silent at launch unless a newer version exists; an error page, a broken or huge answer, a slow
// server or none at all end the check within its time-out while the main thread keeps running.
// Every request goes to a stub on 127.0.0.1.
#include <gtest/gtest.h>

#include "app/QVAppDelegate.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/SharedState.h"
#include "platform/Strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

namespace
{

// Answers every request with the status and body it is given, after the delay.
class StubServer
{
public:
    int status = 200;
    QByteArray body;
    int delayMs = 0;
    int requests = 0;

    StubServer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                auto request = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                    *request += socket->readAll();
                    if (!request->contains("\r\n\r\n") || request->startsWith("done"))
                        return;
                    request->prepend("done");
                    ++requests;
                    QTimer::singleShot(delayMs, socket, [this, socket] { answer(socket); });
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/version.txt").arg(server.serverPort()); }
    void close() { server.close(); }

private:
    void answer(QTcpSocket *socket) const
    {
        socket->write(
            QStringLiteral("HTTP/1.1 %1 Status\r\nContent-Type: text/plain\r\nContent-Length: %2\r\n"
                           "Connection: close\r\n\r\n")
                .arg(status)
                .arg(body.size())
                .toLatin1());
        socket->write(body);
        socket->disconnectFromHost();
    }
    QTcpServer server;
};

struct UpdateCheckTest : ::testing::Test {
    QTemporaryDir resources;
    ScriptedDialogs dialogs;
    StubServer stub;
    std::unique_ptr<QVAppDelegate> delegate;
    QList<QUrl> opened;

    void SetUp() override
    {
        Dialogs::setShared(&dialogs);
        setAddresses(stub.url(), QStringLiteral("http://127.0.0.1:9/zephlot_download.html"));
        delegate = std::make_unique<QVAppDelegate>();
        delegate->desktop().openURL = [this](const QUrl &url) {
            opened << url;
            return true;
        };
    }
    void TearDown() override
    {
        delegate.reset();
        Dialogs::setShared(nullptr);
    }
    // A string table of its own: only the two addresses differ from the keys.
    void setAddresses(const QString &update, const QString &download)
    {
        QDir(resources.path()).mkpath("strings");
        QFile table(resources.path() + "/strings/Localizable.json");
        ASSERT_TRUE(table.open(QIODevice::WriteOnly | QIODevice::Truncate));
        table.write(QJsonDocument(QJsonObject{{"update_url", update}, {"download_url", download}}).toJson());
        table.close();
        Paths::setResourcesFolderForTesting(resources.path());
        Strings::reload();
        static const int stringsKey = 0;
        SharedState::addReset(&stringsKey, [] { Strings::reload(); });
    }
    // Runs one check to its end while the main thread serves the stub.
    void runCheck(bool byUser)
    {
        delegate->checkUpdate(byUser);
        QElapsedTimer waited;
        waited.start();
        // Far beyond either time-out: a check that never ends fails here.
        while (delegate->runningUpdateChecks() > 0 && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(delegate->runningUpdateChecks(), 0);
        RunLoop::runUntilIdle();
    }
};

const char *const UpToDate = "Your software is up to date.";
const char *const Newer = "A Newer Version is Available.";
const char *const Failure = "Could not connect to check status.";

} // namespace

TEST_F(UpdateCheckTest, AnswersDecideByTheirLeadingNumber)
{
    struct Case {
        const char *name;
        int status;
        QByteArray body;
        const char *user;   // the alert of the user's check
        const char *launch; // the alert of the launch check, if any
    };
    const QByteArray huge = "7.0\n" + QByteArray(6 << 20, 'x');
    const std::vector<Case> cases = {
        {"same version", 200, "5.2", UpToDate, nullptr},
        {"a little newer", 200, "5.21", Newer, Newer},
        {"a major version", 200, "6", Newer, Newer},
        {"white space and words", 200, "  5.3 beta", Newer, Newer},
        {"words first", 200, "version 6", UpToDate, nullptr},
        {"older", 200, "4.9", UpToDate, nullptr},
        {"empty", 200, "", UpToDate, nullptr},
        {"not UTF-8", 200, "6\xff\xfe\x80", Failure, nullptr},
        {"megabytes", 200, huge, Newer, Newer},
        {"error page", 404, "6", Failure, nullptr},
        {"server error", 500, "<html>5.9</html>", Failure, nullptr},
    };
    for (const Case &c : cases) {
        for (const bool byUser : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (byUser ? " (user)" : " (launch)"));
            stub.status = c.status;
            stub.body = c.body;
            const qsizetype before = dialogs.alerts().size();
            dialogs.answerAlert(1); // "No" where it asks
            runCheck(byUser);
            const char *expected = byUser ? c.user : c.launch;
            if (!expected) {
                EXPECT_EQ(dialogs.alerts().size(), before);
                dialogs = ScriptedDialogs();
                continue;
            }
            ASSERT_EQ(dialogs.alerts().size(), before + 1);
            const Alert &alert = dialogs.alerts().last();
            EXPECT_EQ(alert.messageText, expected);
            if (QString(expected) == Newer) {
                EXPECT_EQ(alert.buttons, (QStringList{"Yes", "No"}));
                EXPECT_EQ(alert.informativeText.contains("use Preferences"), !byUser);
            }
            if (QString(expected) == Failure) {
                EXPECT_EQ(alert.informativeText,
                          "Be sure that you have an internet connection and try again.");
            }
            dialogs = ScriptedDialogs();
        }
    }
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(UpdateCheckTest, YesOpensTheDownloadPage)
{
    stub.body = "9";
    dialogs.answerAlert(0);
    runCheck(true);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl("http://127.0.0.1:9/zephlot_download.html"));
}

TEST_F(UpdateCheckTest, NoServerOrASlowOneEndsTheCheckWithinItsTimeOut)
{
    // Slower than the launch check waits: it gives up and says nothing.
    stub.body = "9";
    stub.delayMs = 4500;
    runCheck(false);
    EXPECT_TRUE(dialogs.alerts().isEmpty());
    EXPECT_EQ(stub.requests, 1);

    stub.close();
    runCheck(false);
    EXPECT_TRUE(dialogs.alerts().isEmpty());
    runCheck(true);
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts()[0].messageText, Failure);
}

TEST_F(UpdateCheckTest, AnEmptyAddressMakesNoRequest)
{
    setAddresses(QString(), QString());
    runCheck(false);
    EXPECT_EQ(stub.requests, 0);
    EXPECT_TRUE(dialogs.alerts().isEmpty());
    QVAppDelegate::MenuItem item;
    item.action = QVAppDelegate::Action::checkForUpdate;
    EXPECT_FALSE(delegate->validateMenuItem(item));
}

TEST_F(UpdateCheckTest, QuittingDuringACheckStopsIt)
{
    stub.body = "9";
    stub.delayMs = 60000;
    delegate->checkUpdate(true);
    QElapsedTimer waited;
    waited.start();
    while (stub.requests == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    delegate.reset();
    RunLoop::runUntilIdle();
    EXPECT_TRUE(dialogs.alerts().isEmpty());
}
