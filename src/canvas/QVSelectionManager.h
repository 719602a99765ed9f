// QVSelectionManager: the document's selection with the canvas's editing commands on it. It is
// the document's QVDocumentSelection once the program has registered it with documents.
#pragma once

#include "document/QVDocumentSelection.h"
#include "foundation/ZQXMLObject.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class FontManager;
class QMimeData;
class QPainter;
class QVDocument;
class QVImage;
class QVKeyEntry;
class QVLayer;
class QVLayerManager;
class QVLight;
class QVPosition;
class QVSelectionProperties;
class QVSelectionProperty;
class QVSelectionViewHost;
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

    // The view the user works in; none leaves "Select All" without objects.
    QVSelectionViewHost *currentView() const { return _currentView; }
    // Also remembers the view's window as the one to bring back.
    void setCurrentView(QVSelectionViewHost *view);
    // Selects every selectable object of the current view, as one undo step.
    void selectAll();
    // A new list of the members, bottom first in stacking order.
    QList<std::shared_ptr<QVShape>> copyOfSelection() const;
    // The union of the members' full bounds, widened to whole points (one member's as they are);
    // an empty rect at the origin for an empty selection.
    QRectF boundsOfSelection() const;

    // With exactly one instrument selected whose "owner" resolves, selects the owner too and
    // turns solo selection on; posts nothing.
    void selectOwner();
    // Selects the object the offset away (1 next, -1 previous) from the last (or, going back,
    // the first) selected object, within its group or the current layer; with nothing
    // selected, from the current layer's first object.
    void selectNextObjectWithOffset(qint64 offset);
    // Also shows the selection's font in the shared font manager and turns solo selection off
    // in the current view.
    void selectionChange() const override;
    // Outside a section view, the object's layer becomes the current one (shown if hidden);
    // then as the document's, and the view scrolls to the selection.
    void selectIndividualObject(const std::shared_ptr<QVShape> &object) override;

    // The instruments of every selected position (also inside selected groups) join the
    // selection; the positions stay.
    void selectEntirePositions();
    // The selection becomes the lines chained end to end with the selected lines; anything
    // else leaves it.
    void selectConnectedLines();
    // With one information label selected in the plan, every label of its key in the document.
    void selectSimilarInfoFields();
    // The selected objects' labels of the key become the selection.
    void selectInfoFieldsForKey(const QString &key) override;
    // Every label of the key in the document becomes the selection, selected or not.
    void selectAllInfoFieldsForKey(const QString &key) override;

    // Drawing: the handles of each member that draws in the rect of the view; the second also
    // draws the member itself first (solo selection, over the lightened layers).
    void drawSelectionInRect(QPainter &painter, const QRectF &rect, QVShapeView *view) const;
    void drawSelectionObjectsInRect(QPainter &painter, const QRectF &rect, QVShapeView *view) const;
    // Marks every member for repainting in all views.
    void repaintAll() const;
    // The arrow keys: as offsetSelectionByX, through each object's nudge, then posts the change.
    void nudgeByX(double dx, double dy, QVShapeView *view);

    // Moves every selected object, repainting it in all views before and after: by (dx, dy) in
    // its own plan view (or without a view); in a section view dx runs along the section's plan
    // axis (negated when the section is mirrored) and dy raises the height; in any other view
    // it stays. Moving an instrument in its plan view notes that positions must be found again.
    void offsetSelectionByX(double dx, double dy, QVShapeView *view) override;

    // The selected instruments keep, or forget, the accessories and owned devices that move
    // with them; nothing while "disable_lights_move_devices" is set. An accessory near two
    // selected instruments moves with the first only.
    void findLightsNearbyAccessoriesAndOwnedDevices();
    void resetLightsNearbyAccessoriesAndOwnedDevices();
    // The label-placement clipboard: filled from the first selected object, pasted onto every
    // selected object.
    void copyInfoLocations();
    void pasteInfoLocations();
    void pasteInfoLocationForKey(const QString &key) override;
    // With one instrument selected, its shown labels become the document's default labels;
    // otherwise the document's defaults are cleared.
    void copyDefaultVisibleInfoFields();
    // The selected objects' labels (all, or those of the key) go back to their default places.
    void resetDefaultInfoLocations();
    void setDefaultInfoLocationForKey(const QString &key) override;

    // The focus clipboard: copied from the first selected instrument that has a focus; pasted
    // as the focus texts, as the copied offset from each instrument's own hanging point (mode
    // bit 0 mirrors x, bit 1 y), or as the focus moved by the inspector's distance and direction
    // once more for each selected object. Each paste announces the selection when an object
    // took it.
    void copyFocusInfo();
    void pasteFocusInfo();
    void pasteFocusDelta(int mode);
    void pasteFocusWithOffset();

    // Each selected object applies the font manager's change to its own font, in one undo group.
    void changeFont(const FontManager &fonts);
    // Text fields only; they register nothing, so this cannot be undone.
    void toggleUnderline();
    // The inspector's lists: every selected object reports into them, with multiple set when
    // more than one is selected.
    void addToInspectableProperties(QVShapeSelectionProperties &properties) override;
    void addToInfoProperties(QVShapeSelectionProperties &properties) override;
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
    void setWithSelectionProperty(const QVShapeSelectionProperty &property) override;
    // Every selected object takes the information value, in one undo group.
    void setWithInfoProperty(const QVShapeSelectionProperty &property) override;
    void setWithInfoPropertyForObjects(const QVShapeSelectionProperty &property,
                                       const QList<std::weak_ptr<QVShape>> &objects) override;
    // Each selected object shows, or drops, its label of the key, as one undo step.
    void addInfoTextFieldForKey(const QString &key) override;
    void removeInfoTextFieldForKey(const QString &key) override;
    // Text alignment (0 left, 1 right, 2 centre, 3 justified) of every selected object, in one
    // undo group.
    void setAlignment(qint64 alignment);
    // The selection's value for the key, asked in selection order until the values differ; an
    // empty selection gives a property without key or value.
    std::shared_ptr<QVSelectionProperty> getSelectionPropertyForKey(const QString &key) const;
    std::shared_ptr<QVSelectionProperty> getSelectionInfoPropertyForKey(const QString &key) const;

    // Nothing without a selection or a name.
    void useColorNamed(const QString &name) override;
    void useGoboNamed(const QString &name) override;
    void setSelectionPropertyObject(const QVariant &value, const QString &key) override;

    // Measuring and wiring graphics for the selected instruments (QVSelectionManagerDimensions.cpp).
    // Both need two selected objects, two instruments among them and a plan view; the
    // instruments are sorted along the rig and each later anchor within 2 points of the first
    // one's x (else y) is straightened onto it. The graphics go the inspector's offset away.
    // A dimension line between each pair of neighbouring instruments ("hang" types only).
    void createDimensions();
    // One group of stub, dot, ..., bus line; with the flag every instrument also takes the
    // first non-empty channel, dimmer and circuit.
    void createConnection(bool copyWiring);
    // Every selected dimension line makes or refreshes its length label, as one undo group.
    void createLengthLabels();

    // ---- Clipboard, paste, drop and grouping (QVSelectionManagerClipboard.cpp,
    // QVSelectionManagerGrouping.cpp) ----
    // Appends the types of the selected instruments (those inside selected groups too), each
    // once, in the order of their first instrument; instruments without a type add nothing.
    void addSelectedLightsKeyEntriesToArray(QList<std::shared_ptr<QVKeyEntry>> &list) const;
    // <qv_clip> with <shapes> of the pastable selected objects bottom first, then <key> with the
    // types when there are any. Sorts the selection into stacking order.
    ZQXMLObjectPtr qvclipUsingSelectionAndKeyArray(const QList<std::shared_ptr<QVKeyEntry>> &keys);
    // The selection in the system's own formats: "qv_shapes", "qv_key_entries" with instrument
    // types, and the clip as text while "xml_pasteboard_format" is on. Sorts the selection into
    // stacking order. The caller owns the result.
    QMimeData *copyDataForSelection();
    // The objects, bottom first, as the "qv_shapes" archive; none when they do not archive.
    static std::optional<QByteArray> archivedShapes(const QList<std::shared_ptr<QVShape>> &objects);
    // Asks the components library to save the clip of the selection as a user component.
    void saveComponent();
    // The selection drawn alone at the zoom: its bounds' size times the zoom; null when empty.
    QImage pictureOfSelection(double zoom) const;
    QByteArray pdfOfSelection(double zoom) const;

    // The Edit menu. Copy adds the picture of the selection at the view's zoom as PDF and PNG
    // and clears the paste anchor; nothing without a selection.
    void copy();
    // Copy, then delete: locked objects are copied but stay.
    void cut();
    // Removes the unlocked selected objects from their containers, renumbers the positions
    // (not when the current view is a section sheet) and announces the selection once; locked
    // objects stay selected.
    void deleteSelection();
    // Instrument types and shapes; else the text as a clip; else pictures and picture files;
    // else the text as light data.
    void paste(const QMimeData *pasteboard);
    void paste();
    // Whether the clipboard holds something paste takes.
    static bool canPaste(const QMimeData *pasteboard);

    void pasteShapesFromPasteBoard(const QMimeData *pasteboard);
    // The pastable objects of the clipboard's "qv_shapes"; none when it holds none or its
    // archive does not decode. Their pictures decode within the document's picture budget (the
    // plot's whole budget without one): when one is not shown, none, and the user is told why.
    static std::optional<QList<std::shared_ptr<QVShape>>>
    shapesFromPasteboard(const QMimeData *pasteboard, const QVDocument *document = nullptr);
    // Placed by the paste anchor or one paste offset from a still present source; brought to the
    // page's middle when they would lie partly off it; instruments join the position under them.
    void pasteShapesFromArray(const QList<std::shared_ptr<QVShape>> &objects) override;
    // Picture files or a picture; false when the clipboard holds neither. A picture is decoded
    // within the pixel bound and the plot's picture budget, checked from its header before it is
    // decoded; one refused is named with why, and no other form of it is tried.
    bool pasteImagesFromPasteboard(const QMimeData *pasteboard);
    static inline const QString UnpastablePicture =
        QStringLiteral("The picture on the clipboard could not be pasted");
    static inline const QString UnpastableObjects =
        QStringLiteral("The objects on the clipboard could not be pasted");
    void pasteImageFilesFromPasteBoard(const QMimeData *pasteboard);
    // A picture file, or a DXF drawing imported into the plan. Anything else, a picture that
    // does not load, an EPS file and a drawing dropped on a section sheet are refused with a
    // message.
    void addImageFromFile(const QString &path);
    static inline const QString UnreadablePicture = QStringLiteral("The picture \"%1\" could not be read");
    // UnreadablePicture for the file, with why when the file was not read (no regular file, too
    // large): "The picture "big.png" could not be read: the file is too large."
    static QString unreadablePictureMessage(const QString &path, const QString &reason);
    static inline const QString NotPlaceableFileMessage =
        QStringLiteral("\"%1\" is neither a picture nor a DXF drawing.");
    static inline const QString DXFOnSheetMessage =
        QStringLiteral("A DXF drawing is imported into the plan, not onto a section sheet.");
    // Centred on the drop point during a drop, else on the page; replaces the selection.
    void addImageFromNSImage(const std::shared_ptr<QVImage> &image);
    // The file extensions and clipboard types of readable pictures.
    static QStringList imageFileTypes();
    static QStringList imagePasteboardTypes();
    // Drops: copy when files or a picture are offered and the source allows copying.
    static Qt::DropAction draggingEntered(const QMimeData *data, Qt::DropActions sourceActions);
    // True whenever the source allows copying, also when nothing could be added.
    bool performDragOperation(const QMimeData *data, Qt::DropActions sourceActions, const QPointF &dropPoint);

    // Groups the objects shown in the current view (two at least) into the current layer, in the
    // place of the lowest member; each member leaves its own container.
    void groupArray(const QList<std::shared_ptr<QVShape>> &objects);
    void ungroupArray(const QList<std::shared_ptr<QVShape>> &objects);
    // With exactly two selected, connects a device to its instrument first.
    void group();
    void ungroup();
    // With exactly two instruments selected: the one with its own "owner" entry (the first
    // tried first) records the other's UUID, undoably.
    void autoConnectDevice();

