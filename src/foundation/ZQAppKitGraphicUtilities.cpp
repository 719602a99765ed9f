/*
 * Collects path, rectangle, painter and screen geometry helpers. Path flattening and the line
 * tests share one element walk, which supplies the current point that a curve or line starts from.
 * The screen helpers come in pairs: the short form fetches the main screen's visible frame and
 * passes it to the form that does the arithmetic, which can thus be used with any frame. Those
 * frames measure y upwards, so the top edge is y plus height.
 */
#include "foundation/ZQAppKitGraphicUtilities.h"

#include "foundation/ZQGraphicUtilities.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cmath>
#include <numbers>

namespace
{

// Smallest curve step: bounds a flattened curve to about ten thousand lines.
constexpr double MinimumDelta = 0.0001;

} // namespace

namespace
{

// Walks a path keeping the current point and the start point, which is the point of the path's
// first move and is not changed by later moves. visit(element, current, start) sees each element
// before the walk moves on and stops the walk by answering true. A close returns the current point
// to the start only when asked.
template <typename Visit>
bool walkFromFirstMove(const BezierPath &path, bool closeReturnsToStart, Visit &&visit)
{
    // Both points begin at (0, 0), which is where a path without a leading move is taken to start.
    QPointF current, start;
    bool sawMove = false;
    for (const BezierPath::Element &e : path.elements()) {
        if (visit(e, current, start))
            return true;
        switch (e.type) {
        case BezierPath::MoveToElement:
            if (!sawMove)
                start = e.points[0];
            sawMove = true;
            current = e.points[0];
            break;
        case BezierPath::LineToElement:
            current = e.points[0];
            break;
        case BezierPath::CurveToElement:
            current = e.points[2];
            break;
        case BezierPath::ClosePathElement:
            if (closeReturnsToStart)
                current = start;
            break;
        }
    }
    return false;
}

} // namespace

BezierPath ZQAppKitGraphicUtilities::flattenPath(const BezierPath &path, double usingDelta)
{
    BezierPath result;
    // A close returns to the start here, so that a curve directly after it is flattened from the
    // right point. The visitor always answers false because every element must be copied.
    walkFromFirstMove(path, true, [&](const BezierPath::Element &e, const QPointF &current, const QPointF &) {
        switch (e.type) {
        case BezierPath::MoveToElement:
            result.moveToPoint(e.points[0]);
            break;
        case BezierPath::LineToElement:
            result.lineToPoint(e.points[0]);
            break;
        case BezierPath::CurveToElement:
            appendFlattenedCurve(result, current, e.points[0], e.points[1], e.points[2], usingDelta);
            break;
        case BezierPath::ClosePathElement:
            result.closePath();
            break;
        }
        return false;
    });
    return result;
}

void appendFlattenedCurve(BezierPath &path, const QPointF &p0, const QPointF &c1, const QPointF &c2,
                          const QPointF &p3, double delta)
{
    // A zero, negative or tiny step would make the loop below endless or very long. NaN is let
    // through: t turns NaN after the first point, the comparison fails and the loop ends.
    if (!(delta >= MinimumDelta) && !std::isnan(delta))
        delta = MinimumDelta;
    // The slack above 1 keeps the end point when the added steps land slightly over 1. A delta of
    // 0.25 gives five points, from p0 at t = 0 to p3 at t = 1.
    for (double t = 0; t <= 1.0001; t += delta)
        path.lineToPoint(QPointF(bezierCoordinateAtT(t, p0.x(), c1.x(), c2.x(), p3.x()),
                                 bezierCoordinateAtT(t, p0.y(), c1.y(), c2.y(), p3.y())));
}

bool lineFromPointsIntersectsFlattenedBezierPath(const BezierPath &path, const QPointF &a, const QPointF &b,
                                                 double tolerance)
{
    // The first element that meets the line a–b ends the walk, and that answer is returned. A move
    // draws nothing, so it can never meet the line; a close is tested as the line back to the
    // start.
    return walkFromFirstMove(path, false,
                             [&](const BezierPath::Element &e, const QPointF &current, const QPointF &start) {
                                 switch (e.type) {
                                 case BezierPath::MoveToElement:
                                     return false;
                                 case BezierPath::LineToElement:
                                     return linesFromPointsIntersect(a, b, current, e.points[0], tolerance);
                                 case BezierPath::CurveToElement: // its chord
                                     return linesFromPointsIntersect(a, b, current, e.points[2], tolerance);
                                 case BezierPath::ClosePathElement:
                                     return linesFromPointsIntersect(a, b, current, start, tolerance);
                                 }
                                 return false;
                             });
}

