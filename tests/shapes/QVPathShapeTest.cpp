// Guards the free path shape: its geometry is its path (location is the box centre, rotation is
// recorded beside the turned path), handles in reshape-path mode, validity, the <path> element
// (closes come back closed, unknown elements skipped) and the archive, and that a path without
// elements is never written silently.
#include "PathFakes.h"
#include "PathSamples.h"

#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQStatusReporter.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "shapes/QVDragState.h"
#include "shapes/QVPathShape.h"
#include "shapes/QVShapeFactory.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

QList<BezierPath::ElementType> kinds(const BezierPath &path)
{
    QList<BezierPath::ElementType> list;
    for (const auto &element : path.elements())
        list << element.type;
    return list;
}

// Compares within a thousandth, because turning a path goes through sines and cosines and does not
// return exact coordinates.
void expectNear(const QPointF &actual, const QPointF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-3);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-3);
}

class QVPathShapeTest : public ::testing::Test
{
protected:
    PathLayer layer;

    // Builds a path shape and gives it its path before it joins the layer. With inLayer false the
    // shape stays without a container, which is enough for the validity checks.
    std::shared_ptr<QVPathShape> shape(const BezierPath &path, bool inLayer = true)
    {
        auto made = std::make_shared<QVPathShape>();
        made->init();
        made->setPath(path);
        if (inLayer)
            layer.addObject(made);
        return made;
    }
};

} // namespace

TEST_F(QVPathShapeTest, ReshapeModeHasAHandleOnEveryPoint)
{
    auto path = shape(mixedPath());
    // Outside reshape mode the shape offers the eight handles of its box, however many points the
    // path has.
    EXPECT_EQ(path->numberOfHandles(), 8);
    layer.doc.reshape = true;
    ASSERT_EQ(path->numberOfHandles(), 5);
    // A curve's two control points come before its end point in handle order, so 2 and 3 are
    // controls and 4 is the end. The close gets no handle, which leaves five. The sixth entry asks
    // for a handle that does not exist and expects (0, 0).
    const QList<QPointF> expected = {{0, 0}, {10, 0}, {20, 10}, {30, 30}, {40, 0}, {0, 0}};
    for (int handle = 1; handle <= 6; ++handle)
        EXPECT_EQ(path->handlePoint(handle), expected.at(handle - 1)) << handle;
    EXPECT_EQ(path->cursorForHandle(3, nullptr), QVShape::Cursor::SmallArrow);

    // A control point outside the outline's box is still hit in reshape mode, and only there.
    auto bent = shape(BezierPath());
    BezierPath far;
    far.moveToPoint(QPointF(200, 200));
    far.curveToPoint(QPointF(260, 200), QPointF(230, 300), QPointF(240, 300));
    bent->setPath(far);
    // Both control points lie at y 300, but the curve itself rises only three quarters of the way
    // from 200, to y 275. The tested point is thus 25 beyond the outline's box, and a hit test
    // that rejected points by that box would miss it.
    EXPECT_TRUE(bent->containsPoint(QPointF(230, 300), &layer.view0));
    layer.doc.reshape = false;
    EXPECT_FALSE(bent->containsPoint(QPointF(230, 300), &layer.view0));
    layer.doc.reshape = true;

    // Dragging handle 3 moves the curve's second control point only, with no undo.
    layer.undo.removeAllActions();
    // The drag state is shared and static, so the test sets the handle number and anchor itself in
    // place of a mouse press. The anchor is the handle's present position (20, 10), and dragging
    // to (25, 15) is a step of 5 in both directions.
    QVDragState::setDragState(3);
    QVDragState::setDragAnchor(QPointF(20, 10));
    path->mouseDragged(QPointF(25, 15), false, &layer.view0);
    EXPECT_EQ(path->handlePoint(3), QPointF(25, 15));
    EXPECT_EQ(path->handlePoint(4), QPointF(30, 30));
    EXPECT_FALSE(layer.undo.canUndo());
    const BezierPath before = *path->path();
    path->offsetPoint(6, 5, 5); // no point carries 6
    EXPECT_EQ(*path->path(), before);
}

