#pragma once

#include <functional>

// The main thread's event loop as the model sees it: work handed over from any thread, work
// that waits until nothing else is pending, and a way for tests and headless tools to drain both.
// Backed by the Qt event loop of the application object.
class RunLoop
{
public:
    // Runs fn on the main thread after the work handed over before it, from whichever thread;
    // also from the main thread itself it runs later, never inside the call. Without an
    // application object there is no loop to hand over to, and fn runs at once.
    static void performOnMain(std::function<void()> fn);

    // Runs fn on the main thread once the event loop has no other events pending, in the order
    // handed over. Callable from any thread.
    static void performWhenIdle(std::function<void()> fn);

    // Main thread: delivers posted events, work handed to performOnMain and idle work, again and
    // again, until none is left. Tests call it where the application would return to its loop.
    static void runUntilIdle();

    static bool isMainThread();
};
