// Guards the layers' drawing index: after every kind of change an object can go through (moved,
// resized, turned, removed, undone, redone, sent to another layer, grouped, ungrouped, a label's
// text or font changed, an instrument or position moved with its labels), each layer answers a
// rectangle with exactly the objects a walk of the whole layer draws there, in list order, and a
// click with the object a walk from the top finds, at zooms where handles reach far. The index is
// made by the first answer, so each change meets an index already there.
#include "ClipboardStandIns.h"

#include "canvas/QVSelectionManager.h"
#include "document/QVSpatialIndex.h"
#include "shapes/QVGroup.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVPathShape.h"
#include "shapes/QVShapeView.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

#include <functional>
#include <set>

namespace
{

// A view at a zoom: handles and control points reach three of its pixels.
class ZoomedView : public QVShapeView
{
public:
    explicit ZoomedView(double zoom) : zoomFactor(zoom) {}
    double zoomFactor;
    bool isFlipped() const override { return true; }
    double zoom() const override { return zoomFactor; }
    void setNeedsDisplayInRect(const QRectF &) override {}
    QPointF snapPoint(const QPointF &point) const override { return point; }
    QPointF snappedPoint(const QPointF &point) const override { return point; }
};

class DrawIndexTest : public PasteFixture
{
protected:
    std::shared_ptr<QVShape> rectangle(const QRectF &box, QVLayer *into = nullptr)
    {
        auto shape = std::make_shared<QVShape>();
        shape->init();
        shape->setLocation(box.topLeft());
        shape->setSize(box.size());
        (into ? into : layer())->addObject(shape);
        return shape;
    }

    std::shared_ptr<QVLight> labelled(const QPointF &at)
    {
        auto light = newLight("S26");
        light->setLocation(at);
        light->setInfo(QStringLiteral("7"), chan);
        light->addInfoTextFieldForKey(chan);
        return light;
    }

    // Every layer, every probe: the index's answer is the walk's.
    void expectIndexAnswersAsTheWalk(const char *after)
    {
        QList<QRectF> probes;
        for (double x = -100; x < 1100; x += 90)
            for (double y = -100; y < 900; y += 70)
                probes << QRectF(x, y, 90, 70);
        probes << QRectF(0, 0, 1000, 800) << QRectF(250, 250, 1, 1) << QRectF(-1e6, -1e6, 2e6, 2e6);
        for (const auto &layerRef : document->layerManager()->layers()) {
            const QVLayer &each = *layerRef;
            for (const QRectF &probe : probes) {
                QVShapeList walked;
                for (const QVShapeRef &object : each.objects())
                    if (object->shouldDrawInRect(probe, each.view()))
                        walked << object;
                ASSERT_EQ(each.objectsToDrawInRect(probe), walked)
                    << after << ": layer " << each.name().toStdString() << " rect " << probe.x() << ","
                    << probe.y() << " " << probe.width() << "x" << probe.height();
            }
        }
        expectHitsAsTheWalk(after);
    }

    // Every layer, clicks all over the plot, close up and far out: the layer's hit test finds
    // what asking each object from the top of the list finds.
    void expectHitsAsTheWalk(const char *after)
    {
        ZoomedView close(2), far(0.05);
        for (const auto &layerRef : document->layerManager()->layers()) {
            QVLayer &each = *layerRef;
            const QVShapeList objects = each.objects();
            for (QVShapeView *target : {static_cast<QVShapeView *>(nullptr), static_cast<QVShapeView *>(&close),
                                        static_cast<QVShapeView *>(&far)})
                for (double x = -160; x < 1160; x += 29)
                    for (double y = -160; y < 960; y += 23) {
                        const QPointF point(x, y);
                        QVShape *walked = nullptr;
                        for (qsizetype i = objects.size() - 1; i >= 0 && each.show() && !walked; --i)
                            walked = objects.at(i)->objectUnderMousePoint(point, false, target);
                        ASSERT_EQ(each.objectUnderMousePoint(point, false, target), walked)
                            << after << ": layer " << each.name().toStdString() << " point " << x << "," << y
                            << " zoom " << (target ? target->zoom() : 1);
                    }
        }
    }

