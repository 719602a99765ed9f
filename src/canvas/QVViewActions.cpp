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
#include "document/QVToolPalette.h"
#include "document/QVUserView.h"
#include "document/QVViewSettingsModel.h"
#include "inspector/QVInspector.h"
#include "instruments/QVLight.h"
#include "platform/FontManager.h"
#include "shapes/QVFieldEditor.h"
#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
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

// What an action needs selected to be enabled; a Custom rule is its entry's show.
enum class Needs { Nothing, AtLeastOne, AtLeastTwo, AtLeastThree, ExactlyOne, ExactlyTwo, Custom };

using Run = std::function<void(QVView &, QAction *)>;
// Sets the item's changing title or check mark and answers whether the item may be enabled
// (n objects selected); the selection rule must hold as well.
using Show = std::function<bool(const QVView &, QAction *, qsizetype n)>;
using Reading = std::function<bool(const QVView &)>;

// One row of the command table. performAction runs the row's step, and validateMenuItem reads the
// selection rule and the optional show. A row holds no view: the view is passed in on each call,
// so a single table serves the plan canvas and the section views alike.
struct ViewAction {
    // The key of the row, colon included. A menu item is matched by its object name, so that name
    // must equal this text exactly, or validation treats the item as unknown and leaves it
    // enabled.
    QString name;
    // Read by validation and not by performAction, so the step in run must cope by itself with an
    // empty or unsuitable selection.
    Needs needs;
    // The second argument is the menu item and may be null, since a key or a test sends none. A
    // step that reads the item has to test it first.
    Run run;
    // Left empty by rows whose item has a fixed title and no mark; validation then goes by the
    // selection rule alone.
    Show show = {};
};

// One step on the selection manager, when the document has one.
Run onSelection(void (QVSelectionManager::*step)())
{
    // Captures just the member pointer and asks for the manager when the command runs, so a change
    // of document or selection after the table was built is seen. With a plain selection there is
    // no manager and the command does nothing.
    return [step](QVView &view, QAction *) {
        if (QVSelectionManager *manager = view.selectionManager())
            (manager->*step)();
    };
}

// For steps that pass arguments or make several calls. The two overloads don't compete: a member
// pointer without parameters can't be called with the extra view argument, so it goes to the
// overload above, while a lambda fits only here. The step gets the manager by reference because
// null has already been ruled out.
Run onSelection(std::function<void(QVSelectionManager &, QVView &)> step)
{
    return [step = std::move(step)](QVView &view, QAction *) {
        if (QVSelectionManager *manager = view.selectionManager())
            step(*manager, view);
    };
}

// The layer is looked up at each run through the virtual currentLayer, so the command acts on the
// layer that is current at that moment in the view that received it. Without one, nothing happens.
Run onLayer(std::function<void(QVLayer &)> step)
{
    return [step = std::move(step)](QVView &view, QAction *) {
        if (QVLayer *layer = view.currentLayer())
            step(*layer);
    };
}

// Reaches the layer manager through the view's document. If either of them is absent the command
// ends quietly, as the other wrappers do.
Run onLayerManager(void (QVLayerManager::*step)())
{
    return [step](QVView &view, QAction *) {
        if (QVDocument *document = view.document())
            if (QVLayerManager *layers = document->layerManager().get())
                (layers->*step)();
    };
}

// Hands the sender on as it came, possibly null. Rows that take a layer or component name from the
// item therefore check it before use.
Run onDocument(std::function<void(QVDocument &, QVView &, QAction *)> step)
{
    return [step = std::move(step)](QVView &view, QAction *sender) {
        if (QVDocument *document = view.document())
            step(*document, view, sender);
    };
}

// A call through a pointer to a virtual member still dispatches on the object. A row holding
// &QVView::copy runs a section view's own copy when the command is sent to such a view, so derived
// views need no table of their own for redefined commands.
Run onView(void (QVView::*step)())
{
    return [step](QVView &view, QAction *) { (view.*step)(); };
}

