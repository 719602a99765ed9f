// Guards the inspector and its pane: the tab that shows follows the current tab, the selection
// and the tool (tabs 4 and 7 need a selection, tab 3 shows the drawing tool's defaults, tab 8
// always shows); a mixed selection shows the first object's value with its marker; the position
// sub-tab follows positions, also inside groups; the position tool's pop-ups follow "n_o" and
// "l_o"; the inspector follows only its own document (undo elsewhere, a closed document); the
// set-up runs once; the scroller preference sets the info columns; Alt shows the flip switch; and
// filling the controls runs no control's action, registers no undo and writes no default.
#include "../../database/KeyTestSupport.h"
#include "../ToolPaletteFake.h"
#include "HeaderTitles.h"
#include "InspectorPaneDriving.h"
#include "NotificationRecorder.h"

#include "document/QVDocument.h"
#include "document/QVDocumentSelection.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVToolPalette.h"
#include "inspector/QVInspector.h"
#include "inspector/QVSelectionInfoProperties.h"
#include "inspector/ui/QVInspectorView.h"
#include "inspector/ui/QVSelectionInfoPropertyTableView.h"
#include "libraries/ui/QVColorWell.h"
#include "libraries/ui/QVSymbolPaletteView.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVGroup.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// A hanging position as the inspector sees one.
class FakePosition : public QVShape, public QVPositionRole
{
};

// Fixture that wires a real inspector, pane and document together, with a fake tool palette in
// place of the canvas's. Tests change the selection, the tool or a preference, then read the
// pane's widgets.
class QVInspectorTest : public ::testing::Test
{
protected:
    // The pointers between document, tools, pane and inspector are all set before awakeFromNib(),
    // which does its work once: a later call is ignored, so whatever it reads must be in place by
    // then.
    void SetUp() override
    {
        ensureSharedFieldDatabase();
        document = makeDocument();
        document->setTools(&tools);
        inspector.setPane(&view);
        inspector.setCurrentDocument(document.get());
        inspector.setWindow(nullptr);
        view.setInspector(&inspector);
        inspector.awakeFromNib();
    }

    // Ends the inspector's following of the document while the document, pane and tools are still
    // alive; the members are destroyed after this.
    void TearDown() override { inspector.documentWillClose(); }

    // Static and free of fixture state, so a test can build a second, unrelated document. Each
    // call gives the document a key of its own, so two documents share no types.
    static std::shared_ptr<QVDocument> makeDocument()
    {
        auto doc = std::make_shared<QVDocument>();
        doc->setKey(std::make_shared<QVKey>());
        return doc;
    }

    QVDocumentSelection &selection() const { return *document->selectionManager(); }

    // Tests read the widgets straight after this call without turning the run loop, so the pane
    // must already be up to date when it returns.
    void select(const QList<std::shared_ptr<QVShape>> &objects) { selectAsTheCanvas(selection(), objects); }

    // Despite the name this is a plain QVShape with just the stroke colour, stroke flag and
    // rotation set. Shapes made with the defaults agree on flag (true) and rotation (0), so a test
    // makes a selection mixed by varying one argument.
    static std::shared_ptr<QVShape> rectangle(const Color &stroke, bool drawStroke = true,
                                              double rotation = 0)
    {
        auto shape = std::make_shared<QVShape>();
        shape->setStrokeColor(stroke);
        shape->setDrawStroke(drawStroke);
        shape->setRotation(rotation);
        return shape;
    }

    int shownTab() const { return view.panelTabs()->currentIndex(); }
    template <class T> T *control(const char *name) const { return paneControl<T>(view, name); }
    // Uses isHidden(), not isVisible(): most tests don't show the window, and isVisible() is false
    // for every child of an unshown window. isHidden() tells whether the marker itself was hidden.
    bool markerShown(const char *name) const { return !control<QLabel>(name)->isHidden(); }

    // Declaration order matters. Members are destroyed in reverse, so the inspector goes before
    // the pane and document it points to, and the fixture lets go of the document before the
    // palette whose address setTools() received.
    ToolPaletteFake tools;
    std::shared_ptr<QVDocument> document;
    QVInspectorView view;
    QVInspector inspector;
};

