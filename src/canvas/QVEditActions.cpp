/*
 * Maps the clipboard and grouping action names to calls on the document's selection manager and
 * decides when each is enabled. Both entry points check the name against one list first, so an
 * unlisted name counts as enabled but is reported as not performed. Performing an action does not
 * repeat the enabling rule.
 */
#include "canvas/QVEditActions.h"

#include "canvas/QVSelectionManager.h"
#include "document/QVDocument.h"

#include <QClipboard>
#include <QGuiApplication>

namespace
{

const QString Copy = QStringLiteral("copy:");
const QString Cut = QStringLiteral("cut:");
const QString Paste = QStringLiteral("paste:");
const QString Delete = QStringLiteral("delete:");
const QString Group = QStringLiteral("group:");
const QString Ungroup = QStringLiteral("ungroup:");

} // namespace

const QStringList &QVEditActions::actionNames()
{
    static const QStringList names = {Cut, Copy, Paste, Delete, Group, Ungroup};
    return names;
}

bool QVEditActions::validateAction(const QString &name, const QVDocument &document, const QMimeData *clipboard)
{
    if (!actionNames().contains(name))
        return true;
    const QVSelectionManager *selection = QVSelectionManager::selectionManagerOf(document);
    if (!selection)
        return false;
    if (name == Paste) {
        if (!clipboard)
            if (const QClipboard *system = QGuiApplication::clipboard())
                clipboard = system->mimeData();
        return QVSelectionManager::canPaste(clipboard);
    }
    // With one object selected, Ungroup is enabled and Group is not, since grouping needs at least
    // two.
    return selection->selectionCount() >= (name == Group ? 2 : 1);
}

bool QVEditActions::performAction(const QString &name, QVDocument &document)
{
    if (!actionNames().contains(name))
        return false;
    QVSelectionManager *selection = QVSelectionManager::selectionManagerOf(document);
    if (!selection)
        return true;
    // The last branch relies on the list check above: a name added to actionNames() without its
    // own branch here would ungroup.
    if (name == Copy)
        selection->copy();
    else if (name == Cut)
        selection->cut();
    else if (name == Paste)
        selection->paste();
    else if (name == Delete)
        selection->deleteSelection();
    else if (name == Group)
        selection->group();
    else
        selection->ungroup();
    return true;
}
