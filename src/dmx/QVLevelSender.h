// What instruments and device channels ask of the console link that sends changed levels: the
// levels one edit changes are collected under the document's undo manager and sent as one
// command. The application registers where the shared sender is found; while there is none,
// callers skip the console link.
#pragma once

#include <QString>

class UndoManager;

class QVLevelSender
{
public:
    virtual ~QVLevelSender() = default;
    virtual void beginCollectingChannelsWithUndo(UndoManager *undo) = 0;
    virtual void endCollectingChannelsAndSendCommandWithUndo(UndoManager *undo) = 0;
    // Queues one channel's new level (percent) with the level an undo goes back to.
    virtual void addChannel(const QString &channel, double level, double undoLevel, UndoManager *undo) {}
    // Whether levels go to dimmer addresses (a device's "dim" text plus a parameter's offset)
    // instead of console channels.
    virtual bool sendingDimmers() const { return false; }
    // Queues the level of the address `offset` after the device's dimmer text.
    virtual void addDimmerString(const QString &dimmer, qint64 offset, double level, double undoLevel,
                                 UndoManager *undo)
    {
    }

    using Finder = QVLevelSender *(*)();
    static void setSharedSenderFinder(Finder finder);
    // None unless a registered finder answers a sender.
    static QVLevelSender *sharedSender();

    // Brackets the level changes of one scope when a shared sender exists.
    class Collecting
    {
    public:
        explicit Collecting(UndoManager *undo);
        ~Collecting();
        Collecting(const Collecting &) = delete;
        Collecting &operator=(const Collecting &) = delete;

    private:
        QVLevelSender *_sender;
        UndoManager *_undo;
    };
};