TEST_F(QVPathShapeTest, BoxHandleDragScalesThePoints)
{
    BezierPath square;
    square.appendBezierPathWithRect(QRectF(0, 0, 10, 10));
    auto path = shape(square);
    // With reshape mode off the handle number means a box handle. Handle 8 sits at (10, 10) here,
    // and the opposite corner (0, 0) stays fixed, so dragging it to (20, 30) stretches the square
    // to 20 by 30.
    QVDragState::setDragState(8);
    QVDragState::setDragAnchor(QPointF(10, 10));
    path->mouseDragged(QPointF(20, 30), false, &layer.view0);
    EXPECT_EQ(path->bounds(), QRectF(0, 0, 20, 30));
    // A box drag can be undone, unlike the point drag in reshape mode, which registers nothing.
    ASSERT_TRUE(layer.undo.undo());
    EXPECT_EQ(path->bounds(), QRectF(0, 0, 10, 10));
}

TEST_F(QVPathShapeTest, ValidityRefusesNaNAndInfinity)
{
    struct Case {
        const char *name;
        QPointF bad;
        bool valid;
    };
    const Case cases[] = {
        {"finite", QPointF(3, 4), true},
        {"NaN y", QPointF(3, kNaN), false},
        {"NaN x", QPointF(kNaN, 4), false},
        {"infinite", QPointF(kInf, 4), false},
        {"negative infinite", QPointF(3, -kInf), false},
    };
    for (const Case &c : cases) {
        // The only bad coordinate is the curve's second control point.
        BezierPath path;
        path.moveToPoint(QPointF(0, 0));
        path.curveToPoint(QPointF(5, 5), QPointF(1, 1), c.bad);
        path.closePath();
        EXPECT_EQ(QVPathShape::testPathForValidCGFloatsInElements(path), c.valid) << c.name;
        // A path with a non-finite coordinate makes the shape count as empty, so validity and
        // emptiness have to agree in these cases.
        EXPECT_EQ(shape(path, false)->isNotEmptyObject(), c.valid) << c.name;
    }
    // With no elements there is no bad coordinate to find, so an empty path passes. A shape that
    // was never given a path is a different state and does count as empty.
    EXPECT_TRUE(QVPathShape::testPathForValidCGFloatsInElements(BezierPath()));
    EXPECT_TRUE(shape(BezierPath(), false)->isNotEmptyObject());
    auto none = std::make_shared<QVPathShape>();
    none->init();
    EXPECT_FALSE(none->isNotEmptyObject());
}

