// Plan and section drawing and hit testing over layers. Guards: layers draw bottom up with the
// grid exactly once just below the current layer's objects; dimmed layers draw faded at 0.75;
// hidden layers are neither drawn nor hit; sections interleave all layers' objects by depth in
// the direction the section is seen from; a selected object answers the mouse first.

#include "DrawingFakes.h"

#include <gtest/gtest.h>

namespace
{
QStringList parts(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
} // namespace

TEST(QVLayerDrawingTest, GridLiesJustBelowTheCurrentLayer)
{
    PlotFixture f(3);
    f.add(0, "a");
    f.add(1, "b");
    f.add(2, "c");
    struct Case {
        qint64 current;
        const char *expected;
    } cases[] = {{0, "grid a b c"}, {1, "a grid b c"}, {2, "a b grid c"}, {-1, "a b c"}};
    for (const Case &c : cases) {
        f.manager->setIndexOfCurrentLayer(c.current);
        EXPECT_EQ(f.drawPlan(), parts(c.expected)) << c.current;
    }

    // A hidden current layer still gets the grid but draws nothing.
    f.manager->setIndexOfCurrentLayer(1);
    f.layer(1).setShow(false);
    EXPECT_EQ(f.drawPlan(), parts("a grid c"));

    // Faded drawing draws no grid, and a dimmed layer is not faded twice.
    f.layer(1).setShow(true);
    f.layer(2).setDim(true);
    f.log.entries.clear();
    QImage image(8, 8, QImage::Format_ARGB32);
    QPainter painter(&image);
    f.manager->drawLayersInRect(painter, QRectF(-100, -100, 400, 400), 0.5f);
    EXPECT_EQ(f.log.entries, parts("a@0.5 b@0.5 c@0.5"));
}

TEST(QVLayerDrawingTest, DimmedLayerDrawsLighter)
{
    PlotFixture f(2);
    f.add(0, "plain");
    f.add(1, "dim");
    f.layer(1).setDim(true);
    EXPECT_EQ(f.drawPlan(), parts("plain grid dim@0.75"));

    // On pixels: a black square of a dimmed layer comes out at 0.75 of the way to white.
    PlotFixture g;
    auto square = plainShape(QRectF(2, 2, 6, 6));
    square->setFillColor(Color::blackColor());
    square->setDrawStroke(false);
    g.layer(0).addObject(square);
    g.layer(0).setDim(true);
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        g.manager->drawLayersInRect(painter, QRectF(0, 0, 10, 10));
    }
    EXPECT_NEAR(qRed(image.pixel(5, 5)), 191, 2);
    EXPECT_EQ(image.pixel(0, 0), QColor(Qt::white).rgba());
}

