// What layers and the layer manager need of their document. QVDocument implements it.
#pragma once

#include "shapes/QVShapeDocument.h"

#include <QString>

#include <memory>

class QPainter;
class QPointF;
class QRectF;
class QVDocumentInfo;
class QVDocumentWorldSpace;
class QVLayer;
class QVLayerManager;
class QVShape;
class QVShapeView;
class QVViewSettingsModel;
class UndoManager;

class QVLayerDocument : public QVShapeDocument
{
public:
    // Posted with the document's notification object when what the beams show changed: the
    // section redraws for it, from any document.
    static inline const QString UpdateAllBeamsNotification = QStringLiteral("updateAllBeams");
    // One object's beams changed: the document's section redraws.
    static inline const QString UpdateBeamsNotification = QStringLiteral("updateBeams");

    virtual UndoManager *undoManager() const = 0;
    virtual QVDocumentWorldSpace *world() const = 0;
    // Holds the file version of the plot that was read.
    virtual const QVDocumentInfo *documentInfo() const = 0;
    // The plan canvas, or none.
    virtual QVShapeView *view() const = 0;
    // Set while the document window closes; the selection is then left alone.
    virtual bool qvclosing() const = 0;
    // Empties the selection without undo.
    virtual void resetSelection() = 0;
    // Takes the layer's objects out of the selection without undo: the layer leaves the plot.
    virtual void deselectObjectsInLayer(const QVLayer &layer) = 0;
    // The selection forgets an object that leaves its layer.
    virtual void removingObject(QVShape *object) = 0;
    virtual void refreshAllViews() = 0;
    // The main window's view state (zoom, grid, rulers); none for a document without one.
    virtual QVViewSettingsModel *qvviewSettings() const { return nullptr; }
    // The document takes the manager as its own.
    virtual void setLayerManager(const std::shared_ptr<QVLayerManager> &manager) = 0;

    // Drawing and hit testing. The plan canvas draws its grid and page breaks for the rect when
    // its settings ask for them; the plan drawing calls it just below the current layer.
    virtual void drawGridIfNeededInRect(QPainter &painter, const QRectF &rect) {}
    // The selection manager's hit test: the selected objects shown in the view, in selection
    // order; none when none is under the point.
    virtual QVShape *selectionObjectUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *view)
    {
        return nullptr;
    }

    // The selection, as find and replace drives it.
    // The last object of the selection, or none.
    virtual QVShape *lastSelectedObject() const { return nullptr; }
    virtual void deselectAllSendChange(bool sendChange) {}
    // Selects the object (its layer made current unless a section view is current) and scrolls
    // to it.
    virtual void selectIndividualObject(QVShape *object) {}
    // The plan canvas's solo selection; it stays off while the selection is empty.
    virtual void setSoloSelection(bool solo) {}
};
