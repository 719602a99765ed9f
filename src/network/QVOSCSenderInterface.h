// The console link that would send the plot's levels over OSC. Nothing in the program starts a
// link, so the shared sender is always none and every caller skips sending.
#pragma once

#include "dmx/QVLevelSender.h"

class QVOSCSenderInterface : public QVLevelSender
{
public:
    static QVOSCSenderInterface *sharedOSCSenderInterface() { return nullptr; }
    // Closes and releases the shared sender; there is none to close.
    static void closeSharedOSCSenderInterface() {}
    // Makes the level senders of instruments and devices ask for the shared sender.
    static void registerAsSharedSender();

    void beginCollectingChannelsWithUndo(UndoManager *) override {}
    void endCollectingChannelsAndSendCommandWithUndo(UndoManager *) override {}
    void addChannel(const QString &, double, double, UndoManager *) override {}
    bool sendingDimmers() const override { return false; }
    void addDimmerString(const QString &, qint64, double, double, UndoManager *) override {}
};
