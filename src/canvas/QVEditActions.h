// The Edit and Arrange menus' clipboard and grouping actions ("copy:", "cut:", "paste:",
// "delete:", "group:", "ungroup:"), each with the rule that enables its menu item. The document
// window's menus reach them by name; each forwards in one step to the selection manager.
#pragma once

#include <QString>
#include <QStringList>

class QMimeData;
class QVDocument;

class QVEditActions
{
public:
    QVEditActions() = delete;

    // The action names, in menu order.
    static const QStringList &actionNames();
    // Whether the menu item is enabled; true for a name not listed here. Paste asks the
    // clipboard given, else the system clipboard.
    static bool validateAction(const QString &name, const QVDocument &document,
                               const QMimeData *clipboard = nullptr);
    // Performs the action; false for a name not listed here.
    static bool performAction(const QString &name, QVDocument &document);
};
