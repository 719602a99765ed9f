/*
 * Describes the canvas's menus as plain data: titles, action names, shortcuts and nested items,
 * with no widgets made and no commands run here. One builder function makes each top-level menu,
 * and menuDescriptions() returns them in order, with the caller's own toggles worked into the View
 * menu. The layer submenu starts with a placeholder in that data, and fillLayerMenu() later
 * rebuilds it as real QMenu entries from the layer manager, using the responder chain to add and
 * validate them. Action names are strings, so the compiler does not notice a misspelt one.
 */
#include "canvas/ui/QVCanvasMenus.h"

#include "document/QVLayerManager.h"
#include "document/QVLayerPopUp.h"
#include "platform/Strings.h"
#include "platform/ui/QtMenuItems.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>

namespace
{
using Item = QVMenuItemDescription;

// A free function has no QObject class to take a translation context from, so the context is
// spelled out here. Translations are looked up under exactly this name, and changing it would
// orphan them. Where no translation is found, Qt returns the source text, so a title is not lost.
QString tr(const char *text)
{
    return QCoreApplication::translate("QVCanvasMenus", text);
}

// An item whose title validation replaces: it starts as the text of one of its keys.
Item keyedItem(const char *key, const char *action, const QKeySequence &shortcut = {})
{
    // The text comes from Strings rather than from tr(), so a keyed title is translated in a
    // different place from its neighbours. The key is read as Latin-1, so keep keys to plain
    // ASCII.
    return Item::item(Strings::localized(QString::fromLatin1(key)), action, shortcut);
}

// The holder name goes in the slot where a command has its action name, and the children go in the
// submenu list. Code that needs a particular submenu should go by the holder, since titles are
// translated and can repeat: "Beams" heads both beamDisplayMenu in the View menu and beamsMenu in
// the Instruments menu.
Item submenu(const QString &title, const char *holder, QList<Item> items)
{
    Item made = Item::item(title, holder);
    made.submenu = std::move(items);
    return made;
}

// Turns one chord into a shortcut: Qt::CTRL | Qt::SHIFT | Qt::Key_A is a single key press with two
// modifiers, not a series of presses. On macOS, Qt takes Qt::CTRL as the Command key by default.
QKeySequence keys(QKeyCombination combination)
{
    return QKeySequence(combination);
}

// The QKeySequence standard keys follow the platform's conventions, while those made with keys()
// are fixed combinations. Plain Ctrl+G belongs to the grid toggle in viewMenu(), which is why the
// two grouping commands need further modifiers. Check the other builders before adding a shortcut,
// because Qt triggers neither action when two active ones share the same keys.
QVMenuDescription editMenu()
{
    // One separator value serves the whole description; the lists take copies of it, so it can be
    // repeated at will, inside submenus too.
    const Item separator = Item::separator();
    return {tr("Edit"),
            {
                Item::item(tr("Undo"), "undo:", QKeySequence::Undo),
                Item::item(tr("Redo"), "redo:", QKeySequence::Redo),
                separator,
                Item::item(tr("Cut"), "cut:", QKeySequence::Cut),
                Item::item(tr("Copy"), "copy:", QKeySequence::Copy),
                Item::item(tr("Paste"), "paste:", QKeySequence::Paste),
                Item::item(tr("Delete"), "delete:", QKeySequence::Delete),
                separator,
                Item::item(tr("Select All"), "selectAll:", QKeySequence::SelectAll),
                Item::item(tr("Deselect All"), "deselectAll:", keys(Qt::CTRL | Qt::SHIFT | Qt::Key_A)),
                submenu(tr("Select"), "selectMenu",
                        {
                            Item::item(tr("Entire Positions"), "selectEntirePositions:"),
                            Item::item(tr("Connected Lines"), "selectConnectedLines:"),
                            Item::item(tr("Similar Info Fields"), "selectSimilarInfoFields:"),
                            Item::item(tr("Owner"), "selectOwner:"),
                            separator,
                            Item::item(tr("Next Object"), "selectNextObject:"),
                            Item::item(tr("Previous Object"), "selectPreviousObject:"),
                        }),
                Item::item(tr("Show Selection"), "showSelection:"),
                separator,
                Item::item(tr("Group"), "group:", keys(Qt::CTRL | Qt::SHIFT | Qt::Key_G)),
                Item::item(tr("Ungroup"), "ungroup:", keys(Qt::CTRL | Qt::ALT | Qt::Key_G)),
                separator,
                Item::item(tr("Save as Component..."), "saveComponent:"),
                Item::item(tr("Rename Component..."), "renameComponent:"),
                Item::item(tr("Delete Component..."), "deleteComponent:"),
            }};
}

// Built in stages, because the window's toggles belong between the grid and page settings and the
// display settings. "zoomActual:" appears twice, as Actual Size and as 100%, but only the first
// carries Ctrl+0, so the shortcut stays unambiguous.
QVMenuDescription viewMenu(const QList<Item> &windowToggles)
{
    const Item separator = Item::separator();
    QVMenuDescription menu{
        tr("View"),
        {
            Item::item(tr("Zoom In"), "zoomIn:", QKeySequence::ZoomIn),
            Item::item(tr("Zoom Out"), "zoomOut:", QKeySequence::ZoomOut),
            Item::item(tr("Actual Size"), "zoomActual:", keys(Qt::CTRL | Qt::Key_0)),
            submenu(tr("Zoom To"), "zoomTo",
                    {Item::item(tr("50%"), "zoomFifty:"), Item::item(tr("75%"), "zoomSeventyFive:"),
                     Item::item(tr("100%"), "zoomActual:"), Item::item(tr("150%"), "zoomOneFifty:"),
                     Item::item(tr("200%"), "zoomTwoHundred:")}),
            separator,
            keyedItem("show_rulers", "toggleRuler:", keys(Qt::CTRL | Qt::Key_R)),
            keyedItem("show_grid", "toggleGrid:", keys(Qt::CTRL | Qt::Key_G)),
            Item::checkItem(tr("Snap to Grid"), "toggleSnapToGrid:"),
            Item::checkItem(tr("Show Page Breaks"), "toggleShowPageBreaks:"),
        }};
    // The block appended next begins with its own separator, so this one is added only when there
    // are toggles to set apart. With two toggles the order is separator, toggle, toggle,
    // separator; with none, an unconditional separator here would leave two in a row.
    if (!windowToggles.isEmpty())
        menu.items << separator << windowToggles;
    // The list type is written out because a bare braced list cannot be the right-hand side of an
    // operator. Appending a QList adds its elements one after another, so the menu stays flat.
    menu.items << QList<Item>{
        separator,
        keyedItem("override_color", "toggleOverrideColor:"),
        Item::checkItem(tr("Show Point by Point"), "toggleShowPointByPoint:"),
        Item::checkItem(tr("Show Channel Levels"), "toggleShowChannelLevels:"),
        // Checked while drawings are made fast rather than at full quality.
        Item::checkItem(tr("Draft Picture Quality"), "toggleFullPDFQuality:"),
        Item::checkItem(tr("Lock Info Fields"), "toggleDisableFieldSelection:"),
        submenu(tr("Beams"), "beamDisplayMenu",
                {Item::checkItem(tr("Show Field Beams"), "toggleShowBeamsField:"),
                 Item::checkItem(tr("Show Beam Angle Beams"), "toggleShowBeamsBeam:"),
                 Item::checkItem(tr("Show Shutters"), "toggleShowBeamsShutters:"), separator,
                 Item::checkItem(tr("Connect Beams"), "toggleConnectBeams:")}),
        Item::item(tr("Show 3-D Model"), "showModel:"),
        separator,
        submenu(tr("Next Click Sets"), "clickSetsMenu",
                {Item::checkItem(tr("Origin"), "nextClickSetsOrigin:"),
                 Item::checkItem(tr("Model Location"), "nextClickSetsModelLocation:"),
                 Item::checkItem(tr("Map Point"), "nextClickSetsMapPoint:"),
                 Item::checkItem(tr("Focus Point"), "nextClickSetsFocusPoint:")}),
        Item::checkItem(tr("Reshape Paths"), "toggleReshapePaths:"),
        separator,
        // Filled with the plot's layers as it opens.
        submenu(tr("Current Layer"), "layerMenu", {Item::placeholder(tr("No Layers"))}),
    };
    return menu;
}

// For stacking order, Shift turns a single step into the whole way: Ctrl+] brings forward and
// Ctrl+Shift+] brings to front, with the left bracket doing the same towards the back. Lock and
// Unlock pair up differently, with Shift giving the opposite command.
QVMenuDescription arrangeMenu()
{
    const Item separator = Item::separator();
    return {
        tr("Arrange"),
        {
            Item::item(tr("Bring Forward"), "bringForward:", keys(Qt::CTRL | Qt::Key_BracketRight)),
            Item::item(tr("Bring to Front"),
                       "bringToFront:", keys(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketRight)),
            Item::item(tr("Send Backward"), "sendBackward:", keys(Qt::CTRL | Qt::Key_BracketLeft)),
            Item::item(tr("Send to Back"), "sendToBack:", keys(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketLeft)),
            Item::item(tr("Send Positions to Back"), "sendPositionsToBack:"),
            submenu(tr("Auto Arrange"), "autoArrangeMenu",
                    {Item::item(tr("For Plan"), "autoArrange:"),
                     Item::item(tr("For Side Section"), "autoArrangeForSideSection:"),
                     Item::item(tr("For Front Section"), "autoArrangeForFrontSection:")}),
            separator,
            Item::item(tr("Lock"), "lock:", keys(Qt::CTRL | Qt::Key_L)),
            Item::item(tr("Unlock"), "unlock:", keys(Qt::CTRL | Qt::SHIFT | Qt::Key_L)),
            separator,
            submenu(tr("Align and Distribute"), "alignMenu",
                    {
                        Item::item(tr("Align Centers Horizontally"), "alignObjectsHorizontally:"),
                        Item::item(tr("Align Centers Vertically"), "alignObjectsVertically:"),
                        separator,
                        Item::item(tr("Distribute Horizontally"), "distributeObjectsHorizontally:"),
                        Item::item(tr("Distribute Vertically"), "distributeObjectsVertically:"),
                        Item::item(tr("Distribute Column Horizontally"), "distributeVObjectsHorizontally:"),
                        Item::item(tr("Distribute Row Vertically"), "distributeHObjectsVertically:"),
                    }),
            submenu(tr("Flip and Mirror"), "flipMenu",
                    {Item::item(tr("Flip Left-Right"), "flipObjectsLR:"),
                     Item::item(tr("Flip Top-Bottom"), "flipObjectsTB:"), separator,
                     Item::item(tr("Mirror Left-Right"), "mirrorObjectsLR:"),
                     Item::item(tr("Mirror Top-Bottom"), "mirrorObjectsTB:")}),
            separator,
            Item::item(tr("Move Objects..."), "moveObjects:"),
            Item::item(tr("Duplicate Objects..."), "duplicateObjects:", keys(Qt::CTRL | Qt::Key_D)),
            Item::item(tr("Add New Objects..."), "addNewObjects:"),
            Item::item(tr("Repeat and Reverse"), "rnrObjects:"),
            separator,
            Item::item(tr("Clean Up to Grid"), "cleanupObjects:"),
            Item::item(tr("Size to Fit"), "sizeToFit:"),
            Item::item(tr("Reverse Paths"), "reversePaths:"),
            Item::item(tr("Reset Image Cropping"), "resetImageCropping:"),
        }};
}

// None of these entries has a shortcut or a check mark, so the menu is the plain case of the
// description format: title, action name and separators. The "and Back" titles stand for one
// action name in both directions, so the direction has to be decided where the command is carried
// out.
QVMenuDescription convertMenu()
{
    const Item separator = Item::separator();
    return {tr("Convert"),
            {
                Item::item(tr("Instruments to Drawings"), "simplifyObjects:"),
                Item::item(tr("Dimension Lines to Lines"), "simplifyDimensionLine:"),
                separator,
                Item::item(tr("Shapes to Positions and Back"), "convertToPositions:"),
                Item::item(tr("Shapes to 3-D and Back"), "convertTo3dShapes:"),
                Item::item(tr("Join into Path"), "convertToPath:"),
                Item::item(tr("Path to Shapes"), "convertPathToShapes:"),
                separator,
                Item::item(tr("To Text Area"), "convertToTextarea:"),
                Item::item(tr("To Text Field"), "convertToTextfield:"),
                Item::item(tr("To Channel Field"), "convertToChannelField:"),
                Item::item(tr("To Circuit Field"), "convertToCircuitField:"),
                separator,
                Item::item(tr("Add Center Line"), "addCenterLine:"),
                Item::item(tr("Add Zero Line"), "addZeroLine:"),
                separator,
                Item::item(tr("Add Title Block"), "addTitleBlock:"),
                Item::item(tr("Add Key Block"), "addKeyBlock:"),
                Item::item(tr("Add Ruler Block..."), "createRulerBlock:"),
                separator,
                Item::item(tr("Dimensions"), "createDimensions:"),
                Item::item(tr("Length Labels"), "createLengthLabels:"),
                separator,
                Item::item(tr("Connection"), "createConnection:"),
                Item::item(tr("Connection Lines"), "addConnectionLines:"),
            }};
}

// Four titles come from keys instead of tr(): the default info fields entry and the gobo, iris and
// accessory entries. Their wording here is just a starting text, so code looking for one of them
// should compare the action name and not the title.
QVMenuDescription instrumentsMenu()
{
    const Item separator = Item::separator();
    return {
        tr("Instruments"),
        {
            Item::item(tr("Auto Fill Numbers"), "autoFill:"),
            Item::item(tr("Number Instruments on Positions"), "autoNumber:"),
            Item::item(tr("Update Lights on Positions"), "updateLights:"),
            Item::item(tr("Clean Up Lights on Positions"), "cleanupPositionsLights:"),
            Item::item(tr("Mark Used Circuit Fields"), "markAllUsedCircuitFields:"),
            separator,
            keyedItem("Set Default Visible Info Fields", "copyDefaultVisibleInfoFields:"),
            submenu(tr("Info Locations"), "infoLocationsMenu",
                    {Item::item(tr("Reset Info Locations"), "resetInfoLocations:"),
                     Item::item(tr("Copy Info Locations"), "copyInfoLocations:"),
                     Item::item(tr("Paste Info Locations"), "pasteInfoLocations:")}),
            submenu(tr("Focus"), "focusMenu",
                    {
                        Item::item(tr("Copy Focus"), "copyFocusInfo:"),
                        Item::item(tr("Paste Focus"), "pasteFocusInfo:"),
                        Item::item(tr("Paste Focus with Offset"), "pasteFocusWithOffset:"),
                        separator,
                        Item::item(tr("Paste Focus Change"), "pasteFocusDelta:"),
                        Item::item(tr("Paste Focus Change Flipped Left-Right"), "pasteFocusDeltaFlipX:"),
                        Item::item(tr("Paste Focus Change Flipped Top-Bottom"), "pasteFocusDeltaFlipY:"),
                        Item::item(tr("Paste Focus Change Flipped Both Ways"), "pasteFocusDeltaFlipBoth:"),
                        separator,
                        Item::item(tr("Update Focus Linked to Purpose"), "updateFocusLinkedToUse:"),
                        Item::item(tr("Focus to Beam Plane"), "normalizeFocusToPlane:"),
                    }),
            Item::item(tr("Update Pan and Tilt"), "updatePanTilt:"),
            separator,
            keyedItem("group_gobo", "addGoboSymbol:"),
            keyedItem("group_iris", "addIrisSymbol:"),
            keyedItem("group_accessory", "addAccessorySymbol:"),
            Item::item(tr("Outline to Key Wizard"), "pathToKeyWizard:"),
            Item::item(tr("Connect Device to Instrument"), "autoConnectDevice:"),
            separator,
            submenu(tr("Beams"), "beamsMenu",
                    {Item::item(tr("Create Beams"), "createBeams:"),
                     Item::item(tr("Clear Beams"), "clearBeams:"),
                     Item::item(tr("Select All Beams"), "selectAllBeams:"),
                     Item::item(tr("Clear Device Colors"), "clearDeviceColors:")}),
            separator,
            Item::item(tr("Remove Unused Instrument Types"), "removeUnusedKeyEntries:"),
        }};
}

// The alignments are four separate check items with four actions. Nothing in the description makes
// them exclude one another, so showing a single mark depends on the state set for each item once
// the menu exists.
QVMenuDescription textMenu()
{
    return {tr("Text"),
            {Item::checkItem(tr("Align Left"), "alignLeft:"),
             Item::checkItem(tr("Align Center"), "alignCenter:"),
             Item::checkItem(tr("Align Right"), "alignRight:"),
             Item::checkItem(tr("Justify"), "alignJustified:")}};
}

// Show Fonts and Underline are plain items, so unlike the alignments in textMenu(), Underline is
// not described as checkable.
QVMenuDescription fontMenu()
{
    return {tr("Font"),
            {Item::item(tr("Show Fonts"), "orderFrontFontPanel:", keys(Qt::CTRL | Qt::Key_T)),
             Item::separator(), Item::item(tr("Underline"), "underline:", QKeySequence::Underline)}};
}

} // namespace

