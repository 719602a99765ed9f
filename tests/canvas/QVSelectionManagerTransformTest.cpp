// Guards the geometric commands over the selection: mirrored copies stand across the origin line,
// alone selected, and one undo takes them away; a copy outside the plot is not made, with one
// warning, and undo registration is back on whatever happens while a copy is made; flipping
// exchanges sides about the middle of the selection and keeps what ends outside; aligning moves
// every centre to the mean of all of them, locked ones included; distributing spaces the middle
// objects evenly between the outer ones, in either order, with ties kept in selection order;
// the per-object commands reach every selected object in selection order; the canvas's
// crosswise distributions below three objects change nothing and leave nothing to undo.
#include "PlanSelectionFixture.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "document/QVDocumentWorldSpace.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Strings.h"
#include "shapes/QVImage.h"

#include <QImage>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace
{

// Records which commands reached it, and may fail while it is mirrored.
class RecordingShape : public QVShape
{
public:
    std::shared_ptr<QVShape> newInstance() const override { return std::make_shared<RecordingShape>(); }
    void cleanUpLocation() override { log->append(QStringLiteral("clean ") + name); }
    void reversePath() override { log->append(QStringLiteral("reverse ") + name); }
    void mirrorAboutX(double x) override
    {
        if (fails)
            throw std::runtime_error("mirror failed");
        QVShape::mirrorAboutX(x);
    }
    void setWithShape(const QVShape &shape) override
    {
        QVShape::setWithShape(shape);
        if (const auto *other = dynamic_cast<const RecordingShape *>(&shape)) {
            fails = other->fails;
            log = other->log;
            name = other->name;
        }
    }
    QStringList *log = nullptr;
    QString name;
    bool fails = false;
};

class QVSelectionManagerTransformTest : public PlanSelectionFixture<>
{
protected:
    void SetUp() override
    {
        PlanSelectionFixture::SetUp();
        Dialogs::setShared(&dialogs);
        plot = document->documentBounds();
        ASSERT_GT(plot.width(), 400);
        ASSERT_GT(plot.height(), 400);
    }

    void TearDown() override
    {
        Dialogs::setShared(nullptr);
        PlanSelectionFixture::TearDown();
    }

    // A box without stroke, so that its bounds are the combined bounds.
    template <class Shape = QVShape> std::shared_ptr<Shape> box(const QRectF &rect, bool select = true)
    {
        auto shape = std::make_shared<Shape>();
        shape->initForAlgorithm();
        shape->setStrokeWidth(0);
        shape->setLocation(rect.topLeft());
        shape->setSize(rect.size());
        layer()->addObject(shape);
        if (select)
            selection().selectObject(shape);
        return shape;
    }

    void setOrigin(const QPointF &origin) { document->world()->setOrigin(origin); }

    QStringList alertTexts() const
    {
        QStringList texts;
        for (const Alert &alert : dialogs.alerts())
            texts << alert.informativeText;
        return texts;
    }

    ScriptedDialogs dialogs;
    QRectF plot;
};

} // namespace

TEST_F(QVSelectionManagerTransformTest, MirroredCopiesStandAcrossTheOriginAloneSelectedAndUndoAsOneStep)
{
    struct Case {
        bool horizontally;
        QRectF source, copy;
    };
    // Origin (100, 150).
    const Case cases[] = {
        {true, QRectF(10, 40, 20, 10), QRectF(170, 40, 20, 10)},
        {false, QRectF(10, 40, 20, 10), QRectF(10, 250, 20, 10)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.horizontally ? "left-right" : "top-bottom");
        for (const auto &object : layer()->objects())
            layer()->removeObject(object);
        setOrigin(QPointF(100, 150));
        auto source = box(c.source);
        source->setLocked(true);
        settle();

        c.horizontally ? selection().mirrorObjectsLR() : selection().mirrorObjectsTB();
        ASSERT_EQ(layer()->objects().size(), 2);
        const auto copy = layer()->objects().last();
        EXPECT_EQ(copy->bounds(), c.copy);
        EXPECT_FALSE(copy->isLocked());
        EXPECT_EQ(source->bounds(), c.source);
        EXPECT_EQ(selection().selection(), QVShapeList{copy});
        EXPECT_TRUE(dialogs.alerts().isEmpty());

        RunLoop::runUntilIdle();
        ASSERT_TRUE(undo()->undo());
        EXPECT_EQ(layer()->objects(), QVShapeList{source});
        EXPECT_EQ(selection().selection(), QVShapeList{source});
    }
}

