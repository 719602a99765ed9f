// The check for a newer version: the version file named by "update_url" is fetched on a worker
// thread of its own, and the answer's leading number is compared with this program's version.
#include "app/QVAppDelegate.h"

#include "foundation/ZQStringUtilities.h"
#include "platform/Dialogs.h"
#include "platform/RunLoop.h"
#include "platform/Strings.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>

#include <chrono>

namespace
{

QString localized(const QString &key)
{
    return Strings::localized(key, QStringLiteral("Localizable"));
}

// What a check fetched: the beginning of a successful answer's body, or nothing.
struct UpdateAnswer {
    bool arrived = false;
    QByteArray prefix;
};

// Runs on the checking thread: its own network manager and event loop, the cache ignored. Only
// a 2xx answer counts; the body is read up to the prefix and the transfer then dropped.
UpdateAnswer fetchUpdateAnswer(const QUrl &url, int timeoutSeconds, const std::atomic<bool> &cancel)
{
    UpdateAnswer answer;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(timeoutSeconds * 1000);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    bool enough = false;
    auto statusIsSuccess = [reply] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Non-HTTP addresses (a file) have no status; they count when they read without error.
        return !status.isValid() || (status.toInt() >= 200 && status.toInt() < 300);
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (!statusIsSuccess()) {
            loop.quit();
            return;
        }
        answer.prefix += reply->read(QVAppDelegate::UpdateAnswerPrefixBytes - answer.prefix.size());
        if (answer.prefix.size() >= QVAppDelegate::UpdateAnswerPrefixBytes) {
            enough = true;
            loop.quit();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The whole wait is bounded, also for an answer that trickles in.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(std::chrono::seconds(timeoutSeconds));
    QTimer cancelPoll;
    QObject::connect(&cancelPoll, &QTimer::timeout, &loop, [&] {
        if (cancel.load())
            loop.quit();
    });
    cancelPoll.start(50);
    if (!reply->isFinished())
        loop.exec();
    const bool finishedCleanly = reply->isFinished() && reply->error() == QNetworkReply::NoError;
    if (statusIsSuccess() && (enough || finishedCleanly) && !cancel.load()) {
        if (!enough)
            answer.prefix += reply->read(QVAppDelegate::UpdateAnswerPrefixBytes - answer.prefix.size());
        answer.arrived = true;
    }
    reply->abort();
    delete reply;
    return answer;
}

} // namespace

void QVAppDelegate::checkUpdate(bool byUser)
{
    // Reap checks that have ended, so the list stays short over a long run.
    joinUpdateChecks();
    ++m_runningUpdateChecks;
    m_updateCheckThreads.emplace_back([this, byUser] {
        checkUpdateFor(byUser);
        --m_runningUpdateChecks;
    });
}

void QVAppDelegate::checkUpdateFor(bool byUser)
{
    const std::optional<QUrl> url = configuredURL(QStringLiteral("update_url"));
    QPointer<QVAppDelegate> self(this);
    auto onMain = [self](void (QVAppDelegate::*post)()) {
        RunLoop::performOnMain([self, post] {
            if (self)
                (self.data()->*post)();
        });
    };
    // No address: no request, and the user hears that the check could not be made.
    const UpdateAnswer answer =
        url ? fetchUpdateAnswer(*url, updateCheckTimeout(byUser), m_cancelUpdateChecks) : UpdateAnswer{};
    if (m_cancelUpdateChecks.load())
        return;
    std::optional<QString> text;
    if (answer.arrived) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString decoded = decoder.decode(answer.prefix);
        // A sequence cut off at the end of the prefix is no fault; a broken one is.
        if (!decoder.hasError())
            text = decoded;
    }
    if (text) {
        const double newest = double(leadingNumber(*text));
        if (newest > CurrentVersion) {
            // Each check carries its own asker: two checks may overlap.
            RunLoop::performOnMain([self, byUser] {
                if (self)
                    self->postUpdateIsAvailable(byUser);
            });
        } else if (byUser) {
            onMain(&QVAppDelegate::postSoftwareIsUpToDate);
        }
    } else if (byUser) {
        onMain(&QVAppDelegate::postUpdateCheckFailure);
    }
}

void QVAppDelegate::joinUpdateChecks()
{
    // Only the finished ones when running; all of them once cancelled.
    if (m_cancelUpdateChecks.load() || m_runningUpdateChecks.load() == 0) {
        for (std::thread &thread : m_updateCheckThreads)
            if (thread.joinable())
                thread.join();
        m_updateCheckThreads.clear();
    }
}

void QVAppDelegate::postUpdateIsAvailable(bool byUser)
{
    Alert alert;
    alert.style = AlertStyle::Informational;
    alert.messageText = localized(QStringLiteral("A Newer Version is Available."));
    alert.informativeText =
        byUser ? localized(QStringLiteral("Would you like to open your browser to get the latest version?"))
            : QStringLiteral("Would you like to open your browser to get the latest version?\n\n"
                             "(To skip checking for updates, use Preferences)");
    alert.buttons = {localized(QStringLiteral("Yes")), localized(QStringLiteral("No"))};
    if (Dialogs::shared().runAlert(alert).button != 0)
        return;
    if (const std::optional<QUrl> page = configuredURL(QStringLiteral("download_url"));
        page && m_desktop.openURL)
        m_desktop.openURL(*page);
}

void QVAppDelegate::postSoftwareIsUpToDate()
{
    Alert alert;
    alert.style = AlertStyle::Informational;
    alert.messageText = localized(QStringLiteral("Your software is up to date."));
    alert.buttons = {localized(QStringLiteral("OK"))};
    Dialogs::shared().runAlert(alert);
}

void QVAppDelegate::postUpdateCheckFailure()
{
    Alert alert;
    alert.style = AlertStyle::Informational;
    alert.messageText = localized(QStringLiteral("Could not connect to check status."));
    alert.informativeText =
        localized(QStringLiteral("Be sure that you have an internet connection and try again."));
    alert.buttons = {localized(QStringLiteral("OK"))};
    Dialogs::shared().runAlert(alert);
}
