/*
 * Builds the lamp list from files, or takes a ready one, and keeps it in the process-wide
 * SharedInstance slot. Each init replaces the list there, and wattsForLamp reads whichever one is
 * current.
 */
#include "database/QVLampManager.h"

#include "platform/Paths.h"
#include "platform/SharedInstance.h"

void QVLampManager::initSharedQVLampManagerWithStandardFiles()
{
    initSharedQVLampManagerWithStandardFiles(Paths::resourcesFolder(), Paths::userFolder());
}

void QVLampManager::initSharedQVLampManagerWithStandardFiles(const QString &resourcesFolder,
                                                             const QString &userFolder)
{
    // The list is filled before it is put in the slot, so a lookup finds the previous list or the
    // finished one, not one half read.
    auto lamps = std::make_shared<QVLampManager>();
    lamps->initWithStandardFiles(resourcesFolder, userFolder, QStringLiteral("lamps"),
                                 QStringLiteral("qvlamps"));
    SharedInstance<QVLampManager>::set(std::move(lamps));
}

void QVLampManager::initSharedQVLampManagerWithFile(const QString &path)
{
    auto lamps = std::make_shared<QVLampManager>();
    lamps->initWithFile(path);
    SharedInstance<QVLampManager>::set(std::move(lamps));
}

void QVLampManager::initSharedQVLampManager()
{
    SharedInstance<QVLampManager>::set(std::make_shared<QVLampManager>());
}

void QVLampManager::setSharedQVLampManager(std::shared_ptr<QVLampManager> manager)
{
    SharedInstance<QVLampManager>::set(std::move(manager));
}

std::shared_ptr<QVLampManager> QVLampManager::sharedQVLampManager()
{
    return SharedInstance<QVLampManager>::get();
}

void QVLampManager::releaseSharedQVLampManager()
{
    SharedInstance<QVLampManager>::release();
}

std::optional<QString> QVLampManager::wattsForLamp(const QString &lamp)
{
    const std::shared_ptr<QVLampManager> &lamps = SharedInstance<QVLampManager>::get();
    // A missing shared list and a lamp the list lacks give the same answer, nothing.
    return lamps ? lamps->objectForKey(lamp) : std::nullopt;
}
