// QVDocumentSelection: the document's selection, in the order objects were selected. This is the
// part the document model and layers use; the canvas's QVSelectionManager extends it with the
// editing commands, and the document makes whichever the program registered (QVDocument::
// setSelectionManagerMaker).
#pragma once

#include "shapes/QVShapeSelectionHooks.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QVariant>

#include <memory>

class QVLayer;
class QVKeyEntry;
class QVLayerDocument;
class QVShape;
class QVShapeView;

class QVDocumentSelection : public QVShapeSelection
{
public:
    static inline const QString SelectionChangeNotification = QStringLiteral("selectionChange");
    // Object: the window to bring to the front, or none.
    static inline const QString MakeKeyFrontNotification = QStringLiteral("makeKeyFront");

    // An empty selection of the document; undo and notifications go through it.
    explicit QVDocumentSelection(QVLayerDocument *document = nullptr) : _document(document) {}

    QVLayerDocument *document() const { return _document; }
    const QList<std::shared_ptr<QVShape>> &selection() const { return _selection; }
    // None when the selection is empty.
    std::shared_ptr<QVShape> lastSelectedObject() const;

    // QVShapeSelection: undoable, each registering its inverse.
    void selectObject(const std::shared_ptr<QVShape> &object) override;
    void deselectObject(const std::shared_ptr<QVShape> &object) override;
    bool objectIsSelected(const QVShape *object) const override;
    // Selects or deselects as the inverse of the other, each registering its inverse.
    void toggleSelectionOfObject(const std::shared_ptr<QVShape> &object);
    // Selects each object of the list in order, then posts the change once.
    void selectArray(const QList<std::shared_ptr<QVShape>> &objects);
    // The list becomes the selection (duplicates dropped); undo restores the previous one.
    void setSelection(const QList<std::shared_ptr<QVShape>> &objects);
    // Adds or removes the object without undo, as a live marquee does.
    void setObjectSelection(const std::shared_ptr<QVShape> &object, bool selected);
    // Takes the objects out without undo, in one pass over the list (a live marquee releasing
    // many at once).
    void deselectObjectsWithoutUndo(const QSet<const QVShape *> &objects);
    // Takes out, without undo, the objects of a layer that leaves the plot, and tells of the
    // change: a walk of the selection, however many objects the layer holds.
    void deselectObjectsInLayer(const QVLayer &layer);

    qsizetype selectionCount() const { return _selection.size(); }
    // The same members in the given order, without undo (after a copy, stacking order, so that
    // the last selected object is the topmost copied one). A list of other members is ignored.
    void reorderSelection(const QList<std::shared_ptr<QVShape>> &sameMembers);
    // Set when instruments moved during a gesture, so that their positions are found again at
    // its end.
    bool autodetectPositionsRequired() const { return _autodetectPositionsRequired; }
    void setAutodetectPositionsRequired(bool required) { _autodetectPositionsRequired = required; }
    // Focus points among the selected instruments hand their place on as focus; a plain selection
    // does nothing.
    virtual void autoUpdateFocusInfo() {}

