// Generated blocks: a new title or key block lands on the current layer; a rebuilt one takes
// the old one's layer, index and centre (and, on request, its bounds); the ruler block sheet
// starts with the document's default distances and adds a block only when confirmed.

#include "LayerFakes.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVGeneratedBlocks.h"
#include "document/QVLayerManager.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Runs a document's title, key and ruler block commands against fake blocks and a fake options
// sheet, then reads the resulting layers and undo history. The fixture installs the makers that
// the document calls to build a block, and clears them afterwards because they are static and
// capture the fixture. Each maker also registers an undo step of its own, so a test can tell
// whether construction steps leak into the history. Tests run the loop until idle after a command
// and before undoing it.
class FakeBlock : public QVShape
{
public:
    QString name;
    FakeBlock(QString className, const QRectF &rect) : name(std::move(className))
    {
        // The tests compare bounds() with exact rectangles, so the zero stroke width keeps line
        // thickness out of the figures.
        placeShape(*this, rect);
        setStrokeWidth(0);
    }
    // The name is the only thing that marks a fake as a title block, a key block or a ruler group,
    // so an old block has to be recognised through it.
    QString className() const override { return name; }
};

class FakeRulerOptions : public QVRulerBlockOptionsController
{
public:
    QString left, right;
    // Returned by runSheet(): 1 confirms the sheet and 0 cancels it.
    int answer = 1;
    int runs = 0;
    int closes = 0;
    // Runs inside runSheet(), which lets a test issue another command while the first is still
    // waiting for its answer.
    std::function<void()> whileShowing;
    void setLeftDistance(const QString &d) override { left = d; }
    void setRightDistance(const QString &d) override { right = d; }
    QString leftDistance() const override { return left; }
    QString rightDistance() const override { return right; }
    bool vertical() const override { return false; }
    bool includeText() const override { return true; }
    bool reverseText() const override { return false; }
    // Answers at once instead of waiting for a user. The run is counted before the hook, so a
    // nested run would be counted too.
    int runSheet(QObject *) override
    {
        ++runs;
        if (whileShowing)
            whileShowing();
        return answer;
    }
    void closeSheet() override { ++closes; }
};

class QVDocumentBlocksTest : public ::testing::Test
{
protected:
    QVDocument doc;
    // Read when a maker runs, not when it is installed, so a test may change it at any point
    // before the command.
    QRectF nextBlockRect{0, 0, 200, 100};
    // Goes up only when undo replays a construction step; zero after an undo means no such step
    // was replayed.
    int constructionUndos = 0;

    void SetUp() override
    {
        RunLoop::runUntilIdle();
        // Building a block registers a step of its own, as real construction would.
        const auto maker = [this](const QString &cls) {
            // The class name is copied into the maker, while the rectangle and the counter are
            // reached through the fixture.
            return [this, cls](QVDocument &d) -> std::shared_ptr<QVShape> {
                // Registers with the document being built for, which in several tests is a local
                // one and not the fixture's.
                d.undoManager()->registerUndoWithTarget(this, [this] { ++constructionUndos; });
                return std::make_shared<FakeBlock>(cls, nextBlockRect);
            };
        };
        QVGeneratedBlocks::setTitleBlockMaker(maker(QStringLiteral("QVTitleBlock")));
        QVGeneratedBlocks::setKeyBlockMaker(maker(QStringLiteral("QVKeyBlock")));
    }
    void TearDown() override
    {
        QVGeneratedBlocks::setTitleBlockMaker(nullptr);
        QVGeneratedBlocks::setKeyBlockMaker(nullptr);
        QVGeneratedBlocks::setRulerBlockMaker(nullptr);
        QVGeneratedBlocks::setRulerOptionsLoader(nullptr);
        // The setting belongs to the shared defaults and would otherwise change how blocks are
        // rebuilt in later tests.
        UserDefaults::standard().removeObjectForKey(QStringLiteral("title_keyblock_update_keeps_size"));
        RunLoop::runUntilIdle();
    }
    // Adds a shape as existing content: the loop runs first, then the history is emptied, so a
    // later canUndo() speaks only of the command under test. Pass the document that owns the
    // layer, or the wrong history is cleared.
    std::shared_ptr<QVShape> add(QVLayer &layer, const std::shared_ptr<QVShape> &shape,
                                 QVDocument *d = nullptr)
    {
        layer.addObject(shape);
        RunLoop::runUntilIdle();
        (d ? d : &doc)->undoManager()->removeAllActions();
        return shape;
    }
    // Three layers; the middle one holds [shape, old block, shape]; the top one is current.
    std::shared_ptr<QVShape> layoutWithOldBlock(const QString &cls, QVDocument *d = nullptr)
    {
        QVDocument &target = d ? *d : doc;
        target.layerManager()->addNewLayer();
        target.layerManager()->addNewLayer();
        // The current layer differs from the old block's layer, so a rebuilt block that landed on
        // the current one would be noticed.
        target.layerManager()->setIndexOfCurrentLayer(2);
        QVLayer &middle = *target.layerManager()->layerAtIndex(1);
        add(middle, plainShape(), &target);
        // The centre is (500 + 50, 400 + 30) = (550, 430), the point that the expected rectangles
        // are worked out from.
        auto old = add(middle, std::make_shared<FakeBlock>(cls, QRectF(500, 400, 100, 60)), &target);
        add(middle, plainShape(), &target);
        return old;
    }
};

} // namespace

