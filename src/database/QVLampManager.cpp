#include "database/QVLampManager.h"

#include "platform/Paths.h"

namespace
{

std::shared_ptr<QVLampManager> &sharedLamps()
{
    static std::shared_ptr<QVLampManager> shared;
    return shared;
}

} // namespace

void QVLampManager::initSharedQVLampManagerWithStandardFiles()
{
    initSharedQVLampManagerWithStandardFiles(Paths::resourcesFolder(), Paths::userFolder());
}

void QVLampManager::initSharedQVLampManagerWithStandardFiles(const QString &resourcesFolder,
                                                             const QString &userFolder)
{
    auto lamps = std::make_shared<QVLampManager>();
    lamps->initWithStandardFiles(resourcesFolder, userFolder, QStringLiteral("lamps"),
                                 QStringLiteral("qvlamps"));
    sharedLamps() = std::move(lamps);
}

void QVLampManager::initSharedQVLampManagerWithFile(const QString &path)
{
    auto lamps = std::make_shared<QVLampManager>();
    lamps->initWithFile(path);
    sharedLamps() = std::move(lamps);
}

void QVLampManager::initSharedQVLampManager()
{
    sharedLamps() = std::make_shared<QVLampManager>();
}

void QVLampManager::setSharedQVLampManager(std::shared_ptr<QVLampManager> manager)
{
    sharedLamps() = std::move(manager);
}

std::shared_ptr<QVLampManager> QVLampManager::sharedQVLampManager()
{
    return sharedLamps();
}

void QVLampManager::releaseSharedQVLampManager()
{
    sharedLamps().reset();
}

std::optional<QString> QVLampManager::wattsForLamp(const QString &lamp)
{
    const std::shared_ptr<QVLampManager> &lamps = sharedLamps();
    return lamps ? lamps->objectForKey(lamp) : std::nullopt;
}
