#pragma once

#include "database/QVPropertyListLibrary.h"

// The frame list: colour frame size to the number of frames cut from one sheet of filter. One
// shared list for the process, built at start-up from "frames.qvframes" of the resources, then
// "custom.qvframes" beside it and the user's "frames.qvframes", each adding only sizes the
// earlier files lack. The reload-libraries command replaces the shared list.
class QVFrameManager : public QVPropertyListLibrary
{
public:
    static void initSharedQVFrameManagerWithStandardFiles();
    // The same from the given resources and user folders.
    static void initSharedQVFrameManagerWithStandardFiles(const QString &resourcesFolder,
                                                          const QString &userFolder);
    static void initSharedQVFrameManagerWithFile(const QString &path);
    static std::shared_ptr<QVFrameManager> sharedQVFrameManager();
    static void releaseSharedQVFrameManager();

    // The value for a frame size read as a number; 0 when the size is absent or its value is not
    // a number. Callers treat a value not above 0 as having no sheet count.
    float framesPerSheet(const QString &frame) const;
    // The shared list's framesPerSheet (0 while there is no shared list).
    static float framesPerSheetInSharedList(const QString &frame);
};
