#include "app/ui/QVCanvasResponder.h"

#include "canvas/QVComponentActions.h"
#include "canvas/QVEditActions.h"
#include "canvas/QVMeasuringActions.h"
#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "document/QVDocument.h"

#include <QAction>

namespace
{
const QStringList &selectionActionNames()
{
    static const QStringList names = {QStringLiteral("selectAll:"), QStringLiteral("deselectAll:")};
    return names;
}

using ViewAction = void (QVView::*)();
struct ViewCommand {
    QString name;
    ViewAction run;
};
const QList<ViewCommand> &viewCommands()
{
    // The display toggles keep the names the canvas validates by.
    static const QList<ViewCommand> commands = {
        {QStringLiteral("zoomIn:"), &QVView::zoomIn},
        {QStringLiteral("zoomOut:"), &QVView::zoomOut},
        {QStringLiteral("zoomActual:"), &QVView::zoomActual},
        {QStringLiteral("zoomFifty:"), &QVView::zoomFifty},
        {QStringLiteral("zoomSeventyFive:"), &QVView::zoomSeventyFive},
        {QStringLiteral("zoomOneFifty:"), &QVView::zoomOneFifty},
        {QStringLiteral("zoomTwoHundred:"), &QVView::zoomTwoHundred},
        {QStringLiteral("toggleRuler"), &QVView::toggleRuler},
        {QStringLiteral("toggleGrid"), &QVView::toggleGrid},
        {QStringLiteral("toggleSnapToGrid"), &QVView::toggleSnapToGrid},
        {QStringLiteral("toggleShowPageBreaks"), &QVView::toggleShowPageBreaks},
        {QStringLiteral("toggleReshapePaths:"), &QVView::toggleReshapePaths},
        {QStringLiteral("nextClickSetsOrigin:"), &QVView::nextClickSetsOrigin},
    };
    return commands;
}

const ViewCommand *viewCommand(const QString &name)
{
    for (const ViewCommand &command : viewCommands())
        if (command.name == name)
            return &command;
    return nullptr;
}
} // namespace

QVCanvasResponder::QVCanvasResponder(QVView &view, QObject *window) : _view(view), _window(window) {}

const QStringList &QVCanvasResponder::viewActionNames()
{
    static const QStringList names = [] {
        QStringList all;
        for (const ViewCommand &command : viewCommands())
            all.append(command.name);
        return all;
    }();
    return names;
}

bool QVCanvasResponder::respondsToAction(const QString &action) const
{
    return viewCommand(action) || selectionActionNames().contains(action) ||
           QVEditActions::actionNames().contains(action) ||
           QVSelectionManager::arrangeActionNames().contains(action) ||
           QVSelectionManager::instrumentActionNames().contains(action) ||
           QVSelectionManager::transformActionNames().contains(action) ||
           QVMeasuringActions::actionNamed(action) || QVComponentActions::actionNames().contains(action);
}

void QVCanvasResponder::performAction(const QString &action, QAction *sender)
{
    QVDocument *document = _view.document();
    if (!document)
        return;
    QVSelectionManager *manager = _view.selectionManager();
    if (const ViewCommand *command = viewCommand(action)) {
        (_view.*command->run)();
    } else if (action == QLatin1String("selectAll:")) {
        if (manager)
            manager->selectAll();
    } else if (action == QLatin1String("deselectAll:")) {
        if (manager)
            manager->deselectAllSendChange(true);
    } else if (QVEditActions::actionNames().contains(action)) {
        QVEditActions::performAction(action, *document);
    } else if (QVSelectionManager::arrangeActionNames().contains(action)) {
        if (manager)
            manager->performArrangeAction(action);
    } else if (QVSelectionManager::instrumentActionNames().contains(action)) {
        if (manager)
            manager->performInstrumentAction(action);
    } else if (QVSelectionManager::transformActionNames().contains(action)) {
        if (manager)
            manager->performTransformAction(action);
    } else if (QVMeasuringActions::actionNamed(action)) {
        QVMeasuringActions::performAction(action, *document);
    } else if (QVComponentActions::actionNames().contains(action)) {
        QVComponentActions::performAction(action, *document, sender ? sender->text() : QString(), _window);
    }
}

bool QVCanvasResponder::validateMenuItem(QAction *item) const
{
    const QVDocument *document = _view.document();
    if (!item || !document)
        return false;
    const QString action = item->objectName();
    const QVSelectionManager *manager = _view.selectionManager();
    if (viewCommand(action))
        return _view.validateMenuItem(item);
    if (action == QLatin1String("selectAll:"))
        return manager != nullptr;
    if (action == QLatin1String("deselectAll:"))
        return manager && manager->selectionCount() > 0;
    if (QVEditActions::actionNames().contains(action))
        return QVEditActions::validateAction(action, *document);
    if (QVSelectionManager::arrangeActionNames().contains(action))
        return manager && manager->validateArrangeAction(action);
    if (QVSelectionManager::instrumentActionNames().contains(action))
        return manager && manager->validateInstrumentAction(action);
    if (QVSelectionManager::transformActionNames().contains(action))
        return manager && manager->validateTransformAction(action);
    if (QVMeasuringActions::actionNamed(action))
        return QVMeasuringActions::validateAction(action, *document);
    if (QVComponentActions::actionNames().contains(action))
        return QVComponentActions::validateAction(action, *document);
    return true;
}
