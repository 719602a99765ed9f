// The Scripts menu and script running. One shared manager lists the compiled scripts (".scpt")
// of the application's and the user's "scripts" folders, one level of sub-folders as submenus,
// into the application delegate's Scripts menu, keeps the map from menu title to file, runs a
// chosen script in-process on a later pass of the main loop and reports the outcome:
// "ScriptCompleteNotification" (user info "result") or "ScriptErrorNotification" (user info
// "message"). The task runners start the system script tool on a worker thread, one at a time;
// nothing in the application calls them.
#pragma once

#include "app/QVScriptMenu.h"
#include "app/QVScriptRunner.h"

#include <QMap>
#include <QString>

#include <memory>
#include <optional>
#include <thread>

class QVScriptManager : public std::enable_shared_from_this<QVScriptManager>
{
public:
    static inline const QString Extension = QStringLiteral("scpt");
    // The script's result under this key of "ScriptCompleteNotification" (QVDocument's); the
    // error text goes under QVAppDelegate::ScriptErrorMessageKey of "ScriptErrorNotification".
    static inline const QString ResultKey = QStringLiteral("result");
    static inline const QString LastScriptPathDefault = QStringLiteral("last_script_path");
    // The system script tool the task runners start.
    static inline const QString ScriptToolPathDefault = QStringLiteral("script_tool_path");
    // At most this much of the tool's output is kept for the error message; the rest is read
    // and counted.
    static constexpr qsizetype MaxToolOutputBytes = 64 * 1024;

    QVScriptManager();
    ~QVScriptManager();
    QVScriptManager(const QVScriptManager &) = delete;
    QVScriptManager &operator=(const QVScriptManager &) = delete;

    // Class operations: the shared manager.
    static void initSharedScriptManager();
    static void initSharedScriptManagerWithoutMenu();
    static std::shared_ptr<QVScriptManager> sharedScriptManager();
    static void releaseSharedScriptManager();
    static void reloadScripts();
    // Takes the Scripts menu off the main menu.
    static void removeScriptMenu();
    static void runScriptWithTitle(const QString &title, bool remember);
    static void executeScriptWithPath(const QString &path, bool remember);
    static void executeScriptTaskWithSource(const QString &source);
    static void executeScriptTaskWithPath(const QString &path);
    static void executeOSAScriptWithPath(const QString &path);
    static void runOSAScriptWithTitle(const QString &title);
    // The two folders searched, the application's first.
    static QString applicationScriptsFolder();
    static QString userScriptsFolder();

    // Menu title (file name without ".scpt") to the script's full path.
    const QMap<QString, QString> &scripts() const { return m_scripts; }
    std::optional<QString> pathForScriptWithTitle(const QString &title) const;
    bool lockScripts() const { return m_lockScripts; }
    void setLockScripts(bool lock) { m_lockScripts = lock; }
    bool rememberLastScriptPath() const { return m_rememberLastPath; }
    void setRemembersLastScriptPath(bool remember) { m_rememberLastPath = remember; }
    // The in-process runner; by default the one of this platform.
    void setRunner(std::shared_ptr<QVScriptRunner> runner) { m_runner = std::move(runner); }

    // Filling the menu. The menu is the application delegate's; without one only the map fills.
    void addScriptsFromLibraryDirectory(const QString &folder);
    void addScriptsFromLibraryDirectories();
    void addScriptsToMenu(QVScriptMenu *menu, QVScriptMenu::Action action) const;
    // Rebuilds the map and the menu from the folders, unless locked.
    void reloadScriptsMenu();

    // Running in-process: queued onto the main thread, run on a later pass of its loop.
    void runScriptWithPath(const QString &path, bool remember);
    void runScriptWithPath(const QString &path);

    // Running through the script tool; a request while a run is in progress is dropped.
    void runScriptTaskWithSource(const QString &source);
    void runScriptTaskWithPath(const QString &path);
    bool isRunningScriptTask() const;
    // Waits for the task run in progress, if any, to end (its error then waits on the main
    // thread's queue).
    void waitForScriptTask();

private:
    struct TaskState;
    static QVScriptMenu *delegateMenu();
    using TaskBody = void (*)(const std::shared_ptr<TaskState> &, const QString &tool, const QString &);
    void startScriptTask(TaskBody body, const QString &sourceOrPath);
    // The worker bodies: the tool with "-so -e" and the text, or "-so" and the file.
    static void runScriptWithSource(const std::shared_ptr<TaskState> &state, const QString &tool,
                                    const QString &source);
    static void runOSAScriptWithPath(const std::shared_ptr<TaskState> &state, const QString &tool,
                                     const QString &path);
    static void runScriptTask(const std::shared_ptr<TaskState> &state, const QString &tool,
                              const QStringList &arguments);

    QMap<QString, QString> m_scripts;
    bool m_lockScripts = false;
    bool m_rememberLastPath = false;
    std::shared_ptr<QVScriptRunner> m_runner;
    std::shared_ptr<TaskState> m_task;
    std::thread m_scriptThread;
};
