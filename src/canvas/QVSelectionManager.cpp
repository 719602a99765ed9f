#include "canvas/QVSelectionManager.h"

#include "document/QVDocument.h"
#include "inspector/QVSelectionInfoProperty.h"
#include "instruments/QVLight.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeSectionLayer.h"
#include "shapes/QVShapeView.h"

void QVSelectionManager::registerWithDocuments()
{
    QVDocument::setSelectionManagerMaker(
        [](QVDocument *document) { return std::make_shared<QVSelectionManager>(document); });
}

QVSelectionManager *QVSelectionManager::selectionManagerOf(const QVDocument &document)
{
    return dynamic_cast<QVSelectionManager *>(document.selectionManager());
}

void QVSelectionManager::offsetSelectionByX(double dx, double dy, QVShapeView *view)
{
    QVShapeSectionLayer *section = view ? view->sectionLayer() : nullptr;
    // A copy: moving may change the selection.
    for (const auto &object : QList(selection())) {
        object->repaintInAllViews();
        if (!view || object->view() == view) {
            object->offsetLocationByX(dx, dy);
        } else if (section) {
            const double along = section->isReversed() ? -dx : dx;
            if (section->isFront())
                object->offsetLocationInSectionByX(along, 0);
            else
                object->offsetLocationInSectionByX(0, along);
            object->offsetLocationByZ(dy);
        }
        object->repaintInAllViews();
    }
}

UndoManager *QVSelectionManager::undoManager() const
{
    return document() ? document()->undoManager() : nullptr;
}

void QVSelectionManager::resynchForUndoWithUndoManager(UndoManager *undo)
{
    if (!undo)
        return;
    undo->registerUndoWithTarget(this, [this, undo] { resynchForUndoWithUndoManager(undo); });
    if (undo->isUndoing())
        selectionChange();
}

void QVSelectionManager::resynchForRedoWithUndoManager(UndoManager *undo)
{
    if (!undo)
        return;
    undo->registerUndoWithTarget(this, [this, undo] { resynchForRedoWithUndoManager(undo); });
    if (undo->isRedoing())
        selectionChange();
}

void QVSelectionManager::resynchNowForRedoWithUndoManager(UndoManager *undo)
{
    if (undo)
        undo->registerUndoWithTarget(this, [this, undo] { resynchForRedoWithUndoManager(undo); });
    selectionChange();
}

void QVSelectionManager::resynchForUndo()
{
    resynchForUndoWithUndoManager(undoManager());
}

void QVSelectionManager::resynchNowForRedo()
{
    resynchNowForRedoWithUndoManager(undoManager());
}

void QVSelectionManager::setWithSelectionProperty(const QVShapeSelectionProperty &property)
{
    if (selection().isEmpty())
        return;
    UndoManager *undo = lastSelectedObject()->undoManager();
    UndoGroup group(undo);
    resynchForUndoWithUndoManager(undo);
    for (const auto &object : QList(selection())) {
        object->setWithSelectionProperty(property);
        object->repaint();
    }
    resynchNowForRedoWithUndoManager(undo);
}

void QVSelectionManager::setWithInfoProperty(const QVShapeSelectionProperty &property)
{
    if (selection().isEmpty())
        return;
    UndoGroup group(undoManager());
    resynchForUndo();
    for (const auto &object : QList(selection())) {
        object->setWithInfoProperty(property);
        object->repaint();
    }
    resynchNowForRedo();
}

void QVSelectionManager::useColorNamed(const QString &name)
{
    if (selection().isEmpty() || name.isNull())
        return;
    setWithInfoProperty(*QVSelectionInfoProperty::propertyWith(name, QStringLiteral("color"), false));
}

void QVSelectionManager::useGoboNamed(const QString &name)
{
    if (selection().isEmpty() || name.isNull())
        return;
    setWithInfoProperty(*QVSelectionInfoProperty::propertyWith(name, QStringLiteral("gobo"), false));
}

void QVSelectionManager::setSelectionPropertyObject(const QVariant &value, const QString &key)
{
    setWithSelectionProperty(*QVSelectionProperty::propertyWith(value, key));
}

void QVSelectionManager::forSelectedLightsWithKey(const QString &key, void (*step)(QVLight &))
{
    {
        UndoGroup group(undoManager());
        for (const auto &object : QList(selection()))
            if (auto *light = dynamic_cast<QVLight *>(object.get());
                light && !light->infoForKey(key).isNull())
                step(*light);
    }
    selectionChange();
}

void QVSelectionManager::updatePanAndTiltWithFocus()
{
    forSelectedLightsWithKey(QVLight::PanKey,
                             [](QVLight &light) { light.updatePanAndTiltWithFocusIfNeeded(); });
}

void QVSelectionManager::normalizeFocusToPlane()
{
    forSelectedLightsWithKey(QVLight::FocusXKey, [](QVLight &light) { light.normalizeFocusToBeamPlane(); });
}
