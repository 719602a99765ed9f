// Scripted dialogs that run something once while the next item chooser is up, as another
// window the chooser does not block (the find panel) may change the plot meanwhile.
#pragma once

#include "platform/ScriptedDialogs.h"

#include <functional>
#include <utility>

class ChooserWithSideEffect : public ScriptedDialogs
{
public:
    std::function<void()> whileOpen;
    int runItemChooser(const ItemChooserRequest &request, QObject *window) override
    {
        if (whileOpen)
            std::exchange(whileOpen, nullptr)();
        return ScriptedDialogs::runItemChooser(request, window);
    }
};
