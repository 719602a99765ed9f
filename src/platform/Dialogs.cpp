#include "platform/Dialogs.h"

#include "platform/SharedState.h"

#include <atomic>

namespace
{

// For runs without a user (thumbnails, the sharing server, tools): never block; alerts answer
// their default button.
class NonInteractiveDialogs : public Dialogs
{
public:
    AlertResponse runAlert(const Alert &alert, QObject *) override
    {
        return AlertResponse{alert.defaultButtonIndex(), alert.checkBoxChecked,
                             alert.popUpItems.isEmpty() ? -1 : alert.popUpIndex};
    }
    std::optional<QString> runTextEntry(const TextEntryRequest &, QObject *) override { return std::nullopt; }
    int runItemChooser(const ItemChooserRequest &, QObject *) override { return -1; }
    QStringList runOpenPanel(const OpenPanelRequest &, QObject *) override { return {}; }
    std::optional<SavePanelResult> runSavePanel(const SavePanelRequest &, QObject *) override
    {
        return std::nullopt;
    }
};

std::atomic<Dialogs *> installed{nullptr};

} // namespace

Dialogs &Dialogs::shared()
{
    static NonInteractiveDialogs fallback;
    Dialogs *d = installed.load();
    return d ? *d : fallback;
}

void Dialogs::setShared(Dialogs *dialogs)
{
    installed.store(dialogs);
    if (dialogs)
        SharedState::addReset(&installed, [] { installed.store(nullptr); });
    else
        SharedState::removeReset(&installed);
}
