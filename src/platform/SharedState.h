// SharedState: process-wide state that outlives any one document (shared managers, the shared
// dialogs and list-sheet runners, status observers, resource folders set for tests). Whatever
// sets such state up registers how to take it down again, so that each test starts from a clean
// process and the program can release everything in reverse order.
#pragma once

#include <functional>

class SharedState
{
public:
    // Registers how to take one piece of state down, keyed by its holder; registering a key
    // again replaces the earlier reset and keeps its place.
    static void addReset(const void *key, std::function<void()> reset);
    // The state was taken down by other means: forget its reset.
    static void removeReset(const void *key);
    // Runs every registered reset, the newest first, and forgets them all.
    static void resetAll();
};