TEST_F(QVPathShapeTest, XMLRoundTripKeepsClosedSubpathsClosed)
{
    auto path = shape(mixedPath());
    // The line style is stored with the shape and not inside the path element. The reader has to
    // apply it to the path again, which shows as the dash pattern {9, 9} after reading.
    path->setLineStyle(1);
    const ZQXMLObjectPtr xml = path->xmlObject();
    ASSERT_TRUE(xml);
    // <path> is the last child; the close is a line back to the move point, then "cl".
    const ZQXMLObjectPtr element = xml->children().back();
    ASSERT_EQ(element->ident(), QStringLiteral("path"));
    QStringList written;
    for (const ZQXMLObjectPtr &e : element->children())
        written << childTexts(*e).join(QLatin1Char(' '));
    // A curve stores its end in x and y, its first control point in cx and cy and its second in dx
    // and dy. Four path elements become five stored ones, because the close is written as two.
    EXPECT_EQ(written, QStringList({
                           "t=mv x=0.000000 y=0.000000",
                           "t=cr x=30.000000 y=30.000000 cx=10.000000 cy=0.000000 dx=20.000000 dy=10.000000",
                           "t=ln x=40.000000 y=0.000000",
                           "t=ln x=0.000000 y=0.000000",
                           "t=cl",
                       }));
    // The stored x is that of the box centre: the path spans 0 to 40, which gives 20. It is not
    // the left edge.
    EXPECT_EQ(childTexts(*xml).at(1), QStringLiteral("brectx=20.000000"));

    const ZQXMLObjectPtr parsed = ZQXMLObject::rootWithString(xml->xmlString());
    ASSERT_TRUE(parsed);
    auto read = std::dynamic_pointer_cast<QVPathShape>(QVShape::shapeWithXMLObject(*parsed, &layer));
    ASSERT_TRUE(read);
    // The reader has to drop the line that was written for the close. If it were kept, the path
    // would gain an element with each save and load.
    EXPECT_EQ(read->path()->elements(), mixedPath().elements());
    EXPECT_EQ(read->path()->lineDashPattern(), QList<double>({9, 9}));
    EXPECT_EQ(read->xmlObject()->xmlString(), xml->xmlString());

    // An explicit line back to the start before the close survives as well.
    BezierPath explicitReturn;
    // Here the path is already back at its start when it closes. The writer must still add its own
    // closing line, because the reader removes one line before a close. If the writer left it out,
    // the reader would remove the line drawn on purpose.
    explicitReturn.moveToPoint(QPointF(1, 1));
    explicitReturn.lineToPoint(QPointF(5, 1));
    explicitReturn.lineToPoint(QPointF(1, 1));
    explicitReturn.closePath();
    // The query begins with the tag of the element it is run on. Reading from the path element
    // itself therefore needs "<path><e>", while a query on a whole shape starts with "<shape>".
    const BezierPath back = QVPathShape::pathFromXMLObject(*QVPathShape::pathXMLObject(explicitReturn),
                                                           QStringLiteral("<path><e>"));
    EXPECT_EQ(back.elements(), explicitReturn.elements());
}

