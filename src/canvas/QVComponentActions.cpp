#include "canvas/QVComponentActions.h"

#include "canvas/QVComponentManager.h"
#include "canvas/QVSelectionManager.h"
#include "document/QVDocument.h"

namespace
{

const QString Save = QStringLiteral("saveComponent:");
const QString Rename = QStringLiteral("renameComponent:");
const QString Delete = QStringLiteral("deleteComponent:");
const QString Insert = QStringLiteral("insertComponent:");
const QString InsertUser = QStringLiteral("insertUserComponent:");

} // namespace

const QStringList &QVComponentActions::actionNames()
{
    static const QStringList names = {Save, Rename, Delete, Insert, InsertUser};
    return names;
}

bool QVComponentActions::validateAction(const QString &name, const QVDocument &document)
{
    if (name == Save) {
        const QVSelectionManager *selection = QVSelectionManager::selectionManagerOf(document);
        return selection && selection->selectionCount() >= 1;
    }
    if (name == Rename || name == Delete)
        return QVComponentManager::hasUserComponents();
    return true;
}

bool QVComponentActions::performAction(const QString &name, QVDocument &document, const QString &title,
                                       QObject *window)
{
    if (name == Save) {
        if (QVSelectionManager *selection = QVSelectionManager::selectionManagerOf(document))
            selection->saveComponent();
    } else if (name == Rename) {
        QVComponentManager::renameComponentInWindow(window);
    } else if (name == Delete) {
        QVComponentManager::deleteComponentInWindow(window);
    } else if (name == Insert || name == InsertUser) {
        document.insertComponent(title, name == InsertUser);
    } else {
        return false;
    }
    return true;
}
