// How many "selectionChange" a command posts, counted once the event loop is idle before and
// after it.
#pragma once

#include "NotificationRecorder.h"

#include "document/QVDocumentSelection.h"
#include "platform/RunLoop.h"

#include <functional>

inline int selectionAnnouncements(const std::function<void()> &command)
{
    RunLoop::runUntilIdle();
    const NotificationRecorder announced(QVDocumentSelection::SelectionChangeNotification);
    command();
    RunLoop::runUntilIdle();
    return int(announced.count());
}
