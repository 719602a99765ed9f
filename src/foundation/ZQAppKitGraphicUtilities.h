// Path flattening and path hit tests, elliptical arcs, rotated bounds, lighter colours for dimmed
// drawing, and keeping window frames on the main screen.
#pragma once

#include "platform/BezierPath.h"
#include "platform/Color.h"

#include <QPointF>
#include <QRectF>

class QPainter;

class ZQAppKitGraphicUtilities
{
public:
    ZQAppKitGraphicUtilities() = delete;

    // Moves, lines and closes following the path; each curve becomes lines through its samples at
    // t = 0, delta, 2·delta, … up to 1.0001 (so a curve may stop short of its end). A delta below
    // 0.0001, zero or negative included, samples at 0.0001 so that the result stays bounded.
    static BezierPath flattenPath(const BezierPath &path, double usingDelta);
};

// One line-to for each sample of the cubic from p0; the first repeats p0.
void appendFlattenedCurve(BezierPath &path, const QPointF &p0, const QPointF &c1, const QPointF &c2,
                          const QPointF &p3, double delta);

// Segment a–b against a path of lines (curves count as their chords, a close as the line back to the
// path's first move).
bool lineFromPointsIntersectsFlattenedBezierPath(const BezierPath &path, const QPointF &a, const QPointF &b,
                                                 double tolerance);
bool lineFromPointsIntersectsBezierPath(const BezierPath &path, const QPointF &a, const QPointF &b,
                                        double tolerance);
// Whether an edge of the rect meets the path; a path wholly inside the rect, or a rect wholly inside
// a closed path, does not.
bool rectIntersectsBezierPath(const BezierPath &path, double tolerance, const QRectF &rect);

// An open polyline of the arc of an ellipse, angles in radians, stepping by 0.1 and ending exactly at
// the end angle. A span of two turns or more is cut to between one and two turns (the same figure);
// a start above the end, or an angle that is not finite, gives an empty path.
BezierPath ellipticalPathWithCenter(const QPointF &center, const QPointF &axis, double ratio,
                                    double startAngle, double endAngle);

// Bounding box of the rect turned about its centre: by `degrees` when flipped, by 360 − degrees
// otherwise, through the stored degree factor.
QRectF rotateRect(const QRectF &rect, double degrees, bool flipped);
QRectF rotateNSRect(const QRectF &rect, double degrees, bool flipped);

// Set the painter's brush (fill) or pen (stroke) colour: the colour itself when the fraction is
// exactly 1, otherwise the colour blended toward white by the fraction.
void zqSetFillColorLighter(QPainter &painter, const Color &color, double fraction);
void zqSetStrokeColorLighter(QPainter &painter, const Color &color, double fraction);

// Keeping frames on screen. The visible frame is y-up; without a screen it is the zero rect. Each
// helper has a form taking the visible frame, used by tests.
QRectF mainScreenVisibleFrame();
QRectF insureRectOnScreen(const QRectF &rect);
QRectF insureRectOnScreen(const QRectF &rect, const QRectF &visibleFrame);
QRectF insureRectFitsScreen(const QRectF &rect);
QRectF insureRectFitsScreen(const QRectF &rect, const QRectF &visibleFrame);
QRectF centerRectOnScreen(const QRectF &rect);
QRectF centerRectOnScreen(const QRectF &rect, const QRectF &visibleFrame);
QRectF constrainRectWidthToScreen(const QRectF &rect);
QRectF constrainRectWidthToScreen(const QRectF &rect, const QRectF &visibleFrame);
QRectF flipYForScreen(const QRectF &rect);
QRectF flipYForScreen(const QRectF &rect, const QRectF &visibleFrame);