TEST_F(QVDocumentBlocksTest, NewTitleBlockGoesOnTopOfTheCurrentLayer)
{
    add(*doc.currentLayer(), plainShape());
    doc.createTitleBlock();
    const QVShapeList &objects = doc.currentLayer()->objects();
    ASSERT_EQ(objects.size(), 2);
    EXPECT_EQ(objects.last()->className(), "QVTitleBlock");
}

TEST_F(QVDocumentBlocksTest, RebuiltBlockKeepsLayerIndexAndCentre)
{
    for (bool title : {true, false}) {
        QVDocument fresh;
        SCOPED_TRACE(title);
        const QString cls = title ? QStringLiteral("QVTitleBlock") : QStringLiteral("QVKeyBlock");
        auto old = layoutWithOldBlock(cls, &fresh);
        title ? fresh.createTitleBlock() : fresh.createKeyBlock();
        QVLayer &middle = *fresh.layerManager()->layerAtIndex(1);
        ASSERT_EQ(middle.objects().size(), 3);
        const auto &rebuilt = middle.objects().at(1);
        EXPECT_NE(rebuilt, old);
        EXPECT_EQ(rebuilt->className(), cls);
        // Half of the built 200 by 100 comes off the centre: 550 - 100 = 450 and 430 - 50 = 380.
        EXPECT_EQ(rebuilt->bounds(), QRectF(450, 380, 200, 100)); // centre (550, 430), own size
        EXPECT_TRUE(fresh.currentLayer()->objects().isEmpty());
    }
}

TEST_F(QVDocumentBlocksTest, KeepSizeScalesTheRebuiltBlockIntoTheOldBounds)
{
    UserDefaults::standard().setBool(true, QStringLiteral("title_keyblock_update_keeps_size"));
    layoutWithOldBlock(QStringLiteral("QVKeyBlock"));
    doc.createKeyBlock();
    // The built 200 by 100 shrinks by 0.5 across and 0.6 down, so the proportions are not kept.
    EXPECT_EQ(doc.layerManager()->layerAtIndex(1)->objects().at(1)->bounds(), QRectF(500, 400, 100, 60));
}

TEST_F(QVDocumentBlocksTest, KeepSizeIntoOrFromNothingKeepsTheBuiltSizeOnTheOldCentre)
{
    UserDefaults::standard().setBool(true, QStringLiteral("title_keyblock_update_keeps_size"));
    struct Case {
        QRectF old, built, expected;
    };
    // In each case a zero side rules out a scale factor, so the built size stays and only the
    // centre carries over. The first old block has its centre at (500, 430), which puts a 200 by
    // 100 block at (400, 380).
    for (const Case &c : {Case{{500, 400, 0, 60}, {0, 0, 200, 100}, {400, 380, 200, 100}},
                          Case{{500, 400, 100, 0}, {0, 0, 200, 100}, {450, 350, 200, 100}},
                          Case{{500, 400, 100, 60}, {0, 0, 0, 0}, {550, 430, 0, 0}}}) {
        QVDocument fresh;
        nextBlockRect = c.built;
        fresh.layerManager()->addNewLayer();
        QVLayer &layer = *fresh.layerManager()->layerAtIndex(1);
        add(layer, std::make_shared<FakeBlock>(QStringLiteral("QVTitleBlock"), c.old), &fresh);
        fresh.createTitleBlock();
        const QRectF rebuilt = layer.objects().at(0)->bounds();
        // Dividing by a zero side would give infinity or NaN, which would show here.
        for (double v : {rebuilt.x(), rebuilt.y(), rebuilt.width(), rebuilt.height()})
            EXPECT_TRUE(std::isfinite(v)) << c.old.width() << "x" << c.old.height();
        EXPECT_EQ(QRectF(layer.objects().at(0)->location(), layer.objects().at(0)->size()), c.expected);
    }
}

