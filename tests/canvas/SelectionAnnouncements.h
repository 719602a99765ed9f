// How many "selectionChange" a command posts, counted once the event loop is idle before and
// after it.
#pragma once

#include "document/QVDocumentSelection.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"

#include <functional>

inline int selectionAnnouncements(const std::function<void()> &command)
{
    RunLoop::runUntilIdle();
    int count = 0;
    const auto observer = NotificationCenter::defaultCenter().addObserverForName(
        QVDocumentSelection::SelectionChangeNotification, nullptr,
        [&count](const Notification &) { ++count; });
    command();
    RunLoop::runUntilIdle();
    NotificationCenter::defaultCenter().removeObserver(observer);
    return count;
}
