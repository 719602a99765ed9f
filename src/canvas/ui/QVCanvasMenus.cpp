#include "canvas/ui/QVCanvasMenus.h"

#include "document/QVLayerManager.h"
#include "document/QVLayerPopUp.h"
#include "platform/Strings.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>

namespace
{
using Item = QVMenuItemDescription;

QString tr(const char *text)
{
    return QCoreApplication::translate("QVCanvasMenus", text);
}

Item item(const QString &title, const char *action, const QKeySequence &shortcut = {})
{
    return Item{title, QString::fromLatin1(action), shortcut, 0, false, {}};
}

Item checkItem(const QString &title, const char *action, const QKeySequence &shortcut = {})
{
    Item made = item(title, action, shortcut);
    made.checkable = true;
    return made;
}

// An item whose title validation replaces: it starts as the text of one of its keys.
Item keyedItem(const char *key, const char *action, const QKeySequence &shortcut = {})
{
    return item(Strings::localized(QString::fromLatin1(key)), action, shortcut);
}

Item submenu(const QString &title, const char *holder, QList<Item> items)
{
    Item made = item(title, holder);
    made.submenu = std::move(items);
    return made;
}

QKeySequence keys(QKeyCombination combination)
{
    return QKeySequence(combination);
}

QVMenuDescription editMenu()
{
    const Item separator = Item::separator();
    return {tr("Edit"),
            {
                item(tr("Undo"), "undo:", QKeySequence::Undo),
                item(tr("Redo"), "redo:", QKeySequence::Redo),
                separator,
                item(tr("Cut"), "cut:", QKeySequence::Cut),
                item(tr("Copy"), "copy:", QKeySequence::Copy),
                item(tr("Paste"), "paste:", QKeySequence::Paste),
                item(tr("Delete"), "delete:", QKeySequence::Delete),
                separator,
                item(tr("Select All"), "selectAll:", QKeySequence::SelectAll),
                item(tr("Deselect All"), "deselectAll:", keys(Qt::CTRL | Qt::SHIFT | Qt::Key_A)),
                submenu(tr("Select"), "selectMenu",
                        {
                            item(tr("Entire Positions"), "selectEntirePositions:"),
                            item(tr("Connected Lines"), "selectConnectedLines:"),
                            item(tr("Similar Info Fields"), "selectSimilarInfoFields:"),
                            item(tr("Owner"), "selectOwner:"),
                            separator,
                            item(tr("Next Object"), "selectNextObject:"),
                            item(tr("Previous Object"), "selectPreviousObject:"),
                        }),
                item(tr("Show Selection"), "showSelection:"),
                separator,
                item(tr("Group"), "group:", keys(Qt::CTRL | Qt::SHIFT | Qt::Key_G)),
                item(tr("Ungroup"), "ungroup:", keys(Qt::CTRL | Qt::ALT | Qt::Key_G)),
                separator,
                item(tr("Save as Component..."), "saveComponent:"),
                item(tr("Rename Component..."), "renameComponent:"),
                item(tr("Delete Component..."), "deleteComponent:"),
            }};
}

QVMenuDescription viewMenu()
{
    const Item separator = Item::separator();
    return {tr("View"),
            {
                item(tr("Zoom In"), "zoomIn:", QKeySequence::ZoomIn),
                item(tr("Zoom Out"), "zoomOut:", QKeySequence::ZoomOut),
                item(tr("Actual Size"), "zoomActual:", keys(Qt::CTRL | Qt::Key_0)),
                submenu(tr("Zoom To"), "zoomTo",
                        {item(tr("50%"), "zoomFifty:"), item(tr("75%"), "zoomSeventyFive:"),
                         item(tr("100%"), "zoomActual:"), item(tr("150%"), "zoomOneFifty:"),
                         item(tr("200%"), "zoomTwoHundred:")}),
                separator,
                keyedItem("show_rulers", "toggleRuler:", keys(Qt::CTRL | Qt::Key_R)),
                keyedItem("show_grid", "toggleGrid:", keys(Qt::CTRL | Qt::Key_G)),
                checkItem(tr("Snap to Grid"), "toggleSnapToGrid:"),
                checkItem(tr("Show Page Breaks"), "toggleShowPageBreaks:"),
                separator,
                keyedItem("override_color", "toggleOverrideColor:"),
                checkItem(tr("Show Point by Point"), "toggleShowPointByPoint:"),
                checkItem(tr("Show Channel Levels"), "toggleShowChannelLevels:"),
                // Checked while drawings are made fast rather than at full quality.
                checkItem(tr("Draft Picture Quality"), "toggleFullPDFQuality:"),
                checkItem(tr("Lock Info Fields"), "toggleDisableFieldSelection:"),
                submenu(tr("Beams"), "beamDisplayMenu",
                        {checkItem(tr("Show Field Beams"), "toggleShowBeamsField:"),
                         checkItem(tr("Show Beam Angle Beams"), "toggleShowBeamsBeam:"),
                         checkItem(tr("Show Shutters"), "toggleShowBeamsShutters:"),
                         separator, checkItem(tr("Connect Beams"), "toggleConnectBeams:")}),
                item(tr("Show 3-D Model"), "showModel:"),
                separator,
                submenu(tr("Next Click Sets"), "clickSetsMenu",
                        {checkItem(tr("Origin"), "nextClickSetsOrigin:"),
                         checkItem(tr("Model Location"), "nextClickSetsModelLocation:"),
                         checkItem(tr("Map Point"), "nextClickSetsMapPoint:"),
                         checkItem(tr("Focus Point"), "nextClickSetsFocusPoint:")}),
                checkItem(tr("Reshape Paths"), "toggleReshapePaths:"),
                separator,
                // Filled with the plot's layers as it opens.
                submenu(tr("Current Layer"), "layerMenu", {item(tr("No Layers"), "selectLayer:")}),
            }};
}

QVMenuDescription arrangeMenu()
{
    const Item separator = Item::separator();
    return {tr("Arrange"),
            {
                item(tr("Bring Forward"), "bringForward:", keys(Qt::CTRL | Qt::Key_BracketRight)),
                item(tr("Bring to Front"), "bringToFront:", keys(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketRight)),
                item(tr("Send Backward"), "sendBackward:", keys(Qt::CTRL | Qt::Key_BracketLeft)),
                item(tr("Send to Back"), "sendToBack:", keys(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketLeft)),
                item(tr("Send Positions to Back"), "sendPositionsToBack:"),
                submenu(tr("Auto Arrange"), "autoArrangeMenu",
                        {item(tr("For Plan"), "autoArrange:"),
                         item(tr("For Side Section"), "autoArrangeForSideSection:"),
                         item(tr("For Front Section"), "autoArrangeForFrontSection:")}),
                separator,
                item(tr("Lock"), "lock:", keys(Qt::CTRL | Qt::Key_L)),
                item(tr("Unlock"), "unlock:", keys(Qt::CTRL | Qt::SHIFT | Qt::Key_L)),
                separator,
                submenu(tr("Align and Distribute"), "alignMenu",
                        {
                            item(tr("Align Centers Horizontally"), "alignObjectsHorizontally:"),
                            item(tr("Align Centers Vertically"), "alignObjectsVertically:"),
                            separator,
                            item(tr("Distribute Horizontally"), "distributeObjectsHorizontally:"),
                            item(tr("Distribute Vertically"), "distributeObjectsVertically:"),
                            item(tr("Distribute Column Horizontally"), "distributeVObjectsHorizontally:"),
                            item(tr("Distribute Row Vertically"), "distributeHObjectsVertically:"),
                        }),
                submenu(tr("Flip and Mirror"), "flipMenu",
                        {item(tr("Flip Left-Right"), "flipObjectsLR:"),
                         item(tr("Flip Top-Bottom"), "flipObjectsTB:"), separator,
                         item(tr("Mirror Left-Right"), "mirrorObjectsLR:"),
                         item(tr("Mirror Top-Bottom"), "mirrorObjectsTB:")}),
                separator,
                item(tr("Move Objects..."), "moveObjects:"),
                item(tr("Duplicate Objects..."), "duplicateObjects:", keys(Qt::CTRL | Qt::Key_D)),
                item(tr("Add New Objects..."), "addNewObjects:"),
                item(tr("Repeat and Reverse"), "rnrObjects:"),
                separator,
                item(tr("Clean Up to Grid"), "cleanupObjects:"),
                item(tr("Size to Fit"), "sizeToFit:"),
                item(tr("Reverse Paths"), "reversePaths:"),
                item(tr("Reset Image Cropping"), "resetImageCropping:"),
            }};
}

QVMenuDescription convertMenu()
{
    const Item separator = Item::separator();
    return {tr("Convert"),
            {
                item(tr("Instruments to Drawings"), "simplifyObjects:"),
                item(tr("Dimension Lines to Lines"), "simplifyDimensionLine:"),
                separator,
                item(tr("Shapes to Positions and Back"), "convertToPositions:"),
                item(tr("Shapes to 3-D and Back"), "convertTo3dShapes:"),
                item(tr("Join into Path"), "convertToPath:"),
                item(tr("Path to Shapes"), "convertPathToShapes:"),
                separator,
                item(tr("To Text Area"), "convertToTextarea:"),
                item(tr("To Text Field"), "convertToTextfield:"),
                item(tr("To Channel Field"), "convertToChannelField:"),
                item(tr("To Circuit Field"), "convertToCircuitField:"),
                separator,
                item(tr("Add Center Line"), "addCenterLine:"),
                item(tr("Add Zero Line"), "addZeroLine:"),
                separator,
                item(tr("Add Title Block"), "addTitleBlock:"),
                item(tr("Add Key Block"), "addKeyBlock:"),
                item(tr("Add Ruler Block..."), "createRulerBlock:"),
                separator,
                item(tr("Dimensions"), "createDimensions:"),
                item(tr("Length Labels"), "createLengthLabels:"),
                separator,
                item(tr("Connection"), "createConnection:"),
                item(tr("Connection Lines"), "addConnectionLines:"),
            }};
}

QVMenuDescription instrumentsMenu()
{
    const Item separator = Item::separator();
    return {tr("Instruments"),
            {
                item(tr("Auto Fill Numbers"), "autoFill:"),
                item(tr("Number Instruments on Positions"), "autoNumber:"),
                item(tr("Update Lights on Positions"), "updateLights:"),
                item(tr("Clean Up Lights on Positions"), "cleanupPositionsLights:"),
                item(tr("Mark Used Circuit Fields"), "markAllUsedCircuitFields:"),
                separator,
                keyedItem("Set Default Visible Info Fields", "copyDefaultVisibleInfoFields:"),
                submenu(tr("Info Locations"), "infoLocationsMenu",
                        {item(tr("Reset Info Locations"), "resetInfoLocations:"),
                         item(tr("Copy Info Locations"), "copyInfoLocations:"),
                         item(tr("Paste Info Locations"), "pasteInfoLocations:")}),
                submenu(tr("Focus"), "focusMenu",
                        {
                            item(tr("Copy Focus"), "copyFocusInfo:"),
                            item(tr("Paste Focus"), "pasteFocusInfo:"),
                            item(tr("Paste Focus with Offset"), "pasteFocusWithOffset:"),
                            separator,
                            item(tr("Paste Focus Change"), "pasteFocusDelta:"),
                            item(tr("Paste Focus Change Flipped Left-Right"), "pasteFocusDeltaFlipX:"),
                            item(tr("Paste Focus Change Flipped Top-Bottom"), "pasteFocusDeltaFlipY:"),
                            item(tr("Paste Focus Change Flipped Both Ways"), "pasteFocusDeltaFlipBoth:"),
                            separator,
                            item(tr("Update Focus Linked to Purpose"), "updateFocusLinkedToUse:"),
                            item(tr("Focus to Beam Plane"), "normalizeFocusToPlane:"),
                        }),
                item(tr("Update Pan and Tilt"), "updatePanTilt:"),
                separator,
                keyedItem("group_gobo", "addGoboSymbol:"),
                keyedItem("group_iris", "addIrisSymbol:"),
                keyedItem("group_accessory", "addAccessorySymbol:"),
                item(tr("Outline to Key Wizard"), "pathToKeyWizard:"),
                item(tr("Connect Device to Instrument"), "autoConnectDevice:"),
                separator,
                submenu(tr("Beams"), "beamsMenu",
                        {item(tr("Create Beams"), "createBeams:"), item(tr("Clear Beams"), "clearBeams:"),
                         item(tr("Select All Beams"), "selectAllBeams:"),
                         item(tr("Clear Device Colors"), "clearDeviceColors:")}),
                separator,
                item(tr("Remove Unused Instrument Types"), "removeUnusedKeyEntries:"),
            }};
}

QVMenuDescription textMenu()
{
    return {tr("Text"),
            {checkItem(tr("Align Left"), "alignLeft:"), checkItem(tr("Align Center"), "alignCenter:"),
             checkItem(tr("Align Right"), "alignRight:"), checkItem(tr("Justify"), "alignJustified:")}};
}

QVMenuDescription fontMenu()
{
    return {tr("Font"),
            {item(tr("Show Fonts"), "orderFrontFontPanel:", keys(Qt::CTRL | Qt::Key_T)), Item::separator(),
             item(tr("Underline"), "underline:", QKeySequence::Underline)}};
}

void collectActions(const QList<Item> &items, QStringList &into)
{
    for (const Item &entry : items) {
        if (!entry.submenu.isEmpty())
            collectActions(entry.submenu, into);
        else if (!entry.isSeparator())
            into.append(entry.action);
    }
}
} // namespace

