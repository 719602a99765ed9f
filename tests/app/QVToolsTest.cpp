// Guards of the tool palette's state, with no widgets: a click chooses a one-shot tool and posts
// "toolChange" once, a double click locks it, keys and commands post nothing; the cells follow
// the text and 3-D modes in every palette; the readouts write the document's lengths (from the
// world origin on the plan, from the rulers' zero in a section) and do nothing without a
// document; a palette outlives its document safely. The layer pop-up and the window's answer to
// layer changes run once for an import of hundreds of layers, once for its undo and once for its
// redo, though each posts a layer change for every layer.
#include <gtest/gtest.h>

#include "../document/DocumentFakes.h"
#include "app/QVTools.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "document/QVUserViewManager.h"
#include "imex/QVDXF2DocumentImporter.h"
#include "platform/Color.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVToolDefaults.h"

#include <memory>

namespace
{

// Counts what the palette asks its widgets to redraw.
struct CountingDisplay : QVToolsDisplay {
    // Counts calls and ignores content, so a test can tell a redraw that was merged with others
    // from one that was repeated.
    int cells = 0, readouts = 0, layers = 0, userViews = 0;
    void toolCellsChanged() override { ++cells; }
    void readoutsChanged() override { ++readouts; }
    void updateLayers() override { ++layers; }
    void updateUserViews() override { ++userViews; }
};

// A palette woken over its own document, with every "toolChange" it posts counted.
struct PaletteFixture {
    // Declared before the palette, so the document is destroyed after it. The palette is handed a
    // plain pointer and has no share in the document.
    std::shared_ptr<QVDocument> document = std::make_shared<QVDocument>();
    QVTools tools;
    CountingDisplay display;
    int toolChanges = 0;
    ObserverToken token;

    PaletteFixture()
    {
        tools.setDisplay(&display);
        tools.setDocument(document.get());
        tools.awakeFromNib();
        // Listens to this palette's own object, so with two fixtures in one test each counts just
        // its own postings.
        token = NotificationCenter::defaultCenter().addObserverForName(
            QVToolPalette::ToolChangeNotification, tools.notificationObject(),
            [this](const Notification &) { ++toolChanges; });
    }
    ~PaletteFixture() { NotificationCenter::defaultCenter().removeObserver(token); }
    QVDocumentWorldSpace &world() { return *document->world(); }
};

// Counts the window's answers to layer changes.
struct LayerCountingWindow : FakeWindowSide {
    int layerChanges = 0;
    // The window's answer to a layer change arrives as this call, so it is what gets counted.
    void zoomWasChanged() override { ++layerChanges; }
};

// A drawing of one line on each of that many layers, which only its entities name.
QString drawingOfOneLineLayers(int layers)
{
    // There is no table of layers in the text, so the importer has to make each layer when an
    // entity's group 8 first names it. For i = 2 the entity is a line on layer L2 from (2, 0) to
    // (2, 5), as arg() fills in all three places.
    QString text = QStringLiteral("0\nSECTION\n2\nENTITIES\n");
    for (int i = 0; i < layers; ++i)
        text += QStringLiteral("0\nLINE\n8\nL%1\n10\n%1\n20\n0\n11\n%1\n21\n5\n").arg(i);
    return text + QStringLiteral("0\nENDSEC\n0\nEOF\n");
}

// Writes the default and posts nothing. Cells that depend on it change when the preferences
// notification is posted or toolsPrefChange is called.
void setPreference(const QVariant &value, const QString &key)
{
    UserDefaults::standard().setObject(value, key);
}

} // namespace