// The commands that use this call it before they change the selection, and the order should stay
// so in new rows. Without a document or a palette the tool is left alone and the caller carries on
// with its selection step.
void chooseArrowTool(QVView &view)
{
    if (QVDocument *document = view.document())
        if (QVToolPalette *tools = document->tools())
            tools->setArrowTool();
}

// The display toggles of the document's view settings that redraw the beams.
Run beamToggle(void (QVDocumentViewSettingsManager::*toggle)())
{
    return [toggle](QVView &view, QAction *) {
        QVDocument *document = view.document();
        QVDocumentViewSettingsManager *settings = view.docViewSettings();
        // Both are checked before the flag is touched. Toggling without a document would change
        // the setting with no sender to post the notice for, and the beams would not be told.
        if (!document || !settings)
            return;
        (settings->*toggle)();
        // Posted after the toggle, so that an observer that redraws at once reads the new setting.
        // The document is named as sender so that observers can tell whose beams changed.
        NotificationCenter::defaultCenter().post(QVLayerDocument::UpdateAllBeamsNotification,
                                                 document->notificationObject());
    };
}

// The mode is a combination of the selection manager's Distribute flags: one says which order the
// objects are sorted in, and DistributeAlongY, when added, spreads them along y instead of x. The
// four distribution rows of the table are the four combinations.
Run distribution(int mode)
{
    return onSelection([mode](QVSelectionManager &manager, QVView &) { manager.distributeObjects(mode); });
}

// The rows pass 0 for no flip, 1 for x, 2 for y and 3 for both, so the flips combine like bits: 1
// | 2 = 3.
Run pasteFocusDelta(int mode)
{
    return onSelection([mode](QVSelectionManager &manager, QVView &) { manager.pasteFocusDelta(mode); });
}

// Jumps to the tools tab first and runs the step second. Both happen inside the onSelection
// wrapper, so a view without a selection manager doesn't switch tabs either.
Run afterToolsTab(void (QVSelectionManager::*step)())
{
    return onSelection([step](QVSelectionManager &manager, QVView &view) {
        view.services().jumpToToolsTab(view);
        (manager.*step)();
    });
}

// The item is made checkable first because a QAction shows a mark only then. A click on a
// checkable action also flips its mark by itself; the next validation writes it again from the
// stored state, so the mark can't drift away from the setting.
void setMark(QAction *item, bool on)
{
    item->setCheckable(true);
    item->setChecked(on);
}

// Sets the mark and answers true in either case, so whether the item is enabled rests on the row's
// selection rule alone. The reading is taken anew at each validation.
Show markedWhile(Reading on)
{
    return [on = std::move(on)](const QVView &view, QAction *item, qsizetype) {
        setMark(item, on(view));
        return true;
    };
}

// The title of the first key while the reading holds, else of the second.
Show titledBy(Reading first, const char *firstKey, const char *otherKey)
{
    // The two keys are kept as bare pointers for as long as the returned function lives, which for
    // the table's rows is the rest of the program. Pass string literals, not the data of a
    // temporary string.
    return [first = std::move(first), firstKey, otherKey](const QVView &view, QAction *item, qsizetype) {
        // The title names what the command will do next, not the present state. With the grid
        // shown, the reading is true and the item gets the text for "hide_grid"; once it is
        // hidden, the text for "show_grid".
        item->setText(Strings::localized(QString::fromLatin1(first(view) ? firstKey : otherKey)));
        return true;
    };
}

// The beam commands and the 3-D model window do nothing in this program (the folder's README says
// why their items are disabled): the items show, disabled (with the mark of their stored setting),
// and the commands, run by a script, change nothing.
Show inert(Show show = {})
{
    // The wrapped show runs only for its effect on the title or mark; its answer is dropped and
    // false is returned. Since validation requires both the selection rule and show to hold, the
    // item stays disabled for any selection. Without a wrapped show the function is empty, and it
    // is tested because calling an empty one would throw.
    return [show = std::move(show)](const QVView &view, QAction *item, qsizetype n) {
        if (show)
            show(view, item, n);
        return false;
    };
}