protected:
    const void *currentWindow() const override;

private:
    // Runs the step on a snapshot of the selection, skipping objects an earlier step took out
    // of it. With a group, an exception is logged, ends the walk and the group still closes.
    void forEachSelected(const std::function<void(QVShape &)> &step);
    // The fan-out as one undo step, announced once after its undo or redo; in an explicit
    // undo group when grouped.
    void forEachSelectedAsOneStep(const std::function<void(QVShape &)> &step, bool grouped = true);
    std::shared_ptr<QVSelectionProperty> gather(const QString &key,
                                                void (QVShape::*ask)(QVShapeSelectionProperty &) const) const;
    bool movesWithSelectedOwner(const QVShape &object) const;
    void moveSelection(double dx, double dy, QVShapeView *view, bool nudge);
    UndoManager *undoManager() const;
    QVLayerManager *layerManager() const;
    QList<QVLight *> selectedLights() const;

    QVSelectionViewHost *_currentView = nullptr;
    // The drop point while a drop adds its pictures; empty otherwise (the page corner is a
    // real drop point).
    std::optional<QPointF> _dropPoint;

public:
    // Instrument data (QVSelectionManagerAutofill.cpp): numbering, finding positions, focus
    // links and the inspector's device levels.
    // Numbers the selected instruments (a group only by its directly selected instrument), then
    // the circuit and then the channel text fields among and inside the selected objects, with
    // the tools tab's start, step, repeat count, subdivisions and field, in one undo group. The
    // start reached is stored back, also when no target takes the field.
    void autofill();
    // The letters numbering appends to the place-th object sharing a number: a, ..., z, aa, ab, ...
    static QString subdivisionLetters(int place);
    // Links the selected instruments (in groups too) to the positions under them and renumbers
    // the positions concerned once; nothing in a section view.
    void autoDetectPositions();
    // At the end of a gesture: autoDetectPositions once, when moved instruments asked for it.
    void autoDetectPositionsIfRequired();
    // Focus points among the selected instruments (in groups too) hand on their place.
    void autoUpdateFocusInfo() override;
    // The same whatever "disable_auto_focus" says, keeping the focus height.
    void updateFocusLinkedToUse();
    // The level the inspector shows for a device key: the selection's value (pan, tilt and
    // colour never below 0; "vbeam" from "vbm_per" in percent; "vbm_per" from "iris_per"), else
    // the information list's, else 0; 0 for an empty selection.
    double levelForDeviceKey(const QString &key,
                             const QVShapeSelectionProperties *infoProperties) const override;
    // Device values and levels go to a console this program does not drive: no effect.
    void setDeviceValue(const QVariant &value, const QString &key, QVKeyEntry *keyEntry,
                        bool broadcast) override;
    void setLevelOfSelectedLights(float level) override;
    void createBeams();
    void setLight(QVLight &light, float level);

    // Placing in 3-D (QVSelectionManagerMapping.cpp). Positions are the selected ones and those
    // in selected groups; each command with objects is one undo group and announces the
    // selection; without objects nothing happens.
    void mapPositionsToVertical() override;
    void mapPositionsToAsDrawn() override;
    // The click of the map-point mode: the positions stand vertically at the point.
    void setMapPoint(const QPointF &point);
    // The click of the focus-point mode: the selected instruments (a group by its directly
    // selected instrument) focus at the point on the beam plane.
    void setFocusPoint(const QPointF &point);
    // Over the selected instruments with "mpan" (with "foc_x"), in groups too, in one undo group
    // even when none has it; the selection is announced again.
    void updatePanAndTiltWithFocus() override;
    void normalizeFocusToPlane() override;
    // The selected instruments (in groups too) whose profile has colour parameters lose their
    // colour and mix levels, as one undo step; the selection is announced again.
    void clearDeviceColors();