TEST(QVToolsTest, ClickChoosesOneShotAndDoubleClickLocks)
{
    PaletteFixture f;
    // Giving the palette a document also registers the palette with that document, so the link
    // works both ways.
    EXPECT_EQ(f.document->tools(), &f.tools);
    int anyToolChange = 0;
    const void *object = nullptr;
    NotificationCenter::defaultCenter().addObserverForName(QVToolPalette::ToolChangeNotification, nullptr,
                                                           [&](const Notification &n) {
                                                               ++anyToolChange;
                                                               object = n.object;
                                                           });

    f.tools.selectionDidChange(QVToolPalette::OvalTool);
    EXPECT_EQ(f.tools.tool(), 3);
    // True means one-shot: the tool falls back to the arrow after one shape. A double click makes
    // it false, which is the locked state.
    EXPECT_TRUE(f.tools.selectAfterDrawing());
    EXPECT_EQ(anyToolChange, 1);
    // The notification carries the address of the QVToolPalette base. The cast to the base comes
    // before the one to void, because in a class with several bases the two addresses may differ.
    EXPECT_EQ(object, static_cast<const void *>(static_cast<QVToolPalette *>(&f.tools)));
    // One oval drawn: back to the arrow, the new oval stays selected.
    EXPECT_FALSE(f.tools.shouldDeselectAfterMouseUp());
    // The question asked on mouse up also has an effect: for a one-shot tool it answers no and
    // puts the arrow back. It must therefore be asked once for each shape drawn.
    EXPECT_EQ(f.tools.tool(), 0);
    EXPECT_EQ(f.tools.selectedCell(), 0);
    EXPECT_FALSE(f.tools.shouldDeselectAfterMouseUp()) << "the arrow never deselects";
    EXPECT_EQ(anyToolChange, 1) << "going back to the arrow posts nothing";

    // A double click: the click's action, then the double action.
    f.tools.selectionDidChange(QVToolPalette::OvalTool);
    f.tools.matrixDoubleAction();
    EXPECT_FALSE(f.tools.selectAfterDrawing());
    // Repeated to show that the lock does not wear off: the answer is yes each time, so the new
    // oval is deselected, and the tool stays 3.
    for (int oval = 0; oval < 3; ++oval) {
        EXPECT_TRUE(f.tools.shouldDeselectAfterMouseUp());
        EXPECT_EQ(f.tools.tool(), 3);
    }
    EXPECT_EQ(f.tools.selectedCell(), 3);
    EXPECT_EQ(f.tools.cell(QVToolPalette::OvalTool).alternateImage, "oval48_lock");
    // Locking changes the alternate picture of the other drawing tools as well, not just that of
    // the chosen one.
    EXPECT_EQ(f.tools.cell(QVToolPalette::CurveTool).alternateImage, "curve48_lock");
}

TEST(QVToolsTest, KeysPostNothingAndAStrayTagChoosesTheArrow)
{
    PaletteFixture f;
    // Starts from a locked tool, so that the key has a lock to undo and the one-shot check below
    // means something.
    f.tools.selectionDidChange(QVToolPalette::CurveTool);
    f.tools.matrixDoubleAction();
    // The click above has posted once, so the count is cleared before the calls that must post
    // nothing.
    f.toolChanges = 0;

    f.tools.setToolAtIndex(QVToolPalette::PositionTool);
    EXPECT_EQ(f.tools.tool(), 4);
    EXPECT_EQ(f.tools.selectedCell(), 4);
    EXPECT_TRUE(f.tools.selectAfterDrawing()) << "a key chooses a one-shot tool";
    EXPECT_TRUE(f.tools.toolIsPositionTool());
    f.tools.setArrowTool();
    EXPECT_TRUE(f.tools.toolIsArrowTool());
    EXPECT_EQ(f.tools.selectedCell(), 0);
    EXPECT_EQ(f.toolChanges, 0);

    // A tag no cell should have: the arrow, one-shot or locked left as it was, still posted.
    for (bool locked : {false, true}) {
        f.tools.selectionDidChange(QVToolPalette::LightTool);
        if (locked)
            f.tools.matrixDoubleAction();
        f.toolChanges = 0;
        f.tools.selectionDidChange(9);
        EXPECT_EQ(f.tools.tool(), 0) << locked;
        EXPECT_EQ(f.tools.selectedCell(), 0) << locked;
        // The stray tag leaves the lock alone: after a double click this is still false, although
        // the tool is now the arrow. A key, by contrast, ends the lock.
        EXPECT_EQ(f.tools.selectAfterDrawing(), !locked);
        EXPECT_EQ(f.toolChanges, 1) << locked;
    }
}