// Binds a getter of the view settings to be read at each validation. A view without settings reads
// as false, so the toggleGrid: item, for instance, falls back to its "show_grid" title.
Reading viewSetting(bool (QVViewSettingsModel::*read)() const)
{
    return [read](const QVView &view) {
        const QVViewSettingsModel *settings = view.viewSettings();
        return settings && (settings->*read)();
    };
}

// The same for the settings kept by the document's settings manager; without one the reading is
// false.
Reading documentSetting(bool (QVDocumentViewSettingsManager::*read)() const)
{
    return [read](const QVView &view) {
        const QVDocumentViewSettingsManager *settings = view.docViewSettings();
        return settings && (settings->*read)();
    };
}

// The symbol commands add a separate symbol while "disable_group_goboiris" is set.
bool addsSeparateSymbols(const QVView &)
{
    // Read from the preferences at each validation, so the titles follow a change of the
    // preference without the table being rebuilt. The view parameter is unused and is there so
    // that the function fits Reading.
    return UserDefaults::standard().boolForKey(QVSelectionManager::DisableGroupGoboIrisPreference);
}

// Makes the title and the enabled state of both undo and redo. If the manager's undo action is
// named "Move", the item reads "Undo Move"; with an empty name or no manager it reads plain
// "Undo". The title is set even when the item ends up disabled, so an old action name doesn't
// linger.
Show undoStep(bool isUndo)
{
    return [isUndo](const QVView &view, QAction *item, qsizetype) {
        const QVDocument *document = view.document();
        const UndoManager *undo = document ? document->undoManager() : nullptr;
        const QString name = !undo ? QString() : isUndo ? undo->undoActionName() : undo->redoActionName();
        const char *plain = isUndo ? "Undo" : "Redo";
        const char *named = isUndo ? "Undo %1" : "Redo %1";
        // The action name is filled in after the translation, so a translated pattern can place %1
        // wherever its word order needs it.
        item->setText(name.isEmpty() ? QCoreApplication::translate("QVView", plain)
                                     : QCoreApplication::translate("QVView", named).arg(name));
        // The rows use the Custom rule, so this answer alone decides: no undo manager, or no step
        // in that direction, disables the item.
        return undo && (isUndo ? undo->canUndo() : undo->canRedo());
    };
}

// The mode given here must be the one that enter sets, because the mark is found by comparing it
// with the view's current mode. The view holds one mode at a time, so at most one of these items
// is marked, and the mark goes at the first validation after the click has been used.
ViewAction clickMode(const char *name, qint32 mode, void (QVView::*enter)(), Needs needs)
{
    return {QString::fromLatin1(name), needs, onView(enter),
            markedWhile([mode](const QVView &view) { return view.clickSetsPoint() == mode; })};
}

// Text alignment: of the selected text, else of new text. With nothing selected the item of the
// default alignment carries the mark; justified text needs nothing or one text area selected.
ViewAction alignment(const char *name, unsigned value)
{
    const bool justified = value == QVTextfield::AlignJustified;
    // Justified text takes the Custom rule because "nothing or one text area" can't be expressed
    // as a count. The other alignments are always allowed and use show only for their mark.
    return {QString::fromLatin1(name), justified ? Needs::Custom : Needs::Nothing,
            [value](QVView &view, QAction *) { view.setTextAlignment(value); },
            [value, justified](const QVView &view, QAction *item, qsizetype n) {
                const QVDocumentSelection *selection = view.documentSelection();
                // The count is tested first, so the first object is not asked of an empty list.
                // The cast then tells a text area from any other single object.
                const bool oneTextArea = n == 1 && selection &&
                                         dynamic_cast<const QVTextarea *>(selection->selection().constFirst().get());
                // With nothing selected, exactly the item whose value equals the default is
                // marked. With a selection the mark is cleared, except on the justified item while
                // one text area is selected, where it is left as it stands.
                if (n == 0)
                    setMark(item, QVInspector::textAlignment() == value);
                else if (!(justified && oneTextArea))
                    setMark(item, false);
                // For the justified item: n = 0 is allowed, n = 1 only for a text area, and n = 2
                // is refused even when both objects are text areas. Left, centre and right are
                // allowed for any n.
                return !justified || n == 0 || oneTextArea;
            }};
}