bool lineFromPointsIntersectsBezierPath(const BezierPath &path, const QPointF &a, const QPointF &b,
                                        double tolerance)
{
    // Curves are tested by their chords alone, so the path is flattened first to make those chords
    // follow the curve.
    return lineFromPointsIntersectsFlattenedBezierPath(path.bezierPathByFlatteningPath(), a, b, tolerance);
}

bool rectIntersectsBezierPath(const BezierPath &path, double tolerance, const QRectF &rect)
{
    // Flattened once here and reused for all four edges.
    const BezierPath flat = path.bezierPathByFlatteningPath();
    const double x0 = rect.x(), y0 = rect.y(), x1 = x0 + rect.width(), y1 = y0 + rect.height();
    const QPointF corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // Only the edges are tested, so a path lying inside the rectangle and clear of its edges
    // answers false. The remainder joins the last corner back to the first.
    for (int i = 0; i < 4; ++i)
        if (lineFromPointsIntersectsFlattenedBezierPath(flat, corners[i], corners[(i + 1) % 4], tolerance))
            return true;
    return false;
}

// Builds the arc as short lines. The length of axis is one radius and ratio times it the other,
// and the direction of axis turns the whole figure. Angles are in radians; an end below the start
// gives an empty path.
BezierPath ellipticalPathWithCenter(const QPointF &center, const QPointF &axis, double ratio,
                                    double startAngle, double endAngle)
{
    BezierPath path;
    // An infinite or NaN angle could not be stepped through to an end.
    if (!std::isfinite(startAngle) || !std::isfinite(endAngle))
        return path;
    // More turns only retrace the ellipse: keep the end exact and at most two turns of span.
    constexpr double turn = 2 * std::numbers::pi;
    // From 0 to 5π the span becomes 2π + π, so the start moves to 2π and the arc still ends at 5π.
    if (endAngle - startAngle >= 2 * turn)
        startAngle = endAngle - (turn + std::fmod(endAngle - startAngle, turn));

    const QPointF origin(0, 0);
    const double r = distanceBetweenPoints(origin, axis);
    const double g = degreesBetweenPoints(origin, axis);
    double h = startAngle;
    while (h <= endAngle) {
        // Before turning, angle 0 lies at (0, ratio × r) and π / 2 at (r, 0).
        const QPointF unturned(r * std::sin(h), ratio * r * std::cos(h));
        const QPointF p = rotatePointAboutPointByDegrees(unturned, origin, g);
        const QPointF placed(p.x() + center.x(), p.y() + center.y());
        if (h == startAngle)
            path.moveToPoint(placed);
        else
            path.lineToPoint(placed);
        // The end angle is always drawn itself: 0 to 0.25 gives points at 0, 0.1, 0.2 and 0.25.
        // Without this stop the loop would repeat the end forever, since the next step is cut back
        // to it.
        if (h == endAngle)
            break;
        const double next = h + 0.1;
        // A step lost to the angle's precision jumps to the end.
        h = (next > endAngle || next == h) ? endAngle : next;
    }
    return path;
}

// Answers the upright bounding box of the rectangle turned about its own centre. A 10 by 4
// rectangle at (10, 20) turned by 90 degrees gives a 4 by 10 one at (13, 17), with the centre
// still at (15, 22).
QRectF rotateRect(const QRectF &rect, double degrees, bool flipped)
{
    // The matrix below turns counter-clockwise, so a clockwise turn of 90 degrees is passed as
    // 270.
    const double angle = flipped ? degrees : 360 - degrees;
    const double radians = degToRad(angle);
    const double c = std::cos(radians), s = std::sin(radians);
    // The box is centred on the origin because the matrix turns about the origin; the original
    // centre is added back at the end.
    BezierPath box = BezierPath::bezierPathWithRect(
        QRectF(-rect.width() / 2, -rect.height() / 2, rect.width(), rect.height()));
    // Counter-clockwise with y up, from the same sine and cosine for every corner.
    box.transformUsingAffineTransform(QTransform(c, s, -s, c, 0, 0));
    const QRectF b = box.bounds();
    return QRectF(b.x() + rect.x() + rect.width() / 2, b.y() + rect.y() + rect.height() / 2, b.width(),
                  b.height());
}

