// The canvas's menu actions as one table: each action's name, the selection it needs and what it
// does. Validation reads the same table, then sets the items whose title or check mark changes.

#include "canvas/QVView.h"

#include "canvas/QVComponentManager.h"
#include "canvas/QVSelectionManager.h"
#include "database/QVDefaultInfoFields.h"
#include "document/QVDocument.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVUserView.h"
#include "document/QVViewSettingsModel.h"
#include "instruments/QVLight.h"
#include "platform/FontManager.h"
#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVToolDefaults.h"
#include "text/QVTextarea.h"
#include "text/QVTextfield.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>

#include <functional>

namespace
{

// What an action needs selected to be enabled; Custom rules are told in validateMenuItem.
enum class Needs { Nothing, AtLeastOne, AtLeastTwo, AtLeastThree, ExactlyOne, ExactlyTwo, Custom };

using Run = std::function<void(QVView &, QAction *)>;

struct ViewAction {
    QString name;
    Needs needs;
    Run run;
};

// One step on the selection manager, when the document has one.
Run onSelection(void (QVSelectionManager::*step)())
{
    return [step](QVView &view, QAction *) {
        if (QVSelectionManager *manager = view.selectionManager())
            (manager->*step)();
    };
}

Run onSelection(std::function<void(QVSelectionManager &, QVView &)> step)
{
    return [step = std::move(step)](QVView &view, QAction *) {
        if (QVSelectionManager *manager = view.selectionManager())
            step(*manager, view);
    };
}

Run onLayer(std::function<void(QVLayer &)> step)
{
    return [step = std::move(step)](QVView &view, QAction *) {
        if (QVLayer *layer = view.currentLayer())
            step(*layer);
    };
}

Run onDocument(std::function<void(QVDocument &, QVView &, QAction *)> step)
{
    return [step = std::move(step)](QVView &view, QAction *sender) {
        if (QVDocument *document = view.document())
            step(*document, view, sender);
    };
}

Run onView(void (QVView::*step)())
{
    return [step](QVView &view, QAction *) { (view.*step)(); };
}

void chooseArrowTool(QVView &view)
{
    if (QVDocument *document = view.document())
        if (QVToolPalette *tools = document->tools())
            tools->setArrowTool();
}

// The display toggles of the document's view settings that redraw the beams.
Run beamToggle(bool (QVDocumentViewSettingsManager::*read)() const,
               void (QVDocumentViewSettingsManager::*write)(bool))
{
    return [read, write](QVView &view, QAction *) {
        QVDocument *document = view.document();
        QVDocumentViewSettingsManager *settings = view.docViewSettings();
        if (!document || !settings)
            return;
        (settings->*write)(!(settings->*read)());
        NotificationCenter::defaultCenter().post(QVUserView::UpdateAllBeamsNotification,
                                                 document->notificationObject());
    };
}

Run alignment(unsigned value)
{
    return [value](QVView &view, QAction *) { view.setTextAlignment(value); };
}

Run distribution(int mode)
{
    return onSelection([mode](QVSelectionManager &manager, QVView &) { manager.distributeObjects(mode); });
}

Run pasteFocusDelta(int mode)
{
    return onSelection([mode](QVSelectionManager &manager, QVView &) { manager.pasteFocusDelta(mode); });
}

Run afterToolsTab(void (QVSelectionManager::*step)())
{
    return onSelection([step](QVSelectionManager &manager, QVView &view) {
        view.services().jumpToToolsTab(view);
        (manager.*step)();
    });
}

const QList<ViewAction> &viewActions()
{
    using SM = QVSelectionManager;
    using DS = QVDocumentViewSettingsManager;
    static const QList<ViewAction> actions = {
        // Edit and selection
        {QStringLiteral("undo:"), Needs::Custom, onDocument([](QVDocument &d, QVView &, QAction *) { d.undo(); })},
        {QStringLiteral("redo:"), Needs::Custom, onDocument([](QVDocument &d, QVView &, QAction *) { d.redo(); })},
        {QStringLiteral("cut:"), Needs::AtLeastOne, onView(&QVView::cut)},
        {QStringLiteral("copy:"), Needs::AtLeastOne, onView(&QVView::copy)},
        {QStringLiteral("paste:"), Needs::Custom, onView(&QVView::paste)},
        {QStringLiteral("delete:"), Needs::AtLeastOne, onView(&QVView::deleteSelection)},
        {QStringLiteral("selectAll:"), Needs::Nothing, onView(&QVView::selectAll)},
        {QStringLiteral("deselectAll:"), Needs::AtLeastOne,
         onSelection([](SM &m, QVView &) { m.deselectAllSendChange(true); })},
        {QStringLiteral("selectEntirePositions:"), Needs::AtLeastOne,
         onSelection([](SM &m, QVView &view) {
             chooseArrowTool(view);
             m.selectEntirePositions();
         })},
        {QStringLiteral("selectConnectedLines:"), Needs::AtLeastOne, onSelection(&SM::selectConnectedLines)},
        {QStringLiteral("selectSimilarInfoFields:"), Needs::ExactlyOne, onSelection(&SM::selectSimilarInfoFields)},
        {QStringLiteral("selectOwner:"), Needs::ExactlyOne, onSelection(&SM::selectOwner)},
        {QStringLiteral("selectNextObject:"), Needs::Nothing,
         onSelection([](SM &m, QVView &view) {
             chooseArrowTool(view);
             m.selectNextObjectWithOffset(1);
         })},
        {QStringLiteral("selectPreviousObject:"), Needs::Nothing,
         onSelection([](SM &m, QVView &view) {
             chooseArrowTool(view);
             m.selectNextObjectWithOffset(-1);
         })},
        {QStringLiteral("showSelection:"), Needs::AtLeastOne, onView(&QVView::scrollToSelection)},

        // Arrange and transform
        {QStringLiteral("lock:"), Needs::AtLeastOne, onSelection([](SM &m, QVView &) { m.lock(true); })},
        {QStringLiteral("unlock:"), Needs::AtLeastOne, onSelection([](SM &m, QVView &) { m.lock(false); })},
        {QStringLiteral("bringForward:"), Needs::AtLeastOne,
         onSelection([](SM &m, QVView &view) { m.bringForward(view.currentLayer()); })},
        {QStringLiteral("bringToFront:"), Needs::AtLeastOne,
         onSelection([](SM &m, QVView &view) { m.bringToFront(view.currentLayer()); })},
        {QStringLiteral("sendBackward:"), Needs::AtLeastOne,
         onSelection([](SM &m, QVView &view) { m.sendBackward(view.currentLayer()); })},
        {QStringLiteral("sendToBack:"), Needs::AtLeastOne,
         onSelection([](SM &m, QVView &view) { m.sendToBack(view.currentLayer()); })},
        {QStringLiteral("sendPositionsToBack:"), Needs::Nothing, onLayer([](QVLayer &l) { l.sendPositionsToBack(); })},
        {QStringLiteral("autoArrange:"), Needs::Nothing, onLayer([](QVLayer &l) { l.autoArrange(); })},
        {QStringLiteral("autoArrangeForSideSection:"), Needs::Nothing,
         onLayer([](QVLayer &l) { l.presortForSectionLayerSide(true); })},
        {QStringLiteral("autoArrangeForFrontSection:"), Needs::Nothing,
         onLayer([](QVLayer &l) { l.presortForSectionLayerSide(false); })},
        {QStringLiteral("group:"), Needs::AtLeastTwo, onView(&QVView::group)},
        {QStringLiteral("ungroup:"), Needs::AtLeastOne, onView(&QVView::ungroup)},
        {QStringLiteral("alignObjectsHorizontally:"), Needs::AtLeastTwo,
         onSelection([](SM &m, QVView &) { m.alignObjectsHorizontally(true); })},
        {QStringLiteral("alignObjectsVertically:"), Needs::AtLeastTwo,
         onSelection([](SM &m, QVView &) { m.alignObjectsHorizontally(false); })},
        {QStringLiteral("flipObjectsLR:"), Needs::AtLeastOne, onSelection(&SM::flipObjectsLR)},
        {QStringLiteral("flipObjectsTB:"), Needs::AtLeastOne, onSelection(&SM::flipObjectsTB)},
        {QStringLiteral("mirrorObjectsLR:"), Needs::AtLeastOne, onSelection(&SM::mirrorObjectsLR)},
        {QStringLiteral("mirrorObjectsTB:"), Needs::AtLeastOne, onSelection(&SM::mirrorObjectsTB)},
        // Spread along x, left first; along y, bottom first. The crosswise pair sorts by the
        // other axis and stays enabled: below three objects it does nothing.
        {QStringLiteral("distributeObjectsHorizontally:"), Needs::AtLeastThree,
         distribution(SM::DistributeLeftFirst)},
        {QStringLiteral("distributeObjectsVertically:"), Needs::AtLeastThree,
         distribution(SM::DistributeBottomFirst | SM::DistributeAlongY)},
        {QStringLiteral("distributeVObjectsHorizontally:"), Needs::Nothing, distribution(SM::DistributeBottomFirst)},
        {QStringLiteral("distributeHObjectsVertically:"), Needs::Nothing,
         distribution(SM::DistributeLeftFirst | SM::DistributeAlongY)},
        {QStringLiteral("cleanupObjects:"), Needs::AtLeastOne, onSelection(&SM::cleanupObjects)},
        {QStringLiteral("moveObjects:"), Needs::AtLeastOne, afterToolsTab(&SM::moveObjects)},
        {QStringLiteral("duplicateObjects:"), Needs::AtLeastOne, afterToolsTab(&SM::duplicateObjects)},
        {QStringLiteral("addNewObjects:"), Needs::AtLeastOne, afterToolsTab(&SM::addNewObjects)},
        {QStringLiteral("rnrObjects:"), Needs::AtLeastOne, onSelection(&SM::repeatAndReverseLights)},
        {QStringLiteral("sizeToFit:"), Needs::AtLeastOne, onSelection(&SM::sizeToFit)},
        {QStringLiteral("reversePaths:"), Needs::AtLeastOne, onSelection(&SM::reversePaths)},
        {QStringLiteral("resetImageCropping:"), Needs::AtLeastOne, onSelection(&SM::resetImageCropping)},

        // Convert and create
        {QStringLiteral("simplifyObjects:"), Needs::AtLeastOne, onSelection(&SM::simplifyObjects)},
        {QStringLiteral("simplifyDimensionLine:"), Needs::AtLeastOne, onSelection(&SM::simplifyDimensionLines)},
        {QStringLiteral("convertToPositions:"), Needs::AtLeastOne, onSelection(&SM::convertToPositions)},
        {QStringLiteral("convertTo3dShapes:"), Needs::AtLeastOne, onSelection(&SM::convertTo3dShapes)},
        {QStringLiteral("convertToPath:"), Needs::AtLeastOne, onSelection(&SM::convertToPath)},
        {QStringLiteral("convertPathToShapes:"), Needs::AtLeastOne, onSelection(&SM::convertPathsToShapes)},
        {QStringLiteral("convertToTextarea:"), Needs::AtLeastOne, onSelection(&SM::convertToTextarea)},
        {QStringLiteral("convertToTextfield:"), Needs::AtLeastOne, onSelection(&SM::convertToTextfield)},
        {QStringLiteral("convertToChannelField:"), Needs::AtLeastOne, onSelection(&SM::convertToChannelField)},
        {QStringLiteral("convertToCircuitField:"), Needs::AtLeastOne, onSelection(&SM::convertToCircuitField)},
        {QStringLiteral("pathToKeyWizard:"), Needs::AtLeastOne, onSelection(&SM::pathToKeyWizard)},
        {QStringLiteral("addGoboSymbol:"), Needs::AtLeastOne,
         onSelection([](SM &m, QVView &) { m.addSymbolToLights(QVDocumentKeyOperations::GoboAccessory); })},
        {QStringLiteral("addIrisSymbol:"), Needs::AtLeastOne,
         onSelection([](SM &m, QVView &) { m.addSymbolToLights(QVDocumentKeyOperations::IrisAccessory); })},
        {QStringLiteral("addAccessorySymbol:"), Needs::AtLeastOne,
         onDocument([](QVDocument &d, QVView &, QAction *) { d.addAccessorySymbol(); })},
        {QStringLiteral("addCenterLine:"), Needs::Nothing, onLayer([](QVLayer &l) { l.createCenterLine(); })},
        {QStringLiteral("addZeroLine:"), Needs::Nothing, onLayer([](QVLayer &l) { l.createZeroLine(); })},
        {QStringLiteral("addTitleBlock:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *) { d.createTitleBlock(); })},
        {QStringLiteral("addKeyBlock:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *) { d.createKeyBlock(); })},
        {QStringLiteral("createRulerBlock:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *) { d.createRulerBlock(); })},
        {QStringLiteral("createDimensions:"), Needs::AtLeastTwo, onSelection(&SM::createDimensions)},
        {QStringLiteral("createConnection:"), Needs::AtLeastTwo,
         onSelection([](SM &m, QVView &) { m.createConnection(true); })},
        {QStringLiteral("addConnectionLines:"), Needs::Nothing,
         onSelection([](SM &m, QVView &) { m.createConnection(false); })},
        {QStringLiteral("createLengthLabels:"), Needs::Nothing, onSelection(&SM::createLengthLabels)},
        {QStringLiteral("autoConnectDevice:"), Needs::ExactlyTwo,
         onSelection([](SM &m, QVView &) {
             m.autoConnectDevice();
             m.selectionChange();
         })},

        // Instruments
        {QStringLiteral("autoFill:"), Needs::AtLeastOne,
         onSelection([](SM &m, QVView &) {
             m.autofill();
             m.selectionChange();
         })},
        {QStringLiteral("autoNumber:"), Needs::AtLeastOne, onSelection(&SM::autoNumber)},
        {QStringLiteral("updateLights:"), Needs::AtLeastOne, onSelection(&SM::updateLights)},
        {QStringLiteral("cleanupPositionsLights:"), Needs::AtLeastOne, onSelection(&SM::cleanupPositionsLights)},
        {QStringLiteral("copyDefaultVisibleInfoFields:"), Needs::Custom,
         onSelection(&SM::copyDefaultVisibleInfoFields)},
        {QStringLiteral("resetInfoLocations:"), Needs::AtLeastOne, onSelection(&SM::resetDefaultInfoLocations)},
        {QStringLiteral("copyInfoLocations:"), Needs::ExactlyOne, onSelection(&SM::copyInfoLocations)},
        {QStringLiteral("pasteInfoLocations:"), Needs::AtLeastOne, onSelection(&SM::pasteInfoLocations)},
        {QStringLiteral("copyFocusInfo:"), Needs::AtLeastOne, onSelection(&SM::copyFocusInfo)},
        {QStringLiteral("pasteFocusInfo:"), Needs::AtLeastOne, onSelection(&SM::pasteFocusInfo)},
        {QStringLiteral("pasteFocusDelta:"), Needs::AtLeastOne, pasteFocusDelta(0)},
        {QStringLiteral("pasteFocusDeltaFlipX:"), Needs::AtLeastOne, pasteFocusDelta(1)},
        {QStringLiteral("pasteFocusDeltaFlipY:"), Needs::AtLeastOne, pasteFocusDelta(2)},
        {QStringLiteral("pasteFocusDeltaFlipBoth:"), Needs::AtLeastOne, pasteFocusDelta(3)},
        {QStringLiteral("pasteFocusWithOffset:"), Needs::AtLeastOne, onSelection(&SM::pasteFocusWithOffset)},
        {QStringLiteral("updateFocusLinkedToUse:"), Needs::Custom, onSelection(&SM::updateFocusLinkedToUse)},
        {QStringLiteral("updatePanTilt:"), Needs::AtLeastOne, onSelection(&SM::updatePanAndTiltWithFocus)},
        {QStringLiteral("normalizeFocusToPlane:"), Needs::AtLeastOne, onSelection(&SM::normalizeFocusToPlane)},
        {QStringLiteral("markAllUsedCircuitFields:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &view, QAction *) {
             if (QVLayerManager *layers = d.layerManager().get())
                 layers->markAllUsedCircuitFields();
             view.setNeedsDisplay();
         })},
        {QStringLiteral("createBeams:"), Needs::AtLeastOne,
         onSelection([](SM &m, QVView &view) {
             m.createBeams();
             if (QVDocument *document = view.document())
                 document->updateBeamsInAuxWindows();
         })},
        {QStringLiteral("clearBeams:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *) {
             if (QVLayerManager *layers = d.layerManager().get())
                 layers->clearBeams();
         })},
        {QStringLiteral("clearDeviceColors:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *) {
             if (QVLayerManager *layers = d.layerManager().get())
                 layers->clearDeviceColors();
         })},
        {QStringLiteral("selectAllBeams:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *) {
             if (QVLayerManager *layers = d.layerManager().get())
                 layers->selectAllBeams();
         })},
        {QStringLiteral("showModel:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *) { d.showModel(); })},

        // View options
        {QStringLiteral("toggleRuler:"), Needs::Nothing, onView(&QVView::toggleRuler)},
        {QStringLiteral("toggleGrid:"), Needs::Nothing, onView(&QVView::toggleGrid)},
        {QStringLiteral("toggleSnapToGrid:"), Needs::Nothing, onView(&QVView::toggleSnapToGrid)},
        {QStringLiteral("toggleShowPageBreaks:"), Needs::Nothing, onView(&QVView::toggleShowPageBreaks)},
        {QStringLiteral("toggleFullPDFQuality:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *) { d.toggleFullPDFQuality(); })},
        {QStringLiteral("toggleOverrideColor:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *) { d.toggleOverrideColor(); })},
        {QStringLiteral("toggleDisableFieldSelection:"), Needs::Nothing, onView(&QVView::toggleDisableFieldSelection)},
        {QStringLiteral("toggleConnectBeams:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *) { d.toggleConnectBeams(); })},
        {QStringLiteral("toggleShowBeamsField:"), Needs::Nothing,
         beamToggle(&DS::shouldShowBeamPaths, &DS::setShouldShowBeamPaths)},
        {QStringLiteral("toggleShowBeamsBeam:"), Needs::Nothing,
         beamToggle(&DS::shouldShowAltBeamPaths, &DS::setShouldShowAltBeamPaths)},
        {QStringLiteral("toggleShowBeamsShutters:"), Needs::Nothing,
         beamToggle(&DS::shouldShowBeamShutters, &DS::setShouldShowBeamShutters)},
        {QStringLiteral("toggleShowPointByPoint:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *) { d.toggleShowPointByPoint(); })},
        {QStringLiteral("toggleShowChannelLevels:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *) { d.toggleShowChannelLevels(); })},
        {QStringLiteral("toggleReshapePaths:"), Needs::Nothing, onView(&QVView::toggleReshapePaths)},
        {QStringLiteral("zoomIn:"), Needs::Nothing, onView(&QVView::zoomIn)},
        {QStringLiteral("zoomOut:"), Needs::Nothing, onView(&QVView::zoomOut)},
        {QStringLiteral("zoomFifty:"), Needs::Nothing, onView(&QVView::zoomFifty)},
        {QStringLiteral("zoomSeventyFive:"), Needs::Nothing, onView(&QVView::zoomSeventyFive)},
        {QStringLiteral("zoomActual:"), Needs::Nothing, onView(&QVView::zoomActual)},
        {QStringLiteral("zoomOneFifty:"), Needs::Nothing, onView(&QVView::zoomOneFifty)},
        {QStringLiteral("zoomTwoHundred:"), Needs::Nothing, onView(&QVView::zoomTwoHundred)},
        {QStringLiteral("nextClickSetsOrigin:"), Needs::Nothing, onView(&QVView::nextClickSetsOrigin)},
        {QStringLiteral("nextClickSetsModelLocation:"), Needs::Nothing, onView(&QVView::nextClickSetsModelLocation)},
        {QStringLiteral("nextClickSetsMapPoint:"), Needs::AtLeastOne, onView(&QVView::nextClickSetsMapPoint)},
        {QStringLiteral("nextClickSetsFocusPoint:"), Needs::AtLeastOne, onView(&QVView::nextClickSetsFocusPoint)},

        // Text
        {QStringLiteral("alignLeft:"), Needs::Nothing, alignment(QVTextfield::AlignLeft)},
        {QStringLiteral("alignCenter:"), Needs::Nothing, alignment(QVTextfield::AlignCenter)},
        {QStringLiteral("alignRight:"), Needs::Nothing, alignment(QVTextfield::AlignRight)},
        {QStringLiteral("alignJustified:"), Needs::Custom, alignment(QVTextfield::AlignJustified)},
        {QStringLiteral("changeFont:"), Needs::Nothing, onView(&QVView::changeFont)},
        {QStringLiteral("underline:"), Needs::Nothing, onSelection(&SM::toggleUnderline)},

        // Document, libraries and components
        {QStringLiteral("editDatabase:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &view, QAction *) { d.editDatabase(view.alertWindow()); })},
        {QStringLiteral("editKeyEntry:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &view, QAction *) {
             d.openKeyEntrySheet(QVDocument::EditKeyEntryMode, view.alertWindow());
         })},
        {QStringLiteral("editFrames:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &view, QAction *) { d.editFrames(view.alertWindow()); })},
        {QStringLiteral("editLamps:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &view, QAction *) { d.editLamps(view.alertWindow()); })},
        {QStringLiteral("editColors:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *) { d.editColors(); })},
        {QStringLiteral("editGobos:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *) { d.editGobos(); })},
        {QStringLiteral("removeUnusedKeyEntries:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *) { d.addKeyEntriesFrmArray({}, true, 0); })},
        {QStringLiteral("selectLayer:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *sender) {
             if (QVToolPalette *tools = d.tools(); tools && sender)
                 tools->selectLayer(sender->text());
         })},
        {QStringLiteral("saveComponent:"), Needs::AtLeastOne, onSelection(&SM::saveComponent)},
        {QStringLiteral("renameComponent:"), Needs::Custom,
         [](QVView &view, QAction *) { QVComponentManager::renameComponentInWindow(view.alertWindow()); }},
        {QStringLiteral("deleteComponent:"), Needs::Custom,
         [](QVView &view, QAction *) { QVComponentManager::deleteComponentInWindow(view.alertWindow()); }},
        {QStringLiteral("insertComponent:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *sender) {
             if (sender)
                 d.insertComponent(sender->text(), false);
         })},
        {QStringLiteral("insertUserComponent:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *sender) {
             if (sender)
                 d.insertComponent(sender->text(), true);
         })},
        // The document's own command; the canvas validates its item.
        {QStringLiteral("importImageFile:"), Needs::Custom,
         onDocument([](QVDocument &d, QVView &, QAction *) { d.performImportAction(QStringLiteral("importImageFile:")); })},
    };
    return actions;
}

const ViewAction *viewAction(const QString &name)
{
    static const QHash<QString, const ViewAction *> byName = [] {
        QHash<QString, const ViewAction *> all;
        for (const ViewAction &action : viewActions())
            all.insert(action.name, &action);
        return all;
    }();
    return byName.value(name, nullptr);
}

bool needsMet(Needs needs, qsizetype n)
{
    switch (needs) {
    case Needs::AtLeastOne:
        return n >= 1;
    case Needs::AtLeastTwo:
        return n >= 2;
    case Needs::AtLeastThree:
        return n >= 3;
    case Needs::ExactlyOne:
        return n == 1;
    case Needs::ExactlyTwo:
        return n == 2;
    case Needs::Nothing:
    case Needs::Custom:
        break;
    }
    return true;
}

void setMark(QAction *item, bool on)
{
    item->setCheckable(true);
    item->setChecked(on);
}

void setTitleByKey(QAction *item, bool first, const QString &firstKey, const QString &otherKey)
{
    item->setText(Strings::localized(first ? firstKey : otherKey));
}

QString undoTitle(const char *plain, const char *named, const QString &name)
{
    return name.isEmpty() ? QCoreApplication::translate("QVView", plain)
                          : QCoreApplication::translate("QVView", named).arg(name);
}

} // namespace

const QStringList &QVView::actionNames()
{
    static const QStringList names = [] {
        QStringList all;
        for (const ViewAction &action : viewActions())
            all.append(action.name);
        return all;
    }();
    return names;
}

bool QVView::respondsToAction(const QString &action) const
{
    return viewAction(action) != nullptr;
}

void QVView::performAction(const QString &action, QAction *sender)
{
    if (const ViewAction *entry = viewAction(action))
        entry->run(*this, sender);
}

qsizetype QVView::selectionCount() const
{
    const QVDocumentSelection *selection = documentSelection();
    return selection ? selection->selectionCount() : 0;
}

bool QVView::validateMenuItem(QAction *item) const
{
    if (!item)
        return false;
    const QString action = item->objectName();
    const ViewAction *entry = viewAction(action);
    if (!entry)
        return true;
    const QVDocument *doc = document();
    const qsizetype n = selectionCount();
    const bool selectionCommand = entry->needs != Needs::Nothing && entry->needs != Needs::Custom;
    // The selection's commands need the selection manager they forward to.
    if (selectionCommand && !selectionManager())
        return false;
    bool enabled = needsMet(entry->needs, n);

    const QVViewSettingsModel *settings = viewSettings();
    const QVDocumentViewSettingsManager *docSettings = docViewSettings();
    const bool groupSymbols = !UserDefaults::standard().boolForKey(QVSelectionManager::DisableGroupGoboIrisPreference);
    if (action == QLatin1String("undo:") || action == QLatin1String("redo:")) {
        const UndoManager *undo = doc ? doc->undoManager() : nullptr;
        const bool isUndo = action == QLatin1String("undo:");
        if (isUndo)
            item->setText(undoTitle("Undo", "Undo %1", undo ? undo->undoActionName() : QString()));
        else
            item->setText(undoTitle("Redo", "Redo %1", undo ? undo->redoActionName() : QString()));
        enabled = undo && (isUndo ? undo->canUndo() : undo->canRedo());
    } else if (action == QLatin1String("paste:")) {
        const QClipboard *clipboard = QGuiApplication::clipboard();
        enabled = selectionManager() && clipboard && QVSelectionManager::canPaste(clipboard->mimeData());
    } else if (action == QLatin1String("copyDefaultVisibleInfoFields:")) {
        setTitleByKey(item, n == 1, QStringLiteral("Set Default Visible Info Fields"),
                      QStringLiteral("Clear Default Visible Info Fields"));
        const QVDefaultInfoFields *defaults = doc ? doc->defaultInfoFields().get() : nullptr;
        enabled = selectionManager() && (n == 1 || (defaults && defaults->numberOfFields() > 0));
    } else if (action == QLatin1String("updateFocusLinkedToUse:")) {
        enabled = selectionManager() && n >= 1 &&
                  UserDefaults::standard().boolForKey(QVLight::DisableAutoFocusPreference);
    } else if (action == QLatin1String("renameComponent:") || action == QLatin1String("deleteComponent:")) {
        enabled = QVComponentManager::hasUserComponents();
    } else if (action == QLatin1String("importImageFile:")) {
        const QVSelectionManager *manager = selectionManager();
        setTitleByKey(item, manager && manager->shouldReplaceImage(), QStringLiteral("replace_image"),
                      QStringLiteral("import_graphic"));
        enabled = doc && doc->validateImportAction(action);
    } else if (action == QLatin1String("addGoboSymbol:")) {
        setTitleByKey(item, !groupSymbols, QStringLiteral("add_gobo"), QStringLiteral("group_gobo"));
    } else if (action == QLatin1String("addIrisSymbol:")) {
        setTitleByKey(item, !groupSymbols, QStringLiteral("add_iris"), QStringLiteral("group_iris"));
    } else if (action == QLatin1String("addAccessorySymbol:")) {
        setTitleByKey(item, !groupSymbols, QStringLiteral("add_accessory"), QStringLiteral("group_accessory"));
    } else if (action == QLatin1String("toggleRuler:") && settings) {
        setTitleByKey(item, settings->showRulers(), QStringLiteral("hide_rulers"), QStringLiteral("show_rulers"));
    } else if (action == QLatin1String("toggleGrid:") && settings) {
        setTitleByKey(item, settings->drawGrid(), QStringLiteral("hide_grid"), QStringLiteral("show_grid"));
    } else if (action == QLatin1String("toggleSnapToGrid:") && settings) {
        setMark(item, settings->snapToGrid());
    } else if (action == QLatin1String("toggleShowPageBreaks:") && settings) {
        setMark(item, settings->showPageBreaks());
    } else if (action == QLatin1String("toggleFullPDFQuality:") && docSettings) {
        // The mark says the quality is reduced.
        setMark(item, !docSettings->fullPDFQuality());
    } else if (action == QLatin1String("toggleOverrideColor:") && docSettings) {
        setTitleByKey(item, docSettings->overrideColor(), QStringLiteral("restore_color"),
                      QStringLiteral("override_color"));
    } else if (action == QLatin1String("toggleDisableFieldSelection:") && docSettings) {
        setMark(item, docSettings->disableFieldSelection());
    } else if (action == QLatin1String("toggleConnectBeams:") && docSettings) {
        setMark(item, docSettings->connectBeams());
    } else if (action == QLatin1String("toggleShowBeamsField:") && docSettings) {
        setMark(item, docSettings->shouldShowBeamPaths());
    } else if (action == QLatin1String("toggleShowBeamsBeam:") && docSettings) {
        setMark(item, docSettings->shouldShowAltBeamPaths());
    } else if (action == QLatin1String("toggleShowBeamsShutters:") && docSettings) {
        setMark(item, docSettings->shouldShowBeamShutters());
    } else if (action == QLatin1String("toggleShowPointByPoint:") && docSettings) {
        setMark(item, docSettings->showPointByPoint());
    } else if (action == QLatin1String("toggleShowChannelLevels:") && docSettings) {
        setMark(item, docSettings->showChannelLevels());
    } else if (action == QLatin1String("toggleReshapePaths:")) {
        setMark(item, _reshapepaths);
    } else if (action.startsWith(QLatin1String("nextClickSets"))) {
        static const QHash<QString, qint32> modes = {{QStringLiteral("nextClickSetsOrigin:"), 1},
                                                     {QStringLiteral("nextClickSetsModelLocation:"), 2},
                                                     {QStringLiteral("nextClickSetsMapPoint:"), 3},
                                                     {QStringLiteral("nextClickSetsFocusPoint:"), 4}};
        setMark(item, _clickSetsPoint == modes.value(action, -1));
    } else if (action.startsWith(QLatin1String("align")) && !action.startsWith(QLatin1String("alignObjects"))) {
        static const QHash<QString, unsigned> alignments = {{QStringLiteral("alignLeft:"), 0},
                                                            {QStringLiteral("alignRight:"), 1},
                                                            {QStringLiteral("alignCenter:"), 2},
                                                            {QStringLiteral("alignJustified:"), 3}};
        const unsigned value = alignments.value(action);
        const bool justified = value == QVTextfield::AlignJustified;
        const QVDocumentSelection *selection = documentSelection();
        const bool oneTextArea =
            n == 1 && selection && dynamic_cast<const QVTextarea *>(selection->selection().constFirst().get());
        if (n == 0)
            setMark(item, QVToolDefaults::textAlignment() == value);
        else if (!(justified && oneTextArea))
            setMark(item, false);
        if (justified)
            enabled = n == 0 || oneTextArea;
    }
    return enabled;
}

// The commands with steps of their own

void QVView::copy()
{
    QVSelectionManager *manager = selectionManager();
    if (!manager || manager->selectionCount() == 0)
        return;
    // The selection's picture draws only the selected objects.
    _isCopying = true;
    manager->copy();
    _isCopying = false;
    // The next paste places the objects by their own rule.
    _lastclick.reset();
}

void QVView::cut()
{
    copy();
    deleteSelection();
}

void QVView::paste()
{
    if (QVSelectionManager *manager = selectionManager())
        manager->paste();
}

void QVView::deleteSelection()
{
    if (QVSelectionManager *manager = selectionManager())
        manager->deleteSelection();
}

void QVView::group()
{
    if (QVSelectionManager *manager = selectionManager())
        manager->group();
}

void QVView::ungroup()
{
    if (QVSelectionManager *manager = selectionManager())
        manager->ungroup();
}

void QVView::selectAll()
{
    QVSelectionManager *manager = selectionManager();
    if (!manager)
        return;
    chooseArrowTool(*this);
    manager->selectAll();
    scrollToSelectionIfNeeded();
}

void QVView::setTextAlignment(unsigned alignment)
{
    QVSelectionManager *manager = selectionManager();
    if (manager && manager->selectionCount() > 0)
        manager->setAlignment(qint64(alignment));
    else
        QVToolDefaults::setTextAlignment(alignment);
}

void QVView::changeFont()
{
    const FontManager &fonts = FontManager::sharedFontManager();
    QVSelectionManager *manager = selectionManager();
    if (manager && manager->selectionCount() > 0)
        manager->changeFont(fonts);
    else
        QVTextfield::saveDefaultFont(fonts.convertFont(QVTextfield::defaultFont()));
}

void QVView::toggleDisableFieldSelection()
{
    QVDocumentViewSettingsManager *settings = docViewSettings();
    if (!settings)
        return;
    settings->toggleDisableFieldSelection();
    services().updateDisableFieldSelection(*this);
}
