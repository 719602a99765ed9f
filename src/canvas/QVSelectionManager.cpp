#include "canvas/QVSelectionManager.h"

#include "document/QVDocument.h"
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