public:
    // Stacking, locking and moving between layers (QVSelectionManagerArrange.cpp). None opens an
    // undo group: the menu event that runs one makes it one undo step.
    // Every selected object takes the lock flag; nothing without a selection.
    void lock(bool locked);
    // Each selected object, in selection order, one place up or down, or to the top or bottom of
    // its own layer; with a section layer given only the objects on it. One group selected with
    // a directly selected member: front and back restack that member within the group.
    void bringForward(QVLayer *layer);
    void bringToFront(QVLayer *layer);
    void sendBackward(QVLayer *layer);
    void sendToBack(QVLayer *layer);
    // Plan objects move on top of the layer and leave the selection; objects of a section layer
    // only take it as their plan layer.
    void sendSelectionToLayer(QVLayer *layer) override;

    // The tools tab's commands (QVSelectionManagerDuplicate.cpp), with the inspector's offset and
    // copy count in the current view. Copies and new objects that would fall outside the plot
    // are not made, and one warning says so.
    void moveObjects();
    void duplicateObjects();
    void addNewObjects();
    // For each selected instrument over a position, its mirror image across the position's
    // middle, as one undo step; the copies become the selection.
    void repeatAndReverseLights();
    // The alert about objects outside the plot, modal to the current view's window.
    void showObjectsOutsidePlotWarning(const QString &message);
    static inline const QString OutsidePlotTitleKey = QStringLiteral("Objects outside of plot");
    static inline const QString DuplicatesOutsidePlotMessage =
        QStringLiteral("Duplicate objects outside of the plot were not created.");

    // Puts a newly made object at the point. An instrument is moved there, so that the labels
    // it was made with (its type's mark) come along instead of staying where it was made.
    static void placeNewObject(QVShape &object, const QPointF &at);