TEST(QVToolsTest, ClickToDrawOnlyForDrawingTools)
{
    PaletteFixture f;
    for (bool clickToDraw : {true, false}) {
        setPreference(clickToDraw, QVTools::ClickToDrawKey);
        for (int tool = 0; tool < QVToolPalette::ToolCount; ++tool) {
            f.tools.setToolAtIndex(tool);
            // Columns 0, 1 and 7 do not click to draw whatever the preference says, and 0 is the
            // arrow. The others follow the preference, the position tool at 4 among them.
            const bool drawingTool = tool != 0 && tool != 1 && tool != 7;
            EXPECT_EQ(f.tools.clickToDrawMode(), clickToDraw && drawingTool) << tool << clickToDraw;
        }
    }
}

TEST(QVToolsTest, EveryPaletteFollowsTheTextAndThreeDModes)
{
    PaletteFixture oneShot, locked;
    // One palette is locked, so every mode is checked with both endings of the alternate picture's
    // name, "_alt" and "_lock".
    locked.tools.selectionDidChange(QVToolPalette::TextTool);
    locked.tools.matrixDoubleAction();
    // Serves by its address alone, as the identity of a sender that is none of the palettes.
    const int sender = 0;

    struct TextCase {
        int mode;
        const char *image;
        const char *tooltip;
    };
    // Plain text comes after the three special modes, so the cells must also change back. Mode 5
    // is not one of the known ones and gives plain text, as 0 does.
    const TextCase textCases[] = {{1, "text48s", "Styled Text"},
                                  {2, "text48c", "Channel"},
                                  {3, "text48cir", "Circuit"},
                                  {0, "text48", "Text"},
                                  {5, "text48", "Text"}};
    for (const TextCase &c : textCases) {
        setPreference(c.mode, QVTools::TextFieldModeKey);
        // Sent once and by neither palette, so both have to listen to any sender.
        NotificationCenter::defaultCenter().post(QVToolPalette::ToolsPreferencesChangedNotification, &sender);
        for (PaletteFixture *f : {&oneShot, &locked}) {
            const QVTools::Cell &text = f->tools.cell(QVToolPalette::TextTool);
            EXPECT_EQ(text.image, c.image) << c.mode;
            EXPECT_EQ(text.tooltipKey, c.tooltip) << c.mode;
            EXPECT_EQ(text.alternateImage, QString::fromLatin1(c.image) + (f == &locked ? "_lock" : "_alt"));
        }
    }

    // The 3-D toggle flips the preference and posts with its sender; every palette follows.
    const void *postedBy = nullptr;
    NotificationCenter::defaultCenter().addObserverForName(
        QVToolPalette::ToolsPreferencesChangedNotification, nullptr,
        [&](const Notification &n) { postedBy = n.object; });
    struct ThreeDCase {
        bool on;
        const char *rectangle, *line, *rectangleTip, *lineTip;
    };
    const ThreeDCase threeDCases[] = {{true, "rectangle348", "line348", "3D Rectangle", "3D Line"},
                                      {false, "rectangle48", "line48", "Rectangle", "Line"}};
    for (const ThreeDCase &c : threeDCases) {
        // Flips the stored value, so the order of the rows counts: the first call turns the mode
        // on from its unset state and the second turns it off again.
        QVTools::toggleTool3DMode(&sender);
        EXPECT_EQ(UserDefaults::standard().boolForKey(QVTools::Tools3DModeKey), c.on);
        EXPECT_EQ(postedBy, &sender);
        for (PaletteFixture *f : {&oneShot, &locked}) {
            const QString suffix = f == &locked ? "_lock" : "_alt";
            const QVTools::Cell &rectangle = f->tools.cell(QVToolPalette::RectangleTool);
            const QVTools::Cell &line = f->tools.cell(QVToolPalette::LineTool);
            EXPECT_EQ(rectangle.image, c.rectangle);
            EXPECT_EQ(rectangle.alternateImage, c.rectangle + suffix);
            EXPECT_EQ(rectangle.tooltipKey, c.rectangleTip);
            EXPECT_EQ(line.image, c.line);
            EXPECT_EQ(line.alternateImage, c.line + suffix);
            EXPECT_EQ(line.tooltipKey, c.lineTip);
        }
    }
    // Locking switches every alternate to the locked look of the mode in force.
    oneShot.tools.matrixDoubleAction();
    EXPECT_EQ(oneShot.tools.cell(QVToolPalette::LightTool).alternateImage, "leko48_lock");
    EXPECT_EQ(oneShot.tools.cell(QVToolPalette::TextTool).alternateImage, "text48_lock");
    // The arrow cannot be locked, so it has no alternate picture in either state.
    EXPECT_TRUE(oneShot.tools.cell(QVToolPalette::ArrowTool).alternateImage.isEmpty());
}