TEST_F(QVSelectionManagerTransformTest, CopiesOutsideThePlotAreNotMadeAndOneWarningSaysSo)
{
    // The line lies far right of the plot's edge, so the copies of the far-left objects leave it.
    setOrigin(QPointF(plot.right() + 200, 100));
    auto a = box(QRectF(10, 40, 20, 10));
    auto b = box(QRectF(10, 80, 20, 10));
    settle();

    selection().mirrorObjectsLR();
    EXPECT_EQ(layer()->objects(), (QVShapeList{a, b}));
    EXPECT_TRUE(selection().selection().isEmpty());
    EXPECT_EQ(alertTexts(), QStringList{QStringLiteral("Mirrored objects outside of the plot were not created.")});
    EXPECT_TRUE(undo()->isUndoRegistrationEnabled());
    // Undo brings back the selection; nothing of the dropped copies is left on the stack.
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(selection().selection(), (QVShapeList{a, b}));
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(QVSelectionManagerTransformTest, AFailingMirrorTurnsUndoRegistrationBackOnAndKeepsTheSelection)
{
    QStringList logged;
    zqSetSystemLogSink([&logged](const QString &line) { logged << line; });
    setOrigin(QPointF(100, 100));
    auto plain = box(QRectF(10, 40, 20, 10));
    auto failing = box<RecordingShape>(QRectF(10, 80, 20, 10));
    failing->fails = true;
    settle();

    selection().mirrorObjectsLR();
    EXPECT_EQ(logged, QStringList{"mirror failed"});
    EXPECT_TRUE(undo()->isUndoRegistrationEnabled());
    // Only the event's own group is left open.
    EXPECT_LE(undo()->groupingLevel(), 1);
    // The lower object's copy was made before the failure and stays; the selection does not move.
    ASSERT_EQ(layer()->objects().size(), 3);
    EXPECT_EQ(layer()->objects().last()->bounds(), QRectF(170, 40, 20, 10));
    EXPECT_EQ(selection().selection(), (QVShapeList{plain, failing}));
    // Later edits register again.
    settle();
    plain->setLocation(QPointF(12, 40));
    EXPECT_TRUE(undo()->canUndo());
}

TEST_F(QVSelectionManagerTransformTest, FlipExchangesSidesAboutTheMiddleAndKeepsObjectsThatLeaveThePlot)
{
    auto left = box(QRectF(0, 10, 20, 10));
    auto right = box(QRectF(60, 30, 40, 10));
    settle();
    selection().flipObjectsLR();
    EXPECT_EQ(left->bounds(), QRectF(80, 10, 20, 10));
    EXPECT_EQ(right->bounds(), QRectF(0, 30, 40, 10));
    EXPECT_TRUE(dialogs.alerts().isEmpty());
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(left->bounds(), QRectF(0, 10, 20, 10));
    EXPECT_EQ(right->bounds(), QRectF(60, 30, 40, 10));

    // Top-bottom about the middle of the heights: 10 to 40 turns over about 25.
    selection().flipObjectsTB();
    EXPECT_EQ(left->bounds(), QRectF(0, 30, 20, 10));
    EXPECT_EQ(right->bounds(), QRectF(60, 10, 40, 10));

    // An object reaching far past the edge flips the near one off the plot; both stay.
    selection().deselectAllSendChange(false);
    auto near = box(QRectF(10, 200, 10, 10));
    auto far = box(QRectF(plot.right() - 5, 200, 300, 10));
    selection().flipObjectsLR();
    EXPECT_FALSE(near->isInView());
    EXPECT_TRUE(layer()->containsObject(near.get()));
    EXPECT_EQ(far->bounds().x(), 10);
    EXPECT_EQ(alertTexts(), QStringList{QStringLiteral("Flipped objects outside of the plot!")});
}

TEST_F(QVSelectionManagerTransformTest, AlignMovesEveryCentreToTheMeanOfAllLockedOnesIncluded)
{
    // Centres x at 0, 30 and 90 (mean 40); y at 5, 35 and 95 (mean 45).
    auto a = box(QRectF(-5, 0, 10, 10));
    auto b = box(QRectF(25, 30, 10, 10));
    auto locked = box(QRectF(85, 90, 10, 10));
    locked->setLocked(true);
    settle();

    selection().alignObjectsHorizontally(true);
    EXPECT_EQ(a->bounds().center().x(), 40);
    EXPECT_EQ(b->bounds().center().x(), 40);
    EXPECT_EQ(locked->bounds().center().x(), 90);
    EXPECT_EQ(a->bounds().y(), 0);

    selection().alignObjectsHorizontally(false);
    EXPECT_EQ(a->bounds().center().y(), 45);
    EXPECT_EQ(b->bounds().center().y(), 45);
    EXPECT_EQ(a->bounds().center().x(), 40);

    // One object: nothing moves and nothing registers.
    selection().deselectAllSendChange(false);
    selection().selectObject(a);
    settle();
    selection().alignObjectsHorizontally(true);
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(QVSelectionManagerTransformTest, DistributeSpacesTheMiddleObjectsEvenlyInEitherOrder)
{
    using Mode = QVSelectionManager::DistributionMode;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *name;
        int mode;
        QList<double> at;       // in selection order, along the axis
        QList<double> expected; // the same objects afterwards
    };
    const Case cases[] = {
        {"left first", Mode::DistributeLeftFirst, {0, 10, 50, 90}, {0, 30, 60, 90}},
        {"right first", Mode::DistributeRightFirst, {90, 50, 10, 0}, {90, 60, 30, 0}},
        {"selected out of order", Mode::DistributeLeftFirst, {50, 90, 0, 10}, {60, 90, 0, 30}},
        {"along y, bottom first", Mode::DistributeBottomFirst | Mode::DistributeAlongY, {0, 10, 50, 90}, {0, 30, 60, 90}},
        // Ties keep selection order: the first selected is the nearer to the first end.
        {"tie, left first", Mode::DistributeLeftFirst, {20, 20, 0, 90}, {30, 60, 0, 90}},
        {"tie, right first", Mode::DistributeRightFirst, {20, 20, 0, 90}, {60, 30, 0, 90}},
        {"two objects", Mode::DistributeLeftFirst, {0, 50}, {0, 50}},
        // A place that is not a number takes no part and carries nothing to the others.
        {"not a number", Mode::DistributeLeftFirst, {0, nan, 10, 90}, {0, nan, 45, 90}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        selection().deselectAllSendChange(false);
        for (const auto &object : layer()->objects())
            layer()->removeObject(object);
        const bool alongY = c.mode & Mode::DistributeAlongY;
        QVShapeList objects;
        for (const double at : c.at) {
            auto shape = box(QRectF(0, 0, 5, 5));
            shape->setLocation(alongY ? QPointF(7, at) : QPointF(at, 7));
            objects << shape;
        }
        selection().distributeObjects(c.mode);
        for (qsizetype i = 0; i < objects.size(); ++i) {
            const QPointF place = objects.at(i)->location();
            const double along = alongY ? place.y() : place.x();
            if (std::isnan(c.expected.at(i)))
                EXPECT_TRUE(std::isnan(along)) << i;
            else
                EXPECT_DOUBLE_EQ(along, c.expected.at(i)) << i;
            EXPECT_EQ(alongY ? place.x() : place.y(), 7) << i;
        }
    }
}

TEST_F(QVSelectionManagerTransformTest, PerObjectCommandsReachEverySelectedObjectInSelectionOrder)
{
    QStringList log;
    for (const char *name : {"B", "A", "C"}) {
        auto shape = box<RecordingShape>(QRectF(10, 10, 5, 5));
        shape->log = &log;
        shape->name = QString::fromLatin1(name);
    }
    selection().cleanupObjects();
    selection().reversePaths();
    EXPECT_EQ(log, (QStringList{"clean B", "clean A", "clean C", "reverse B", "reverse A", "reverse C"}));

    // Only images reset their cropping; with none selected nothing registers.
    settle();
    selection().resetImageCropping();
    EXPECT_FALSE(undo()->canUndo());
    auto image = std::make_shared<QVImage>();
    image->init();
    QImage picture(400, 300, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    image->setImage(picture);
    image->setLocation(QPointF(10, 20));
    image->setSize(QSizeF(150, 150));
    layer()->addObject(image);
    image->setSourceRect(QRectF(100, 0, 300, 300));
    selection().selectObject(image);
    selection().resetImageCropping();
    EXPECT_TRUE(image->isNotCropped());
}

TEST_F(QVSelectionManagerTransformTest, TheCrosswiseDistributionsBelowThreeObjectsChangeNothing)
{
    QVShapeList objects;
    for (int n = 0; n < 3; ++n)
        objects << box(QRectF(10 + 20 * n, 10 + 7 * n, 5, 5), false);
    selection().selectObject(objects.at(0));
    selection().selectObject(objects.at(2));
    settle();
    QVView canvas(document.get());
    for (const char *action : {"distributeHObjectsVertically:", "distributeVObjectsHorizontally:"})
        canvas.performAction(QString::fromLatin1(action));
    RunLoop::runUntilIdle();
    EXPECT_EQ(objects.at(2)->location(), QPointF(50, 24));
    EXPECT_FALSE(undo()->canUndo());
}