QList<QVMenuDescription> QVCanvasMenus::menuDescriptions()
{
    return {editMenu(), viewMenu(), arrangeMenu(), convertMenu(), instrumentsMenu(), textMenu(), fontMenu()};
}

QList<QVMenuItemDescription> QVCanvasMenus::libraryItems()
{
    return {item(tr("Field Database..."), "editDatabase:"), item(tr("Instrument Types..."), "editKeyEntry:"),
            item(tr("Frames..."), "editFrames:"),           item(tr("Lamps..."), "editLamps:"),
            item(tr("Color Library"), "editColors:"),       item(tr("Gobo Library"), "editGobos:")};
}

void QVCanvasMenus::fillLayerMenu(QMenu &menu, const QVLayerManager *layers, const QVResponderChain &chain)
{
    menu.clear();
    const QVLayerPopUp popUp = layers ? QVLayerPopUp::setupLayerPopUp(*layers) : QVLayerPopUp();
    for (qsizetype i = 0; i < popUp.items.size(); ++i) {
        const QVLayerPopUp::Item &layer = popUp.items.at(i);
        // "No Current Layer" chooses nothing.
        if (!layer.selectsLayer)
            continue;
        QAction *entry = menu.addAction(layer.title);
        entry->setObjectName(QStringLiteral("selectLayer:"));
        entry->setCheckable(true);
        QObject::connect(entry, &QAction::triggered, &menu,
                         [&chain, entry] { chain.sendAction(entry->objectName(), entry); });
        chain.validateItem(entry);
        // Validation may set its own mark; the current layer's is ours.
        entry->setChecked(i == popUp.selectedIndex);
    }
    if (menu.isEmpty())
        menu.addAction(tr("No Layers"))->setEnabled(false);
}

void QVCanvasMenus::insertItemsAfter(QVMenuDescription &menu, const QString &action,
                                     const QList<QVMenuItemDescription> &items)
{
    qsizetype at = menu.items.size();
    for (qsizetype i = 0; i < menu.items.size(); ++i)
        if (menu.items.at(i).action == action) {
            at = i + 1;
            break;
        }
    for (const QVMenuItemDescription &entry : items)
        menu.items.insert(at++, entry);
}

QVMenuDescription *QVCanvasMenus::menuHolding(QList<QVMenuDescription> &menus, const QString &action)
{
    for (QVMenuDescription &menu : menus)
        for (const Item &entry : menu.items)
            if (entry.action == action)
                return &menu;
    return nullptr;
}

QStringList QVCanvasMenus::actionsOf(const QList<QVMenuDescription> &menus)
{
    QStringList actions;
    for (const QVMenuDescription &menu : menus)
        collectActions(menu.items, actions);
    return actions;
}