TEST_F(QVInspectorTest, TabShownFollowsCurrentTabSelectionAndTool)
{
    // Each row gives the tab asked for, whether a shape is selected, the tool, and the tab that
    // must show. Drawing appears with both tools: the arrow without a selection gives the empty
    // tab, the rectangle tool gives the drawing tab.
    struct Case {
        int current;
        bool selected;
        int tool;
        int shown;
    } cases[] = {
        {QVInspector::MeasurementTab, false, QVToolPalette::ArrowTool, QVInspector::EmptyTab},
        {QVInspector::InfoTab, false, QVToolPalette::RectangleTool, QVInspector::EmptyTab},
        {QVInspector::DrawingTab, false, QVToolPalette::ArrowTool, QVInspector::EmptyTab},
        {QVInspector::DrawingTab, false, QVToolPalette::RectangleTool, QVInspector::DrawingTab},
        {QVInspector::ToolsTab, false, QVToolPalette::ArrowTool, QVInspector::ToolsTab},
        {QVInspector::ToolsTab, true, QVToolPalette::ArrowTool, QVInspector::ToolsTab},
        {QVInspector::MeasurementTab, true, QVToolPalette::ArrowTool, QVInspector::MeasurementTab},
        {QVInspector::InfoTab, true, QVToolPalette::ArrowTool, QVInspector::InfoTab},
        {QVInspector::DocumentTab, false, QVToolPalette::ArrowTool, QVInspector::DocumentTab},
        {QVInspector::BeamTab, false, QVToolPalette::ArrowTool, QVInspector::BeamTab},
    };
    // Setting tools.current announces nothing, so the tool and the selection are put in place
    // first and setCurrentTab() then has to work out the tab from both.
    for (const Case &c : cases) {
        tools.current = c.tool;
        // The empty list is spelled out with its type because both branches of the conditional
        // need one common type and a bare {} has none.
        select(c.selected ? QList{rectangle(Color::blackColor())} : QList<std::shared_ptr<QVShape>>{});
        inspector.setCurrentTab(c.current);
        EXPECT_EQ(shownTab(), c.shown)
            << "tab " << c.current << (c.selected ? " selected" : "") << " tool " << c.tool;
        // The checked cell belongs to the tab asked for, even when the pane shows the empty tab
        // instead.
        EXPECT_TRUE(view.cell(QVInspector::cellForTab(c.current))->isChecked());
    }
    // Tab 2 is never asked for.
    inspector.setCurrentTab(QVInspector::EmptyTab);
    // Beam is left over from the table's last row, so a row added after it changes what is
    // expected here.
    EXPECT_EQ(inspector.currentTab(), QVInspector::BeamTab);
}

TEST_F(QVInspectorTest, SelectingAfterTheEmptyPaneShowsTheTabAgainAndToolChangeShowsDefaults)
{
    // With nothing selected the pane falls back to the empty tab, but Info stays the current tab.
    // That is why selecting a shape brings Info back without another setCurrentTab().
    inspector.setCurrentTab(QVInspector::InfoTab);
    ASSERT_EQ(shownTab(), QVInspector::EmptyTab);
    select({rectangle(Color::blackColor())});
    EXPECT_EQ(shownTab(), QVInspector::InfoTab);
    select({});
    EXPECT_EQ(shownTab(), QVInspector::EmptyTab);

    // A click on the Drawing cell; then the rectangle tool, announced by the canvas.
    view.cell(QVInspector::cellForTab(QVInspector::DrawingTab))->click();
    EXPECT_EQ(inspector.currentTab(), QVInspector::DrawingTab);
    EXPECT_EQ(shownTab(), QVInspector::EmptyTab);
    // One width is written before the switch to the rectangle tool and another after it. The field
    // must read 3.25 once the change is announced; 7.5 would mean it still showed the earlier
    // value.
    QVInspector::setStrokeWidth(7.5f, &tools);
    tools.current = QVToolPalette::RectangleTool;
    QVInspector::setStrokeWidth(3.25f, &tools);
    // The assignment to tools.current is silent, so this post is what makes the pane look at the
    // tool again. It carries no sender.
    NotificationCenter::defaultCenter().post(QVToolPalette::ToolDidChangeNotification, nullptr);
    EXPECT_EQ(shownTab(), QVInspector::DrawingTab);
    EXPECT_EQ(control<QLineEdit>("strokeWidthField")->text(), "3.25");
    // cell() takes a cell number, which is not the tab number: Drawing is cell 2, while tab 2 is
    // the empty tab. cellForTab() converts between them.
    EXPECT_EQ(view.cell(8)->toolTip(), "Beams");
    EXPECT_TRUE(view.cell(8)->isEnabled());
    EXPECT_EQ(view.cell(2)->toolTip(), "Drawing");
}

