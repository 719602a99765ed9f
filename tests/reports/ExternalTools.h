// The outside programs the report tests check their output with: Python's csv module reads CSV
// back, the Nu Html Checker (vnu-jar, run with Java) checks HTML, curl and headless Chromium
// fetch pages from a loopback server the test runs. Each run is bounded in time and runs while
// the event loop turns, so the test's own server answers meanwhile. A missing tool fails the test
// (scripts/install-deps installs them all).
#pragma once

#include "document/QVSharingConnection.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace ExternalTools
{

struct Run {
    bool started = false;
    bool finished = false; // within the time limit
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program to its end or the limit, turning the event loop meanwhile.
inline Run run(const QString &program, const QStringList &arguments, int limitMs = 60000)
{
    Run result;
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    limit.start(limitMs);
    if (process.state() != QProcess::NotRunning || process.error() != QProcess::FailedToStart)
        loop.exec();
    result.started = process.error() != QProcess::FailedToStart;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    } else {
        result.finished = result.started;
    }
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

inline QString findTool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

// Every record of a CSV file as Python's csv module reads it; none (with a test failure) when
// it could not.
inline std::optional<QList<QStringList>> pythonCSVRecords(const QString &path)
{
    const QString python = findTool(QStringLiteral("python3"));
    if (python.isEmpty()) {
        ADD_FAILURE() << "python3 is missing: run scripts/install-deps";
        return std::nullopt;
    }
    const Run read = run(python, {QStringLiteral("-c"),
                                  QStringLiteral("import csv, json, sys\n"
                                                 "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                                 "    print(json.dumps(list(csv.reader(f, strict=True))))\n"),
                                  path});
    if (!read.finished || read.exitCode != 0) {
        ADD_FAILURE() << "Python could not read " << path.toStdString() << ": " << read.err.toStdString();
        return std::nullopt;
    }
    QList<QStringList> records;
    for (const QJsonValue &record : QJsonDocument::fromJson(read.out).array()) {
        QStringList fields;
        for (const QJsonValue &field : record.toArray())
            fields << field.toString();
        records << fields;
    }
    return records;
}

// The checker's jar, installed globally by npm.
inline QString vnuJar()
{
    static const QString jar = [] {
        const QString npm = findTool(QStringLiteral("npm"));
        if (npm.isEmpty())
            return QString();
        const Run root = run(npm, {QStringLiteral("root"), QStringLiteral("-g")});
        const QString path = QString::fromUtf8(root.out).trimmed() + QStringLiteral("/vnu-jar/build/dist/vnu.jar");
        return QFile::exists(path) ? path : QString();
    }();
    return jar;
}

// The messages the pages may carry: the page markup has no doctype and keeps its presentational
// width attribute, as every browser reads them.
inline bool isAcceptedCheckerMessage(const QString &message)
{
    return message.startsWith(QStringLiteral("Start tag seen without seeing a doctype first")) ||
           message.contains(QStringLiteral("is obsolete. Use CSS instead"));
}

// The Nu Html Checker's errors for each file, but the accepted ones, as "file: message" texts;
// a missing checker is a test failure.
inline QStringList htmlCheckerErrors(const QStringList &paths)
{
    const QString java = findTool(QStringLiteral("java"));
    const QString jar = vnuJar();
    if (java.isEmpty() || jar.isEmpty()) {
        ADD_FAILURE() << "java or vnu-jar is missing: run scripts/install-deps";
        return {QStringLiteral("no checker")};
    }
    QStringList arguments = {QStringLiteral("-jar"), jar, QStringLiteral("--errors-only"), QStringLiteral("--format"),
                             QStringLiteral("json")};
    arguments += paths;
    const Run check = run(java, arguments, 120000);
    if (!check.finished)
        return {QStringLiteral("the checker did not finish")};
    // The checker writes its report to standard error.
    const QJsonObject report = QJsonDocument::fromJson(check.err.isEmpty() ? check.out : check.err).object();
    if (!report.contains(QStringLiteral("messages")))
        return {QStringLiteral("the checker wrote no report: ") + QString::fromUtf8(check.err)};
    QStringList errors;
    for (const QJsonValue &value : report.value(QStringLiteral("messages")).toArray()) {
        const QJsonObject message = value.toObject();
        const QString text = message.value(QStringLiteral("message")).toString();
        if (!isAcceptedCheckerMessage(text))
            errors << message.value(QStringLiteral("url")).toString() + QStringLiteral(": ") + text;
    }
    return errors;
}

// Headless Chromium with a fresh profile, fetching the address; the arguments say what it does
// with it (--dump-dom, --screenshot=...).
inline Run chromium(const QString &url, const QStringList &what)
{
    const QString program = findTool(QStringLiteral("chromium-headless-shell"));
    if (program.isEmpty()) {
        ADD_FAILURE() << "chromium-headless-shell is missing: run scripts/install-deps";
        return {};
    }
    QTemporaryDir profile;
    QStringList arguments = {QStringLiteral("--no-sandbox"),
                             QStringLiteral("--disable-gpu"),
                             QStringLiteral("--disable-background-networking"),
                             QStringLiteral("--no-first-run"),
                             QStringLiteral("--user-data-dir=") + profile.path()};
    arguments += what;
    arguments << url;
    return run(program, arguments, 90000);
}

inline Run curl(const QString &url)
{
    const QString program = findTool(QStringLiteral("curl"));
    if (program.isEmpty()) {
        ADD_FAILURE() << "curl is missing: run scripts/install-deps";
        return {};
    }
    // --include: the status line and headers too.
    return run(program, {QStringLiteral("--silent"), QStringLiteral("--include"), QStringLiteral("--max-time"),
                         QStringLiteral("30"), url});
}

// Where pictures for looking at go, as the window tests' screenshots.
inline QString screenshotPath(const QString &name)
{
    const QString configured = qEnvironmentVariable("ZEPHLOT_SCREENSHOTS");
    const QString folder = configured.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots")
                                                : configured;
    QDir().mkpath(folder);
    return QDir(folder).filePath(name + QStringLiteral(".png"));
}

// A socket as the sharing server hands it to whoever answers.
class SocketConnection : public QVSharingConnection
{
public:
    explicit SocketConnection(QTcpSocket *socket) : m_socket(socket) {}
    void writeData(const QByteArray &bytes) override { m_socket->write(bytes); }
    void closeFile() override { m_socket->disconnectFromHost(); }

private:
    QTcpSocket *m_socket;
};

// A small HTTP server on 127.0.0.1 at a free port: each request's path (as received) goes to
// the handler, which writes the whole answer; the connection closes after it.
class LoopbackServer
{
public:
    using Handler = std::function<void(QVSharingConnection &connection, const QString &path)>;

    explicit LoopbackServer(Handler handler) : m_handler(std::move(handler))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            }
        });
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    const QStringList &paths() const { return m_paths; }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &request = m_pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
        const QString path = line.size() >= 2 ? QString::fromUtf8(line.at(1)) : QString();
        m_pending.remove(socket);
        m_paths << path;
        SocketConnection connection(socket);
        m_handler(connection, path);
        socket->disconnectFromHost();
    }

    Handler m_handler;
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QStringList m_paths;
};

} // namespace ExternalTools
