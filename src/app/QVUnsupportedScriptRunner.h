// The in-process runner of this platform: compiled AppleScript cannot run here, so it loads
// nothing and answers every run with an error that says so.
#pragma once

#include "app/QVScriptRunner.h"

class QVUnsupportedScriptRunner : public QVScriptRunner
{
public:
    // Not a user cancel, so the failure is shown and logged.
    static constexpr int UnsupportedErrorNumber = -1;

    Outcome runScriptAtPath(const QString &path) override;
    // The message of a run of the file at the path.
    static QString messageForPath(const QString &path);
};