// The table is built on the first call and kept until the program ends. Its order is the order in
// which actionNames lists the commands. To add a command, add a row: running, validating and
// listing all read from here. Names must be unique, since the lookup keeps one row for each.
const QList<ViewAction> &viewActions()
{
    using SM = QVSelectionManager;
    using DS = QVDocumentViewSettingsManager;
    static const QList<ViewAction> actions = {
        // Edit and selection
        // An open editor ends first, so that the text it shows and the field's never differ.
        {QStringLiteral("undo:"), Needs::Custom,
         onDocument([](QVDocument &d, QVView &view, QAction *) {
             if (view.editingField())
                 view.endEditing();
             d.undo();
         }),
         undoStep(true)},
        {QStringLiteral("redo:"), Needs::Custom,
         onDocument([](QVDocument &d, QVView &view, QAction *) {
             if (view.editingField())
                 view.endEditing();
             d.redo();
         }),
         undoStep(false)},
        {QStringLiteral("cut:"), Needs::AtLeastOne, onView(&QVView::cut)},
        {QStringLiteral("copy:"), Needs::AtLeastOne, onView(&QVView::copy)},
        {QStringLiteral("paste:"), Needs::Custom, onView(&QVView::paste),
         [](const QVView &view, QAction *, qsizetype) {
             // What can be pasted depends on the clipboard and not on the selection, hence the
             // Custom rule. The clipboard is read at each validation because other programs can
             // change it. The manager is tested here as well, since validateMenuItem asks for one
             // only with the counting rules.
             const QClipboard *clipboard = QGuiApplication::clipboard();
             return view.selectionManager() && clipboard && SM::canPaste(clipboard->mimeData());
         }},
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
             // The offset gives the direction: 1 steps to the next object, and the row below
             // passes -1 for the previous one.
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
        {QStringLiteral("group:"), Needs::AtLeastTwo, onSelection(&SM::group)},
        {QStringLiteral("ungroup:"), Needs::AtLeastOne, onSelection(&SM::ungroup)},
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
         onSelection([](SM &m, QVView &) { m.addSymbolToLights(QVDocumentKeyOperations::GoboAccessory); }),
         titledBy(addsSeparateSymbols, "add_gobo", "group_gobo")},
        {QStringLiteral("addIrisSymbol:"), Needs::AtLeastOne,
         onSelection([](SM &m, QVView &) { m.addSymbolToLights(QVDocumentKeyOperations::IrisAccessory); }),
         titledBy(addsSeparateSymbols, "add_iris", "group_iris")},
        {QStringLiteral("addAccessorySymbol:"), Needs::AtLeastOne,
         onDocument([](QVDocument &d, QVView &, QAction *) { d.addAccessorySymbol(); }),
         titledBy(addsSeparateSymbols, "add_accessory", "group_accessory")},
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
             // The change is announced after the connection is made, so that whatever reacts to it
             // sees the finished result. The autoFill: row keeps the same order.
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
        // One object sets the defaults from itself; otherwise they are cleared, while there are any.
        {QStringLiteral("copyDefaultVisibleInfoFields:"), Needs::Custom, onSelection(&SM::copyDefaultVisibleInfoFields),
         [](const QVView &view, QAction *item, qsizetype n) {
             item->setText(Strings::localized(n == 1 ? QStringLiteral("Set Default Visible Info Fields")
                                                     : QStringLiteral("Clear Default Visible Info Fields")));
             const QVDocument *document = view.document();
             const QVDefaultInfoFields *defaults = document ? document->defaultInfoFields().get() : nullptr;
             // Custom skips the general check for a manager, so it is made here. With n = 1 the
             // command is available even when no defaults exist yet; with n = 0 or n = 3 it clears
             // them, and is enabled only if at least one field is set.
             return view.selectionManager() && (n == 1 || (defaults && defaults->numberOfFields() > 0));
         }},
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
        // Only while focus does not follow the use by itself.
        {QStringLiteral("updateFocusLinkedToUse:"), Needs::AtLeastOne, onSelection(&SM::updateFocusLinkedToUse),
         [](const QVView &, QAction *, qsizetype) {
             // Must hold together with the row's AtLeastOne rule: with one light selected and the
             // preference off, the item is still disabled.
             return UserDefaults::standard().boolForKey(QVLight::DisableAutoFocusPreference);
         }},
        {QStringLiteral("updatePanTilt:"), Needs::AtLeastOne, onSelection(&SM::updatePanAndTiltWithFocus)},
        {QStringLiteral("normalizeFocusToPlane:"), Needs::AtLeastOne, onSelection(&SM::normalizeFocusToPlane)},
        {QStringLiteral("markAllUsedCircuitFields:"), Needs::Nothing,
         [](QVView &view, QAction *sender) {
             // Builds the wrapped step and calls it on the spot, to have the wrapper's null checks
             // and still add a redraw. The redraw is asked for after the marking, and also when
             // there was no layer manager to do any.
             onLayerManager(&QVLayerManager::markAllUsedCircuitFields)(view, sender);
             view.setNeedsDisplay();
         }},
        {QStringLiteral("createBeams:"), Needs::AtLeastOne,
         onSelection([](SM &m, QVView &view) {
             m.createBeams();
             if (QVDocument *document = view.document())
                 document->updateBeamsInAuxWindows();
         }),
         inert()},
        {QStringLiteral("clearBeams:"), Needs::Nothing, onLayerManager(&QVLayerManager::clearBeams), inert()},
        {QStringLiteral("clearDeviceColors:"), Needs::AtLeastOne, onSelection(&SM::clearDeviceColors)},
        {QStringLiteral("selectAllBeams:"), Needs::Nothing, onLayerManager(&QVLayerManager::selectAllBeams),
         inert()},
        {QStringLiteral("showModel:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *) { d.showModel(); }), inert()},

        // View options
        {QStringLiteral("toggleRuler:"), Needs::Nothing, onView(&QVView::toggleRuler),
         titledBy(viewSetting(&QVViewSettingsModel::showRulers), "hide_rulers", "show_rulers")},
        {QStringLiteral("toggleGrid:"), Needs::Nothing, onView(&QVView::toggleGrid),
         titledBy(viewSetting(&QVViewSettingsModel::drawGrid), "hide_grid", "show_grid")},
        {QStringLiteral("toggleSnapToGrid:"), Needs::Nothing, onView(&QVView::toggleSnapToGrid),
         markedWhile(viewSetting(&QVViewSettingsModel::snapToGrid))},
        {QStringLiteral("toggleShowPageBreaks:"), Needs::Nothing, onView(&QVView::toggleShowPageBreaks),
         markedWhile(viewSetting(&QVViewSettingsModel::showPageBreaks))},
        // The mark says the quality is reduced.
        {QStringLiteral("toggleFullPDFQuality:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *) { d.toggleFullPDFQuality(); }),
         markedWhile([](const QVView &view) { return !documentSetting(&DS::fullPDFQuality)(view); })},
        {QStringLiteral("toggleOverrideColor:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *) { d.toggleOverrideColor(); }),
         titledBy(documentSetting(&DS::overrideColor), "restore_color", "override_color")},
        {QStringLiteral("toggleDisableFieldSelection:"), Needs::Nothing, onView(&QVView::toggleDisableFieldSelection),
         markedWhile(documentSetting(&DS::disableFieldSelection))},
        // The stored flag is kept and shown; the document's command does nothing.
        {QStringLiteral("toggleConnectBeams:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *) { d.toggleConnectBeams(); }),
         inert(markedWhile(documentSetting(&DS::connectBeams)))},
        {QStringLiteral("toggleShowBeamsField:"), Needs::Nothing, beamToggle(&DS::toggleShouldShowBeamPaths),
         markedWhile(documentSetting(&DS::shouldShowBeamPaths))},
        {QStringLiteral("toggleShowBeamsBeam:"), Needs::Nothing, beamToggle(&DS::toggleShouldShowAltBeamPaths),
         markedWhile(documentSetting(&DS::shouldShowAltBeamPaths))},
        {QStringLiteral("toggleShowBeamsShutters:"), Needs::Nothing, beamToggle(&DS::togglehouldShowBeamShutters),
         markedWhile(documentSetting(&DS::shouldShowBeamShutters))},
        {QStringLiteral("toggleShowPointByPoint:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *) { d.toggleShowPointByPoint(); }),
         markedWhile(documentSetting(&DS::showPointByPoint))},
        {QStringLiteral("toggleShowChannelLevels:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *) { d.toggleShowChannelLevels(); }),
         markedWhile(documentSetting(&DS::showChannelLevels))},
        {QStringLiteral("toggleReshapePaths:"), Needs::Nothing, onView(&QVView::toggleReshapePaths),
         markedWhile([](const QVView &view) { return view.reshapePaths(); })},
        {QStringLiteral("zoomIn:"), Needs::Nothing, onView(&QVView::zoomIn)},
        {QStringLiteral("zoomOut:"), Needs::Nothing, onView(&QVView::zoomOut)},
        {QStringLiteral("zoomFifty:"), Needs::Nothing, onView(&QVView::zoomFifty)},
        {QStringLiteral("zoomSeventyFive:"), Needs::Nothing, onView(&QVView::zoomSeventyFive)},
        {QStringLiteral("zoomActual:"), Needs::Nothing, onView(&QVView::zoomActual)},
        {QStringLiteral("zoomOneFifty:"), Needs::Nothing, onView(&QVView::zoomOneFifty)},
        {QStringLiteral("zoomTwoHundred:"), Needs::Nothing, onView(&QVView::zoomTwoHundred)},
        clickMode("nextClickSetsOrigin:", QVView::ClickSetsOrigin, &QVView::nextClickSetsOrigin, Needs::Nothing),
        clickMode("nextClickSetsModelLocation:", QVView::ClickSetsModelLocation, &QVView::nextClickSetsModelLocation,
                  Needs::Nothing),
        clickMode("nextClickSetsMapPoint:", QVView::ClickSetsMapPoint, &QVView::nextClickSetsMapPoint,
                  Needs::AtLeastOne),
        clickMode("nextClickSetsFocusPoint:", QVView::ClickSetsFocusPoint, &QVView::nextClickSetsFocusPoint,
                  Needs::AtLeastOne),

        // Text
        alignment("alignLeft:", QVTextfield::AlignLeft),
        alignment("alignCenter:", QVTextfield::AlignCenter),
        alignment("alignRight:", QVTextfield::AlignRight),
        alignment("alignJustified:", QVTextfield::AlignJustified),
        {QStringLiteral("changeFont:"), Needs::Nothing, onView(&QVView::changeFont)},
        {QStringLiteral("underline:"), Needs::Nothing, onView(&QVView::underline)},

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
             // The layer's name rides with the item; its shown text may be escaped.
             if (QVToolPalette *tools = d.tools(); tools && sender)
                 tools->selectLayer(sender->data().typeId() == QMetaType::QString ? sender->data().toString()
                                                                                  : sender->text());
         })},
        {QStringLiteral("saveComponent:"), Needs::AtLeastOne, onSelection(&SM::saveComponent)},
        {QStringLiteral("renameComponent:"), Needs::Custom,
         [](QVView &view, QAction *) { QVComponentManager::renameComponentInWindow(view.alertWindow()); },
         [](const QVView &, QAction *, qsizetype) { return QVComponentManager::hasUserComponents(); }},
        {QStringLiteral("deleteComponent:"), Needs::Custom,
         [](QVView &view, QAction *) { QVComponentManager::deleteComponentInWindow(view.alertWindow()); },
         [](const QVView &, QAction *, qsizetype) { return QVComponentManager::hasUserComponents(); }},
        {QStringLiteral("insertComponent:"), Needs::Nothing,
         onDocument([](QVDocument &d, QVView &, QAction *sender) {
             // The name to insert comes from the item's text, so without an item there is nothing
             // to insert and the command does nothing. The flag separates this row from the user
             // component's row below, which passes true.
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
         onDocument([](QVDocument &d, QVView &, QAction *) { d.performImportAction(QStringLiteral("importImageFile:")); }),
         [](const QVView &view, QAction *item, qsizetype n) {
             const QVSelectionManager *manager = view.selectionManager();
             // Built anew at each validation because its reading needs this view's manager. It is
             // called only to set the title; its answer is not used, and the document's validation
             // below decides whether the item is enabled.
             titledBy([manager](const QVView &) { return manager && manager->shouldReplaceImage(); }, "replace_image",
                      "import_graphic")(view, item, n);
             const QVDocument *document = view.document();
             // The item was found by its object name, so the name handed on here equals the row's
             // own, the same text the step passes to performImportAction.
             return document && document->validateImportAction(item->objectName());
         }},
    };
    return actions;
}

// Finds a row by its name, or null for a name not in the table; the callers treat null as an
// unknown command.
const ViewAction *viewAction(const QString &name)
{
    // Built once, with pointers into the table's list. They stay valid because that list is static
    // and const: nothing may append to it or replace it after the first lookup.
    static const QHash<QString, const ViewAction *> byName = [] {
        QHash<QString, const ViewAction *> all;
        // The list is walked by const reference, so the addresses taken are those of the stored
        // rows and not of copies. A repeated name would replace the earlier row in the hash,
        // although actionNames would list it twice.
        for (const ViewAction &action : viewActions())
            all.insert(action.name, &action);
        return all;
    }();
    return byName.value(name, nullptr);
}

// Compares the count with the rule. For n = 2, AtLeastTwo and ExactlyTwo hold while AtLeastThree
// and ExactlyOne don't.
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
    // Neither rule depends on the count. A Custom row gets its real answer from its show, so a row
    // marked Custom without a show would be enabled at all times.
    case Needs::Nothing:
    case Needs::Custom:
        break;
    }
    return true;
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

// Says only that the table knows the command, not that it is enabled now; validateMenuItem answers
// that.
bool QVView::respondsToAction(const QString &action) const
{
    return viewAction(action) != nullptr;
}

// Runs the step without looking at the selection rule or the show, so a command sent by a key or a
// script arrives here even while its menu item would be disabled. The steps guard themselves, as
// copy does by returning on an empty selection.
void QVView::performAction(const QString &action, QAction *sender)
{
    if (const ViewAction *entry = viewAction(action))
        entry->run(*this, sender);
}

// Counts through the document's selection and not the selection manager, so it also works for a
// document with a plain selection. No selection at all counts as 0.
qsizetype QVView::selectionCount() const
{
    const QVDocumentSelection *selection = documentSelection();
    return selection ? selection->selectionCount() : 0;
}

// Looks up the row by the item's object name, then combines the selection rule, the need for a
// manager and the row's show. The method is const towards the view but does change the item, whose
// title or mark is set on the way.
bool QVView::validateMenuItem(QAction *item) const
{
    if (!item)
        return false;
    const ViewAction *entry = viewAction(item->objectName());
    if (!entry)
        return true;
    // Taken once, so the selection rule and the row's show judge the same number.
    const qsizetype n = selectionCount();
    // The selection's commands need the selection manager they forward to.
    const bool selectionCommand = entry->needs != Needs::Nothing && entry->needs != Needs::Custom;
    // A counting rule needs the manager as well as the count: with one object in a plain selection
    // n is 1, but the item is disabled because there is no manager to act on it. Nothing and
    // Custom rows are exempt and make such a check in their show if they need it.
    const bool allowed = needsMet(entry->needs, n) && (!selectionCommand || selectionManager());
    // Evaluated on its own line and not behind allowed in one && expression. Short-circuiting
    // would skip the show of an item that fails its selection rule and leave an outdated title or
    // mark on it.
    const bool shown = !entry->show || entry->show(*this, item, n);
    return allowed && shown;
}

// The commands with steps of their own

void QVView::copy()
{
    QVSelectionManager *manager = selectionManager();
    // Leaves early on an empty selection, before the last click is forgotten, so a copy that
    // copies nothing doesn't change where the next paste goes.
    if (!manager || manager->selectionCount() == 0)
        return;
    // The selection's picture draws only the selected objects.
    _isCopying = true;
    // The flag has to be up for the whole of this call, because drawing reads it while the manager
    // makes the picture. It is lowered straight afterwards so that later drawing shows all objects
    // again.
    manager->copy();
    _isCopying = false;
    // The next paste places the objects by their own rule.
    _lastclick.reset();
}

void QVView::cut()
{
    // The order matters: the copy needs the objects still selected. Both calls are virtual, so a
    // section view's own copy and deletion are used without redefining cut.
    copy();
    deleteSelection();
}

// Doesn't check the clipboard itself; that is done when the menu item is validated. The manager
// places the objects with the help of the view's last click, which copy clears.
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

void QVView::selectAll()
{
    QVSelectionManager *manager = selectionManager();
    if (!manager)
        return;
    // Comes before the selecting, as in the other selection commands, and only once a manager is
    // known to exist, so a view that can't select keeps its tool.
    chooseArrowTool(*this);
    manager->selectAll();
    // Last, because it works from the selection that selectAll has just made.
    scrollToSelectionIfNeeded();
}

void QVView::setTextAlignment(unsigned alignment)
{
    // Either the selected objects change or the default for new text does, not both. Choosing
    // "right" (1) with nothing selected stores 1 as the default, which the alignment items then
    // read for their mark.
    QVSelectionManager *manager = selectionManager();
    if (manager && manager->selectionCount() > 0)
        manager->setAlignment(qint64(alignment));
    else
        QVInspector::setTextAlignment(alignment);
}

void QVView::changeFont()
{
    const FontManager &fonts = FontManager::sharedFontManager();
    // Both conditions are needed: an editor object may exist without being installed, and the font
    // should go to its text only while a field is really being edited.
    if (_editingField && _fieldEditorInstalled) {
        // Passes the conversion and not a finished font, so the font panel's change is applied to
        // the font the text already has. The captured reference is to the shared font manager and
        // is used within this call.
        _fieldEditor->convertSelectedFont([&fonts](const QFont &font) { return fonts.convertFont(font); });
        // Stops here so that the change to a run of text isn't also applied to the selected
        // objects or the default font.
        return;
    }
    QVSelectionManager *manager = selectionManager();
    if (manager && manager->selectionCount() > 0)
        manager->changeFont(fonts);
    else
        QVTextfield::saveDefaultFont(fonts.convertFont(QVTextfield::defaultFont()));
}

void QVView::underline()
{
    // Tests for an open editor as changeFont does. Otherwise the manager gets the command even
    // with an empty selection, and there is no default for new text to fall back on.
    if (_editingField && _fieldEditorInstalled)
        _fieldEditor->toggleSelectedUnderline();
    else if (QVSelectionManager *manager = selectionManager())
        manager->toggleUnderline();
}

void QVView::toggleDisableFieldSelection()
{
    QVDocumentViewSettingsManager *settings = docViewSettings();
    if (!settings)
        return;
    // Toggled before the services are told, so that they read the new value when they update.
    // Without a settings manager nothing has changed, and they are not called.
    settings->toggleDisableFieldSelection();
    services().updateDisableFieldSelection(*this);
}