TEST(QVToolsTest, EveryImageTheCellsCanShowIsShipped)
{
    QVTools tools;
    QStringList names;
    // Sixteen combinations of text mode, 3-D mode and lock, which together bring up every name the
    // cells can take.
    for (int mode : {0, 1, 2, 3})
        for (bool threeD : {false, true})
            for (bool locked : {false, true}) {
                setPreference(mode, QVTools::TextFieldModeKey);
                setPreference(threeD, QVTools::Tools3DModeKey);
                tools.setSelectAfterDrawing(!locked);
                // Called directly because setPreference posts nothing and this palette has not
                // been woken.
                tools.toolsPrefChange();
                for (int column = 0; column < QVToolPalette::ToolCount; ++column)
                    for (const QString &name : {tools.cell(column).image, tools.cell(column).alternateImage})
                        if (!name.isEmpty() && !names.contains(name))
                            names << name;
            }
    // Text gives 12 names, its four pictures each plain, with "_alt" and with "_lock". Rectangle
    // and line give 6 each, for 2-D and 3-D. The remaining columns account for the other 13. A new
    // tool or mode changes this number.
    EXPECT_EQ(names.size(), 37);
    for (const QString &name : names) {
        const QImage image = tools.imageNamed(name);
        EXPECT_EQ(image.size(), QSize(48, 48)) << name.toStdString();
    }
    // An unknown name gives a null image, so the size check above would catch a picture that is
    // not there.
    EXPECT_TRUE(tools.imageNamed(QStringLiteral("no_such_tool48")).isNull());
}

TEST(QVToolsTest, DragReadoutsInBothDeltaModes)
{
    PaletteFixture f;
    f.world().setRulerUnits(QStringLiteral("Scale Feet"));
    const QVDocumentWorldSpace &world = f.world();
    EXPECT_EQ(world.rulerStringFromFloat(3), "0'-2\"") << "3 points at 18 to the foot";

    struct Case {
        bool deltaMode;
        QString x, y;
    };
    // The drag goes from (10, 10) to (13, 14), so dx is 3 and dy is 4. In delta mode the y readout
    // shows the straight distance, the root of 9 + 16, which is 5, and the x readout is blank.
    const Case cases[] = {
        {false, "dx: " + world.rulerStringFromFloat(3), "dy: " + world.rulerStringFromFloat(4)},
        {true, "", "d: " + world.rulerStringFromFloat(5)}};
    for (const Case &c : cases) {
        // Toggled only when needed, so a case does not depend on the mode in which it finds the
        // palette.
        if (f.tools.deltaMode() != c.deltaMode)
            f.tools.toggleToolDeltaMode();
        f.tools.setXDeltaString(QStringLiteral("left"));
        f.tools.setYDeltaString(QStringLiteral("over"));
        // Read back rather than compared with the words set above, because the setters add a
        // prefix that depends on the mode.
        const QString leftX = f.tools.xDeltaString(), leftY = f.tools.yDeltaString();

        f.tools.beginMouseDragAtPoint(QPointF(10, 10), nullptr);
        EXPECT_EQ(f.tools.xLocationString(), world.stringFromX(10));
        EXPECT_EQ(f.tools.deltaAnchor(), QPointF(10, 10));
        EXPECT_EQ(f.tools.xDeltaString(), leftX) << "kept until the first update";
        EXPECT_EQ(f.tools.yDeltaString(), leftY);

        f.tools.updateMouseAtPoint(QPointF(13, 14), nullptr);
        EXPECT_EQ(f.tools.xDeltaString(), c.x) << c.deltaMode;
        EXPECT_EQ(f.tools.yDeltaString(), c.y) << c.deltaMode;
        EXPECT_EQ(f.tools.yLocationString(), world.stringFromY(14));

        f.tools.endMouseDragAtPoint(QPointF(13, 14), nullptr);
        // The end of the drag blanks both delta readouts but leaves the location, which
        // setBlankLocation clears further down.
        EXPECT_EQ(f.tools.xDeltaString(), "");
        EXPECT_EQ(f.tools.yDeltaString(), "");
        f.tools.updateMouseAtPoint(QPointF(20, 20), nullptr);
        EXPECT_EQ(f.tools.yDeltaString(), "") << "no drag readout between drags";
        f.tools.setBlankLocation();
        EXPECT_EQ(f.tools.xLocationString(), "");
        EXPECT_EQ(f.tools.yLocationString(), "");
    }

    // Toggled during a drag, the readout changes form at the next update.
    f.tools.beginMouseDragAtPoint(QPointF(10, 10), nullptr);
    f.tools.updateMouseAtPoint(QPointF(13, 14), nullptr);
    f.tools.toggleToolDeltaMode();
    // The loop ended in delta mode, so this toggle leaves it. The old text remains because the
    // toggle itself rewrites nothing.
    EXPECT_EQ(f.tools.yDeltaString(), "d: " + world.rulerStringFromFloat(5));
    f.tools.updateMouseAtPoint(QPointF(13, 14), nullptr);
    EXPECT_EQ(f.tools.yDeltaString(), "dy: " + world.rulerStringFromFloat(4));
    EXPECT_EQ(f.tools.xDeltaString(), "dx: " + world.rulerStringFromFloat(3));
}

