/*
 * Hands the model's questions to the installed Dialogs object through one atomic pointer, and
 * while that is null to a built-in fallback that answers without waiting. Installing an object
 * also registers a SharedState callback that clears the pointer again. Fitting a file name to a
 * save format stands apart and touches no state.
 */
#include "platform/Dialogs.h"

#include "platform/SharedState.h"

#include <QFileInfo>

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

QString pathForSaveFormat(const QString &path, const QList<SaveFormat> &formats, int formatIndex)
{
    // With no usable format index or extension there is nothing to fit the name to, so the path
    // goes back unchanged.
    if (formatIndex < 0 || formatIndex >= formats.size() || formats[formatIndex].fileTypes.isEmpty())
        return path;
    const QStringList &wanted = formats[formatIndex].fileTypes;
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const auto offers = [&suffix](const QStringList &types) {
        return !suffix.isEmpty() && types.contains(suffix, Qt::CaseInsensitive);
    };
    if (offers(wanted))
        return path;
    const QString extension = QLatin1Char('.') + wanted.first();
    // With png and pdf offered and pdf chosen, "plot.png" loses four characters and becomes
    // "plot.pdf", while "plot.v2" matches no format and becomes "plot.v2.pdf".
    for (const SaveFormat &other : formats)
        if (offers(other.fileTypes))
            return path.left(path.size() - suffix.size() - 1) + extension;
    return path + extension;
}

Dialogs &Dialogs::shared()
{
    static NonInteractiveDialogs fallback;
    Dialogs *d = installed.load();
    return d ? *d : fallback;
}

void Dialogs::setShared(Dialogs *dialogs)
{
    installed.store(dialogs);
    // The pointer's own address is the key that both adds and removes the callback.
    if (dialogs)
        SharedState::addReset(&installed, [] { installed.store(nullptr); });
    else
        SharedState::removeReset(&installed);
}
