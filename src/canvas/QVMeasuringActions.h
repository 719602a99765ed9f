// The canvas's menu actions that make measuring and wiring graphics and the ruler block, each
// with the rule that enables its menu item. The document window's menus reach them by the
// action's name; each forwards in one step to the selection manager or the document.
#pragma once

#include <QList>
#include <QString>

class QVDocument;

class QVMeasuringActions
{
public:
    QVMeasuringActions() = delete;

    struct Action {
        QString name;
        void (*perform)(QVDocument &document);
        // Null: always enabled.
        bool (*isEnabled)(const QVDocument &document);
    };

    // "createRulerBlock:", "createDimensions:", "createConnection:", "addConnectionLines:" and
    // "createLengthLabels:", in menu order.
    static const QList<Action> &actions();
    // None for another name.
    static const Action *actionNamed(const QString &name);
    // Whether the menu item of the action is enabled; true for a name not listed here.
    static bool validateAction(const QString &name, const QVDocument &document);
    // Performs the action; false for a name not listed here.
    static bool performAction(const QString &name, QVDocument &document);
};
