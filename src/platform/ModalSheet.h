// ModalSheet: the model side of a sheet that a window shows modal to a document window and waits
// for. The window side registers the runner (setSheetRunner) and, while it shows, the way to end
// it (setSheetEnder); without a runner, as in headless runs, the sheet answers 0 (Cancel).
// Controller is the class that derives from it.
#pragma once

#include "platform/SharedInstance.h"

#include <functional>
#include <utility>

class QObject;

template <class Controller> class ModalSheet
{
public:
    // Shows the sheet modal to the window and waits: 1 for OK, 0 for Cancel.
    using SheetRunner = std::function<int(Controller &, QObject *window)>;
    static void setSheetRunner(SheetRunner runner) { Runner::set(std::move(runner)); }
    int runSheet(QObject *window)
    {
        const SheetRunner &runner = Runner::get();
        return runner ? runner(static_cast<Controller &>(*this), window) : 0;
    }

    // Set by the showing window: ends it with a return code.
    void setSheetEnder(std::function<void(int)> ender) { m_ender = std::move(ender); }
    // Ends a showing sheet with the code; nothing when none shows.
    void endSheet(int code)
    {
        // Copied first: the window may drop its ender while it closes.
        if (const auto ender = m_ender)
            ender(code);
    }
    // Ends a showing sheet as cancelled.
    void cancelButtonClicked() { endSheet(0); }

protected:
    ~ModalSheet() = default;

private:
    using Runner = SharedInstance<Controller, SheetRunner>;

    std::function<void(int)> m_ender;
};
