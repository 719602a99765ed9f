// Guards the canvas's menu commands by name: every command's item enabled by the selection it
// needs, the titles and check marks validation sets, the alignment and font commands with and
// without a selection, selecting all, dropping unused instrument types and the commands whose
// targets do nothing: the beam and 3-D model items stay disabled, their commands change nothing.
#include "../instruments/InstrumentFixture.h"
#include "CanvasFakes.h"
#include "CanvasWindowFake.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "canvas/QVViewSurface.h"
#include "database/QVDefaultInfoFields.h"
#include "document/QVDocument.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVToolPalette.h"
#include "document/QVViewSettingsModel.h"
#include "inspector/QVInspector.h"
#include "instruments/QVLight.h"
#include "platform/FontManager.h"
#include "platform/RunLoop.h"
#include "platform/Strings.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVImage.h"
#include "text/QVTextarea.h"
#include "text/QVTextfield.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{

// The tests here drive the canvas by action name: a selection is made, validate() shows what the
// menu item would look like, and view->performAction() runs the command. Results are read from the
// document, the settings, the clipboard or the fixture's fakes for the palette, window and
// surface. Every test starts with three unlocked boxes, none selected, which the test then selects
// by count. Where undo is checked, the run loop is emptied first, so that the edits of one command
// are closed into one step before the stack is looked at.
class QVViewActionsTest : public CanvasFixture
{
protected:
    QList<std::shared_ptr<QVShape>> boxes;

    void SetUp() override
    {
        CanvasFixture::SetUp();
        palette.current = 5;
        // The boxes stand side by side with their left edges at x = 20, 60 and 100, all at y = 20.
        for (int i = 0; i < 3; ++i)
            boxes.append(addBox(QRectF(20 + 40 * i, 20, 30, 30)));
        settle();
    }

    // Replaces the selection and adds the objects in list order; an empty list leaves nothing
    // selected.
    void select(const QList<std::shared_ptr<QVShape>> &objects)
    {
        selection().deselectAllSendChange(false);
        for (const std::shared_ptr<QVShape> &object : objects)
            selection().selectObject(object);
    }
    // Takes the first boxes of the list. 0 gives an empty selection, and mid() stops at the end of
    // the list, so a count of 4 needs a fourth box appended first.
    void selectBoxes(int count) { select(boxes.mid(0, count)); }

    // The item of the action as a menu shows it after validation.
    struct Shown {
        bool enabled;
        // Stays "untitled" when validation sets no title.
        QString title;
        bool checked;
    };
    // Validates a throwaway menu item and returns what became of it. The object name carries the
    // action, since that is how the canvas recognises an item; without a view passed in, the
    // fixture's own is asked.
    Shown validate(const QString &action, QVView *on = nullptr)
    {
        QAction item(QStringLiteral("untitled"));
        item.setObjectName(action);
        // Runs before the text and the mark are read, because validation is what writes them into
        // the item.
        const bool enabled = (on ? on : view.get())->validateMenuItem(&item);
        return {enabled, item.text(), item.isChecked()};
    }
};