TEST_F(QVPathShapeTest, XMLReadingIsLenient)
{
    // A close before any move is a line to (0, 0).
    BezierPath closeFirst;
    closeFirst.closePath();
    closeFirst.moveToPoint(QPointF(3, 3));
    const ZQXMLObjectPtr written = QVPathShape::pathXMLObject(closeFirst);
    EXPECT_EQ(childTexts(*written->children().front()), QStringList({"t=ln", "x=0.000000", "y=0.000000"}));

    // Three of the six elements are dropped: one with an unknown type, one without a type and one
    // whose type is empty. Missing coordinates read as 0, so the move without y lands at (4, 0),
    // and the curve without cy and dx gets the controls (2, 0) and (0, 3).
    const ZQXMLObjectPtr xml = ZQXMLObject::rootWithString(
        QStringLiteral("<shape>\n<class>QVPathShape</class>\n<brectx>500</brectx>\n<brecty>500</brecty>\n"
                       "<brectw>7</brectw>\n<brecth>8</brecth>\n<rotate>15</rotate>\n<path>\n"
                       "<e>\n<t>mv</t>\n<x>4</x>\n</e>\n"
                       "<e>\n<t>zz</t>\n<x>9</x>\n<y>9</y>\n</e>\n"
                       "<e>\n<x>9</x>\n<y>9</y>\n</e>\n"
                       "<e>\n<t></t>\n<x>9</x>\n<y>9</y>\n</e>\n"
                       "<e>\n<t>ln</t>\n<x>10</x>\n<y>2.5</y>\n</e>\n"
                       "<e>\n<t>cr</t>\n<x>1</x>\n<y>1</y>\n<cx>2</cx>\n<dy>3</dy>\n</e>\n"
                       "</path>\n</shape>\n"));
    ASSERT_TRUE(xml);
    auto read = std::dynamic_pointer_cast<QVPathShape>(QVShape::shapeWithXMLObject(*xml, &layer));
    ASSERT_TRUE(read);
    ASSERT_EQ(kinds(*read->path()),
              QList<BezierPath::ElementType>(
                  {BezierPath::MoveToElement, BezierPath::LineToElement, BezierPath::CurveToElement}));
    EXPECT_EQ(read->path()->elements()[0].points[0], QPointF(4, 0));
    EXPECT_EQ(read->path()->elements()[2].points[0], QPointF(2, 0));
    EXPECT_EQ(read->path()->elements()[2].points[1], QPointF(0, 3));
    // The stored box neither moves nor turns the path; size and rotation are kept as read.
    EXPECT_EQ(read->size(), QSizeF(7, 8));
    EXPECT_EQ(read->rotation(), 15);
    // The point is still exactly as written, although the stored box is centred on 500 and the
    // angle is 15. Applying either while reading would shift or turn the points a second time.
    EXPECT_EQ(read->path()->elements()[1].points[0], QPointF(10, 2.5));

    // No <path> at all reads as an empty path.
    const ZQXMLObjectPtr bare =
        ZQXMLObject::rootWithString(QStringLiteral("<shape>\n<class>QVPathShape</class>\n</shape>\n"));
    auto empty = QVShape::shapeWithXMLObject(*bare, &layer);
    // The shape must own a path object even when none was stored. Having a path without elements
    // is not the same as having no path.
    ASSERT_TRUE(empty && empty->path());
    EXPECT_TRUE(empty->path()->isEmpty());

    // A path that begins without a move has no current point: its first point starts it.
    for (const char *first : {"ln", "cr"}) {
        const ZQXMLObjectPtr unstarted = ZQXMLObject::rootWithString(
            QStringLiteral("<path>\n<e>\n<t>%1</t>\n<x>5</x>\n<y>6</y>\n<cx>1</cx>\n</e>\n"
                           "<e>\n<t>ln</t>\n<x>9</x>\n<y>9</y>\n</e>\n</path>\n")
                .arg(QLatin1String(first)));
        ASSERT_TRUE(unstarted);
        // Both first elements give the same result: the end point (5, 6) becomes a move, and the
        // curve's control points are discarded because there is no start to draw from. The second
        // element then continues as an ordinary line.
        BezierPath expected;
        expected.moveToPoint(QPointF(5, 6));
        expected.lineToPoint(QPointF(9, 9));
        EXPECT_EQ(QVPathShape::pathFromXMLObject(*unstarted, QStringLiteral("<path><e>")).elements(),
                  expected.elements())
            << first;
    }
}

TEST_F(QVPathShapeTest, PathWithoutElementsIsNotWrittenButReported)
{
    QStringList reported;
    // The observer writes into a local list through a reference, so it must be removed before the
    // test returns. Otherwise a later status message would write into a dead list.
    const int observer = ZQStatusReporter::addStatusObserver(
        [&reported](const QString &message, quint64) { reported << message; });
    // An empty path and a missing path are both refused with null. Each refusal sends one status
    // message, which makes the two counted below.
    EXPECT_EQ(shape(BezierPath())->xmlObject(), nullptr);
    auto none = std::make_shared<QVPathShape>();
    none->init();
    EXPECT_EQ(none->xmlObject(), nullptr);
    ZQStatusReporter::removeStatusObserver(observer);
    EXPECT_EQ(reported.size(), 2);
}

TEST_F(QVPathShapeTest, ArchiveRoundTripKeepsThePath)
{
    auto path = shape(mixedPath());
    path->setLineStyle(11);
    path->setRotation(0);
    const auto data = KeyedArchiver::archivedData(ArchivableRef(path));
    ASSERT_TRUE(data);
    auto read = KeyedUnarchiver::unarchivedObjectOfClass<QVShape>(*data, QVShapeFactory::archiveAllowList());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->className(), QStringLiteral("QVPathShape"));
    EXPECT_EQ(read->path(), path->path());
    // Archiving the shape just read must give the same bytes, so a value that is lost or changed
    // in reading shows up even if no getter is checked for it.
    EXPECT_EQ(KeyedArchiver::archivedData(ArchivableRef(read)), data);
    // Truncated bytes fail cleanly.
    EXPECT_FALSE(KeyedUnarchiver::unarchivedObjectOfClass<QVShape>(data->left(data->size() / 2),
                                                                   QVShapeFactory::archiveAllowList()));
}

