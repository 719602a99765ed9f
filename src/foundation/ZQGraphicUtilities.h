// Plane geometry shared by every drawing subsystem: rects from points, compass bearings, rotations,
// segment intersection and Bezier lengths.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Bearings are compass degrees from +y toward +x in [0, 360). Degrees and radians convert with the
// stored factors 57.296 and 0.017453 (a full turn is 6.2832), not the exact ones: every stored
// rotation and direction in plot files was made with them. Bearings of exactly 0, 90, 180 and 270
// are applied without trigonometry, so axis results are exact.

// Rects and points.
QRectF NSRectFromTwoPoints(const QPointF &a, const QPointF &b);
// Integral union: origin floored, far edges ceiled, so the result holds both rects.
QRectF NSRectCombiningRects(const QRectF &r1, const QRectF &r2);
bool isValidNonEmptyRect(const QRectF &rect);
bool isValidNonEmptyPoint(const QPointF &point);
QRectF ZQScaleRect(const QRectF &rect, double factor);
// Shared edges count as contained.
bool ZQContainsRect(const QRectF &outer, const QRectF &inner);
QPointF centerOfPoints(const QPointF &a, const QPointF &b);
QPointF centerOfRect(const QRectF &rect);
// The origin of a rect of the given size centred on the point.
QPointF centerPointWithSize(const QPointF &center, const QSizeF &size);
QRectF centerRectOnPoint(const QRectF &rect, const QPointF &center);
// Each factor is the fraction of the half size kept between the centre and that edge (top is maxY).
QRectF insetRectFromEdges(const QRectF &rect, double fLeft, double fRight, double fTop, double fBottom);
QPointF offsetPointByXY(const QPointF &point, double dx, double dy);
QPointF pointFromPointOffset(const QPointF &point, const QPointF &offset);
QPointF pointFromCGPointOffset(const QPointF &point, const QPointF &offset);
// Halves away from zero.
QPointF integralPoint(const QPointF &point);
// Debugging aid: "rect %f %f %f %f\n" on standard output.
void printRect(const QRectF &rect);

// Distances, angles and directions.
double distanceBetweenPoints(const QPointF &a, const QPointF &b);
double degreesBetweenPoints(const QPointF &from, const QPointF &to);
double rToDeg(double radians);
double degToRad(double degrees);
double atanDegrees(double y, double x);
// Into [0, 360) and [0, 6.2832); NaN passes through, an infinity gives NaN.
double normalizeDegrees(double degrees);
double normalizeRadians(double radians);
// Mirrors a bearing across the x axis: converts between a y-up and a y-down plane.
double flipDegrees(double bearing);
double angleFromAngleReflected(double angle, double mirror);
QPointF pointFromStartWithLengthDirection(const QPointF &start, double length, double bearing);
// Positive degrees turn clockwise on a y-up plane.
QPointF rotatePointAboutPointByDegrees(const QPointF &point, const QPointF &center, double degrees);
// The barb of an arrow head drawn at `from`.
QPointF arrowPointFromPoints(const QPointF &from, const QPointF &to, double length, double angleOffset);
// round(value · divisions) / divisions as a single-precision number.
float fixPrecision(double value, int divisions);

// Segments, given by their end points; the tolerance is a distance.
bool lineFromPointsIntersectsPoint(const QPointF &a, const QPointF &b, const QPointF &point,
                                   double tolerance);
// Collinear overlaps count only when an end of c–d lies strictly inside a–b's y range, so two
// overlapping horizontal segments do not meet.
bool linesFromPointsIntersect(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d,
                              double tolerance);
// Whether the segment crosses an edge of the rect; a segment wholly inside it does not.
bool lineFromPointsIntersectsRect(const QPointF &a, const QPointF &b, double tolerance, const QRectF &rect);

// Bezier curves.
double bezierCoordinateAtT(double t, double p0, double p1, double p2, double p3);
// Sum of 1000 chords.
double bezierCurveLength(const QPointF &p0, const QPointF &p1, const QPointF &p2, const QPointF &p3);

// Bounds of drawable objects (anything with allBounds() and strokeWidth(), held by pointer), each grown
// by its stroke width; two or more are joined with NSRectCombiningRects. No objects give the zero rect.
template <typename Objects> QRectF ZQBoundsFromObjects(const Objects &objects)
{
    QRectF result;
    bool first = true;
    for (const auto &object : objects) {
        if (!object)
            continue;
        const QRectF b = object->allBounds();
        const double w = object->strokeWidth();
        const QRectF grown(b.x() - w, b.y() - w, b.width() + 2 * w, b.height() + 2 * w);
        result = first ? grown : NSRectCombiningRects(result, grown);
        first = false;
    }
    return result;
}
