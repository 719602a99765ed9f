#include "foundation/ZQUnreadLibraryFiles.h"

#include "platform/SharedState.h"
#include "platform/Strings.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <mutex>

namespace
{

std::mutex &toldMutex()
{
    static std::mutex mutex;
    return mutex;
}

QSet<QString> &told()
{
    static QSet<QString> files;
    return files;
}

} // namespace

QString ZQUnreadLibraryFiles::message(const QString &path, const QString &reason)
{
    return Strings::withReason(
        QStringLiteral("The library file \"%1\" could not be read").arg(QDir::toNativeSeparators(path)),
        reason);
}

void ZQUnreadLibraryFiles::tell(const QString &path, const QString &reason)
{
    const QFileInfo file(path);
    const QString seen = QStringLiteral("%1\n%2\n%3")
                             .arg(file.absoluteFilePath())
                             .arg(file.size())
                             .arg(file.lastModified().toMSecsSinceEpoch());
    {
        std::lock_guard lock(toldMutex());
        if (told().contains(seen))
            return;
        told().insert(seen);
    }
    SharedState::addReset(&told(), [] {
        std::lock_guard lock(toldMutex());
        told().clear();
    });
    ZQStatusReporter::reportStatus(message(path, reason), Level);
}
