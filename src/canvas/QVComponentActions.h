// The canvas's component actions ("saveComponent:", "renameComponent:", "deleteComponent:",
// "insertComponent:", "insertUserComponent:"), each with the rule that enables its menu item.
// The window's menus reach them by name; each forwards in one step to the selection manager,
// the components library or the document.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QVDocument;

class QVComponentActions
{
public:
    QVComponentActions() = delete;

    static const QStringList &actionNames();
    // Whether the menu item is enabled; true for a name not listed here.
    static bool validateAction(const QString &name, const QVDocument &document);
    // Performs the action; the title is the chosen menu item's (the component's name) and the
    // window the one the sheets belong to. False for a name not listed here.
    static bool performAction(const QString &name, QVDocument &document, const QString &title = QString(),
                              QObject *window = nullptr);
};