TEST(QVToolsTest, DeltaStringSetters)
{
    // Needs no document, since the setters just put a prefix before a ready text. In delta mode x
    // loses its prefix and y changes from "dy: " to "d: ".
    QVTools tools;
    tools.setXDeltaString(QStringLiteral("1'"));
    tools.setYDeltaString(QStringLiteral("2'"));
    EXPECT_EQ(tools.xDeltaString(), "dx: 1'");
    EXPECT_EQ(tools.yDeltaString(), "dy: 2'");
    tools.toggleToolDeltaMode();
    tools.setXDeltaString(QStringLiteral("1'"));
    tools.setYDeltaString(QStringLiteral("2'"));
    EXPECT_EQ(tools.xDeltaString(), "1'");
    EXPECT_EQ(tools.yDeltaString(), "d: 2'");
}

TEST(QVToolsTest, SectionReadoutsCountFromTheRulersZero)
{
    PaletteFixture f;
    f.world().setRulerUnits(QStringLiteral("Inches"));
    f.world().setOrigin(QPointF(300, 200));
    const QVDocumentWorldSpace &world = f.world();
    QVSectionLayer *front = f.document->layerManager()->frontSectionLayer();
    QVSectionLayer *side = f.document->layerManager()->sideSectionLayer();
    front->setOrigin(QPointF(20, 10));
    side->setOrigin(QPointF(20, 10));
    // The side section is reversed, sized and zoomed while the front one is left plain, so the
    // same expectations must hold under both kinds of geometry.
    side->setReversed(true);
    side->setSectionSize(QSizeF(1000, 400));
    side->viewSettings()->setZoom(2);

    for (QVSectionLayer *section : {front, side}) {
        // The world origin's place on the sheet (height 0) reads as zero, as on the rulers.
        const QPointF zero = section->convertPoint(QPointF(section->isFront() ? 300 : 200, 0));
        f.tools.updateMouseAtPoint(zero, section);
        EXPECT_EQ(f.tools.xLocationString(), world.rulerStringFromFloat(0)) << section->isFront();
        EXPECT_EQ(f.tools.yLocationString(), world.rulerStringFromFloat(0));

        const QPointF p(400, 82);
        const QString x = world.rulerStringFromFloat(p.x() - section->rulerOrigin().x());
        // The section's origin is at height 10 on the sheet, so the point at 82 reads 82 - 10 =
        // 72. The zoom of 2 on the side section does not enter into it.
        const QString y = world.rulerStringFromFloat(72);
        f.tools.beginMouseDragAtPoint(p, section);
        EXPECT_EQ(f.tools.xLocationString(), x);
        EXPECT_EQ(f.tools.yLocationString(), y);
        // The same point is given at the start, during and at the end of the drag, so all three
        // ways to the location readout have to agree.
        f.tools.updateMouseAtPoint(p, section);
        EXPECT_EQ(f.tools.xLocationString(), x);
        f.tools.endMouseDragAtPoint(p, section);
        EXPECT_EQ(f.tools.xLocationString(), x);
        EXPECT_EQ(f.tools.yLocationString(), y);
    }

    // On the plan, from the world origin.
    f.tools.updateMouseAtPoint(QPointF(372, 344), nullptr);
    // 372 - 300 = 72 points, which is one inch, and 344 - 200 = 144 points, which is two.
    EXPECT_EQ(f.tools.xLocationString(), "1\"");
    EXPECT_EQ(f.tools.yLocationString(), "2\"");
}