TEST_F(QVPathShapeTest, MovingPutsTheBoxCentreOnThePoint)
{
    auto path = shape(mixedPath());
    // The path spans 0 to 40 by 0 to 30, so its centre starts at (20, 15). Setting the location
    // shifts the points until that centre is at (100, 200), and undo shifts them back.
    path->setLocation(QPointF(100, 200));
    EXPECT_EQ(path->location(), QPointF(100, 200));
    EXPECT_EQ(centerOfRect(path->bounds()), QPointF(100, 200));
    ASSERT_TRUE(layer.undo.undo());
    EXPECT_EQ(path->location(), QPointF(20, 15));

    // Locked: no move and no turn, but undoing an earlier move still puts it back; its redo does
    // nothing.
    path->offsetLocationByX(10, 0);
    // Locking comes after the move to (30, 15), so the history already holds a step from before
    // the lock. That step has to bypass the lock when undone, while a direct move or turn is
    // refused.
    path->setLocked(true);
    path->setLocation(QPointF(0, 0));
    path->setRotation(45);
    EXPECT_EQ(path->location(), QPointF(30, 15));
    EXPECT_EQ(path->rotation(), 0);
    ASSERT_TRUE(layer.undo.undo());
    EXPECT_EQ(path->location(), QPointF(20, 15));
    // Redo reports success because there is a step to redo, but the move it replays goes through
    // the lock and has no effect.
    ASSERT_TRUE(layer.undo.redo());
    EXPECT_EQ(path->location(), QPointF(20, 15));
}

TEST_F(QVPathShapeTest, TurningGoesClockwiseAboutTheBoxCentre)
{
    for (const bool flipped : {false, true}) {
        layer.setFlipped(flipped);
        BezierPath bar;
        bar.moveToPoint(QPointF(0, 0));
        bar.lineToPoint(QPointF(100, 0));
        auto path = shape(bar);
        path->setRotation(30);
        EXPECT_EQ(path->rotation(), 30);
        // The far end lies 50 from the centre (50, 0). A turn of 30 degrees puts it 43.3 across
        // and 25 up or down. Clockwise on screen means falling y where y points up and rising y
        // where the layer is flipped, hence the two signs.
        const double y = flipped ? 25 : -25;
        expectNear(path->path()->elements()[1].points[0], QPointF(50 + 50 * std::sqrt(3.0) / 2, y));
        // The bar is symmetric about its centre, so the box centre stays at (50, 0) during the
        // turn and turning back to 0 returns to the first position.
        path->setRotation(0);
        expectNear(path->path()->elements()[1].points[0], QPointF(100, 0));
        expectNear(path->path()->elements()[0].points[0], QPointF(0, 0));
    }
}

TEST_F(QVPathShapeTest, UndoingATurnPutsAnUnevenPathBackInItsPlace)
{
    // The box centre moves as this path turns, so turning back about it alone would not do.
    BezierPath hook;
    // The box centre starts at (50, 20). In an unflipped layer the turn of 30 degrees moves it to
    // about (50, 2.7), so a turn back about the new centre would leave the hook displaced. Undo
    // has to restore the position as well as the angle.
    hook.moveToPoint(QPointF(0, 0));
    hook.lineToPoint(QPointF(100, 0));
    hook.lineToPoint(QPointF(100, 40));
    auto path = shape(hook);
    layer.undo.removeAllActions();
    // The turn is wrapped in its own group so that whatever it registers is undone together. The
    // later check that nothing is left to undo relies on this and on the cleared history.
    layer.undo.beginUndoGrouping();
    path->setRotation(30);
    layer.undo.endUndoGrouping();
    const BezierPath turned = *path->path();
    ASSERT_TRUE(layer.undo.undo());
    EXPECT_EQ(path->rotation(), 0);
    for (qsizetype i = 0; i < hook.elementCount(); ++i)
        expectNear(path->path()->elements()[size_t(i)].points[0], hook.elements()[size_t(i)].points[0]);
    EXPECT_FALSE(layer.undo.canUndo());
    ASSERT_TRUE(layer.undo.redo());
    EXPECT_EQ(path->rotation(), 30);
    for (qsizetype i = 0; i < hook.elementCount(); ++i)
        expectNear(path->path()->elements()[size_t(i)].points[0], turned.elements()[size_t(i)].points[0]);
}

