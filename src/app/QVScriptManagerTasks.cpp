// The task runners: a script or script text run through the system script tool on a worker
// thread, one run at a time. The tool's standard output is read while it runs, so a tool that
// writes much never blocks on a full pipe, and a failed run's output reaches the user through
// "ScriptErrorNotification" on the main thread.
#include "app/QVScriptManager.h"

#include "app/QVAppDelegate.h"
#include "app/QVUnsupportedScriptRunner.h"
#include "foundation/ZQCountMessage.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/SharedInstance.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>
#include <QProcess>

#include <atomic>

struct QVScriptManager::TaskState {
    // Set from the request until the worker has ended: the busy mark.
    std::atomic<bool> busy{false};
    // The manager goes away: the tool is stopped and nothing is reported.
    std::atomic<bool> cancel{false};
};

namespace
{

// How often the worker looks at the tool and its cancel mark.
constexpr int PollMilliseconds = 500;

// Follows a failed run's output kept to its bound.
const ZQCountMessage UnshownOutputMessage{QStringLiteral("\n(%1 more byte of output not shown)"),
                                          QStringLiteral("\n(%1 more bytes of output not shown)")};

void postScriptError(const QString &message)
{
    RunLoop::performOnMain([message] {
        NotificationCenter::defaultCenter().post(QVAppDelegate::ScriptErrorNotification, nullptr,
                                                 {{QVAppDelegate::ScriptErrorMessageKey, message}});
    });
}

} // namespace

QVScriptManager::QVScriptManager()
    : m_runner(std::make_shared<QVUnsupportedScriptRunner>()), m_task(std::make_shared<TaskState>())
{
}

QVScriptManager::~QVScriptManager()
{
    if (m_task)
        m_task->cancel = true;
    if (m_scriptThread.joinable())
        m_scriptThread.join();
}

void QVScriptManager::executeScriptTaskWithSource(const QString &source)
{
    if (const auto &manager = SharedInstance<QVScriptManager>::get())
        manager->runScriptTaskWithSource(source);
}

void QVScriptManager::executeScriptTaskWithPath(const QString &path)
{
    if (const auto &manager = SharedInstance<QVScriptManager>::get())
        manager->runScriptTaskWithPath(path);
}

void QVScriptManager::executeOSAScriptWithPath(const QString &path)
{
    executeScriptTaskWithPath(path);
}

void QVScriptManager::runOSAScriptWithTitle(const QString &title)
{
    if (const auto &manager = SharedInstance<QVScriptManager>::get()) {
        if (const std::optional<QString> path = manager->pathForScriptWithTitle(title))
            manager->runScriptTaskWithPath(*path);
    }
}

void QVScriptManager::runScriptTaskWithSource(const QString &source)
{
    startScriptTask(&QVScriptManager::runScriptWithSource, source);
}

void QVScriptManager::runScriptTaskWithPath(const QString &path)
{
    if (!QFileInfo::exists(path))
        return;
    startScriptTask(&QVScriptManager::runOSAScriptWithPath, path);
}

bool QVScriptManager::isRunningScriptTask() const
{
    return m_task && m_task->busy;
}

void QVScriptManager::waitForScriptTask()
{
    if (m_scriptThread.joinable())
        m_scriptThread.join();
}

void QVScriptManager::startScriptTask(TaskBody body, const QString &sourceOrPath)
{
    if (!m_task)
        m_task = std::make_shared<TaskState>();
    // Marked busy here rather than by the worker, so two requests in a row cannot both start.
    bool idle = false;
    if (!m_task->busy.compare_exchange_strong(idle, true))
        return;
    // The last worker has cleared its mark and is ending.
    if (m_scriptThread.joinable())
        m_scriptThread.join();
    const QString tool = UserDefaults::standard().stringForKey(ScriptToolPathDefault).value_or(QString());
    m_scriptThread = std::thread(body, m_task, tool, sourceOrPath);
}

void QVScriptManager::runScriptWithSource(const std::shared_ptr<TaskState> &state, const QString &tool,
                                          const QString &source)
{
    runScriptTask(state, tool, {QStringLiteral("-so"), QStringLiteral("-e"), source});
}

void QVScriptManager::runOSAScriptWithPath(const std::shared_ptr<TaskState> &state, const QString &tool,
                                           const QString &path)
{
    runScriptTask(state, tool, {QStringLiteral("-so"), path});
}

void QVScriptManager::runScriptTask(const std::shared_ptr<TaskState> &state, const QString &tool,
                                    const QStringList &arguments)
{
    QProcess process;
    // The tool's errors come on standard output ("-so"); its standard error stays ours.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(tool, arguments);
    if (!process.waitForStarted(-1)) {
        postScriptError(
            QStringLiteral("The script tool “%1” could not be started: %2").arg(tool, process.errorString()));
        state->busy = false;
        return;
    }
    process.closeWriteChannel();

    QByteArray output;
    qint64 unshown = 0;
    auto take = [&] {
        const QByteArray chunk = process.readAllStandardOutput();
        const qsizetype room = std::max<qsizetype>(0, MaxToolOutputBytes - output.size());
        output.append(chunk.left(room));
        unshown += chunk.size() - std::min(room, chunk.size());
    };
    // Waiting reads the pipe as the tool writes; what it read is taken each round.
    while (!process.waitForFinished(PollMilliseconds) && process.state() != QProcess::NotRunning) {
        take();
        if (state->cancel) {
            process.kill();
            process.waitForFinished(-1);
            state->busy = false;
            return;
        }
    }
    take();

    const bool succeeded = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!succeeded && !state->cancel) {
        QString message = QString::fromUtf8(output);
        if (unshown > 0)
            message += UnshownOutputMessage.arg(unshown);
        if (message.trimmed().isEmpty())
            message = process.exitStatus() == QProcess::NormalExit
                          ? QStringLiteral("The script tool ended with status %1.").arg(process.exitCode())
                          : QStringLiteral("The script tool stopped unexpectedly.");
        postScriptError(message);
    }
    state->busy = false;
}