TEST(QVToolsTest, WithoutADocumentReadoutsAndLayerChoicesDoNothing)
{
    QVTools tools;
    CountingDisplay display;
    tools.setDisplay(&display);
    tools.awakeFromNib();
    // A text set beforehand shows that the mouse calls leave the readout alone, where an empty one
    // could not be told from a cleared one.
    tools.setXLocationString(QStringLiteral("kept"));
    tools.beginMouseDragAtPoint(QPointF(1, 1), nullptr);
    tools.updateMouseAtPoint(QPointF(5, 5), nullptr);
    tools.endMouseDragAtPoint(QPointF(5, 5), nullptr);
    EXPECT_EQ(tools.xLocationString(), "kept");
    EXPECT_FALSE(tools.showsDelta());
    // These two have no result to check. The test is that they return without a document to work
    // on.
    tools.selectLayer(QStringLiteral("untitled"));
    tools.chooseUserView(1);
}

TEST(QVToolsTest, APaletteOutlivesItsDocument)
{
    QVTools tools;
    auto document = std::make_shared<QVDocument>();
    tools.setDocument(document.get());
    tools.awakeFromNib();
    // Drops the sole share, so the document is destroyed here although the palette was given its
    // address. The palette must then report no document instead of the old address.
    document.reset();
    EXPECT_EQ(tools.document(), nullptr);
    // Would read the freed world space if the palette had kept the document.
    tools.updateMouseAtPoint(QPointF(3, 4), nullptr);
    EXPECT_EQ(tools.xLocationString(), "");

    // A palette that goes first leaves its document without tools.
    auto other = std::make_shared<QVDocument>();
    {
        // Goes out of scope before its document, which has to forget it, or it would be left
        // pointing at a destroyed palette.
        QVTools shortLived;
        shortLived.setDocument(other.get());
        EXPECT_EQ(other->tools(), &shortLived);
    }
    EXPECT_EQ(other->tools(), nullptr);
}

TEST(QVToolsTest, PopUpsFollowTheirOwnDocumentOnly)
{
    PaletteFixture mine, theirs;
    // Clears what waking the palette may have counted, so the zeros below speak for the other
    // document's changes alone.
    mine.display = {};
    theirs.document->layerManager()->addNewLayer();
    theirs.document->setUserViewManager(
        QVUserViewManager::userViewManagerWithDocument(theirs.document.get()));
    RunLoop::runUntilIdle();
    // Checked after the loop has run, since a layer change shows up late and an earlier zero would
    // prove nothing.
    EXPECT_EQ(mine.display.layers, 0);
    EXPECT_EQ(mine.display.userViews, 0);
    mine.document->layerManager()->addNewLayer();
    // The pop-up follows when the event loop is idle.
    RunLoop::runUntilIdle();
    // At least one is enough here. The import test below holds the pop-up to exactly one refresh
    // for each step.
    EXPECT_GE(mine.display.layers, 1);
    mine.document->setUserViewManager(QVUserViewManager::userViewManagerWithDocument(mine.document.get()));
    // No turn of the loop is needed: unlike the layers, a new user view manager is followed at
    // once.
    EXPECT_EQ(mine.display.userViews, 1);
    EXPECT_EQ(mine.tools.userViewTitles(), QStringList({"Views", "Save View..."}));
}