    // Marks the selected objects for redrawing and empties the selection, without undo and
    // without a notification.
    void resetSelection();
    // An object leaves its layer: it is deselected.
    void removingObject(QVShape *object);
    void deselectAllSendChange(bool sendChange);
    // Adds the object to the selection (a group's member as the group's direct selection) and
    // posts the change.
    virtual void selectIndividualObject(const std::shared_ptr<QVShape> &object);
    // While disabled, nothing is selected.
    void disableSelection() { _disabled = true; }
    void enableSelection() { _disabled = false; }
    bool selectionIsEnabled() const { return !_disabled; }
    // Queues the coalesced "selectionChange" (object: the document).
    virtual void selectionChange() const;
    // The first selected object shown in the view that answers the point, in selection order.
    QVShape *objectUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *view) const;
    // Moves every selected object shown in the view (every one without a view); the canvas's
    // selection manager also moves them in a section view.
    virtual void offsetSelectionByX(double dx, double dy, QVShapeView *view);

    // What the document applies to the selection through the canvas's selection manager; a
    // plain selection changes nothing.
    // The information field "color" of every selected object, as one undo step.
    virtual void useColorNamed(const QString &name) {}
    // The information field "gobo" of every selected object, as one undo step.
    virtual void useGoboNamed(const QString &name) {}
    // The property (such as "st_color") of every selected object, as one undo step.
    virtual void setSelectionPropertyObject(const QVariant &value, const QString &key) {}
    // The inspector's measurement list: every selected object reports into it; a plain selection
    // adds nothing.
    virtual void addToInspectableProperties(QVShapeSelectionProperties &properties) {}
    // Every selected object takes the inspector's edited property, as one undo step.
    virtual void setWithSelectionProperty(const QVShapeSelectionProperty &property) {}
    // The inspector's information outline: every selected object reports its information fields
    // with their label states; a plain selection adds nothing.
    virtual void addToInfoProperties(QVShapeSelectionProperties &properties) {}
    // Every selected object takes the information value, as one undo step.
    virtual void setWithInfoProperty(const QVShapeSelectionProperty &property) {}
    // The same for the listed objects that are still in the document, selected or not (those
    // selected when a modal choice began); nothing when none is left.
    virtual void setWithInfoPropertyForObjects(const QVShapeSelectionProperty &property,
                                               const QList<std::weak_ptr<QVShape>> &objects)
    {
    }
    // Each selected object shows, or drops, its label of the key, as one undo step.
    virtual void addInfoTextFieldForKey(const QString &key) {}
    virtual void removeInfoTextFieldForKey(const QString &key) {}
    // The labels of the key: those of the selected objects back to their default places, or to
    // the places on the label-location clipboard; or they become the selection (of the selected
    // objects, or every one in the document). A plain selection does nothing.
    virtual void setDefaultInfoLocationForKey(const QString &key) {}
    virtual void pasteInfoLocationForKey(const QString &key) {}
    virtual void selectInfoFieldsForKey(const QString &key) {}
    virtual void selectAllInfoFieldsForKey(const QString &key) {}
    // The Symbol tab chose another instrument type with instruments selected: they take it (one
    // undo step) and the answer is true; false when an accessory was added beside them instead.
    // A plain selection changes nothing.
    virtual bool selectedKeyIDChanged(const QVKeyEntry &entry) { return true; }
    // The selected positions map themselves vertically or as drawn, as one undo step.
    virtual void mapPositionsToVertical() {}
    virtual void mapPositionsToAsDrawn() {}
    // The level the Beam tab shows for a device parameter of the selection (the information list
    // consulted when no object answers); 0 for a plain selection.
    virtual double levelForDeviceKey(const QString &key, const QVShapeSelectionProperties *infoProperties) const
    {
        return 0;
    }
    // A device parameter's value for the selection; no console is driven, so nothing changes.
    virtual void setDeviceValue(const QVariant &value, const QString &key, QVKeyEntry *keyEntry, bool broadcast) {}
    // The selected moving lights aim at their focus, as one undo step.
    virtual void updatePanAndTiltWithFocus() {}
    // The selected instruments' focus moves along the beam onto the beam plane, as one undo step.
    virtual void normalizeFocusToPlane() {}
    // Places, adds and selects pasted objects in the view the user works in; a plain
    // selection has no view and adds nothing.
    virtual void pasteShapesFromArray(const QList<std::shared_ptr<QVShape>> &objects) {}
    // The level of the selected instruments; the canvas's selection manager has nothing to set
    // either, as no instrument has a beam here.
    virtual void setLevelOfSelectedLights(float level) {}
    // The document's scale and send-to-layer sheets; a plain selection has nothing to move.
    virtual void scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect) {}
    virtual void sendSelectionToLayer(QVLayer *layer) {}
    // A picture file through the canvas's selection manager; a plain selection imports nothing.
    virtual void importImageFromFile(const QString &path) {}

    // The window to bring back after an edit in the inspector or another window; used once.
    void setWindowToRestoreToKey(const void *window) { _restoreWindow = window; }
    void windowWasClosed(const void *window);
    // Posts "makeKeyFront" at once with the remembered window, else the current view's.
    void notifyWindowShouldBecomeKeyAndFront();
    // The object of its "selectionChange": the document's.
    const void *notificationObject() const;

protected:
    // The window of the view the user works in; none without one.
    virtual const void *currentWindow() const { return nullptr; }

private:
    // By value: callers pass elements of the list it changes.
    void setObject(std::shared_ptr<QVShape> object, bool selected);
    void setSelectionList(const QList<std::shared_ptr<QVShape>> &objects);

    QVLayerDocument *_document = nullptr;
    QList<std::shared_ptr<QVShape>> _selection;
    // Beside the list so that membership tests stay constant time for large selections.
    QSet<const QVShape *> _members;
    const void *_restoreWindow = nullptr;
    bool _disabled = false;
    bool _autodetectPositionsRequired = false;
};
