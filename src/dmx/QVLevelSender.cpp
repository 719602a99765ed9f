#include "dmx/QVLevelSender.h"

#include "platform/SharedState.h"

namespace
{
QVLevelSender::Finder finder = nullptr;
} // namespace

void QVLevelSender::setSharedSenderFinder(Finder find)
{
    finder = find;
    SharedState::addReset(&finder, [] { finder = nullptr; });
}

QVLevelSender *QVLevelSender::sharedSender()
{
    return finder ? finder() : nullptr;
}

QVLevelSender::Collecting::Collecting(UndoManager *undo) : _sender(sharedSender()), _undo(undo)
{
    if (_sender)
        _sender->beginCollectingChannelsWithUndo(_undo);
}

QVLevelSender::Collecting::~Collecting()
{
    if (_sender)
        _sender->endCollectingChannelsAndSendCommandWithUndo(_undo);
}
