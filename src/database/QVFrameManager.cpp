#include "database/QVFrameManager.h"

#include "foundation/ZQStringUtilities.h"
#include "platform/Paths.h"

#include <cmath>

namespace
{

std::shared_ptr<QVFrameManager> &sharedFrames()
{
    static std::shared_ptr<QVFrameManager> shared;
    return shared;
}

} // namespace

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
    sharedFrames() = std::move(frames);
}

void QVFrameManager::initSharedQVFrameManagerWithFile(const QString &path)
{
    auto frames = std::make_shared<QVFrameManager>();
    frames->initWithFile(path);
    sharedFrames() = std::move(frames);
}

std::shared_ptr<QVFrameManager> QVFrameManager::sharedQVFrameManager()
{
    return sharedFrames();
}

void QVFrameManager::releaseSharedQVFrameManager()
{
    sharedFrames().reset();
}

float QVFrameManager::framesPerSheet(const QString &frame) const
{
    const std::optional<QString> value = objectForKey(frame);
    if (!value)
        return 0;
    // A count too large for a float is no count.
    const float frames = leadingNumber(*value);
    return std::isfinite(frames) ? frames : 0;
}

float QVFrameManager::framesPerSheetInSharedList(const QString &frame)
{
    const std::shared_ptr<QVFrameManager> &frames = sharedFrames();
    return frames ? frames->framesPerSheet(frame) : 0;
}