// The list order is the order of the menus, from Edit to Font. The descriptions are built afresh
// on each call, so titles use the translations installed at that moment, and menus already made
// from an earlier call do not change with them.
QList<QVMenuDescription>
QVCanvasMenus::menuDescriptions(const QList<QVMenuItemDescription> &windowViewToggles)
{
    return {editMenu(),    viewMenu(windowViewToggles), arrangeMenu(),
            convertMenu(), instrumentsMenu(),           textMenu(),
            fontMenu()};
}

// These come back as loose items without a menu title and are not part of menuDescriptions(), so
// the caller has to place them in a menu of its own.
QList<QVMenuItemDescription> QVCanvasMenus::libraryItems()
{
    return {Item::item(tr("Field Database..."), "editDatabase:"),
            Item::item(tr("Instrument Types..."), "editKeyEntry:"),
            Item::item(tr("Frames..."), "editFrames:"),
            Item::item(tr("Lamps..."), "editLamps:"),
            Item::item(tr("Color Library"), "editColors:"),
            Item::item(tr("Gobo Library"), "editGobos:")};
}

// Rebuilds the menu from nothing on each call, so it can run whenever the menu is about to open.
// The steps depend on their order: clear, collect the entries, add them, validate them, then set
// marks and texts. A null layer manager is allowed and goes through the same path.
void QVCanvasMenus::fillLayerMenu(QMenu &menu, const QVLayerManager *layers, const QVResponderChain &chain)
{
    // Without this, entries from the last opening would pile up. The loop at the end also relies
    // on it, since it matches actions to layers by position counted from zero.
    menu.clear();
    // A default QVLayerPopUp stands in when there is no layer manager, so the code below needs no
    // null check.
    const QVLayerPopUp popUp = layers ? QVLayerPopUp::setupLayerPopUp(*layers) : QVLayerPopUp();
    QList<Item> items;
    // This is a position among the entries kept for the menu, not in popUp.items. It stays −1 when
    // no kept entry is selected, and as no action has that position, nothing gets a mark.
    qsizetype current = -1;
    for (qsizetype i = 0; i < popUp.items.size(); ++i) {
        const QVLayerPopUp::Item &layer = popUp.items.at(i);
        // "No Current Layer" chooses nothing.
        if (!layer.selectsLayer)
            continue;
        // The size before appending is the position this layer is about to get. If popUp holds "No
        // Current Layer", A and B with selectedIndex 2, the first is skipped, A takes position 0,
        // and at B the size is 1, so current becomes 1. When the selected item is the skipped one,
        // this test is not reached for it.
        if (i == popUp.selectedIndex)
            current = items.size();
        // The title is the user's own layer name, so it does not go through tr(). The layers share
        // one action name, and what tells the command which was chosen is the data set on the
        // entry below.
        items.append(Item::checkItem(layer.title, QStringLiteral("selectLayer:")));
    }
    // Uses the same text as the placeholder in viewMenu(), so the submenu reads alike before it is
    // first filled and when there is nothing to list.
    if (items.isEmpty())
        items.append(Item::placeholder(tr("No Layers")));
    // The descriptions must become actions first, because validation works on the menu's entries.
    chain.addItems(&menu, items);
    chain.validateMenu(&menu);
    // Validation may set its own mark; the current layer's is ours. A layer's name is shown as
    // typed, and the item carries the name itself for the command.
    const QList<QAction *> entries = menu.actions();
    // Comparing i with current is right only while addItems() makes one action per item, in the
    // same order. Entries that are not checkable are left as they are.
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (QAction *entry = entries.at(i); entry->isCheckable()) {
            // Sets the mark either way, so a mark left by validation on another layer is taken off
            // as well.
            entry->setChecked(i == current);
            // Must come before setText(). Qt reads an ampersand in an action's text as a mnemonic
            // mark, so a layer called "R&D" needs a changed text to appear as typed, and storing
            // the data afterwards would hand the command that changed text instead of the name.
            entry->setData(entry->text());
            entry->setText(QtMenuItems::shownText(entry->text()));
        }
}
