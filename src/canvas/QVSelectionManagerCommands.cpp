// The selection commands that build a new selection from the current one or from the document,
// and drawing the selection.
#include "canvas/QVSelectionManager.h"

#include "canvas/QVSelectionViewHost.h"
#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "positions/QVPosition.h"
#include "shapes/QVShape.h"
#include "text/QVInfoTextField.h"

// Gives a plain pointer that does not keep the manager alive. It is null when the document is not
// a QVDocument or holds no layer manager, so callers test it before use.
QVLayerManager *QVSelectionManager::layerManager() const
{
    const auto *doc = dynamic_cast<const QVDocument *>(document());
    return doc ? doc->layerManager().get() : nullptr;
}

void QVSelectionManager::selectIndividualObject(const std::shared_ptr<QVShape> &object)
{
    if (!object)
        return;
    // Outside a section view, the object's layer is made current before the object is selected. If
    // that layer is not a QVLayer, or the manager does not find it, the current layer stays as it
    // was and the selecting goes on.
    if (_currentView && !_currentView->isSectionView())
        if (QVLayerManager *layers = layerManager())
            if (const auto *layer = dynamic_cast<const QVLayer *>(object->layer()))
                if (const qint64 index = layers->indexOfLayer(layer); index != NotFound)
                    layers->setIndexOfCurrentLayer(index, true);
    // The base class does the selecting; without the qualifier this call would come straight back
    // into this method.
    QVDocumentSelection::selectIndividualObject(object);
    if (_currentView)
        _currentView->scrollToSelection();
}

void QVSelectionManager::selectEntirePositions()
{
    // The class filter is what makes the static_cast in the loop valid. The list is gathered
    // before the loop, so selectMyLights may change the selection without disturbing the walk.
    const QVShapeList positions = QVLayer::objectsWithClass(QVShapeClass::of<QVPosition>(), selection());
    for (const auto &position : positions)
        static_cast<QVPosition &>(*position).selectMyLights();
}

void QVSelectionManager::selectConnectedLines()
{
    if (selection().isEmpty())
        return;
    QVShapeList lines;
    for (const auto &object : selection())
        if (const auto *layer = dynamic_cast<const QVLayer *>(object->layer()))
            layer->addLinesToList(lines, object.get());
    // The gathered lines replace the selection even when the list came out empty.
    setSelection(lines);
}

void QVSelectionManager::selectSimilarInfoFields()
{
    // Needs exactly one selected object, which must be a label; its key decides what is gathered.
    if (selectionCount() != 1 || !_currentView || _currentView->isSectionView())
        return;
    const auto *label = dynamic_cast<const QVInfoTextField *>(selection().first().get());
    QVLayerManager *layers = layerManager();
    if (!label || !layers)
        return;
    // The key is copied out first, because label is a plain pointer taken from the selection that
    // the next line empties.
    const QString key = label->key();
    deselectAllSendChange(false);
    QVShapeList labels;
    layers->addTextFieldsToList(labels, key);
    setSelection(labels);
}

void QVSelectionManager::selectInfoFieldsForKey(const QString &key)
{
    if (selection().isEmpty())
        return;
    // Objects without the label owner role add nothing, so in a mixed selection they simply drop
    // out.
    QVShapeList labels;
    for (const auto &object : selection())
        if (auto *owner = dynamic_cast<QVInfoLabelsOwnerRole *>(object.get()))
            owner->addInfoFieldForKey(key, labels);
    // Replacing in one call lets undo bring back the owners rather than an empty selection.
    setSelection(labels);
}

void QVSelectionManager::selectAllInfoFieldsForKey(const QString &key)
{
    // Asks the layer manager rather than the selection, so this works with nothing selected.
    QVLayerManager *layers = layerManager();
    if (!layers)
        return;
    QVShapeList labels;
    layers->addInfoFieldForKey(key, labels);
    setSelection(labels);
}

void QVSelectionManager::drawSelectionInRect(QPainter &painter, const QRectF &rect, QVShapeView *view) const
{
    for (const auto &object : selection())
        if (object->shouldDrawInRect(rect, view))
            object->drawSelectionIndicationForView(painter, view);
}

void QVSelectionManager::drawSelectionObjectsInRect(QPainter &painter, const QRectF &rect, QVShapeView *view) const
{
    for (const auto &object : selection())
        if (object->shouldDrawInRect(rect, view)) {
            // The object is painted first so that its selection marks end up on top of it.
            object->draw(painter);
            object->drawSelectionIndicationForView(painter, view);
        }
}

void QVSelectionManager::repaintAll() const
{
    for (const auto &object : selection())
        object->repaintInAllViews();
}
