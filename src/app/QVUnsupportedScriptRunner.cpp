#include "app/QVUnsupportedScriptRunner.h"

#include "platform/Strings.h"

#include <QFileInfo>

QVScriptRunner::Outcome QVUnsupportedScriptRunner::runScriptAtPath(const QString &path)
{
    return errorOutcome(UnsupportedErrorNumber, messageForPath(path));
}

QString QVUnsupportedScriptRunner::messageForPath(const QString &path)
{
    QString text = Strings::localized(QStringLiteral("script_cannot_run"));
    // A plain replacement: a file name holding "%1" stays as it is.
    return text.replace(QStringLiteral("%@"), QFileInfo(path).fileName());
}