// Walks a table of commands against selections of zero to three boxes, then checks that the table
// leaves out no command of the canvas.
TEST_F(QVViewActionsTest, EachItemIsEnabledByTheSelectionItsCommandNeeds)
{
    // Selected: nothing, one, two and three plain boxes.
    struct Rule {
        QStringList actions;
        // Indexed by the number of selected boxes: {false, false, true, true} means the command
        // needs at least two, {false, true, false, false} exactly one.
        std::array<bool, 4> enabled;
    };
    const QList<Rule> rules = {
        {{"selectAll:", "selectNextObject:", "selectPreviousObject:", "sendPositionsToBack:", "autoArrange:",
          "autoArrangeForSideSection:", "autoArrangeForFrontSection:", "distributeVObjectsHorizontally:",
          "distributeHObjectsVertically:", "addCenterLine:", "addZeroLine:", "addTitleBlock:", "addKeyBlock:",
          "createRulerBlock:", "addConnectionLines:", "createLengthLabels:", "markAllUsedCircuitFields:",
          "toggleRuler:", "toggleGrid:",
          "toggleSnapToGrid:", "toggleShowPageBreaks:", "toggleFullPDFQuality:", "toggleOverrideColor:",
          "toggleDisableFieldSelection:", "toggleShowBeamsField:", "toggleShowBeamsBeam:",
          "toggleShowBeamsShutters:", "toggleShowPointByPoint:", "toggleShowChannelLevels:",
          "toggleReshapePaths:", "zoomIn:", "zoomOut:", "zoomFifty:", "zoomSeventyFive:", "zoomActual:",
          "zoomOneFifty:", "zoomTwoHundred:", "nextClickSetsOrigin:", "nextClickSetsModelLocation:", "alignLeft:",
          "alignCenter:", "alignRight:", "changeFont:", "underline:", "editDatabase:", "editKeyEntry:",
          "editFrames:", "editLamps:", "editColors:", "editGobos:", "removeUnusedKeyEntries:", "selectLayer:",
          "insertComponent:", "insertUserComponent:", "importImageFile:"},
         {true, true, true, true}},
        {{"cut:", "copy:", "delete:", "deselectAll:", "clearDeviceColors:", "selectEntirePositions:", "selectConnectedLines:",
          "showSelection:", "lock:", "unlock:", "bringForward:", "bringToFront:", "sendBackward:", "sendToBack:",
          "ungroup:", "flipObjectsLR:", "flipObjectsTB:", "mirrorObjectsLR:", "mirrorObjectsTB:", "cleanupObjects:",
          "moveObjects:", "duplicateObjects:", "addNewObjects:", "rnrObjects:", "sizeToFit:", "reversePaths:",
          "resetImageCropping:", "simplifyObjects:", "simplifyDimensionLine:", "convertToPositions:",
          "convertTo3dShapes:", "convertToPath:", "convertPathToShapes:", "convertToTextarea:",
          "convertToTextfield:", "convertToChannelField:", "convertToCircuitField:", "pathToKeyWizard:",
          "addGoboSymbol:", "addIrisSymbol:", "addAccessorySymbol:", "autoFill:", "autoNumber:", "updateLights:",
          "cleanupPositionsLights:", "resetInfoLocations:", "pasteInfoLocations:", "copyFocusInfo:",
          "pasteFocusInfo:", "pasteFocusDelta:", "pasteFocusDeltaFlipX:", "pasteFocusDeltaFlipY:",
          "pasteFocusDeltaFlipBoth:", "pasteFocusWithOffset:", "updatePanTilt:", "normalizeFocusToPlane:",
          "nextClickSetsMapPoint:", "nextClickSetsFocusPoint:", "saveComponent:"},
         {false, true, true, true}},
        {{"group:", "alignObjectsHorizontally:", "alignObjectsVertically:", "createDimensions:",
          "createConnection:"},
         {false, false, true, true}},
        {{"distributeObjectsHorizontally:", "distributeObjectsVertically:"}, {false, false, false, true}},
        {{"selectSimilarInfoFields:", "selectOwner:", "copyInfoLocations:"}, {false, true, false, false}},
        {{"autoConnectDevice:"}, {false, false, true, false}},
        // A box is no text area; without default fields only one object sets them.
        {{"alignJustified:"}, {true, false, false, false}},
        {{"copyDefaultVisibleInfoFields:"}, {false, true, false, false}},
        // Only while automatic focus updates are off.
        {{"updateFocusLinkedToUse:"}, {false, false, false, false}},
        // There are no beams and no 3-D model window.
        {{"createBeams:", "clearBeams:", "selectAllBeams:", "showModel:", "toggleConnectBeams:"},
         {false, false, false, false}},
    };
    // Names without a row in the table that still count as covered in the completeness check
    // below. Undo, redo and paste depend on the undo stack and the clipboard and have a test of
    // their own.
    QStringList covered = {"undo:", "redo:", "paste:", "renameComponent:", "deleteComponent:"};
    for (int n = 0; n <= 3; ++n) {
        selectBoxes(n);
        for (const Rule &rule : rules)
            for (const QString &action : rule.actions) {
                // Checked apart from the enabling, because an item with an unknown name validates
                // as enabled. A misspelt action in a row of all true would otherwise pass.
                EXPECT_TRUE(view->respondsToAction(action)) << action.toStdString();
                EXPECT_EQ(validate(action).enabled, rule.enabled[n]) << action.toStdString() << " with " << n;
            }
    }
    for (const Rule &rule : rules)
        covered += rule.actions;
    // A command added to the canvas fails here until it gets a row in the table, or a place in the
    // list above.
    for (const QString &action : QVView::actionNames())
        EXPECT_TRUE(covered.contains(action)) << "no rule checked for " << action.toStdString();

    // Set only after the table has been walked: the table expects this item disabled for every
    // count, while with the preference on it needs one selected object or more.
    UserDefaults::standard().setBool(true, QVLight::DisableAutoFocusPreference);
    for (int n = 0; n <= 3; ++n) {
        selectBoxes(n);
        EXPECT_EQ(validate("updateFocusLinkedToUse:").enabled, n >= 1) << n;
    }
    // Items the canvas does not know stay enabled for their own targets.
    EXPECT_FALSE(view->respondsToAction("saveDocument:"));
    // The canvas answers true for a name it does not handle, so that it does not grey out commands
    // meant for someone else.
    EXPECT_TRUE(validate("saveDocument:").enabled);
}

