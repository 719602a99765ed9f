/*
 * Keeps one table that ties each action name to the function performing it and to an optional test
 * that enables it. Validating and performing both look the name up there, so a new action needs
 * only a new row. The ruler block goes to the document, the other actions to its selection
 * manager, and those do nothing when there is none.
 */
#include "canvas/QVMeasuringActions.h"

#include "canvas/QVSelectionManager.h"
#include "document/QVDocument.h"

namespace
{

QVSelectionManager *selectionOf(const QVDocument &document)
{
    return QVSelectionManager::selectionManagerOf(document);
}

bool twoOrMoreSelected(const QVDocument &document)
{
    const QVSelectionManager *selection = selectionOf(document);
    return selection && selection->selectionCount() >= 2;
}

void createRulerBlock(QVDocument &document)
{
    document.createRulerBlock();
}

void createDimensions(QVDocument &document)
{
    if (QVSelectionManager *selection = selectionOf(document))
        selection->createDimensions();
}

// Shares createConnection() with addConnectionLines; only the flag differs, true here and false
// there.
void createConnection(QVDocument &document)
{
    if (QVSelectionManager *selection = selectionOf(document))
        selection->createConnection(true);
}

void addConnectionLines(QVDocument &document)
{
    if (QVSelectionManager *selection = selectionOf(document))
        selection->createConnection(false);
}

void createLengthLabels(QVDocument &document)
{
    if (QVSelectionManager *selection = selectionOf(document))
        selection->createLengthLabels();
}

} // namespace

const QList<QVMeasuringActions::Action> &QVMeasuringActions::actions()
{
    static const QList<Action> list = {
        {QStringLiteral("createRulerBlock:"), createRulerBlock, nullptr},
        {QStringLiteral("createDimensions:"), createDimensions, twoOrMoreSelected},
        {QStringLiteral("createConnection:"), createConnection, twoOrMoreSelected},
        {QStringLiteral("addConnectionLines:"), addConnectionLines, nullptr},
        {QStringLiteral("createLengthLabels:"), createLengthLabels, nullptr},
    };
    return list;
}

const QVMeasuringActions::Action *QVMeasuringActions::actionNamed(const QString &name)
{
    for (const Action &action : actions())
        if (action.name == name)
            return &action;
    // A pointer returned from the loop above stays valid, because it points into a static list
    // that is never changed.
    return nullptr;
}

bool QVMeasuringActions::validateAction(const QString &name, const QVDocument &document)
{
    const Action *action = actionNamed(name);
    // The order matters: an unknown name and then a missing rule must both be ruled out before the
    // rule is called.
    return !action || !action->isEnabled || action->isEnabled(document);
}

bool QVMeasuringActions::performAction(const QString &name, QVDocument &document)
{
    const Action *action = actionNamed(name);
    if (!action)
        return false;
    action->perform(document);
    return true;
}