TEST_F(QVDocumentBlocksTest, UndoingAKeyBlockRebuildRestoresTheOldBlockWithoutConstructionSteps)
{
    auto old = layoutWithOldBlock(QStringLiteral("QVKeyBlock"));
    doc.createKeyBlock();
    RunLoop::runUntilIdle();
    ASSERT_TRUE(doc.undoManager()->undo());
    const QVShapeList &objects = doc.layerManager()->layerAtIndex(1)->objects();
    ASSERT_EQ(objects.size(), 3);
    // Compares pointers: undo must bring back the very same object, not an equal copy.
    EXPECT_EQ(objects.at(1), old);
    EXPECT_EQ(constructionUndos, 0);
    // One undo empties the history, so the whole rebuild was a single step.
    EXPECT_FALSE(doc.undoManager()->canUndo());
}

TEST_F(QVDocumentBlocksTest, NoMakerOrNoBlockLeavesThePlotAlone)
{
    QVGeneratedBlocks::setTitleBlockMaker(nullptr);
    // The two ways of getting no block are both covered: the title block has no maker, and the key
    // block's maker returns null.
    QVGeneratedBlocks::setKeyBlockMaker([](QVDocument &) { return std::shared_ptr<QVShape>(); });
    auto old = layoutWithOldBlock(QStringLiteral("QVKeyBlock"));
    doc.createTitleBlock();
    doc.createKeyBlock();
    EXPECT_EQ(doc.layerManager()->layerAtIndex(1)->objects().at(1), old);
    EXPECT_TRUE(doc.currentLayer()->objects().isEmpty());
    RunLoop::runUntilIdle();
    // A command that built nothing must not leave an empty undo step either.
    EXPECT_FALSE(doc.undoManager()->canUndo());
}

TEST_F(QVDocumentBlocksTest, RulerSheetStartsWithTheUnitsDefaultDistances)
{
    struct Case {
        QString units;
        QString distance;
    };
    for (const Case &c :
         {Case{QVDocumentWorldSpace::kScaleMeters, "10m"}, Case{QVDocumentWorldSpace::kCentimeters, "10m"},
          Case{QVDocumentWorldSpace::kScaleFeet, "25'-0\""},
          Case{QVDocumentWorldSpace::kInches, "25'-0\""}}) {
        doc.world()->setRulerUnits(c.units);
        auto options = std::make_shared<FakeRulerOptions>();
        // Cancelling is enough here, since the distances are filled in whether or not a block
        // follows; no ruler block maker is installed.
        options->answer = 0;
        // Each case gets new options, so distances from the previous units cannot satisfy the
        // check.
        QVGeneratedBlocks::setRulerOptionsLoader([options](QVDocument &) { return options; });
        doc.createRulerBlock();
        EXPECT_EQ(options->left, c.distance) << c.units.toStdString();
        EXPECT_EQ(options->right, c.distance) << c.units.toStdString();
    }
}

TEST_F(QVDocumentBlocksTest, ConfirmedRulerSheetAddsOneUndoableBlockAndCancelAddsNone)
{
    auto options = std::make_shared<FakeRulerOptions>();
    int loads = 0;
    QVGeneratedBlocks::setRulerOptionsLoader([options, &loads](QVDocument &) {
        ++loads;
        return options;
    });
    QVGeneratedBlocks::setRulerBlockMaker([this](QVDocument &d, QVRulerBlockOptionsController &) {
        d.undoManager()->registerUndoWithTarget(this, [this] { ++constructionUndos; });
        return std::make_shared<FakeBlock>(QStringLiteral("QVGroup"), QRectF(0, 0, 300, 20));
    });
    // A second command while the sheet shows is ignored.
    options->whileShowing = [this] { doc.createRulerBlock(); };

    options->answer = 0;
    doc.createRulerBlock();
    EXPECT_TRUE(doc.currentLayer()->objects().isEmpty());
    EXPECT_EQ(options->closes, 1);
    // The controller is let go after a cancel as well, which leaves room for the next command to
    // load one.
    EXPECT_EQ(doc.rulerBlockOptionsController(), nullptr);

    options->answer = 1;
    doc.createRulerBlock();
    // Two loads for two outer commands, although the hook issues a further command during each
    // run.
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(options->runs, 2);
    ASSERT_EQ(doc.currentLayer()->objects().size(), 1);
    EXPECT_EQ(doc.rulerBlockOptionsController(), nullptr);

    RunLoop::runUntilIdle();
    ASSERT_TRUE(doc.undoManager()->undo());
    EXPECT_TRUE(doc.currentLayer()->objects().isEmpty());
    // The maker's own step is kept out of the history, as for a rebuilt key block.
    EXPECT_EQ(constructionUndos, 0);
    EXPECT_FALSE(doc.undoManager()->canUndo());
}