// Runs both commands of each pair from the same places and checks which axis moved, so that a swap
// of the two within a pair shows up.
TEST_F(QVViewActionsTest, EachCommandOfAPairGoesItsOwnWay)
{
    // Four boxes spread unevenly in both directions, all selected.
    boxes.append(addBox(QRectF(300, 170, 30, 30)));
    // Sorted by x the boxes run 0, 1, 2, 3, but sorted by y (20, 35, 100, 170) they run 0, 2, 1,
    // 3. The crosswise distributions order by one axis and place along the other, so the two
    // orders have to differ for the test to tell them apart.
    const QList<QPointF> at = {{20, 20}, {60, 100}, {100, 35}, {300, 170}};
    struct Case {
        const char *action;
        // Whether the x and the y of the places changed; the check of the result.
        bool movesX, movesY;
        // Gets the centres in box order after the command. Left empty for the flips, where only
        // the moved axis is checked.
        std::function<bool(const QList<QPointF> &)> holds;
    };
    // Lists centres by box index, not by place, so the same index before and after the command
    // means the same box.
    const auto centres = [this] {
        QList<QPointF> all;
        for (const auto &box : boxes)
            all << box->bounds().center();
        return all;
    };
    // Compares the first and the last gap after sorting, and needs four values. The starting x
    // centres 35, 75, 115, 315 have gaps of 40 and 200 and fail; spread evenly between the outer
    // two, all gaps are 280 / 3. The tolerance absorbs the rounding of that division.
    const auto evenly = [](QList<double> values) {
        std::sort(values.begin(), values.end());
        return std::abs((values[1] - values[0]) - (values[3] - values[2])) < 1e-9;
    };
    // The last two cases expect the order of the other axis: distributing horizontally gives x in
    // the order 0, 2, 1, 3, which is the starting order by y, and distributing vertically gives y
    // in the order 0, 1, 2, 3, the starting order by x.
    const QList<Case> cases = {
        {"alignObjectsHorizontally:", true, false,
         [](const QList<QPointF> &c) { return c[0].x() == c[1].x() && c[1].x() == c[3].x(); }},
        {"alignObjectsVertically:", false, true,
         [](const QList<QPointF> &c) { return c[0].y() == c[1].y() && c[1].y() == c[3].y(); }},
        {"flipObjectsLR:", true, false, {}},
        {"flipObjectsTB:", false, true, {}},
        {"distributeObjectsHorizontally:", true, false,
         [&](const QList<QPointF> &c) { return evenly({c[0].x(), c[1].x(), c[2].x(), c[3].x()}); }},
        {"distributeObjectsVertically:", false, true,
         [&](const QList<QPointF> &c) { return evenly({c[0].y(), c[1].y(), c[2].y(), c[3].y()}); }},
        // Placed in the order of the other direction: bottom to top, then left to right.
        {"distributeVObjectsHorizontally:", true, false,
         [](const QList<QPointF> &c) { return c[0].x() < c[2].x() && c[2].x() < c[1].x() && c[1].x() < c[3].x(); }},
        {"distributeHObjectsVertically:", false, true,
         [](const QList<QPointF> &c) { return c[0].y() < c[1].y() && c[1].y() < c[2].y() && c[2].y() < c[3].y(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        // Every case starts from the same places; without this a command would work on what the
        // one before it left behind.
        for (qsizetype i = 0; i < boxes.size(); ++i)
            boxes[i]->setLocation(at[i]);
        selectBoxes(4);
        const QList<QPointF> before = centres();
        view->performAction(QString::fromLatin1(c.action));
        const QList<QPointF> after = centres();
        // One box moving is enough to count as movement along an axis. The comparison is exact, so
        // on the other axis every centre must keep precisely its old value.
        bool movedX = false, movedY = false;
        for (qsizetype i = 0; i < after.size(); ++i) {
            movedX = movedX || after[i].x() != before[i].x();
            movedY = movedY || after[i].y() != before[i].y();
        }
        EXPECT_EQ(movedX, c.movesX);
        EXPECT_EQ(movedY, c.movesY);
        // Calling an empty std::function would throw, so cases without a check are skipped.
        if (c.holds) {
            EXPECT_TRUE(c.holds(after));
        }
    }

    selectBoxes(2);
    view->performAction("lock:");
    // The third box is not selected and shows that the command stays within the selection.
    EXPECT_TRUE(boxes[0]->isLocked() && boxes[1]->isLocked() && !boxes[2]->isLocked());
    // The two boxes are still selected, so this also shows that unlocking reaches objects that are
    // locked.
    view->performAction("unlock:");
    EXPECT_FALSE(boxes[0]->isLocked() || boxes[1]->isLocked());
    // Mirrored copies stand across the origin's other axis: left-right keeps their heights.
    window.viewBounds = QRectF(0, 0, 600, 600);
    // The source's centre is (35, 45). Mirrored about (200, 200), the left-right copy has its
    // centre at (365, 45) and the top-bottom copy at (35, 355), both inside the 600 by 600 view
    // bounds.
    doc->world()->setOrigin(QPointF(200, 200));
    auto source = std::make_shared<QVShape>();
    source->initForAlgorithm();
    source->setLocation(QPointF(20, 40));
    source->setSize(QSizeF(30, 10));
    layer()->addObject(source);
    for (const char *action : {"mirrorObjectsLR:", "mirrorObjectsTB:"}) {
        SCOPED_TRACE(action);
        // Selected anew for each command, because mirroring leaves only the copy selected and the
        // second pass would otherwise mirror that copy.
        select({source});
        view->performAction(action);
        ASSERT_EQ(selection().selectionCount(), 1);
        const QPointF copy = selection().selection().constFirst()->bounds().center();
        const bool leftRight = QLatin1String(action) == QLatin1String("mirrorObjectsLR:");
        // One coordinate must be kept and the other must change. Comparing the equality with the
        // flag checks both directions: the height is the same exactly when the command is
        // left-right.
        EXPECT_EQ(copy.y() == source->bounds().center().y(), leftRight);
        EXPECT_EQ(copy.x() == source->bounds().center().x(), !leftRight);
    }
}

TEST_F(QVViewActionsTest, UndoRedoAndPasteFollowTheirSources)
{
    // Nothing has been edited since SetUp, so both stacks are still empty.
    EXPECT_FALSE(validate("undo:").enabled);
    EXPECT_FALSE(validate("redo:").enabled);
    selectBoxes(1);
    view->performAction("lock:");
    // Closes the undo group of the current event, so that the lock is a finished step before it is
    // undone.
    RunLoop::runUntilIdle();
    EXPECT_TRUE(validate("undo:").enabled);
    view->performAction("undo:");
    EXPECT_FALSE(boxes[0]->isLocked());
    EXPECT_TRUE(validate("redo:").enabled);
    view->performAction("redo:");
    EXPECT_TRUE(boxes[0]->isLocked());

    QClipboard *clipboard = QGuiApplication::clipboard();
    // The clipboard is shared by the whole process, so it is emptied before the check and again at
    // the end.
    clipboard->clear();
    EXPECT_FALSE(validate("paste:").enabled);
    // A header row and one row of tab-separated values are enough to enable pasting.
    clipboard->setText(QStringLiteral("chan\tdim\n1\t2\n"));
    EXPECT_TRUE(validate("paste:").enabled);
    clipboard->clear();
}

// Changes a setting through its setter or its command and reads the result back from a validated
// menu item.
TEST_F(QVViewActionsTest, TitlesAndMarksFollowTheSettings)
{
    QVViewSettingsModel &settings = *view->viewSettings();
    QVDocumentViewSettingsManager &shared = *view->docViewSettings();
    // Expects an item to carry the localized text of a key. The second check keeps two empty
    // strings from passing as a match.
    const auto titled = [this](const char *action, const char *key) {
        EXPECT_EQ(validate(action).title, Strings::localized(key)) << action;
        EXPECT_FALSE(Strings::localized(key).isEmpty()) << key;
    };
    // The title names what the command would do next: while the rulers show, the item offers to
    // hide them.
    settings.setShowRulers(true);
    titled("toggleRuler:", "hide_rulers");
    settings.setShowRulers(false);
    titled("toggleRuler:", "show_rulers");
    settings.setDrawGrid(true);
    titled("toggleGrid:", "hide_grid");
    // Goes through the command instead of the setter, which shows that it writes the same setting
    // that validation reads.
    view->performAction("toggleGrid:");
    titled("toggleGrid:", "show_grid");
    shared.setOverrideColor(true);
    titled("toggleOverrideColor:", "restore_color");
    shared.setOverrideColor(false);
    titled("toggleOverrideColor:", "override_color");
    for (bool separate : {false, true}) {
        // With the preference on, the symbol items offer to add; with it off, they offer to group.
        UserDefaults::standard().setBool(separate, QVSelectionManager::DisableGroupGoboIrisPreference);
        titled("addGoboSymbol:", separate ? "add_gobo" : "group_gobo");
        titled("addIrisSymbol:", separate ? "add_iris" : "group_iris");
        titled("addAccessorySymbol:", separate ? "add_accessory" : "group_accessory");
    }
    titled("importImageFile:", "import_graphic");
    auto image = std::make_shared<QVImage>();
    image->init();
    layer()->addObject(image);
    // The same import item turns into a replacing one once an image is selected, so the plain
    // title has to be checked before this.
    select({image});
    titled("importImageFile:", "replace_image");
    titled("copyDefaultVisibleInfoFields:", "Set Default Visible Info Fields");
    // Title and enabling are decided separately: with nothing selected the item takes the clearing
    // title and yet is disabled.
    selectBoxes(0);
    titled("copyDefaultVisibleInfoFields:", "Clear Default Visible Info Fields");
    EXPECT_FALSE(validate("copyDefaultVisibleInfoFields:").enabled);

    // Full quality carries the mark while it is off.
    shared.setFullPDFQuality(false);
    EXPECT_TRUE(validate("toggleFullPDFQuality:").checked);
    view->performAction("toggleFullPDFQuality:");
    EXPECT_FALSE(validate("toggleFullPDFQuality:").checked);

    for (const char *action : {"toggleSnapToGrid:", "toggleShowPageBreaks:", "toggleDisableFieldSelection:",
                               "toggleShowBeamsField:", "toggleShowBeamsBeam:", "toggleShowBeamsShutters:",
                               "toggleShowPointByPoint:", "toggleShowChannelLevels:", "toggleReshapePaths:",
                               "nextClickSetsModelLocation:"}) {
        // Reads the mark first instead of assuming a default, so the loop only requires that each
        // command turns its own mark over.
        const bool before = validate(action).checked;
        view->performAction(action);
        EXPECT_NE(validate(action).checked, before) << action;
    }
    // The loop toggled this setting once, so the change reached the shared settings and not just
    // the menu mark.
    EXPECT_TRUE(shared.disableFieldSelection());
    // The loop ended with nextClickSetsModelLocation:. Choosing the origin as the next click's
    // purpose must leave that other item unmarked.
    EXPECT_FALSE(validate("nextClickSetsOrigin:").checked);
    view->performAction("nextClickSetsOrigin:");
    EXPECT_TRUE(validate("nextClickSetsOrigin:").checked);
    EXPECT_FALSE(validate("nextClickSetsModelLocation:").checked);
}

TEST_F(QVViewActionsTest, AlignmentGoesToTheSelectedTextElseToNewText)
{
    // The default alignment is static and outlives a test, so it is set to a known value first.
    QVInspector::setTextAlignment(0);
    // Nothing is selected here, so the command changes the default for new text, and the marks
    // follow that default.
    view->performAction("alignCenter:");
    EXPECT_EQ(QVInspector::textAlignment(), 2u);
    EXPECT_TRUE(validate("alignCenter:").checked);
    EXPECT_FALSE(validate("alignLeft:").checked);
    EXPECT_FALSE(validate("alignJustified:").checked);

    // New text starts with the default alignment and font.
    auto field = std::make_shared<QVTextfield>();
    field->initWithDefaults();
    EXPECT_EQ(field->alignment(), QVTextfield::AlignCenter);
    EXPECT_EQ(field->font(), QVTextfield::defaultFont());

    auto area = std::make_shared<QVTextarea>();
    area->initWithDefaults();
    layer()->addObject(area);
    layer()->addObject(field);
    select({field});
    // The field and the default are both centred at this point, yet the item carries no mark while
    // the field is selected.
    EXPECT_FALSE(validate("alignCenter:").checked);
    EXPECT_FALSE(validate("alignJustified:").enabled);
    view->performAction("alignRight:");
    EXPECT_EQ(field->alignment(), QVTextfield::AlignRight);
    // The default is still the centre alignment set earlier: with a field selected, the command
    // changed the field alone.
    EXPECT_EQ(QVInspector::textAlignment(), 2u);
    // One text area may be justified; its mark is its own.
    select({area});
    EXPECT_TRUE(validate("alignJustified:").enabled);
    // One field among the selected objects is enough to disable justifying.
    select({area, field});
    EXPECT_FALSE(validate("alignJustified:").enabled);
}

TEST_F(QVViewActionsTest, AFontChangeGoesToTheSelectionAsOneStepElseToNewText)
{
    const QFont before = QVTextfield::defaultFont();
    // The conversion changes only the size, which is why the family is compared with the font from
    // before.
    FontManager::sharedFontManager().setConversion(FontManager::toPointSize(31));
    view->performAction("changeFont:");
    EXPECT_EQ(QVTextfield::defaultFont().pointSizeF(), 31);
    EXPECT_EQ(QVTextfield::defaultFont().family(), before.family());
    // The default font for new text is no part of the document, so changing it leaves nothing to
    // undo.
    EXPECT_FALSE(doc->undoManager()->canUndo());

    QList<std::shared_ptr<QVTextfield>> fields;
    for (int i = 0; i < 2; ++i) {
        auto field = std::make_shared<QVTextfield>();
        // These fields start at 12 points, not at the 31 just made the default; undo has to bring
        // back that 12.
        field->initForAlgorithm();
        field->setText(QStringLiteral("FOH %1").arg(i));
        layer()->addObject(field);
        fields.append(field);
    }
    RunLoop::runUntilIdle();
    // Drops the steps from building the fields, so that the font change is the only thing on the
    // stack. The last check relies on this: after one undo nothing may be left.
    doc->undoManager()->removeAllActions();
    select({fields[0], fields[1]});
    FontManager::sharedFontManager().setConversion(FontManager::toPointSize(9));
    view->performAction("changeFont:");
    RunLoop::runUntilIdle();
    EXPECT_EQ(fields[0]->font()->pointSizeF(), 9);
    EXPECT_EQ(fields[1]->font()->pointSizeF(), 9);
    doc->undoManager()->undo();
    EXPECT_EQ(fields[0]->font()->pointSizeF(), 12);
    EXPECT_EQ(fields[1]->font()->pointSizeF(), 12);
    EXPECT_FALSE(doc->undoManager()->canUndo());
}

TEST_F(QVViewActionsTest, SelectAllChoosesTheArrowAndScrollsOnlyWhenNeeded)
{
    view->performAction("selectAll:");
    EXPECT_EQ(palette.current, QVToolPalette::ArrowTool);
    EXPECT_EQ(selection().selectionCount(), 3);
    // All the boxes are already visible, so selecting them must not move the view.
    EXPECT_EQ(surface.scrolls, 0);

    // Scrolled far away from every object.
    surface.origin = QPointF(3000, 3000);
    // Clears the first selection, so that the three objects counted next were selected by the
    // second command.
    selectBoxes(0);
    view->performAction("selectAll:");
    EXPECT_EQ(selection().selectionCount(), 3);
    EXPECT_GT(surface.scrolls, 0);

    // Moves the palette off the tool that selectAll: chose, so that the next check sees the choice
    // made by selectNextObject:.
    palette.current = 5;
    selectBoxes(0);
    view->performAction("selectNextObject:");
    EXPECT_EQ(palette.current, QVToolPalette::ArrowTool);
    // With nothing selected, the command starts by selecting a single object.
    EXPECT_EQ(selection().selectionCount(), 1);

    // The item's text carries the layer name and its object name the action, so the command has to
    // be handed the item itself.
    QAction layerItem(QStringLiteral("Electrics"));
    layerItem.setObjectName(QStringLiteral("selectLayer:"));
    view->performAction("selectLayer:", &layerItem);
    EXPECT_EQ(palette.layersChosen, QStringList{QStringLiteral("Electrics")});
}

TEST_F(QVViewActionsTest, RemovingUnusedTypesKeepsTheUsedOnesAsOneStep)
{
    ensureSharedFieldDatabase();
    registerInstrumentShapeClasses();
    auto key = std::make_shared<QVKey>();
    key->addEntry(makeEntry(QStringLiteral("ers"), QStringLiteral("S26")), -1, nullptr);
    key->addEntry(makeEntry(QStringLiteral("par"), QStringLiteral("P64")), -1, nullptr);
    doc->setKey(key);
    // Selected before the light is made, so that the light takes this type. P64 then has no light
    // and is the one entry to be removed.
    key->selectEntryWithKeyID(QStringLiteral("S26"));
    layer()->addObject(QVLight::lightWithContainer(layer()));
    RunLoop::runUntilIdle();
    doc->undoManager()->removeAllActions();

    view->performAction("removeUnusedKeyEntries:");
    RunLoop::runUntilIdle();
    // Stops the test here if the count is wrong; the next line then makes sure that the entry left
    // is the used one.
    ASSERT_EQ(doc->key()->symbolCount(), 1);
    EXPECT_GE(doc->key()->indexOfEntryWithKeyID(QStringLiteral("S26")), 0);
    doc->undoManager()->undo();
    EXPECT_EQ(doc->key()->symbolCount(), 2);
    // The stack was emptied after setting up, so one undo that restores both entries and leaves
    // nothing behind proves a single step.
    EXPECT_FALSE(doc->undoManager()->canUndo());
}

// Performs the commands directly although most of their items are disabled, and checks that undo
// stack, edited state, flag and selection all stay as they were.
TEST_F(QVViewActionsTest, CommandsWhoseTargetsDoNothingCompleteSilently)
{
    selectBoxes(2);
    RunLoop::runUntilIdle();
    doc->undoManager()->removeAllActions();
    // Setting up edited the document, so the edited mark is cleared. It is checked beside the undo
    // stack because a change could mark the document without registering a step.
    doc->updateChangeCount(QVDocument::ChangeCleared);
    const bool connect = view->docViewSettings()->connectBeams();
    for (const char *action :
         {"createBeams:", "clearBeams:", "clearDeviceColors:", "selectAllBeams:", "showModel:", "toggleConnectBeams:"})
        view->performAction(action);
    RunLoop::runUntilIdle();
    EXPECT_FALSE(doc->undoManager()->canUndo());
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_EQ(view->docViewSettings()->connectBeams(), connect);
    // selectAllBeams: must not replace or empty the selection, even though there are no beams to
    // select.
    EXPECT_EQ(selection().selectionCount(), 2);
    // The disabled Connect Beams item still shows the plot's stored flag.
    for (const bool on : {true, false}) {
        view->docViewSettings()->setConnectBeams(on);
        // Both values are tried, so a mark that is simply always off or always on would fail.
        const Shown shown = validate("toggleConnectBeams:");
        EXPECT_FALSE(shown.enabled);
        EXPECT_EQ(shown.checked, on);
    }

    // Earlier commands may have redrawn the canvas, so the counter starts again from zero. Marking
    // the circuit fields must redraw everything and still register no undo step.
    surface.fullRedraws = 0;
    view->performAction("markAllUsedCircuitFields:");
    EXPECT_GT(surface.fullRedraws, 0);
    EXPECT_FALSE(doc->undoManager()->canUndo());
    // The crosswise distributions do nothing below three objects.
    const QPointF where = boxes[1]->location();
    // The two boxes selected at the start are still the selection, one short of the three these
    // commands need.
    view->performAction("distributeVObjectsHorizontally:");
    view->performAction("distributeHObjectsVertically:");
    EXPECT_EQ(boxes[1]->location(), where);
}

} // namespace
