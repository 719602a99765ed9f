// Runs one compiled script file inside the application. The script manager queues runs onto
// the main thread and reads the outcome; which interpreter stands behind it is not its concern.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

class QVScriptRunner
{
public:
    struct Outcome {
        enum Kind {
            NotLoaded, // the file holds no script this runner can load
            Result,    // the script ran and answered a result
            Error      // the script, or the runner, failed
        };
        Kind kind = NotLoaded;
        QVariant result;
        // The error information: at least ErrorNumberKey and ErrorMessageKey.
        QVariantMap error;
    };

    static inline const QString ErrorNumberKey = QStringLiteral("ErrorNumber");
    static inline const QString ErrorMessageKey = QStringLiteral("ErrorMessage");
    // The error number of a run the user cancelled.
    static constexpr int UserCanceledErrorNumber = -128;

    virtual ~QVScriptRunner() = default;
    // Main thread. The file exists when this is called.
    virtual Outcome runScriptAtPath(const QString &path) = 0;

    static Outcome errorOutcome(int number, const QString &message)
    {
        Outcome outcome;
        outcome.kind = Outcome::Error;
        outcome.error = {{ErrorNumberKey, number}, {ErrorMessageKey, message}};
        return outcome;
    }
};
