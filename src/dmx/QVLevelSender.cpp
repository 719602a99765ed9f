/*
 * Keeps one registered finder function and asks it for the sender at each look-up, so the sender
 * itself is not stored here.
 */
#include "dmx/QVLevelSender.h"

#include "platform/SharedInstance.h"

namespace
{
using SharedFinder = SharedInstance<QVLevelSender, QVLevelSender::Finder>;
} // namespace

void QVLevelSender::setSharedSenderFinder(Finder find)
{
    SharedFinder::set(find);
}

QVLevelSender *QVLevelSender::sharedSender()
{
    const QVLevelSender::Finder finder = SharedFinder::get();
    return finder ? finder() : nullptr;
}

QVLevelSender::Collecting::Collecting(UndoManager *undo) : _sender(sharedSender()), _undo(undo)
{
    // The sender is looked up once, at construction, so the begin and the end reach the same
    // object.
    if (_sender)
        _sender->beginCollectingChannelsWithUndo(_undo);
}

QVLevelSender::Collecting::~Collecting()
{
    if (_sender)
        _sender->endCollectingChannelsAndSendCommandWithUndo(_undo);
}
