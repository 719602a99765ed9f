#pragma once

#include "database/QVPropertyListLibrary.h"

// The lamp list: lamp code to wattage. One shared list for the process, built at start-up from
// "lamps.qvlamps" of the resources, then "custom.qvlamps" beside it and the user's
// "lamps.qvlamps", each adding only lamps the earlier files lack. The reload-libraries command
// replaces the shared list, so callers look it up each time instead of keeping it.
class QVLampManager : public QVPropertyListLibrary
{
public:
    static void initSharedQVLampManagerWithStandardFiles();
    // The same from the given resources and user folders.
    static void initSharedQVLampManagerWithStandardFiles(const QString &resourcesFolder,
                                                         const QString &userFolder);
    static void initSharedQVLampManagerWithFile(const QString &path);
    static void initSharedQVLampManager();
    static void setSharedQVLampManager(std::shared_ptr<QVLampManager> manager);
    static std::shared_ptr<QVLampManager> sharedQVLampManager();
    static void releaseSharedQVLampManager();

    // The shared list's wattage text for a lamp, or nothing.
    static std::optional<QString> wattsForLamp(const QString &lamp);
};
