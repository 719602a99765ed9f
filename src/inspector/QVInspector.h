// The inspector's tool defaults that new objects read while they are made: the rotation of a
// new instrument, the tool distance and direction, the stroke and fill of each tool and the line
// style; and the parameters of the Tools tab's commands (copies, numbering, text alignment).
// Read from the user defaults at every call and written at once; nothing is kept in memory, so
// a change in one window applies to all. The operations are class operations, so new objects
// read them without an inspector; an inspector object reaches the same ones.
//
// The object is the controller of one document window's inspector pane (QVInspectorPane): it
// follows its document's selection, the tool, undo and redo and the preferences, chooses the tab
// that shows, and fills the shared controls with the selection's values or, with nothing
// selected, the current tool's defaults (QVInspectorObject.cpp).
#pragma once

#include "database/QVListSheetOwner.h"
#include "document/QVTextViewSheetController.h"
#include "foundation/ZQItemChooser.h"
#include "inspector/QVInfoOutlineCommands.h"
#include "inspector/QVInspectorPane.h"
#include "libraries/QVSymbolPaletteViewDelegate.h"
#include "platform/Color.h"
#include "platform/NotificationCenter.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QVDocument;
class QVDocumentSelection;
class QVDeviceChannel;
class QVDocumentWorldSpace;
class QVKey;
class QVKeyEntry;
class QVSelectionProperty;
class QVListSheetController;
class QVModelDataEditor;
class QVShape;
class QVToolPalette;