TEST_F(QVPathShapeTest, ScalingIntoANaNRectLeavesThePath)
{
    auto path = shape(mixedPath());
    const BezierPath before = *path->path();
    // A rectangle with a NaN width would make the scale NaN and spoil the x coordinates, so the
    // points must be left exactly as they were.
    path->scaleElementsFromRect(QRectF(0, 0, 40, 30), QRectF(0, 0, kNaN, 30));
    EXPECT_EQ(*path->path(), before);
    EXPECT_TRUE(layer.undo.canUndo());

    path->scaleElementsFromRect(QRectF(0, 0, 40, 30), QRectF(10, 10, 80, 60));
    // The target is twice the size and moved by 10. The point (40, 0) goes to (90, 10) and (30,
    // 30) to (70, 70), and the control points are scaled along with the rest.
    EXPECT_EQ(path->path()->controlPointBounds(), QRectF(10, 10, 80, 60));
    ASSERT_TRUE(layer.undo.undo());
    EXPECT_EQ(*path->path(), before);
}

TEST_F(QVPathShapeTest, MirroringAndReversingRegisterNoUndo)
{
    auto path = shape(mixedPath());
    // The angle is set to something other than 0 so that the test can tell whether mirroring or
    // reversing resets it. The history is cleared afterwards because this turn is itself undoable.
    path->setRotation(10);
    layer.undo.removeAllActions();
    const BezierPath before = *path->path();
    // A mirror undoes itself when repeated about the same axis. Using the pair in both directions
    // must bring back the exact path.
    path->mirrorAboutX(100);
    path->mirrorAboutX(100);
    path->mirrorAboutY(-3);
    path->mirrorAboutY(-3);
    EXPECT_EQ(*path->path(), before);
    path->reversePath();
    // Reversing changes the order of the points but covers the same ground, so the path differs
    // while its bounds stay equal.
    EXPECT_NE(*path->path(), before);
    EXPECT_EQ(path->path()->bounds(), before.bounds());
    EXPECT_EQ(path->rotation(), 10);
    // These methods register no undo, so a caller that wants the change to be undoable has to
    // register that itself.
    EXPECT_FALSE(layer.undo.canUndo());
}

TEST_F(QVPathShapeTest, PropertiesOfferOnlyTheLocation)
{
    auto path = shape(mixedPath());
    layer.space->setRulerUnits(FakeWorld::kInches);
    // The line style can be set through this key, as done further down, but cannot be read through
    // it. The size can be neither read nor set.
    EXPECT_FALSE(path->getObjectForKey(QStringLiteral("ln_style")).isValid());
    EXPECT_FALSE(path->getObjectForKey(QStringLiteral("size_w")).isValid());
    EXPECT_FALSE(path->setObject(QStringLiteral("2"), QStringLiteral("size_w")));
    EXPECT_EQ(path->getObjectForKey(QStringLiteral("loc_x")), layer.space->stringFromX(20));
    ASSERT_TRUE(path->setObject(layer.space->stringFromX(200), QStringLiteral("loc_x")));
    // The expected value is taken back from the same ruler string, because text in inches may
    // round the number. Comparing with a plain 200 would test the formatting instead.
    EXPECT_NEAR(path->location().x(), layer.space->xFromString(layer.space->stringFromX(200)), 1e-9);
    EXPECT_NEAR(path->location().y(), 15, 1e-9);
    // Setting the style also changes the dash pattern of the path itself: style 12 gives {1, 5}
    // and style 10 clears it.
    EXPECT_TRUE(path->setObject(12, QStringLiteral("ln_style")));
    EXPECT_EQ(path->lineStyle(), 12);
    EXPECT_EQ(path->path()->lineDashPattern(), QList<double>({1, 5}));
    path->setLineStyle(10);
    EXPECT_TRUE(path->path()->lineDashPattern().isEmpty());
}

