// What instruments and device channels ask of the console link that sends changed levels: the
// levels one edit changes are collected under the document's undo manager and sent as one
// command. The application registers where the shared sender is found; while there is none,
// callers skip the console link.
#pragma once

class UndoManager;

class QVLevelSender
{
public:
    virtual ~QVLevelSender() = default;
    virtual void beginCollectingChannelsWithUndo(UndoManager *undo) = 0;
    virtual void endCollectingChannelsAndSendCommandWithUndo(UndoManager *undo) = 0;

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