class QVInspector : public QVInfoOutlineCommands,
                    public QVListSheetOwner,
                    public QVTextViewSheetClient,
                    public ZQItemChooserOwner,
                    public QVSymbolPaletteViewDelegate
{
public:
    // The tabs, by number; tab 2 is the empty pane and has no cell.
    enum Tab {
        DocumentTab = 0,
        LayersTab,
        EmptyTab,
        DrawingTab,
        MeasurementTab,
        SymbolTab,
        PositionTab,
        InfoTab,
        ToolsTab,
        BeamTab,
    };
    static constexpr int TabCount = 10;
    static constexpr int CellCount = 9;

    // What the window does for the inspector (the window's own tabs and keyboard).
    class Window
    {
    public:
        virtual ~Window() = default;
        // The selection manager works on the objects of the plan, section or report showing.
        virtual void setSelectionManagerCurrentViewToSelectedTabView() {}
        // The view of the selected document tab takes the keyboard.
        virtual void makeCurrentTabFirstResponder() {}
        // A sheet of the inspector shows on the window, with how to cancel it should the window
        // close its auxiliary windows; no cancel once it ended.
        virtual void setOpenSheet(int sheet, std::function<void()> cancel) {}
        // Sends a menu command through the window's responder chain, as its menu item would
        // (the canvas's command of the Tools tab); false when nothing took it.
        virtual bool sendAction(const QString &action) { return false; }
        // The plan redraws.
        virtual void redrawPlan() {}
    };

    // The inspector's sheets, one of each kind at a time, and their interface files.
    enum Sheet { ListSheet, TextSheet, ModelDataSheet, ChooserSheet };
    static inline const QString ParameterListSheetFile = QStringLiteral("ParameterListSheet");
    static inline const QString ListSheetFile = QStringLiteral("QVListSheet");
    static inline const QString TextViewSheetFile = QStringLiteral("TextViewSheet");
    static inline const QString ChooseItemSheetFile = QStringLiteral("ChooseItemSheet");
    static inline const QString ModelDataSheetFile = QStringLiteral("ModelDataSheet");

    // What loading an interface file with an inspector as owner leaves: its top-level objects,
    // kept until the sheet ends. The controller among them announces itself through the setter
    // of its kind, as loading the file would; a file that made none ends the request. Each file
    // has a factory of its own; setting one replaces it until the shared state is reset.
    using InterfaceObjects = std::shared_ptr<void>;
    using InterfaceFileFactory = std::function<InterfaceObjects(QVInspector &owner)>;
    static void setInterfaceFileFactory(const QString &name, InterfaceFileFactory factory);
    InterfaceObjects loadInterfaceFile(const QString &name);

    QVInspector();
    virtual ~QVInspector();
    QVInspector(const QVInspector &) = delete;
    QVInspector &operator=(const QVInspector &) = delete;

    // ---- Life and link to the document ----
    // Made by the window: the pane, the window and the document, then awakeFromNib once.
    void setPane(QVInspectorPane *pane) { _pane = pane; }
    void setWindow(Window *window) { _window = window; }
    void setCurrentDocument(QVDocument *document) { _currentDocument = document; }
    // The one-time set-up; later calls do nothing.
    void awakeFromNib();
    bool initialAwakeFinished() const { return _initialAwakeFinished; }
    void setupNotifications();
    void removeNotifications();
    bool notificationsAreSetup() const { return _notificationsAreSetup; }

    QVDocumentWorldSpace *currentWorldSpace() const;
    QVDocumentSelection *selectionManager() const;
    qsizetype selectionCount() const;
    QVSelectionProperties *properties() const { return _properties.get(); }
    QVSelectionInfoProperties *infoProperties() const { return _infoProperties.get(); }

    // The document leaves the version browser or has re-read its file: the tabs show again and
    // the observers are registered anew.
    void restoreCurrentDocument(QVDocument *document);
    // The window closes or the document reverts: the tabs hide, the tables and lists let go of
    // the document and nothing is observed any more.
    void documentWillClose();
    void documentIsBrowsingVersions();
    // The window stopped being the key window.
    void abortTableEditing();
    void refreshInfoTableExpansion();

    // ---- Tabs ----
    int currentTab() const { return _current_tab; }
    void setCurrentTab(int tab);
    void setTabForStatus();
    static bool tabChangesWithSelection(int tab);
    static bool tabMustHaveSelection(int tab);
    // A tab's cell in the row of tab buttons (-1 for tab 2) and back.
    static int cellForTab(int tab);
    static int tabForCell(int cell);
    // The tool tip key of a cell.
    static QString toolTipKeyForCell(int cell);
    void setInfoTab();
    void jumpToInfoTab();
    void jumpToToolsTab();
    // A cell of the row was clicked.
    void cellClicked(int cell);
    // The pane's tab view shows another tab.
    void tabViewDidSelectTabViewItem(int tab);

    // ---- Editing information fields (QVInspectorInfoEditing.cpp) ----
    // Return and Tab in the plan or a report table: on the Info tab the outline's, on the
    // Measurement tab the table's value cell opens, of the selected row for Return, of the row
    // after it (row 0 after the last row or without one) for Tab; other tabs do nothing.
    void returnKeyPressed();
    void tabKeyPressed();
    // A letter typed in the plan (window none) or a report table (its window): the Info tab
    // shows and the key's value opens; when the edit ends the keyboard goes back to the window.
    // Nothing without a selection or when no selected object has the field.
    void editInfoForKey(const QString &key, const void *window);
    // The capital letter: the key's label on every selected object, removed where all show it,
    // else added to all, as one undo step.
    void toggleTextFieldForKey(const QString &key);

    // QVInfoOutlineCommands: the outline's double action and contextual menu; none (a category
    // row) does nothing. The double-click opens the field's own sheet (a channel or parameter
    // list, a long text, the favourite colours, the beam-model data), else the value cell.
    void doInfoDoubleClick(const Property &property) override;
    void doSetDefaultInfoLocationForRow(const Property &property) override;
    void doPasteInfoLocationForRow(const Property &property) override;
    void doSelectInfoFieldsForRow(const Property &property) override;
    void doSelectAllInfoFieldsForRow(const Property &property) override;

    // The end handlers, run when a sheet ends: a list or text sheet's return string goes to the
    // objects that were selected when it opened (see QVSelectionInfoProperties::objectsOfEdit),
    // a chosen favourite colour's name before " | " likewise; then the keyboard goes back and the
    // Info tab shows. Cancel applies nothing.
    void didEndParameterListSheet(int returnCode);
    void didEndTextViewSheet(int returnCode);
    void didEndModelDataSheet(int returnCode);
    void didEndChooseColorSheet(qint64 returnCode);
    // A selection change ends an open list or text sheet as OK would, before the lists rebuild.
    void endParameterListSheet();
    void endTextViewSheet();
    // Cancels every open sheet (the window closes or leaves the document).
    void cancelOpenSheets();

    // The controllers announce themselves while their interface file loads; not owned.
    void setQVListSheetController(QVListSheetController *controller) override;
    void setTextViewSheetController(QVTextViewSheetController *controller) override;
    void setQVModelDataController(QVModelDataEditor *controller);
    // ZQItemChooserOwner: the chooser lists the document key's favourite colours.
    void setupZQItemChooser(ZQItemChooser &chooser) override;
    QVListSheetController *listSheetController() const { return _listSheetController; }
    QVTextViewSheetController *textSheetController() const { return _textSheetController; }
    QVModelDataEditor *modelDataController() const { return _modelDataController; }
    ZQItemChooser *chooser() const { return _chooser; }

    // ---- Tools tab (QVInspectorTools.cpp) ----
    // The parameter actions: each stores its tool default, shows it in its controls and gives
    // the keyboard back to the plan. The distance from its field is a length in the document's
    // ruler units, from its stepper in points; the direction is brought into [0, 360); copies
    // below 1 are 1; a start typed with the fill field "Dimmer" is a dimmer address.
    void distanceChange(const QString &text);
    void distanceStepperChange(double points);
    void directionChange(double degrees);
    void copiesChange(qint64 copies);
    void startWithChange(const QString &text);
    void changeByChange(qint64 step);
    void changeEveryChange(qint64 every);
    void appendSubdivisionsChange(bool append);
    void fieldSelectionChange(const QString &title);
    // The distance field shows the distance in ruler units; the stepper steps by the world
    // space's rounding (its initial rounding when none is set).
    void setupDistanceForDocument();
    // The start-with field and stepper show the value (the next numbering run's start).
    void setStartWith(double value);
    // A command of the tab's pull-down or its Number button: the keyboard goes back to the plan,
    // then the canvas's action of that name goes through the window's responder chain, as the
    // menu item would; after numbering the tabs are set up again.
    void performToolCommand(const QString &action);
    // The menu items whose target is the inspector: enabled, and the title and check mark where
    // the item has them.
    struct MenuItemState {
        bool enabled = true;
        std::optional<QString> title;
        std::optional<bool> checked;
    };
    MenuItemState validateMenuItem(const QString &action) const;

    // ---- Document tab (QVInspectorDocument.cpp) ----
    // Each action reads its control through the pane and does nothing without a document.
    void setupDocumentInfo();
    // The three information fields become one undoable change of the document information.
    void showInfoChange();
    // The size in pages, the label-frame sizes and the section limits.
    void setupSizes();
    // The page counts of the two fields; unchanged counts do nothing unless forced.
    void applySizesForceResize(bool force);
    void docWidthChange() { applySizesForceResize(false); }
    void docHeightChange() { applySizesForceResize(false); }
    void setDocSizeToWholePages() { applySizesForceResize(true); }
    // A preset's tag (1 to 13); the rotated form swaps the sides.
    void setPresetDocSize(int tag);
    void setRotatedPresetDocSize(int tag);
    void setDocSizeToMatchContents();
    void documentResizeModeChange(int mode);
    // The document window's page layout (a report tab's own when one is selected).
    void runPageLayout();
    void toggleScaleToOnePageBeforePrinting();
    void toggleAllowZoomedPrinting();
    // The margins' unit, from the locale: "Centimeters" at 28.35 points or "Inches" at 72.
    static QString measurementUnits();
    static double conversionFactorForMeasurements();
    void setupMargins();
    // Fields of margins below the printer's limits turn pale red, the others white.
    void checkMargins();
    // 0 top, 1 left, 2 bottom, 3 right: the field's number in the margins' unit.
    void docMarginChange(int index);
    void docTopMarginChange() { docMarginChange(0); }
    void docLeftMarginChange() { docMarginChange(1); }
    void docBottomMarginChange() { docMarginChange(2); }
    void docRightMarginChange() { docMarginChange(3); }
    void documentMarginWasChanged();
    void setupRulerAndOrigin();
    void docRulerUnitsChange();
    void docOriginXChange() { originCoordinateChange(true); }
    void docOriginYChange() { originCoordinateChange(false); }
    void docOriginCenterHorizontal();
    void docOriginCenterVertical();
    void clickToSetDocOrigin();
    void docFlipYChange();
    void docRoundingChange();
    void docShouldRoundChange();
    void docMinSectionTopChange() { sectionLimitChange(true); }
    void docMinSectionBottomChange() { sectionLimitChange(false); }

    // ---- Drawing tab (QVInspectorDrawing.cpp) ----
    // Each edit goes to every selected object and, with a tool other than the arrow, becomes
    // that tool's default.
    void strokeButtonAction() { drawCheckBoxAction(true); }
    void fillButtonAction() { drawCheckBoxAction(false); }
    void strokeColorChange() { colorChange(true); }
    void fillColorChange() { colorChange(false); }
    void strokeTransparencyChange() { transparencyChange(true); }
    void fillTransparencyChange() { transparencyChange(false); }
    void strokeWidthChange(double width);
    void lineStyleChange(int index);
    void fieldStyleChange(int index);
    void fieldHexSizeChange() { frameMeasureChange(true); }
    void fieldHexWidthChange() { frameMeasureChange(false); }
    void disableFieldSelectionChange();
    void updateDisableFieldSelection();
    // A well was clicked, before its colour panel opens: over a mixed colour the well's colour
    // goes to every selected object first.
    void colorWellWillPickColor(bool strokeWell);
    void rotate(double degrees);
    void setStrokeColor() {}

    // ---- Layers tab ----
    void addNewLayer();
    void deleteLayer();
    void updateLayers();
    // The table's header shows the row order.
    virtual void setupLayersTableSortIndicator();

    // ---- Symbol tab (QVInspectorSymbols.cpp) ----
    void setupSymbols();
    void symbolSelectionChange(const Notification &notification);
    void symbolSelectionDidChangeToIndex(qint64 index, bool updateTable);
    static QString lastKeyID();
    static void setLastKeyID(const QString &keyID);
    void editKeyEntry();
    void addKeyEntry();
    void duplicateKeyEntry();
    void deleteKeyEntry();
    void removeUnusedKeyEntries();
    void saveKey();
    // A title of the key menu: the library of that name becomes the document's key (one undo
    // step), or the import item opens the key's file panel.
    void selectKey(const QString &menuItemTitle);
    void toggleKeepInKey();
    void toggleEntryCountDisplay();
    void toggleShowPaletteScroller();
    void paletteZoomLevelChanged(int level);
    void searchKey();
    void searchKeyLibraryChanged() { searchKey(); }

    // QVSymbolPaletteViewDelegate, for the document's key.
    QList<BezierPath> symbolPathArrayAtPoint(QPointF origin, int width, QSizeF size, double preferredScale,
                                             int space) const override;
    QString symbolToolTipStringForIndex(qint64 index) const override;
    qint64 indexOfSelectedSymbol() const override;
    qint64 symbolCount() const override;
    bool canSelectSymbol() const override;
    const void *symbolPaletteDataProviderObject() const override;
    const QVSymbolPaletteViewDataProvider *symbolPaletteDataProvider() const override;
    void doSymbolPaletteDoubleClick() override { editKeyEntry(); }
    // The document's notification object.
    const void *currentDocument() const override;
    QVDocument *document() const { return _currentDocument; }

    // ---- Position and Beam tabs (QVInspectorPositionBeam.cpp) ----
    // The numbering and layout codes by pop-up index ("" "rt" "rb" "lt" "lb" "tr" "tl" "br" "bl";
    // "c" "s" "e"): with a selection every selected position takes it (one undo step), without
    // one it becomes the user default new positions take. Any other code shows item 0.
    void numberingChange(int index);
    void layoutChange(int index);
    static int numberingIndexForCode(const QString &code);
    static int layoutIndexForCode(const QString &code);
    // The map-points box (a mixed box turns on) for the selected positions.
    void mapPointsChange();
    void makeVertical();
    void makeAsDrawn();
    // The plan's next click sets the selected positions' map point.
    void mapWithNextClick();
    void defaultHeightChanged();
    void setupPositionTab();
    // Beam values of the selection, and the document's beam settings.
    void beamPerentChange();
    void beamAxisChange();
    // Changes no instrument (no console is driven); the refill shows their stored value again.
    void intensityChange(double level);
    void beamPlaneChange() { beamLengthChange(true); }
    void bounceDistanceChange() { beamLengthChange(false); }
    void beamTransparencyChange();
    // Each inverts its stored flag, whatever its box shows.
    enum class BeamDisplay { Beams, AltBeams, Shutters };
    void beamDisplayChange(BeamDisplay which);
    void showBeamsChange() { beamDisplayChange(BeamDisplay::Beams); }
    void showAltBeamsChange() { beamDisplayChange(BeamDisplay::AltBeams); }
    void showShuttersChange() { beamDisplayChange(BeamDisplay::Shutters); }
    void illuminationNormalPopUpChange(int tag);
    // The display switches, transparency and illumination option as the view settings hold them.
    void setupBeamSettings();
    // The device channel chosen: the level slider shows the selection's level and the defined
    // values of the channel fill their pop-up.
    void deviceAddressPopupChanged();
    void setupDefinedValuePopup();
    void subchannelLevelChanged(double level);
    void definedValuePopupChanged();

    // ---- Refresh ----
    void selectionStatusChange(const Notification &notification);
    void setupBasedOnSelection();
    void setupWithSelection();
    void setupWithDefault();
    // Every document-level control: the Document tab, the symbols, the distance, the
    // preferences and the field-selection boxes.
    void setupWithDocument();
    // The document-level controls an edit can change; without the symbols and key counts.
    void setupDocumentControls();
    void setupForPrefs();
    void documentInfoChanged() { setupWithDocument(); }

    // Degrees; "rotate" at single precision.
    static double rotation();
    // A rotation as the rotate fields show it.
    static QString degreesText(double degrees);
    // Points; "dist" at single precision.
    static double distance();
    // Degrees, 0 toward +y and 90 toward +x; "dir" at single precision.
    static double direction();
    // The tool offset: the point "dist" plus the extra from the origin in the compass direction
    // "dir", taken as 180 - "dir" in a flipped view so that 0 still points up the screen.
    static QPointF deltaOffset(double extra, bool flipped);
    static QPointF offsetWithFlip(bool flipped) { return deltaOffset(0, flipped); }
    // "drawSt4sym" (or "drawFl4sym") for the symbol tool, "drawSt" ("drawFl") otherwise.
    static bool drawStrokeForSymbolTool(bool symbolTool);
    static bool drawFillForSymbolTool(bool symbolTool);
    // Type 1 (the symbol tool) has keys of its own; see QVToolDefaults.
    static Color fillColorForType(int type);
    static Color strokeColorForType(int type);
    static float strokeWidthForType(int type);
    static qint64 lineStyleForType(int type);

    // The writers by tool: the palette's current tool (the symbol tool, the position tool for
    // width and line style, else any other) picks the key. No palette counts as another tool.
    static void setDrawFill(bool draw, const QVToolPalette *tools);
    static void setDrawStroke(bool draw, const QVToolPalette *tools);
    static void setFillColor(const Color &color, const QVToolPalette *tools);
    static void setStrokeColor(const Color &color, const QVToolPalette *tools);
    static void setStrokeWidth(float width, const QVToolPalette *tools);
    static void setLineStyle(qint64 style, const QVToolPalette *tools);

    // The line-style pop-up lists the 13 styles in an order of its own. Style 10 has no item and
    // shows that of style 1; an index or style outside the table gives 0, which every drawing
    // knows.
    static qint64 lineStyleForMenuIndex(qint64 index);
    static qint64 menuIndexForLineStyle(qint64 style);
    static qint64 lineStyleMenuIndexForType(int type);

    // "beamtrans"; 0 when nothing is stored.
    static float beamTransparency();
    static void setBeamTransparency(float transparency);
    // How the Document tab resizes the document ("resize_doc_mode").
    static qint64 modeForDocumentResize();
    // The layers table's row order ("natural_layer_order", kept by QVLayersTableModel).
    static bool useNaturalLayerOrder();
    // Flips it; the layers table reads it for every row and this inspector's table shows the
    // new order in its header.
    void toggleNaturalLayerOrder();

    static void setRotation(double degrees);
    static void setDistance(double points);
    static void setDirection(double degrees);

    // Copies made by duplicate and add new; anything below 1 reads 1.
    static int copies();
    static void setCopies(int copies);
    // The numbering command: first number, step, how many objects share a number, letters for
    // those that share one, and the human name of the field it fills. With "Dimmer" as the
    // field the first number is read as a dimmer address, so universe notation counts.
    static float startWith();
    static void setStartWithPreference(float start);
    static int changeBy();
    static void setChangeBy(int step);
    static int changeEvery();
    static void setChangeEvery(int every);
    static bool appendSubdivisions();
    static void setAppendSubdivisions(bool append);
    static QString fillField();
    static void setFillField(const QString &field);
    // Alignment of new text fields: 0 left, 1 right, 2 centre, 3 justified.
    static unsigned textAlignment();
    static void setTextAlignment(unsigned alignment);

private:
    // The pane's control, as a text, number or check state.
    QString controlText(const QString &outlet) const;
    // The tool palette when its tool is not the arrow: the edit is also its default.
    const QVToolPalette *drawingToolPalette() const;
    // A property of the selection, gathered from the selected objects.
    std::shared_ptr<QVSelectionProperty> selectionProperty(const QString &key) const;
    // The edit goes to every selected object as one step; nothing without a selection.
    void setSelectionProperty(const QVariant &value, const QString &key);
    // Typed lengths in the document's units, in points.
    double lengthOfField(const QString &outlet) const;
    // The stroke's or the fill's control pair; a colour with the slider's alpha, or the well's.
    void drawCheckBoxAction(bool stroke);
    void colorChange(bool stroke, std::optional<double> alpha = std::nullopt);
    void transparencyChange(bool stroke);
    // The label frames' size or line width.
    void frameMeasureChange(bool size);
    // The origin's x or y, a section's top or bottom limit, from its field.
    void originCoordinateChange(bool x);
    void sectionLimitChange(bool top);
    void positionCodeChange(const QString &key, const QString &code);
    void postBeamNotification(const QString &name);
    // The beam plane's or the bounce distance's field, as a length shown back.
    void beamLengthChange(bool plane);
    // The device profile's channel chosen in the address pop-up; none without one.
    QVDeviceChannel *chosenDeviceChannel() const;
    // After a selection the symbol's label and list row follow the key's entry.
    void showKeyEntryAtIndex(qint64 index);

    void fillControls(const QVInspectorControlValues &values);
    // The tool number of the document's palette; the arrow without one.
    int currentTool() const;
    bool selectionContainsPosition() const;
    // The table of the tab showing for Return and Tab; none on the other tabs.
    std::optional<QVInspectorPane::Table> keyTable() const;
    // The information entry of the key; none without a selection or entry.
    std::shared_ptr<QVSelectionInfoProperty> infoEntryForKey(const QString &key) const;
    QObject *sheetWindow() const;
    void openListSheet(const Property &property, const QString &file);
    void openTextSheet(const Property &property);
    void openColorChooser(const Property &property);
    void openModelDataSheet(const Property &property);
    // The keyboard goes back to the plan (or the window remembered for it).
    void giveKeyboardBack();
    // The Tools tab's stored values, for the controls.
    static void addToolValues(QVInspectorControlValues &values);
    // After any sheet: the keyboard goes back and the Info tab shows.
    void finishSheet(int sheet);
    // The value goes to the objects of the sheet's edit.
    void applyResultOfSheet(int sheet, const QString &value);

    QVInspectorPane *_pane = nullptr;
    Window *_window = nullptr;
    QVDocument *_currentDocument = nullptr;
    // The key the Symbol tab was last bound to: a document change that replaced it binds again.
    std::weak_ptr<QVKey> _symbolsKey;
    std::unique_ptr<QVSelectionProperties> _properties;
    std::unique_ptr<QVSelectionInfoProperties> _infoProperties;
    qint32 _current_tab = DrawingTab;
    bool _initialAwakeFinished = false;
    bool _notificationsAreSetup = false;
    QList<ObserverToken> _observers;
    QVInspectorControlValues _lastValues;

    // The open sheets: controller (announced), the interface file's objects, and what the sheet
    // edits: its property and the objects selected when it opened.
    QVListSheetController *_listSheetController = nullptr;
    InterfaceObjects _listSheetObjects;
    QVTextViewSheetController *_textSheetController = nullptr;
    InterfaceObjects _textSheetObjects;
    QVModelDataEditor *_modelDataController = nullptr;
    InterfaceObjects _modelDataObjects;
    ZQItemChooser *_chooser = nullptr;
    InterfaceObjects _chooserObjects;
    struct SheetEdit {
        Property property;
        QList<std::weak_ptr<QVShape>> objects;
    };
    std::array<SheetEdit, 4> _sheetEdits;
};