QRectF rotateNSRect(const QRectF &rect, double degrees, bool flipped)
{
    return rotateRect(rect, degrees, flipped);
}

namespace
{

Color lighter(const Color &color, double fraction)
{
    // A fraction of 1 means the colour unchanged and bypasses the blend with white.
    return fraction == 1 ? color : color.blendedColorWithFraction(fraction, Color::whiteColor());
}

} // namespace

void zqSetFillColorLighter(QPainter &painter, const Color &color, double fraction)
{
    painter.setBrush(lighter(color, fraction).toQColor());
}

void zqSetStrokeColorLighter(QPainter &painter, const Color &color, double fraction)
{
    // Labels and their owners ask for the same colour in turn: a pen left as it is costs no copy.
    const QColor wanted = lighter(color, fraction).toQColor();
    if (painter.pen().color() == wanted)
        return;
    // The existing pen is copied so that its width, style and other settings survive the colour
    // change.
    QPen pen = painter.pen();
    pen.setColor(wanted);
    painter.setPen(pen);
}

QRectF mainScreenVisibleFrame()
{
    // Without a GUI application there is no screen to ask, so the frame is empty.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QRectF();
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRectF();
    // Qt measures down from the top of the screen; the visible frame measures up from its bottom.
    const QRectF g = screen->geometry(), a = screen->availableGeometry();
    // On a screen 1080 high with 40 taken at the bottom, the available area ends at 1040 from the
    // top, so the frame starts at y = 40.
    return QRectF(a.x(), (g.y() + g.height()) - (a.y() + a.height()), a.width(), a.height());
}

QRectF insureRectOnScreen(const QRectF &rect)
{
    return insureRectOnScreen(rect, mainScreenVisibleFrame());
}

// Moves the rectangle without resizing it, so it can lie wholly inside only when it is no larger
// than v. With a frame from 0 to 1000, a width of 100 at x = 950 moves to 900.
QRectF insureRectOnScreen(const QRectF &rect, const QRectF &v)
{
    double x = rect.x(), y = rect.y();
    const double vMaxX = v.x() + v.width(), vMaxY = v.y() + v.height();
    if (rect.x() + rect.width() > vMaxX)
        x = vMaxX - rect.width();
    if (rect.y() + rect.height() > vMaxY)
        y = vMaxY - rect.height();
    if (rect.x() < v.x())
        x = v.x();
    if (rect.y() < v.y())
        y = v.y();
    return QRectF(x, y, rect.width(), rect.height());
}

QRectF insureRectFitsScreen(const QRectF &rect)
{
    return insureRectFitsScreen(rect, mainScreenVisibleFrame());
}

QRectF insureRectFitsScreen(const QRectF &rect, const QRectF &v)
{
    // Shrinking must come before moving, because only a rectangle no larger than the frame can be
    // brought wholly inside.
    const QRectF shrunk(rect.x(), rect.y(), std::fmin(rect.width(), v.width()),
                        std::fmin(rect.height(), v.height()));
    return insureRectOnScreen(shrunk, v);
}

QRectF centerRectOnScreen(const QRectF &rect)
{
    return centerRectOnScreen(rect, mainScreenVisibleFrame());
}

QRectF centerRectOnScreen(const QRectF &rect, const QRectF &v)
{
    return centerRectOnPoint(rect, centerOfRect(v));
}

QRectF constrainRectWidthToScreen(const QRectF &rect)
{
    return constrainRectWidthToScreen(rect, mainScreenVisibleFrame());
}

QRectF constrainRectWidthToScreen(const QRectF &rect, const QRectF &v)
{
    const double vMaxX = v.x() + v.width();
    // The left edge stays and the excess is cut from the right: x 950 and width 100 against a
    // right edge of 1000 leave a width of 50.
    if (rect.x() + rect.width() > vMaxX)
        return QRectF(rect.x(), rect.y(), vMaxX - rect.x(), rect.height());
    return rect;
}

QRectF flipYForScreen(const QRectF &rect)
{
    return flipYForScreen(rect, mainScreenVisibleFrame());
}

QRectF flipYForScreen(const QRectF &rect, const QRectF &v)
{
    // The old top edge becomes the new y: in a height of 1000, y 100 with height 50 becomes 850.
    // Flipping again with the same frame gives 100 back.
    return QRectF(rect.x(), v.height() - (rect.y() + rect.height()), rect.width(), rect.height());
}