private:
    enum class Restack { Forward, ToFront, Backward, ToBack };
    void restackSelection(QVLayer *layer, Restack how);
    // Duplicate and add new: make(source, k) answers the k-th new object for the source (none to
    // stop), not yet in a layer; the rest is shared.
    void placeNewObjects(const std::function<std::shared_ptr<QVShape>(const QVShape &, int)> &make,
                         bool duplicating);

private:
    // The selected instruments with the key (null: any), groups by select mode (QVLayer).
    QList<QVLight *> gatherLights(const QString &ifKey, int select) const;
    // Runs the step on each object in an undo group; an exception is logged, skips the rest and
    // the group still closes.
    void runInUndoGroup(const QList<QVShape *> &objects, const std::function<void(QVShape &)> &step);
    // The step on every selected position (in groups too) in one undo group, then the
    // announcement; nothing without positions.
    void mapSelectedPositions(const std::function<void(QVPosition &)> &step);

public:
    // Positions, pictures and the instrument key (QVSelectionManagerNumbering.cpp,
    // QVSelectionManagerKeyWizard.cpp).
    // Each selected position (also inside selected groups) numbers its instruments, takes the
    // instruments lying on it, or puts its instruments back on it, all in one undo group, then
    // announces the selection; without positions nothing is registered or posted.
    void autoNumber();
    void updateLights();
    void cleanupPositionsLights();
    // Exactly one object selected, and it is a picture.
    bool shouldReplaceImage() const;
    // A readable picture file replaces the one selected picture's image (undoably; a file that
    // does not load or is EPS leaves it, with a message); anything else goes to addImageFromFile.
    void importImageFromFile(const QString &path) override;
    // The selected outline (or the outlines of all selected objects joined) as one path
    // shape's XML, handed to the document's key wizard. The selection is unchanged.
    void pathToKeyWizard();
    // The user picked another instrument type with instruments selected: they change type (one
    // undo step) and the answer is true; for an accessory type the user may add it beside each
    // instead, and the answer is false. Nothing selected: true, nothing changed.
    bool selectedKeyIDChanged(const QVKeyEntry &entry) override;
    // Adds an accessory of the kind (0 the key's selected type, 1 gobo, 2 iris) beside every
    // selected instrument, grouped with it unless "disable_group_goboiris" is on, then
    // announces the selection once.
    void addSymbolToLights(int kind);
    static inline const QString DisableGroupGoboIrisPreference = QStringLiteral("disable_group_goboiris");
    static inline const QString BadPathMessage = QStringLiteral("bad path element(s)");

    // Mirror, flip, align, distribute, scale and clean-up (QVSelectionManagerTransform.cpp).
    // Copies of the pastable selected objects mirrored across the plot's origin line (vertical
    // when horizontally), in stacking order, as one undo group; copies outside the plot are not
    // made and one warning says so. The copies become the selection.
    void mirrorObjectsHorizontally(bool horizontally);
    void mirrorObjectsLR() { mirrorObjectsHorizontally(true); }
    void mirrorObjectsTB() { mirrorObjectsHorizontally(false); }
    // The pastable selected objects mirrored in place about the middle of the selection's
    // bounds, as one undo group; objects that end outside the plot stay, with one warning.
    void flipObjectsHorizontally(bool horizontally);
    void flipObjectsLR() { flipObjectsHorizontally(true); }
    void flipObjectsTB() { flipObjectsHorizontally(false); }
    // Every centre (x when horizontally, else y) moves to the mean of all selected centres;
    // locked objects count though they stay. Two objects at least.
    void alignObjectsHorizontally(bool horizontally);
    // Distribution modes: the low two bits pick the order ("l" left first, "b" bottom first,
    // "r" right first, "t" top first), plus DistributeAlongY moves along y instead of x.
    enum DistributionMode : int {
        DistributeLeftFirst = 0,
        DistributeBottomFirst = 1,
        DistributeRightFirst = 2,
        DistributeTopFirst = 3,
        DistributeAlongY = 4
    };
    // The objects between the first and last in that order move to even steps between them
    // along the axis; equal places keep selection order. Three objects at least; objects whose
    // place is not a number take no part.
    void distributeObjects(int mode);
    // Each selected object in selection order; no undo group of their own.
    void scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect) override;
    void scaleObjectsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect);
    void cleanupObjects();
    void reversePaths();
    void resetImageCropping();
    static inline const QString MirroredOutsidePlotMessage =
        QStringLiteral("Mirrored objects outside of the plot were not created.");
    static inline const QString FlippedOutsidePlotMessage =
        QStringLiteral("Flipped objects outside of the plot!");

    // Conversions (QVSelectionManagerConvert.cpp). The first four convert in one undo group and
    // do nothing without objects to take; an exception is logged, the rest stays unconverted.
    // Selected instruments (a group by its directly selected instrument) become plain drawings.
    void simplifyObjects();
    // Selected dimension lines (in groups too) become plain lines.
    void simplifyDimensionLines();
    // Shapes become positions and positions shapes; what was made becomes the selection.
    void convertToPositions();
    // Shapes become 3-D shapes and back; objects without a 3-D form report
    // "convert2_3D_warning" once.
    void convertTo3dShapes();
    // These five empty the selection, convert in stacking order and announce the selection.
    void convertPathsToShapes();
    void convertToTextarea();
    void convertToTextfield();
    void convertToChannelField();
    void convertToCircuitField();
    // Selected text fields fit their boxes to their text; the selection is announced.
    void sizeToFit();
    // The selected objects joined into one path shape; the selection is emptied first.
    void convertToPath();
    static inline const QString Convert3dWarningKey = QStringLiteral("convert2_3D_warning");
    static constexpr quint64 Convert3dWarningLevel = 21;

private:
    // The batch conversions: each object's conversion in one undo group; answers what they
    // made, and whether one made nothing.
    QList<std::shared_ptr<QVShape>>
    convertEach(const QList<std::shared_ptr<QVShape>> &objects,
                const std::function<std::shared_ptr<QVShape>(QVShape &)> &convert, bool *someMadeNothing);
    // The text and outline conversions: deselect quietly, convert in stacking order, announce.
    void convertInStackingOrder(const std::function<void(QVShape &)> &convert);
    // A copy joins the layer on top as a duplicate, and the list of what was made.
    static void addCopy(QVLayer &destination, const std::shared_ptr<QVShape> &copy,
                        QList<std::shared_ptr<QVShape>> &made);
    // What was made replaces the selection quietly, announced once; instruments find their
    // positions again.
    void selectMadeObjects(const QList<std::shared_ptr<QVShape>> &made);
};
