/*
 * Looks up how many frames a sheet yields, in a list loaded from files and published as the
 * process-wide instance. Each init function loads a fresh list completely before it replaces the
 * shared one, so the shared instance is not seen half filled through these functions. The lookups
 * answer 0 for a missing size.
 */
#include "database/QVFrameManager.h"

#include "foundation/ZQStringUtilities.h"
#include "platform/Paths.h"
#include "platform/SharedInstance.h"

#include <cmath>

void QVFrameManager::initSharedQVFrameManagerWithStandardFiles()
{
    initSharedQVFrameManagerWithStandardFiles(Paths::resourcesFolder(), Paths::userFolder());
}

void QVFrameManager::initSharedQVFrameManagerWithStandardFiles(const QString &resourcesFolder,
                                                               const QString &userFolder)
{
    auto frames = std::make_shared<QVFrameManager>();
    frames->initWithStandardFiles(resourcesFolder, userFolder, QStringLiteral("frames"),
                                  QStringLiteral("qvframes"));
    SharedInstance<QVFrameManager>::set(std::move(frames));
}

void QVFrameManager::initSharedQVFrameManagerWithFile(const QString &path)
{
    auto frames = std::make_shared<QVFrameManager>();
    frames->initWithFile(path);
    SharedInstance<QVFrameManager>::set(std::move(frames));
}

// The caller gets a share in the ownership, so a list already fetched stays alive when a reload
// replaces the shared one.
std::shared_ptr<QVFrameManager> QVFrameManager::sharedQVFrameManager()
{
    return SharedInstance<QVFrameManager>::get();
}

void QVFrameManager::releaseSharedQVFrameManager()
{
    SharedInstance<QVFrameManager>::release();
}

float QVFrameManager::framesPerSheet(const QString &frame) const
{
    // A size stored with the value "24" gives 24.
    const std::optional<QString> value = objectForKey(frame);
    if (!value)
        return 0;
    // A count too large for a float is no count.
    return float(fileNumber(*value));
}

float QVFrameManager::framesPerSheetInSharedList(const QString &frame)
{
    const std::shared_ptr<QVFrameManager> &frames = SharedInstance<QVFrameManager>::get();
    return frames ? frames->framesPerSheet(frame) : 0;
}