TEST(QVLayerDrawingTest, OnlyObjectsMeetingTheDirtyRectAreDrawnAtAnyZoom)
{
    PlotFixture f;
    int draws = 0;
    struct Counting : QVShape {
        int *count;
        explicit Counting(int *c) : count(c) {}
        void draw(QPainter &p) override
        {
            ++*count;
            QVShape::draw(p);
        }
    };
    // 2,000 squares of 20 points, 25 apart; the dirty rect covers 5 × 5 of them.
    QVShapeList shapes;
    for (int i = 0; i < 50; ++i)
        for (int j = 0; j < 40; ++j) {
            auto shape = std::make_shared<Counting>(&draws);
            placeShape(*shape, QRectF(25 * i, 25 * j, 20, 20));
            shape->setFillColor(Color::blackColor());
            shapes.append(shape);
        }
    f.layer(0).set_objects(shapes);
    const QRectF dirty(0, 0, 110, 110);
    for (double zoom : {1.0, 4.0}) {
        draws = 0;
        QImage image(int(200 * zoom), int(200 * zoom), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(zoom, zoom);
        painter.setClipRect(dirty);
        f.manager->drawLayersInRect(painter, dirty);
        painter.end();
        EXPECT_EQ(draws, 25) << zoom;
        EXPECT_EQ(image.pixelColor(int(10 * zoom), int(10 * zoom)), QColor(Qt::black)) << zoom;
        EXPECT_EQ(image.pixelColor(int(135 * zoom), int(10 * zoom)), QColor(Qt::white)) << zoom;
    }
}

TEST(QVLayerDrawingTest, HitTestOrder)
{
    PlotFixture f(3);
    auto low = f.add(0, "low");
    auto lowTop = f.add(0, "lowTop");
    auto middle = f.add(1, "middle");
    auto top = f.add(2, "top");
    for (int i = 0; i < 3; ++i)
        f.layer(i).setSelectable(true);
    f.manager->setIndexOfCurrentLayer(0);
    const QPointF p(5, 5);
    QVShapeView *view = nullptr;

    EXPECT_EQ(f.manager->objectUnderMousePoint(p, false, view), top.get());
    // A selected object answers before an unselected one above it.
    f.document.selection = {low.get()};
    EXPECT_EQ(f.manager->objectUnderMousePoint(p, false, view), low.get());
    f.document.selection.clear();

    // A shown layer that is not selectable takes part only as the current layer.
    f.layer(2).setSelectable(false);
    EXPECT_EQ(f.manager->objectUnderMousePoint(p, false, view), middle.get());
    f.manager->setIndexOfCurrentLayer(2);
    EXPECT_EQ(f.manager->objectUnderMousePoint(p, false, view), top.get());
    // A hidden current layer is not hit; in a layer the later object wins.
    f.layer(2).setShow(false);
    f.layer(1).setShow(false);
    EXPECT_EQ(f.manager->objectUnderMousePoint(p, false, view), lowTop.get());
    EXPECT_EQ(f.manager->objectUnderMousePoint(QPointF(500, 500), false, view), nullptr);
}

namespace
{
struct SectionFixture : PlotFixture {
    SectionFixture() : PlotFixture(2)
    {
        // Depths interleave across the two layers; "none" offers no depth.
        add(0, "d1")->depth = 1;
        add(1, "d2")->depth = 2;
        add(0, "d3")->depth = 3;
        add(1, "far", QRectF(900, 900, 5, 5))->depth = 0;
        for (int i = 0; i < 2; ++i)
            for (const QVShapeRef &shape : layer(i).objects())
                static_cast<RecordingShape &>(*shape).sectional = true;
    }
    QStringList drawSection(QVSectionLayer *section)
    {
        log.entries.clear();
        QImage image(8, 8, QImage::Format_ARGB32);
        QPainter painter(&image);
        manager->drawLayersForSection(painter, section, QRectF(-50, -50, 200, 200));
        return log.entries;
    }
};
} // namespace

TEST(QVLayerDrawingTest, SectionOrderFollowsSideAndReversal)
{
    SectionFixture f;
    struct Case {
        bool front, reversed;
        const char *expected;
    } cases[] = {{true, false, "d3 d2 d1"},
                 {true, true, "d1 d2 d3"},
                 {false, false, "d1 d2 d3"},
                 {false, true, "d3 d2 d1"}};
    for (const Case &c : cases) {
        QVSectionLayer *section = c.front ? f.manager->frontSectionLayer() : f.manager->sideSectionLayer();
        section->setReversed(c.reversed);
        EXPECT_EQ(f.drawSection(section), parts(c.expected)) << c.front << c.reversed;
    }

    // One layer alone draws its own objects in the same order.
    f.log.entries.clear();
    {
        QImage image(8, 8, QImage::Format_ARGB32);
        QPainter painter(&image);
        f.layer(0).drawAllWithSection(painter, f.manager->sideSectionLayer(), QRectF(-50, -50, 200, 200));
    }
    EXPECT_EQ(f.log.entries, parts("d3 d1"));

    // A dimmed layer's objects draw faded in the section; a hidden one's not at all.
    f.layer(1).setDim(true);
    EXPECT_EQ(f.drawSection(f.manager->sideSectionLayer()), parts("d3 d2@0.75 d1"));
    f.layer(1).setShow(false);
    EXPECT_EQ(f.drawSection(f.manager->sideSectionLayer()), parts("d3 d1"));
}

TEST(QVLayerDrawingTest, SectionLayerOwnObjectsLieUnderThePlanObjects)
{
    SectionFixture f;
    QVSectionLayer *side = f.manager->sideSectionLayer();
    side->addObject(std::make_shared<RecordingShape>("note", &f.log));
    EXPECT_EQ(f.drawSection(side), parts("note d1 d2 d3"));
    side->setShow(false);
    EXPECT_EQ(f.drawSection(side), parts("d1 d2 d3"));
}

TEST(QVLayerDrawingTest, SectionHitTestTriesThePlanLayersFirst)
{
    PlotFixture f(2);
    auto planned = f.add(0, "planned");
    planned->sectional = true;
    f.layer(0).setSelectable(true);
    QVSectionLayer *side = f.manager->sideSectionLayer();
    auto note = std::make_shared<RecordingShape>("note", &f.log);
    side->addObject(note);
    const QPointF p(5, 5);
    QVShapeView *view = nullptr;
    EXPECT_EQ(side->objectUnderMousePoint(p, false, view), planned.get());
    f.layer(0).setShow(false);
    EXPECT_EQ(side->objectUnderMousePoint(p, false, view), note.get());
    // An annotation of a hidden plan layer is not hit either.
    note->setPlanLayer(&f.layer(0));
    EXPECT_EQ(side->objectUnderMousePoint(p, false, view), nullptr);
}

TEST(QVLayerDrawingTest, PresortRestacksByDepthUndoably)
{
    PlotFixture f;
    QVLayer &layer = f.layer(0);
    for (double depth : {5.0, 1.0, 3.0})
        f.add(0, QString::number(depth))->depth = depth;
    // An object without a depth keeps its place among them.
    layer.insertObject(std::make_shared<RecordingShape>("plain", &f.log), 1);
    f.document.undo.removeAllActions();

    layer.presortForSectionLayerSide(true);
    EXPECT_EQ(f.drawPlan(), parts("grid 1 plain 3 5"));
    f.document.undo.undo();
    EXPECT_EQ(f.drawPlan(), parts("grid 5 plain 1 3"));

    // Already in order: nothing to undo.
    layer.presortForSectionLayerSide(false);
    f.document.undo.removeAllActions();
    layer.presortForSectionLayerSide(false);
    EXPECT_FALSE(f.document.undo.canUndo());
}