TEST_F(QVInspectorTest, MixedSelectionShowsFirstValueWithItsMarker)
{
    const Color red = Color::colorWithCalibratedRed(1, 0, 0);
    const Color blue = Color::colorWithCalibratedRed(0, 0, 1);
    inspector.setCurrentTab(QVInspector::DrawingTab);

    // Same stroke flags, different colours and rotations.
    select({rectangle(red, true, 30), rectangle(blue, true, 45)});
    EXPECT_EQ(control<QVColorWell>("strokeColorWell")->color(), red);
    EXPECT_TRUE(markerShown("strokeColorMultiselectField"));
    EXPECT_EQ(control<QCheckBox>("strokeButton")->checkState(), Qt::Checked);
    // The first object's 30 degrees fills both field and slider although the second has 45. The
    // disagreement shows in the labels, which gain three dots.
    EXPECT_EQ(control<QLineEdit>("rotateField")->text(), "30.00");
    EXPECT_EQ(control<QLabel>("rotateLabelField")->text(), "Degrees...");
    EXPECT_EQ(control<QLabel>("sfRotateLabel")->text(), "Degrees...");
    EXPECT_EQ(control<QSlider>("rotateSlider")->value(), 30);

    // Different flags make the check box mixed; one colour hides its marker.
    select({rectangle(red, true), rectangle(red, false)});
    // Both shapes are red and unrotated and differ in the flag alone, so the check box turns
    // partial while the colour marker goes and the labels lose their dots.
    EXPECT_EQ(control<QCheckBox>("strokeButton")->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(markerShown("strokeColorMultiselectField"));
    EXPECT_EQ(control<QLabel>("rotateLabelField")->text(), "Degrees");
    EXPECT_TRUE(control<QAbstractButton>("autofillButton")->isEnabled());
    // The plain shapes have no beam or channel: those controls are off.
    EXPECT_FALSE(control<QSlider>("vbeamSlider")->isEnabled());
    EXPECT_FALSE(control<QComboBox>("addressPopUp")->isEnabled());
}

TEST_F(QVInspectorTest, PositionSubTabFollowsPositionsAlsoInsideGroups)
{
    // The position is the group's special object, so the tab has to look inside the group to find
    // it. The plain group below has none and must count as no position.
    auto group = std::make_shared<QVGroup>();
    group->setSpecialObject(std::make_shared<FakePosition>());
    auto plainGroup = std::make_shared<QVGroup>();
    // Sub-tab 0 is expected when a position is found, 1 otherwise, also for an empty selection. In
    // the first row the position comes second, so checking just the first object would fail.
    struct Case {
        const char *what;
        QList<std::shared_ptr<QVShape>> objects;
        int subTab;
    } cases[] = {
        {"position among others", {rectangle(Color::blackColor()), std::make_shared<FakePosition>()}, 0},
        {"group of a position", {group}, 0},
        {"rectangle", {rectangle(Color::blackColor())}, 1},
        {"plain group", {plainGroup}, 1},
        {"nothing", {}, 1},
    };
    inspector.setCurrentTab(QVInspector::PositionTab);
    for (const Case &c : cases) {
        select(c.objects);
        EXPECT_EQ(view.positionTabView()->currentIndex(), c.subTab) << c.what;
        EXPECT_EQ(shownTab(), QVInspector::PositionTab) << c.what;
    }
}

TEST_F(QVInspectorTest, PositionToolPopUpsFollowTheirDefaults)
{
    // Each row gives the stored codes and the pop-up indexes they must lead to: "bl" is numbering
    // item 8 and "e" layout item 2. The codes "c" and "x" both end at index 0.
    struct Case {
        int tool;
        const char *numbering;
        const char *layout;
        int numberingIndex;
        int layoutIndex;
    } cases[] = {
        {QVToolPalette::PositionTool, "bl", "e", 8, 2},
        {QVToolPalette::PositionTool, "rt", "s", 1, 1},
        {QVToolPalette::PositionTool, "c", "x", 0, 0},
        // Nothing stored: the shipped defaults.
        {QVToolPalette::PositionTool, nullptr, nullptr, 1, 0},
    };
    auto *numbering = control<QComboBox>("numberingPopup");
    auto *layout = control<QComboBox>("layoutPopup");
    for (const Case &c : cases) {
        UserDefaults &defaults = UserDefaults::standard();
        // Both keys are cleared on each turn; otherwise the row without stored codes would read
        // those of the row before it instead of the shipped defaults.
        defaults.removeObjectForKey("n_o");
        defaults.removeObjectForKey("l_o");
        if (c.numbering)
            defaults.setObject(QString::fromLatin1(c.numbering), "n_o");
        if (c.layout)
            defaults.setObject(QString::fromLatin1(c.layout), "l_o");
        tools.current = c.tool;
        // No tool change is posted in this test, so the refill is asked for directly. It reads the
        // tool and both defaults afresh.
        inspector.setupBasedOnSelection();
        EXPECT_TRUE(numbering->isEnabled());
        EXPECT_EQ(numbering->currentIndex(), c.numberingIndex) << (c.numbering ? c.numbering : "none");
        EXPECT_EQ(layout->currentIndex(), c.layoutIndex) << (c.layout ? c.layout : "none");
    }
    // With nothing selected and a tool other than the position tool, the pop-ups have nothing to
    // set and must be disabled.
    tools.current = QVToolPalette::OvalTool;
    inspector.setupBasedOnSelection();
    EXPECT_FALSE(numbering->isEnabled());
    EXPECT_FALSE(layout->isEnabled());
}

TEST_F(QVInspectorTest, FollowsOnlyItsOwnDocumentAndSetsUpOnce)
{
    auto other = makeDocument();
    // The address is kept to compare after the second awakeFromNib(): a repeated set-up that
    // rebuilt the lists would give a different one.
    const auto *lists = inspector.properties();
    auto *width = control<QLineEdit>("strokeWidthField");
    const auto shape = rectangle(Color::blackColor());
    shape->setStrokeWidth(4);
    select({shape});
    ASSERT_EQ(width->text(), "4");

    // Changed without a notification: only this document's undo shows it.
    shape->setStrokeWidth(9);
    // The sender is the other document's undo manager. If the inspector didn't check it, the
    // refill would show 9 instead of 4.
    NotificationCenter::defaultCenter().post(UndoManager::DidUndoChangeNotification, other->undoManager());
    EXPECT_EQ(width->text(), "4");
    other->selectionManager()->selectionChange();
    // A selection change may be delivered from the run loop, so the loop is drained before
    // checking that nothing happened; an immediate check could pass too early.
    RunLoop::runUntilIdle();
    EXPECT_EQ(width->text(), "4");
    // The same kind of announcement from the document's own undo manager takes effect at once,
    // with no run loop turn, and the silent change to 9 appears.
    NotificationCenter::defaultCenter().post(UndoManager::DidRedoChangeNotification, document->undoManager());
    EXPECT_EQ(width->text(), "9");

    // A second set-up does nothing.
    inspector.awakeFromNib();
    EXPECT_EQ(inspector.properties(), lists);

    // Closed: nothing is followed, the tabs hide and the tables let go.
    inspector.documentWillClose();
    EXPECT_FALSE(inspector.notificationsAreSetup());
    EXPECT_TRUE(view.panelTabs()->isHidden());
    // Width 2 is set after closing. The field must keep 9 through a selection change and a tool
    // change, which shows that both subscriptions ended.
    shape->setStrokeWidth(2);
    selection().selectionChange();
    NotificationCenter::defaultCenter().post(QVToolPalette::ToolDidChangeNotification, nullptr);
    RunLoop::runUntilIdle();
    EXPECT_EQ(width->text(), "9");
    EXPECT_EQ(inspector.selectionManager(), nullptr);
    EXPECT_EQ(inspector.selectionCount(), 0);

    // Back again, as after a revert.
    inspector.restoreCurrentDocument(document.get());
    // The document kept its selection while the inspector was away, so the next selection change
    // reads the same shape and finally shows 2.
    EXPECT_FALSE(view.panelTabs()->isHidden());
    selection().selectionChange();
    RunLoop::runUntilIdle();
    EXPECT_EQ(width->text(), "2");
}

TEST_F(QVInspectorTest, PreferencesSetScrollersColumnsAndPaletteZoom)
{
    QHeaderView *header = view.infoTable()->header();
    // No inspector method is called after the write: the changed preference alone must reach the
    // pane. Legacy scrollers give label and value columns 30 + 128 = 158, the other style 20 + 134
    // = 154.
    UserDefaults::standard().setBool(true, "use_legacy_scroll_style");
    EXPECT_EQ(header->sectionSize(QVSelectionInfoProperties::ValueColumnIndex), 128);
    EXPECT_EQ(header->sectionSize(QVSelectionInfoProperties::LabelColumnIndex), 30);
    EXPECT_EQ(view.infoTable()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    UserDefaults::standard().setBool(false, "use_legacy_scroll_style");
    EXPECT_EQ(header->sectionSize(QVSelectionInfoProperties::ValueColumnIndex), 134);
    EXPECT_EQ(header->sectionSize(QVSelectionInfoProperties::LabelColumnIndex), 20);
    EXPECT_EQ(view.infoTable()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    // The zoom level is the number of symbols across, so 2 must reach both the palette and its
    // slider.
    UserDefaults::standard().setInteger(2, "palette_zoom_level");
    EXPECT_EQ(view.symbolView()->symbolsAcross(), 2);
    EXPECT_EQ(control<QSlider>("paletteZoomSlider")->value(), 2);
    UserDefaults::standard().setInteger(1, "resize_doc_mode");
    EXPECT_EQ(control<QComboBox>("resizemodebutton")->currentIndex(), 1);
}

// The info outline's titles read whole at both widths the scroller style gives its columns, the
// check-box column's name in its tool tip.
TEST_F(QVInspectorTest, InfoOutlineTitlesReadWholeAtBothColumnWidths)
{
    view.resize(270, 500);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The page is set on the tab widget directly. Nothing is selected, so asking the inspector for
    // this tab would show the empty one and leave no header to measure.
    view.panelTabs()->setCurrentIndex(7);
    QHeaderView *header = view.infoTable()->header();
    const QAbstractItemModel *model = view.infoTable()->model();
    ASSERT_TRUE(model);
    for (const bool legacy : {false, true}) {
        SCOPED_TRACE(legacy ? "legacy scrollers" : "overlay scrollers");
        UserDefaults::standard().setBool(legacy, "use_legacy_scroll_style");
        // Asserted rather than expected: if the preference had not changed the column widths yet,
        // the measurements below would be of the wrong layout.
        ASSERT_EQ(header->sectionSize(QVSelectionInfoProperties::LabelColumnIndex), legacy ? 30 : 20);
        const QList<HeaderTitle> drawn = drawnHeaderTitles(header);
        ASSERT_EQ(drawn.size(), 3);
        for (int column = 0; column < 3; ++column) {
            const HeaderTitle &shown = drawn.at(column);
            EXPECT_EQ(shown.text, model->headerData(column, Qt::Horizontal).toString());
            // U+2026 is the ellipsis that Qt puts in shortened text, so its presence means the
            // title did not fit.
            EXPECT_FALSE(shown.text.contains(QChar(0x2026))) << shown.text.toStdString();
            // Half a pixel of slack on either side allows for rounding in the measured text;
            // anything beyond that means the title runs out of its column.
            EXPECT_GE(shown.rect.left(), shown.section.left() - 0.5) << shown.text.toStdString();
            EXPECT_LE(shown.rect.right(), shown.section.right() + 0.5) << shown.text.toStdString();
        }
        EXPECT_TRUE(
            model->headerData(QVSelectionInfoProperties::LabelColumnIndex, Qt::Horizontal, Qt::ToolTipRole)
                .toString()
                .contains(QStringLiteral("Label")));
    }
}

TEST_F(QVInspectorTest, AltWhileChoosingADocumentPageShowsTheFlipSwitch)
{
    view.resize(270, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    inspector.setCurrentTab(QVInspector::DocumentTab);
    auto *flip = control<QCheckBox>("flipswitch");
    QTabWidget *pages = view.documentTabView();
    pages->setCurrentIndex(2);
    EXPECT_FALSE(flip->isVisible());
    // Going back to page 0 is needed because a tab widget reports no change when the page it
    // already shows is chosen again.
    pages->setCurrentIndex(0);
    QTest::keyPress(&view, Qt::Key_Alt, Qt::AltModifier);
    // The page changes between key press and release, since Alt counts at the moment of choosing.
    // The switch must then stay visible after the key is let go.
    pages->setCurrentIndex(2);
    QTest::keyRelease(&view, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_TRUE(flip->isVisible());
}

TEST_F(QVInspectorTest, TheFlipSwitchFollowsTheDocumentsFlipBothWays)
{
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    inspector.setCurrentTab(QVInspector::DocumentTab);
    // Page 2 is opened without Alt, so the switch's visibility in the loop comes from the
    // document's flip alone. isVisible() also needs the window shown and this page in front.
    view.documentTabView()->setCurrentIndex(2);
    auto *flip = control<QCheckBox>("flipswitch");
    // The middle value checks that the switch is hidden and unchecked again; code that could just
    // turn it on would pass with true alone.
    for (const bool flipped : {true, false, true}) {
        SCOPED_TRACE(flipped);
        document->world()->setFlip(flipped);
        inspector.setupDocumentControls();
        EXPECT_EQ(flip->isVisible(), flipped);
        EXPECT_EQ(flip->isChecked(), flipped);
    }
}

TEST_F(QVInspectorTest, FillingRunsNoActionRegistersNoUndoAndWritesNoDefault)
{
    int signals = 0;
    const auto count = [&] { ++signals; };
    // These Qt signals also fire when code sets a value, unlike clicked() or activated(). A count
    // of zero therefore means the inspector keeps them quiet while it fills the controls.
    QObject::connect(control<QCheckBox>("strokeButton"), &QCheckBox::stateChanged, count);
    QObject::connect(control<QSlider>("strokeTransparencySlider"), &QSlider::valueChanged, count);
    QObject::connect(control<QLineEdit>("strokeWidthField"), &QLineEdit::textChanged, count);
    QObject::connect(control<QComboBox>("numberingPopup"), &QComboBox::currentIndexChanged, count);
    QObject::connect(control<QComboBox>("resizemodebutton"), &QComboBox::currentIndexChanged, count);
    QObject::connect(control<QSlider>("paletteZoomSlider"), &QSlider::valueChanged, count);
    NotificationRecorder writes(UserDefaults::DidChangeNotification);
    const Color grey = Color::colorWithCalibratedWhite(0.5, 0.5);
    // The two shapes differ in colour, flag, width and rotation, so the fill has real values and
    // mixed states to put into the controls.
    auto a = rectangle(grey, true, 10);
    a->setStrokeWidth(6);
    select({a, rectangle(Color::blackColor(), false, 20)});
    // Switching to the position tool before emptying the selection makes the next fill take its
    // values from the defaults, the path on which a stray write back to them would show.
    tools.current = QVToolPalette::PositionTool;
    select({});
    inspector.setupForPrefs();
    EXPECT_EQ(signals, 0);
    EXPECT_EQ(writes.count(), 0);
    EXPECT_FALSE(document->undoManager()->canUndo());
}
} // namespace