TEST(QVToolsTest, AnImportItsUndoAndItsRedoRefreshTheLayersOnceEach)
{
    constexpr int layers = 300;
    // Declared before the fixture, so it outlives the document that is given its address.
    LayerCountingWindow window;
    PaletteFixture f;
    f.document->setWindowSide(&window);
    QVDXF2DocumentImporter importer;
    importer.setImportScale(100);
    // Has to be set before the import runs, as the undo and redo steps below rely on what it
    // records.
    importer.setImportIsUndoable(true);
    ASSERT_TRUE(importer.readFromString(drawingOfOneLineLayers(layers)));
    importer.setDelegate(f.document.get());
    QVLayerManager &manager = *f.document->layerManager();
    UndoManager &undo = *f.document->undoManager();
    int posted = 0;
    const ObserverToken token = NotificationCenter::defaultCenter().addObserverForName(
        QVLayerManager::LayerChangeNotification, nullptr, [&posted](const Notification &) { ++posted; });
    // Lets refreshes left over from the setup finish, so they are not counted with the import.
    RunLoop::runUntilIdle();

    struct Step {
        const char *what;
        std::function<void()> run;
        qsizetype layersAfter;
    };
    // The steps depend on their order, as each starts from the layers the one before left. The
    // document has one layer of its own, hence 1 + 300 after the import, 1 after the undo and 301
    // again after the redo.
    const Step steps[] = {
        {"import", [&] { importer.importToDelegate(); }, 1 + layers},
        {"undo", [&] { undo.undo(); }, 1},
        {"redo", [&] { undo.redo(); }, 1 + layers},
    };
    for (const Step &step : steps) {
        posted = window.layerChanges = f.display.layers = 0;
        step.run();
        EXPECT_EQ(manager.layers().size(), step.layersAfter) << step.what;
        // Checked before the loop runs. The postings are not held back, so the single refresh
        // below must come from merging on the receiving side and not from fewer notifications.
        EXPECT_GE(posted, layers) << step.what;
        RunLoop::runUntilIdle();
        EXPECT_EQ(window.layerChanges, 1) << step.what;
        EXPECT_EQ(f.display.layers, 1) << step.what;
    }
    // Index 0 is the document's own layer, so line i is on the layer at i + 1 and index 300 holds
    // L299. This shows that the redo kept the order as well as the number.
    const QVLayer *top = manager.layerAtIndex(layers);
    EXPECT_EQ(top ? top->name() : QString(), QStringLiteral("L%1").arg(layers - 1));
    NotificationCenter::defaultCenter().removeObserver(token);
}

TEST(QVToolsTest, ChoosingALayerByTitleTakesTheLowestOfThatName)
{
    PaletteFixture f;
    QVLayerManager &layers = *f.document->layerManager();
    // Two additions to the one layer a document starts with give the indexes 0 to 2 used below.
    layers.addNewLayer();
    layers.addNewLayer();
    layers.layerAtIndex(0)->setName(QStringLiteral("Set"));
    layers.layerAtIndex(2)->setName(QStringLiteral("Set"));
    // The lowest match is hidden and is not the current layer, so choosing it has to do two
    // things: make it current and show it. The other "Set", at 2, would be the answer of a search
    // from the top.
    layers.layerAtIndex(0)->setShow(false);
    layers.setIndexOfCurrentLayer(1);
    f.tools.selectLayer(QStringLiteral("Set"));
    EXPECT_EQ(layers.indexOfCurrentLayer(), 0);
    EXPECT_TRUE(layers.layerAtIndex(0)->show());
}

TEST(QVToolsTest, ColourWithNothingSelectedGoesToTheChosenToolsDefaults)
{
    PaletteFixture f;
    const Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
    f.tools.setToolAtIndex(QVToolPalette::LightTool);
    // Goes through the document and not the palette: with nothing selected, the document asks its
    // palette which tool is chosen and changes that tool's defaults.
    f.document->setStrokeColor(red);
    EXPECT_EQ(QVToolDefaults::strokeColorForType(QVToolPalette::LightTool), red);
    EXPECT_EQ(QVToolDefaults::strokeColorForType(QVToolPalette::RectangleTool), Color::blackColor());
    f.tools.setToolAtIndex(QVToolPalette::RectangleTool);
    f.document->setFillColor(blue);
    EXPECT_EQ(QVToolDefaults::fillColorForType(QVToolPalette::RectangleTool), blue);
    // The light tool was given a stroke earlier but no fill, so its fill must still be the white
    // it began with. Each tool keeps its own pair of colours.
    EXPECT_EQ(QVToolDefaults::fillColorForType(QVToolPalette::LightTool), Color::whiteColor());
}