TEST_F(QVPathShapeTest, DrawsFillAndStroke)
{
    BezierPath square;
    square.appendBezierPathWithRect(QRectF(10, 10, 40, 40));
    auto path = shape(square);
    path->setFillColor(Color::colorWithCalibratedRed(1, 0, 0, 1));
    path->setStrokeWidth(4);
    QImage image(60, 60, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared first. Without this the check for an
    // untouched corner would depend on leftover memory.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    path->draw(painter);
    painter.end();
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::red));
    // The stroke is 4 wide and centred on the edge at x 10, so it covers 8 to 12. This sample
    // falls in the stroke, (30, 30) in the fill and (5, 5) outside both.
    EXPECT_EQ(image.pixelColor(10, 30), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0);
}

TEST_F(QVPathShapeTest, TruncatedElementsReadWithoutHarm)
{
    auto path = shape(mixedPath());
    const QString text = path->xmlObject()->xmlString();
    // Accepts a refused text or a refused shape, but a shape that is returned must have a path.
    // The limit of 5 is the number of stored elements, so a cut must not make extra ones.
    const auto readWithoutHarm = [&](const ZQXMLObjectPtr &xml) {
        if (!xml)
            return;
        if (auto read = QVShape::shapeWithXMLObject(*xml, &layer)) {
            ASSERT_TRUE(read->path());
            EXPECT_LE(read->path()->elementCount(), 5);
        }
    };
    // Cut text is refused by the parser, so only the whole text reaches the shape reader here.
    for (qsizetype cut = 1; cut < text.size(); cut += 7)
        readWithoutHarm(ZQXMLObject::rootWithString(text.left(cut)));

    // Elements cut short: the children of <shape>, of <path> or of one <e> kept only up to a point.
    const auto cutAfter = [](ZQXMLObject &parent, qsizetype kept) {
        // The children are copied to a list first, so the iterators used for the removal stay
        // valid while the parent changes. If kept reaches the number of children, nothing is
        // removed.
        const auto children = parent.children().toList();
        if (kept < qsizetype(children.size()))
            parent.removeChildren(ZQXMLObjectList(children.begin() + kept, children.end()));
    };
    const ZQXMLObjectPtr whole = ZQXMLObject::rootWithString(text);
    ASSERT_TRUE(whole);
    const QString elements = QStringLiteral("<shape><path><e>");
    for (qsizetype kept = 0; kept <= qsizetype(whole->numberOfChildren()); ++kept) {
        // The text is parsed anew for each cut because cutting changes the tree. The tree in whole
        // is used for counting alone and stays complete.
        const ZQXMLObjectPtr xml = ZQXMLObject::rootWithString(text);
        cutAfter(*xml, kept);
        readWithoutHarm(xml);
    }
    for (qsizetype kept = 0; kept <= qsizetype(whole->allForQuery(elements).size()); ++kept) {
        const ZQXMLObjectPtr xml = ZQXMLObject::rootWithString(text);
        cutAfter(*xml->oneForQuery(QStringLiteral("<shape><path>")), kept);
        readWithoutHarm(xml);
    }
    for (size_t e = 0; e < whole->allForQuery(elements).size(); ++e) {
        // A stored curve has seven children, the type and six coordinates, so keeping 0 to 6 cuts
        // it at each possible place. Shorter elements are simply left whole once kept reaches
        // their size.
        for (qsizetype kept = 0; kept < 7; ++kept) {
            const ZQXMLObjectPtr xml = ZQXMLObject::rootWithString(text);
            cutAfter(*xml->allForQuery(elements).at(e), kept);
            readWithoutHarm(xml);
        }
    }
}