    const QString chan = QStringLiteral("chan");
};

TEST_F(DrawIndexTest, EachLayerAnswersARectAsAWalkOfItsObjectsAfterEveryChange)
{
    auto added = std::make_shared<QVLayer>();
    document->layerManager()->addLayer(added);
    QVLayer *other = added.get();
    auto box = rectangle(QRectF(100, 100, 40, 30));
    auto light = labelled(QPointF(300, 300));
    auto second = labelled(QPointF(500, 120));
    auto position = newPosition(QStringLiteral("Pipe"), QPointF(600, 500), QPointF(900, 500));
    position->addInfoTextFieldForKey(QVPosition::NameKey);
    auto hung = lightOn(position.get(), QPointF(700, 500));
    BezierPath outline;
    outline.moveToPoint(QPointF(50, 600));
    outline.curveToPoint(QPointF(250, 600), QPointF(100, 700), QPointF(200, 700));
    auto curve = QVPathShape::pathShapeWithPath(outline);
    layer()->addObject(curve);
    auto elsewhere = rectangle(QRectF(800, 100, 20, 20), other);
    // A wide line, hit as far from its middle as it is wide.
    auto line = std::make_shared<QVLineShape>();
    line->init();
    line->setStart(QPointF(150, 400));
    line->setEnd(QPointF(450, 420));
    line->setStrokeWidth(12);
    layer()->addObject(line);
    settle();
    expectIndexAnswersAsTheWalk("made");

    const auto label = [&](const std::shared_ptr<QVLight> &of) {
        return of->infoTextFields()->labelForKey(chan);
    };
    std::shared_ptr<QVShape> group;
    struct Step {
        const char *what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"moved", [&] { box->setLocation(QPointF(900, 700)); }},
        {"resized", [&] { box->setSize(QSizeF(200, 150)); }},
        {"turned", [&] { box->setRotation(30); }},
        {"undone",
         [&] {
             RunLoop::runUntilIdle();
             ASSERT_TRUE(undo()->undo());
         }},
        {"redone",
         [&] {
             RunLoop::runUntilIdle();
             ASSERT_TRUE(undo()->redo());
         }},
        {"a path moved", [&] { curve->offsetLocationByX(300, -200); }},
        {"an instrument moved with its labels", [&] { light->offsetLocationByX(-250, 350); }},
        {"an instrument turned", [&] { light->setRotation(90); }},
        {"a label moved alone", [&] { label(second)->offsetLocationByX(0, 400); }},
        {"a label's text grown", [&] { second->setInfo(QStringLiteral("1234567890 1234567890"), chan); }},
        {"a label's font grown", [&] { label(light)->setFont(QFont(QStringLiteral("DejaVu Sans"), 60)); }},
        {"a position moved with its instruments", [&] { position->offsetLocationByX(-400, 100); }},
        {"removed", [&] { layer()->removeObject(box); }},
        {"removal undone",
         [&] {
             RunLoop::runUntilIdle();
             ASSERT_TRUE(undo()->undo());
         }},
        {"sent to another layer",
         [&] {
             select({light});
             selection().sendSelectionToLayer(other);
         }},
        {"moved on the other layer", [&] { light->offsetLocationByX(100, 100); }},
        {"grouped",
         [&] {
             select({box, second});
             selection().group();
             auto *made = dynamic_cast<QVGroup *>(second->container());
             ASSERT_TRUE(made);
             group = made->shared_from_this();
         }},
        {"a member moved in its group", [&] { second->offsetLocationByX(-300, -50); }},
        {"a grouped label's text grown",
         [&] { second->setInfo(QStringLiteral("wide wide wide wide"), chan); }},
        {"the group moved",
         [&] {
             ASSERT_TRUE(group);
             group->offsetLocationByX(40, 40);
         }},
        {"ungrouped",
         [&] {
             select({group});
             selection().ungroup();
         }},
        {"a curve selected, its control points grabbed outside it", [&] { select({curve}); }},
        {"the line widened", [&] { line->setStrokeWidth(40); }},
        {"a layer hidden", [&] { layer()->setShow(false); }},
        {"the layer shown again", [&] { layer()->setShow(true); }},
        {"restacked",
         [&] {
             QVShapeList reversed(layer()->objects().crbegin(), layer()->objects().crend());
             ASSERT_TRUE(layer()->restackObjects(reversed));
         }},
        {"all undone",
         [&] {
             RunLoop::runUntilIdle();
             while (undo()->canUndo())
                 ASSERT_TRUE(undo()->undo());
         }},
    };
    for (const Step &step : steps) {
        step.run();
        expectIndexAnswersAsTheWalk(step.what);
    }
    (void)hung;
    (void)elsewhere;
    (void)line;
}

TEST(QVSpatialIndexTest, FindsEveryExtentThatMeetsARectAndForgetsRemovedOnes)
{
    // Cells of 10 points: extents on cell edges, over many cells, empty and not finite.
    QVSpatialIndex index(10);
    const QVShape *a = reinterpret_cast<const QVShape *>(0x10), *b = reinterpret_cast<const QVShape *>(0x20),
                  *c = reinterpret_cast<const QVShape *>(0x30), *d = reinterpret_cast<const QVShape *>(0x40),
                  *e = reinterpret_cast<const QVShape *>(0x50);
    index.insert(a, QRectF(0, 0, 10, 10));
    index.insert(b, QRectF(-500, -500, 1000, 1000));
    index.insert(c, QRectF());
    index.insert(d, QRectF(0, 0, qInf(), 5));
    index.insert(e, QRectF(35, 35, 2, 2));
    using Set = std::set<const QVShape *>;
    // What the rect finds must hold every extent it meets and none it stays clear of.
    const auto expectFinds = [&](const QRectF &rect, const Set &meets, const Set &clear) {
        std::vector<const QVShape *> out;
        EXPECT_TRUE(index.objectsMeetingRect(rect, out));
        const Set found(out.begin(), out.end());
        EXPECT_EQ(found.size(), out.size()) << "each once";
        for (const QVShape *object : meets)
            EXPECT_TRUE(found.count(object)) << rect.x() << "," << rect.y();
        for (const QVShape *object : clear)
            EXPECT_FALSE(found.count(object)) << rect.x() << "," << rect.y();
    };
    expectFinds(QRectF(9.5, 9.5, 1, 1), {a, b, d}, {c, e});
    expectFinds(QRectF(36, 36, 0.5, 0.5), {b, d, e}, {a, c});
    index.insert(e, QRectF(-45, 5, 2, 2));
    expectFinds(QRectF(36, 36, 0.5, 0.5), {b, d}, {a, c, e});
    expectFinds(QRectF(-44, 6, 0.5, 0.5), {b, d, e}, {a, c});
    index.remove(b);
    index.remove(e);
    expectFinds(QRectF(-44, 6, 0.5, 0.5), {d}, {a, b, c, e});
    EXPECT_EQ(index.size(), 3);
    // Rects the grid cannot walk cell by cell leave the walk to the caller.
    std::vector<const QVShape *> out;
    EXPECT_FALSE(index.objectsMeetingRect(QRectF(0, 0, 1e9, 1e9), out));
    EXPECT_FALSE(index.objectsMeetingRect(QRectF(qQNaN(), 0, 1, 1), out));
    EXPECT_TRUE(out.empty());
}

} // namespace
