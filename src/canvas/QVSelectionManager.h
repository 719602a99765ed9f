// QVSelectionManager: the document's selection with the canvas's editing commands on it. It is
// the document's QVDocumentSelection once the program has registered it with documents.
#pragma once

#include "document/QVDocumentSelection.h"

class QVDocument;
class QVLight;
class QVShapeSelectionProperties;
class QVShapeSelectionProperty;
class UndoManager;

class QVSelectionManager : public QVDocumentSelection
{
public:
    explicit QVSelectionManager(QVLayerDocument *document = nullptr) : QVDocumentSelection(document) {}

    // Makes every new document create its selection as a QVSelectionManager.
    static void registerWithDocuments();
    // The document's selection manager; none when the document was made without it.
    static QVSelectionManager *selectionManagerOf(const QVDocument &document);

    // Moves every selected object, repainting it in all views before and after: by (dx, dy) in
    // its own plan view (or without a view); in a section view dx runs along the section's plan
    // axis (negated when the section is mirrored) and dy raises the height; in any other view
    // it stays. Moving an instrument in its plan view notes that positions must be found again.
    void offsetSelectionByX(double dx, double dy, QVShapeView *view) override;

    // Every selected instrument with a focus runs its focus update.
    void autoUpdateFocusInfo() override;
    // The selected instruments keep, or forget, the accessories and owned devices that move
    // with them; nothing while "disable_lights_move_devices" is set. An accessory near two
    // selected instruments moves with the first only.
    void findLightsNearbyAccessoriesAndOwnedDevices();
    void resetLightsNearbyAccessoriesAndOwnedDevices();
    // The label-placement clipboard: filled from the first selected object, pasted onto every
    // selected object.
    void copyInfoLocations();
    void pasteInfoLocations();
    void pasteInfoLocationForKey(const QString &key);
    // The inspector's lists: every selected object reports into them, with multiple set when
    // more than one is selected.
    void addToInspectableProperties(QVShapeSelectionProperties &properties);
    void addToInfoProperties(QVShapeSelectionProperties &properties);
    void addToInfoPropertiesForDevice(QVShapeSelectionProperties &properties);

    // Undo resynchronisation: a change that is one undo step calls the first before it changes
    // anything and the last after, so that undoing or redoing the step ends with one
    // "selectionChange" and whatever shows the selection rebuilds.
    void resynchForUndoWithUndoManager(UndoManager *undo);
    void resynchForRedoWithUndoManager(UndoManager *undo);
    void resynchNowForRedoWithUndoManager(UndoManager *undo);
    // The same with the document's undo manager.
    void resynchForUndo();
    void resynchNowForRedo();

    // Every selected object takes the property, the whole as one undo step named by the key.
    void setWithSelectionProperty(const QVShapeSelectionProperty &property);
    // Every selected object takes the information value, in one undo group.
    void setWithInfoProperty(const QVShapeSelectionProperty &property);
    // Nothing without a selection or a name.
    void useColorNamed(const QString &name) override;
    void useGoboNamed(const QString &name) override;
    void setSelectionPropertyObject(const QVariant &value, const QString &key) override;
    // Each over the selected instruments with "mpan" (with "foc_x"), in one undo group, then the
    // selection is announced again.
    void updatePanAndTiltWithFocus() override;
    void normalizeFocusToPlane() override;

private:
    UndoManager *undoManager() const;
    QList<QVLight *> selectedLights() const;
    // Every selected instrument with a value for the key takes the step, in one undo group.
    void forSelectedLightsWithKey(const QString &key, void (*step)(QVLight &));
};
