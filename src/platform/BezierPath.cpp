/*
 * Holds an outline as a list of move, line, curve and close elements and derives from it bounds,
 * hit tests, reversed and flattened copies, Qt drawing objects and an archived form. The editing
 * methods store elements without judging their order. Walker gives the order its meaning: it
 * replays the list to a small visitor, and bounds, hit tests, copies and drawing are each built on
 * such a visitor. Hit tests and flattened copies replace curves by chords, while Qt receives the
 * curves themselves. Bounds and the painter path are kept in m_derived once asked for, so every
 * edit of the elements goes with a call to changed().
 */
#include "platform/BezierPath.h"

#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

// Hit tests follow curves closer than any stroke a user would click on.
constexpr double HitTestFlatness = 0.01;
// Bounds the work for degenerate or enormous curves.
constexpr int MaxSegmentsPerCurve = 4096;
// The circle constant of four cubic quarter arcs.
constexpr double Kappa = 0.5522847498307936;

// The four weights add up to 1. At t = 0.5 they are 0.125, 0.375, 0.375 and 0.125, so each control
// point counts three times as much as an end.
QPointF cubicPoint(const QPointF &p0, const QPointF &c1, const QPointF &c2, const QPointF &p3, double t)
{
    const double mt = 1 - t;
    const double a = mt * mt * mt, b = 3 * mt * mt * t, c = 3 * mt * t * t, d = t * t * t;
    return QPointF(a * p0.x() + b * c1.x() + c * c2.x() + d * p3.x(),
                   a * p0.y() + b * c1.y() + c * c2.y() + d * p3.y());
}

// Uniform steps whose chords deviate from the curve by at most the flatness: the deviation of n
// uniform chords is at most 3/4 of the largest second difference of the control polygon over n².
int cubicSegmentCount(const QPointF &p0, const QPointF &c1, const QPointF &c2, const QPointF &p3,
                      double flatness)
{
    // Both differences are zero when the four points are evenly spaced on a line. With m = 100 and
    // a flatness of 0.01 the bound is sqrt(7500) = 86.6, which gives 87 chords.
    const QPointF d1 = p0 - 2 * c1 + c2, d2 = c1 - 2 * c2 + p3;
    const double m = std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
    // An evenly spaced line needs one chord; a curve with a non-finite point gets one too, since
    // no count can be worked out for it.
    if (!std::isfinite(m) || m == 0)
        return 1;
    // The negated test also catches a NaN flatness, along with zero and negative ones.
    if (!(flatness > 0))
        return MaxSegmentsPerCurve;
    const double n = std::ceil(std::sqrt(0.75 * m / flatness));
    // The limit is compared while n is still a double, because casting a value too large for int
    // is undefined.
    return n >= MaxSegmentsPerCurve ? MaxSegmentsPerCurve : std::max(1, static_cast<int>(n));
}

// Calls sink for each point after p0 of the flattened curve, ending exactly at p3.
template <typename Sink>
void flattenCubic(const QPointF &p0, const QPointF &c1, const QPointF &c2, const QPointF &p3, double flatness,
                  Sink &&sink)
{
    const int n = cubicSegmentCount(p0, c1, c2, p3, flatness);
    for (int i = 1; i < n; ++i)
        sink(cubicPoint(p0, c1, c2, p3, static_cast<double>(i) / n));
    // The end is passed on as stored, not computed at t = 1, so rounding leaves no gap before the
    // next element.
    sink(p3);
}

// Walks the elements keeping the current point and the start of the current subpath.
// A line or curve with no open subpath (at the start, or after a close) opens one at the current point.
struct Walker {
    // Begins at (0, 0), which is therefore where a path without a leading move starts.
    QPointF current;
    QPointF subpathStart;
    bool subpathOpen = false;

    template <typename Visitor> void walk(const std::vector<BezierPath::Element> &elements, Visitor &&visit)
    {
        for (const BezierPath::Element &e : elements) {
            switch (e.type) {
            case BezierPath::MoveToElement:
                visit.move(e.points[0]);
                current = subpathStart = e.points[0];
                subpathOpen = true;
                break;
            case BezierPath::LineToElement:
            case BezierPath::CurveToElement: {
                if (!subpathOpen) {
                    // Comes before the segment itself, so a visitor's line and curve can rely on a
                    // subpath having been started.
                    visit.implicitStart(current);
                    subpathStart = current;
                    subpathOpen = true;
                }
                const QPointF end = e.type == BezierPath::LineToElement ? e.points[0] : e.points[2];
                if (e.type == BezierPath::LineToElement)
                    visit.line(current, end);
                else
                    visit.curve(current, e.points[0], e.points[1], end);
                current = end;
                break;
            }
            case BezierPath::ClosePathElement:
                // The visitor gets the point where the pen was before the close. Afterwards the
                // current point is the subpath's start, and a line that follows opens a new
                // subpath there.
                visit.close(current, subpathStart);
                current = subpathStart;
                subpathOpen = false;
                break;
            }
        }
    }
};

// Flattened subpaths for hit testing; `closed` is whether the subpath ended in a close element.
struct Polyline {
    std::vector<QPointF> points;
    bool closed = false;
};

std::vector<Polyline> polylines(const std::vector<BezierPath::Element> &elements, double flatness)
{
    struct Visitor {
        std::vector<Polyline> out;
        double flatness;
        void start(const QPointF &p) { out.push_back(Polyline{{p}, false}); }
        void move(const QPointF &p) { start(p); }
        void implicitStart(const QPointF &p) { start(p); }
        void line(const QPointF &, const QPointF &p) { out.back().points.push_back(p); }
        void curve(const QPointF &p0, const QPointF &c1, const QPointF &c2, const QPointF &p3)
        {
            auto &pts = out.back().points;
            flattenCubic(p0, c1, c2, p3, flatness, [&pts](const QPointF &p) { pts.push_back(p); });
        }
        void close(const QPointF &, const QPointF &)
        {
            // A path that begins with a close has no polyline yet. A second close in a row only
            // marks the last one again.
            if (!out.empty())
                out.back().closed = true;
        }
    } visitor{{}, flatness};
    Walker().walk(elements, visitor);
    // A member of a local variable is not moved by a plain return; without std::move all the
    // points would be copied.
    return std::move(visitor.out);
}

double distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a, ap = p - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    // A segment of no length uses t = 0, the distance to a. The clamp keeps the nearest point on
    // the segment: for a = (0, 0), b = (10, 0) and p = (13, 4), t drops from 1.3 to 1 and the
    // distance is 5.
    double t = len2 > 0 ? QPointF::dotProduct(ap, ab) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

// Grows a box by points; empty until the first point.
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    void add(const QPointF &p)
    {
        if (!any) {
            x0 = x1 = p.x();
            y0 = y1 = p.y();
            any = true;
            return;
        }
        // fmin and fmax answer the other operand when one is NaN, so a NaN coordinate does not
        // replace a number already in the box.
        x0 = std::fmin(x0, p.x());
        x1 = std::fmax(x1, p.x());
        y0 = std::fmin(y0, p.y());
        y1 = std::fmax(y1, p.y());
    }
    QRectF rect() const { return any ? QRectF(x0, y0, x1 - x0, y1 - y0) : QRectF(); }
};

// Parameters in (0, 1) where one coordinate of a cubic has a turning point.
int cubicExtrema(double p0, double c1, double c2, double p3, double t[2])
{
    // These are the coefficients of the derivative divided by 3, as at² + bt + c. For the values
    // 0, 10, 10, 0 they are 0, -20 and 10, which gives one turning point at t = 0.5.
    const double a = -p0 + 3 * c1 - 3 * c2 + p3;
    const double b = 2 * (p0 - 2 * c1 + c2);
    const double c = c1 - p0;
    int n = 0;
    const auto keep = [&](double r) {
        // Roots at or outside the ends are dropped, since boxOf adds the end points itself. No
        // branch keeps more than two, which is the room t has.
        if (r > 0 && r < 1)
            t[n++] = r;
    };
    // With a close to zero the quadratic formula would divide by almost nothing, so the equation
    // is solved as a linear one. If b is close to zero as well, there is no turning point.
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12)
            keep(-c / b);
        return n;
    }
    const double disc = b * b - 4 * a * c;
    // No real root: the coordinate runs in one direction along the whole curve.
    if (disc < 0)
        return 0;
    const double s = std::sqrt(disc);
    keep((-b + s) / (2 * a));
    keep((-b - s) / (2 * a));
    return n;
}

// A visitor that does nothing, for walks that only want the walker's points or a few callbacks.
struct IgnoreElements {
    void move(const QPointF &) {}
    void implicitStart(const QPointF &) {}
    void line(const QPointF &, const QPointF &) {}
    void curve(const QPointF &, const QPointF &, const QPointF &, const QPointF &) {}
    void close(const QPointF &, const QPointF &) {}
};

// The box of the outline (curves at their extremes), or of every point with control points.
QRectF boxOf(const std::vector<BezierPath::Element> &elements, bool controlPoints)
{
    struct Visitor : IgnoreElements {
        Box box;
        bool controlPoints;
        // A move counts even when nothing is drawn from it, so a lone point widens the box.
        void move(const QPointF &p) { box.add(p); }
        void implicitStart(const QPointF &p) { box.add(p); }
        void line(const QPointF &, const QPointF &p) { box.add(p); }
        void curve(const QPointF &p0, const QPointF &c1, const QPointF &c2, const QPointF &p3)
        {
            // The start p0 is in the box already, as the end of the previous element or from a
            // move or implicit start.
            box.add(p3);
            if (controlPoints) {
                box.add(c1);
                box.add(c2);
                return;
            }
            // The points added for x and for y both lie on the curve, so neither can make the box
            // too large. With y values 0, 10, 10, 0 the box reaches 7.5, while the control points
            // would take it to 10.
            double t[2];
            for (int i = 0, n = cubicExtrema(p0.x(), c1.x(), c2.x(), p3.x(), t); i < n; ++i)
                box.add(cubicPoint(p0, c1, c2, p3, t[i]));
            for (int i = 0, n = cubicExtrema(p0.y(), c1.y(), c2.y(), p3.y(), t); i < n; ++i)
                box.add(cubicPoint(p0, c1, c2, p3, t[i]));
        }
    } visitor;
    visitor.controlPoints = controlPoints;
    Walker().walk(elements, visitor);
    return visitor.box.rect();
}

// How many entries of an element's points are in use: the end for a move or line, two control
// points and then the end for a curve, none for a close. Copying, transforming and archiving all
// go by this.
int pointCount(BezierPath::ElementType type)
{
    return type == BezierPath::CurveToElement ? 3 : type == BezierPath::ClosePathElement ? 0 : 1;
}

} // namespace

BezierPath BezierPath::bezierPathWithRect(const QRectF &rect)
{
    BezierPath path;
    path.appendBezierPathWithRect(rect);
    return path;
}

BezierPath BezierPath::bezierPathWithOvalInRect(const QRectF &rect)
{
    BezierPath path;
    path.appendBezierPathWithOvalInRect(rect);
    return path;
}

void BezierPath::makeRoom(size_t elements)
{
    // Room for a known number of elements at once, growing as push_back would.
    const size_t needed = m_elements.size() + elements;
    // Reserving just the needed size would reallocate on every small append; at least doubling
    // keeps a long series of appends linear.
    if (needed > m_elements.capacity())
        m_elements.reserve(std::max(needed, 2 * m_elements.capacity()));
}

void BezierPath::moveToPoint(const QPointF &point)
{
    changed();
    // Most paths are a move and a line: room for both at once.
    if (m_elements.empty())
        makeRoom(2);
    m_elements.push_back({MoveToElement, {point}});
}

// Accepted without an open subpath: Walker supplies the start when the path is read.
void BezierPath::lineToPoint(const QPointF &point)
{
    changed();
    m_elements.push_back({LineToElement, {point}});
}

void BezierPath::curveToPoint(const QPointF &point, const QPointF &controlPoint1,
                              const QPointF &controlPoint2)
{
    changed();
    // The end point is the first argument but the last point stored; readers take it from
    // points[2].
    m_elements.push_back({CurveToElement, {controlPoint1, controlPoint2, point}});
}

void BezierPath::closePath()
{
    changed();
    m_elements.push_back({ClosePathElement, {}});
}

void BezierPath::appendBezierPathWithRect(const QRectF &rect)
{
    makeRoom(5);
    const double x0 = rect.x(), y0 = rect.y(), x1 = x0 + rect.width(), y1 = y0 + rect.height();
    // The corners run from (x0, y0) along x first. If just one of width and height is negative the
    // direction turns round, which matters to the non-zero rule where shapes overlap.
    moveToPoint(QPointF(x0, y0));
    lineToPoint(QPointF(x1, y0));
    lineToPoint(QPointF(x1, y1));
    lineToPoint(QPointF(x0, y1));
    closePath();
}

void BezierPath::appendBezierPathWithOvalInRect(const QRectF &rect)
{
    makeRoom(6);
    const double x0 = rect.x(), y0 = rect.y(), x1 = x0 + rect.width(), y1 = y0 + rect.height();
    const double mx = x0 + rect.width() / 2, my = y0 + rect.height() / 2;
    // The distance of the control points from the axis points. A 200 by 100 oval at the origin has
    // kx = 55.2 and ky = 27.6, so its first quarter runs from (200, 50) to (100, 100) with control
    // points (200, 77.6) and (155.2, 100).
    const double kx = rect.width() / 2 * Kappa, ky = rect.height() / 2 * Kappa;
    moveToPoint(QPointF(x1, my));
    curveToPoint(QPointF(mx, y1), QPointF(x1, my + ky), QPointF(mx + kx, y1));
    curveToPoint(QPointF(x0, my), QPointF(mx - kx, y1), QPointF(x0, my + ky));
    curveToPoint(QPointF(mx, y0), QPointF(x0, my - ky), QPointF(mx - kx, y0));
    curveToPoint(QPointF(x1, my), QPointF(mx + kx, y0), QPointF(x1, my - ky));
    closePath();
}

void BezierPath::appendBezierPathWithArcWithCenter(const QPointF &center, double radius, double startAngle,
                                                   double endAngle, bool clockwise)
{
    // Checked before anything is appended, so such a call leaves the path as it was.
    if (!std::isfinite(startAngle) || !std::isfinite(endAngle) || !std::isfinite(radius))
        return;
    // Sweep in degrees: positive counter-clockwise; more than a full turn draws the full circle.
    double sweep = endAngle - startAngle;
    // Counter-clockwise from 350 to 10 the difference is -340, which becomes a sweep of 20.
    // Clockwise from 10 to 350 it is 340, which becomes -20. Equal angles keep a sweep of 0.
    if (!clockwise) {
        if (sweep < 0)
            sweep = std::fmod(sweep, 360.0) + 360.0;
        sweep = std::min(sweep, 360.0);
    } else {
        if (sweep > 0)
            sweep = std::fmod(sweep, 360.0) - 360.0;
        sweep = std::max(sweep, -360.0);
    }
    constexpr double degToRad = std::numbers::pi / 180.0;
    const auto pointAt = [&](double radians) {
        return QPointF(center.x() + radius * std::cos(radians), center.y() + radius * std::sin(radians));
    };
    const double a0 = startAngle * degToRad;
    // On a path that already has elements the arc is joined by a line from the current point, so
    // callers wanting a separate arc must move to its start first.
    if (m_elements.empty())
        moveToPoint(pointAt(a0));
    else
        lineToPoint(pointAt(a0));
    // One curve covers at most a quarter turn: 270 degrees take 3, 100 degrees take 2 of 50 each.
    // The small subtraction stops a rounding error just above a multiple of 90 from adding a
    // curve. A sweep of 0 gives none, leaving only the start point.
    const int segments = static_cast<int>(std::ceil(std::fabs(sweep) / 90.0 - 1e-9));
    if (segments <= 0)
        return;
    const double step = sweep * degToRad / segments;
    // The control arm for an arc of this step; for 90 degrees it is 0.5523 times the radius, the
    // same as Kappa. A clockwise step is negative and so is k, which turns the tangents round
    // without a second formula.
    const double k = 4.0 / 3.0 * std::tan(step / 4) * radius;
    for (int i = 0; i < segments; ++i) {
        // Both angles are worked out from a0 instead of by repeated adding, so rounding errors do
        // not build up.
        const double from = a0 + step * i;
        const double to = a0 + step * (i + 1);
        const QPointF p0 = pointAt(from), p1 = pointAt(to);
        const QPointF c1(p0.x() - k * std::sin(from), p0.y() + k * std::cos(from));
        const QPointF c2(p1.x() + k * std::sin(to), p1.y() - k * std::cos(to));
        curveToPoint(p1, c1, c2);
    }
}

void BezierPath::appendBezierPath(const BezierPath &other)
{
    changed();
    // Only elements are taken over; width, dash and the other settings stay this path's own. If
    // the other path begins with a line, it continues the subpath open here.
    m_elements.insert(m_elements.end(), other.m_elements.begin(), other.m_elements.end());
}

BezierPath::ElementType BezierPath::elementAtIndex(qsizetype index, QPointF *points) const
{
    // An index out of range answers a close and leaves points untouched, so a caller has to check
    // elementCount() to tell it from a real close.
    if (index < 0 || index >= elementCount())
        return ClosePathElement;
    const Element &e = m_elements[static_cast<size_t>(index)];
    // May be null when only the type is wanted; otherwise room for three points is enough for any
    // element.
    if (points) {
        const int n = pointCount(e.type);
        std::copy_n(e.points.begin(), n, points);
    }
    return e.type;
}

void BezierPath::setAssociatedPoints(const QPointF *points, qsizetype index)
{
    if (!points || index < 0 || index >= elementCount())
        return;
    changed();
    Element &e = m_elements[static_cast<size_t>(index)];
    const int n = pointCount(e.type);
    // Reads as many points as the element's type uses, in stored order: for a curve both control
    // points, then the end. The type itself cannot be changed here.
    std::copy_n(points, n, e.points.begin());
}

QPointF BezierPath::currentPoint() const
{
    Walker walker;
    IgnoreElements ignore;
    // Walks the whole path on each call, because only the walk knows where a close returns to. An
    // empty path answers (0, 0).
    walker.walk(m_elements, ignore);
    return walker.current;
}

QRectF BezierPath::bounds() const
{
    // Worked out on the first call and reused while m_derived.bounds is set; changing m_elements
    // without changed() would leave an outdated box.
    if (!m_derived.bounds)
        m_derived.bounds = boxOf(m_elements, false);
    return *m_derived.bounds;
}

QRectF BezierPath::controlPointBounds() const
{
    return boxOf(m_elements, true);
}

void BezierPath::transformUsingAffineTransform(const QTransform &transform)
{
    changed();
    // Mapping the control points is enough: an affine map of a cubic curve is the curve of its
    // mapped points.
    for (Element &e : m_elements) {
        const int n = pointCount(e.type);
        for (int i = 0; i < n; ++i)
            e.points[i] = transform.map(e.points[i]);
    }
}

BezierPath BezierPath::bezierPathByReversingPath() const
{
    // Each subpath is a start point and segments; reversed, it starts at its last point and runs the
    // segments backwards with swapped control points, keeping its close.
    struct Segment {
        ElementType type;
        QPointF c1, c2, end;
    };
    struct Subpath {
        QPointF start;
        std::vector<Segment> segments;
        bool closed = false;
    };
    struct Visitor {
        std::vector<Subpath> subpaths;
        bool open = false;
        void move(const QPointF &p)
        {
            subpaths.push_back(Subpath{p, {}, false});
            open = true;
        }
        void implicitStart(const QPointF &p) { move(p); }
        void line(const QPointF &, const QPointF &p)
        {
            subpaths.back().segments.push_back({LineToElement, {}, {}, p});
        }
        void curve(const QPointF &, const QPointF &c1, const QPointF &c2, const QPointF &p3)
        {
            subpaths.back().segments.push_back({CurveToElement, c1, c2, p3});
        }
        // A close with no open subpath (a second close) is kept as a closed empty subpath.
        void close(const QPointF &, const QPointF &start)
        {
            if (!open)
                subpaths.push_back(Subpath{start, {}, false});
            subpaths.back().closed = true;
            open = false;
        }
    } visitor;
    Walker().walk(m_elements, visitor);

    // Copying the whole path first carries over width, dash, winding rule and the rest; only the
    // elements are then built anew.
    BezierPath reversed = *this;
    reversed.m_elements.clear();
    reversed.changed();
    for (const Subpath &s : visitor.subpaths) {
        const auto &segs = s.segments;
        // Move A, line B, curve to C with c1 and c2, close becomes move C, curve to B with c2 and
        // c1, line A, close.
        reversed.moveToPoint(segs.empty() ? s.start : segs.back().end);
        // The index is unsigned, so it is tested before it is decremented; a condition of i >= 0
        // would never end.
        for (size_t i = segs.size(); i-- > 0;) {
            const QPointF to = i == 0 ? s.start : segs[i - 1].end;
            if (segs[i].type == CurveToElement)
                reversed.curveToPoint(to, segs[i].c2, segs[i].c1);
            else
                reversed.lineToPoint(to);
        }
        if (s.closed)
            reversed.closePath();
    }
    return reversed;
}

BezierPath BezierPath::bezierPathByFlatteningPath() const
{
    BezierPath flat = *this;
    flat.m_elements.clear();
    flat.changed();
    struct Visitor {
        BezierPath &out;
        double flatness;
        void move(const QPointF &p) { out.moveToPoint(p); }
        // Nothing is written, because the copy keeps the close or the empty beginning before this
        // segment and Walker finds the same implicit start when reading it.
        void implicitStart(const QPointF &) {}
        void line(const QPointF &, const QPointF &p) { out.lineToPoint(p); }
        void curve(const QPointF &p0, const QPointF &c1, const QPointF &c2, const QPointF &p3)
        {
            flattenCubic(p0, c1, c2, p3, flatness, [this](const QPointF &p) { out.lineToPoint(p); });
        }
        void close(const QPointF &, const QPointF &) { out.closePath(); }
    } visitor{flat, m_flatness};
    // The chords follow the path's own flatness, not the fixed one of the hit tests.
    Walker().walk(m_elements, visitor);
    return flat;
}

bool BezierPath::containsPoint(const QPointF &point) const
{
    // Winding number over every subpath closed; its parity is the even-odd crossing count.
    int winding = 0;
    for (const Polyline &poly : polylines(m_elements, HitTestFlatness)) {
        const auto &pts = poly.points;
        for (size_t i = 0; i < pts.size(); ++i) {
            // The index wraps, so the last point is joined to the first whether or not the subpath
            // was closed.
            const QPointF &a = pts[i], &b = pts[(i + 1) % pts.size()];
            // Positive when the point lies to the left of the direction a to b, with y pointing
            // up.
            const double side = (b.x() - a.x()) * (point.y() - a.y()) - (point.x() - a.x()) * (b.y() - a.y());
            // Counts edges crossed by a ray towards larger x, upward ones as +1 and downward ones
            // as -1. One end is included and the other not, so a vertex exactly at the point's
            // height is not counted twice. For (5, 5) in a 10 by 10 rectangle at the origin only
            // the edge at x = 10 counts, giving 1.
            if (a.y() <= point.y() && b.y() > point.y() && side > 0)
                ++winding;
            else if (b.y() <= point.y() && a.y() > point.y() && side < 0)
                --winding;
        }
    }
    // The remainder of a negative odd number is -1, hence the comparison with 0 and not with 1.
    return m_windingRule == EvenOddWindingRule ? (winding % 2) != 0 : winding != 0;
}

bool BezierPath::strokeContainsPoint(const QPointF &point, double width) const
{
    // Uses the width passed in, not the path's own, so a caller can test a wider band than is
    // drawn. Dashes, caps and joins play no part: whatever lies within this distance of a segment
    // counts, gaps included.
    const double reach = width / 2;
    for (const Polyline &poly : polylines(m_elements, HitTestFlatness)) {
        const auto &pts = poly.points;
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            if (distanceToSegment(point, pts[i], pts[i + 1]) <= reach)
                return true;
        // The closing edge counts only after a real close, unlike in containsPoint. A subpath of a
        // single point has no segment and never matches.
        if (poly.closed && pts.size() > 1 && distanceToSegment(point, pts.back(), pts.front()) <= reach)
            return true;
    }
    return false;
}

void BezierPath::setLineDash(const QList<double> &pattern, double phase)
{
    // No changed() is needed, because neither the kept bounds nor the kept painter path depends on
    // the dash; toQPen reads it afresh.
    m_dashPattern = pattern;
    m_dashPhase = phase;
}

bool BezierPath::operator==(const BezierPath &other) const
{
    // m_derived is left out, so having been measured or drawn does not make a path differ from an
    // equal one.
    return m_elements == other.m_elements && m_lineWidth == other.m_lineWidth &&
           m_lineCap == other.m_lineCap && m_lineJoin == other.m_lineJoin &&
           m_miterLimit == other.m_miterLimit && m_windingRule == other.m_windingRule &&
           m_flatness == other.m_flatness && m_dashPattern == other.m_dashPattern &&
           m_dashPhase == other.m_dashPhase;
}

QPainterPath BezierPath::toQPainterPath() const
{
    // Kept like the bounds, but it also depends on the winding rule, which makeQPainterPath puts
    // into the result as the fill rule.
    if (!m_derived.painterPath)
        m_derived.painterPath = makeQPainterPath();
    return *m_derived.painterPath;
}

QPainterPath BezierPath::makeQPainterPath() const
{
    QPainterPath qpath;
    qpath.setFillRule(m_windingRule == EvenOddWindingRule ? Qt::OddEvenFill : Qt::WindingFill);
    struct Visitor {
        QPainterPath &out;
        void move(const QPointF &p) { out.moveTo(p); }
        void implicitStart(const QPointF &p) { out.moveTo(p); }
        void line(const QPointF &, const QPointF &p) { out.lineTo(p); }
        void curve(const QPointF &, const QPointF &c1, const QPointF &c2, const QPointF &p3)
        {
            out.cubicTo(c1, c2, p3);
        }
        void close(const QPointF &, const QPointF &) { out.closeSubpath(); }
    } visitor{qpath};
    Walker().walk(m_elements, visitor);
    return qpath;
}

QPen BezierPath::toQPen(const QColor &color) const
{
    QPen pen(color);
    // A width of 0 is Qt's cosmetic pen, drawn one pixel wide at any scale; negative and
    // non-finite widths are drawn that way too.
    const double width = m_lineWidth > 0 && std::isfinite(m_lineWidth) ? m_lineWidth : 0.0;
    pen.setWidthF(width);
    pen.setCapStyle(m_lineCap == RoundLineCap    ? Qt::RoundCap
                    : m_lineCap == SquareLineCap ? Qt::SquareCap
                                                 : Qt::FlatCap);
    pen.setJoinStyle(m_lineJoin == RoundLineJoin   ? Qt::RoundJoin
                     : m_lineJoin == BevelLineJoin ? Qt::BevelJoin
                                                   : Qt::SvgMiterJoin);
    // Qt measures the miter from the join point, the PostScript limit across the whole miter.
    if (m_miterLimit > 0 && std::isfinite(m_miterLimit))
        pen.setMiterLimit(m_miterLimit / 2);

    // Qt counts dashes in pen widths and wants an even count; an odd pattern repeats, as in
    // PostScript. A pattern with a negative or non-finite length, or of no total length, draws solid.
    double total = 0;
    bool usable = !m_dashPattern.isEmpty();
    for (double d : m_dashPattern) {
        usable = usable && std::isfinite(d) && d >= 0;
        total += d;
    }
    if (usable && total > 0) {
        // A zero width cannot be divided by, so the lengths are then used as they are.
        const double unit = width > 0 ? width : 1.0;
        QList<qreal> dashes;
        // At width 2, the pattern 5 becomes 2.5, 2.5 in two passes, and 6, 2 becomes 3, 1 in one.
        for (int pass = 0; pass < (m_dashPattern.size() % 2 ? 2 : 1); ++pass)
            for (double d : m_dashPattern)
                dashes.append(d / unit);
        pen.setDashPattern(dashes);
        // The phase is scaled like the dashes; at width 2 a phase of 6 is an offset of 3.
        if (std::isfinite(m_dashPhase))
            pen.setDashOffset(m_dashPhase / unit);
    }
    return pen;
}

void BezierPath::fill(QPainter &painter) const
{
    painter.fillPath(toQPainterPath(), painter.brush());
}

void BezierPath::stroke(QPainter &painter) const
{
    // Only the colour comes from the painter's pen; width, caps, joins and dash are the path's.
    painter.strokePath(toQPainterPath(), toQPen(painter.pen().color()));
}

void BezierPath::addClip(QPainter &painter) const
{
    // Can only narrow a clip that is in force. With none in force the path becomes the clip.
    painter.setClipPath(toQPainterPath(), painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void BezierPath::setClip(QPainter &painter) const
{
    // Discards the clip in force, so it can also widen the drawable area; callers restore the old
    // one by saving the painter's state.
    painter.setClipPath(toQPainterPath(), Qt::ReplaceClip);
}

namespace
{

QVariantList doubleList(const QList<double> &values)
{
    QVariantList out;
    out.reserve(values.size());
    for (double v : values)
        out.append(v);
    return out;
}

// Every item must be a number; anything else fails the read.
std::optional<QList<double>> numbersFromList(const QVariantList &list, KeyedUnarchiver &coder,
                                             const QString &key)
{
    QList<double> out;
    out.reserve(list.size());
    // Whole numbers are accepted beside floating-point ones. An empty list is a valid answer and
    // differs from nullopt, which means the read has failed.
    for (const QVariant &item : list) {
        switch (item.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
            out.append(item.toDouble());
            break;
        default:
            coder.failWithError(
                QStringLiteral("The path's \"%1\" holds something other than numbers.").arg(key));
            return std::nullopt;
        }
    }
    return out;
}

void encodePath(const QVariant &value, KeyedArchiver &coder)
{
    const BezierPath path = value.value<BezierPath>();
    QByteArray kinds;
    QList<double> coordinates;
    // One byte per element, with all coordinates in one flat list of x, y pairs. Move, line,
    // curve, close gives 4 bytes and 1 + 1 + 3 + 0 = 5 points, so 10 numbers. decodePath relies on
    // this layout.
    for (const BezierPath::Element &e : path.elements()) {
        kinds.append(static_cast<char>(e.type));
        for (int i = 0; i < pointCount(e.type); ++i)
            coordinates << e.points[i].x() << e.points[i].y();
    }
    coder.encodeObject(QVariant(kinds), BezierPath::KindsKey);
    coder.encodeObject(doubleList(coordinates), BezierPath::PointsKey);
    coder.encodeDouble(path.lineWidth(), BezierPath::WidthKey);
    coder.encodeInt32(path.lineCapStyle(), BezierPath::CapKey);
    coder.encodeInt32(path.lineJoinStyle(), BezierPath::JoinKey);
    coder.encodeDouble(path.miterLimit(), BezierPath::MiterKey);
    coder.encodeInt32(path.windingRule(), BezierPath::WindingKey);
    coder.encodeDouble(path.flatness(), BezierPath::FlatnessKey);
    coder.encodeObject(doubleList(path.lineDashPattern()), BezierPath::DashKey);
    coder.encodeDouble(path.lineDashPhase(), BezierPath::PhaseKey);
}

QVariant decodePath(KeyedUnarchiver &coder)
{
    const auto fail = [&coder](const char *why) {
        coder.failWithError(QStringLiteral("The archived path is damaged (%1).").arg(QLatin1String(why)));
        return QVariant();
    };
    const QByteArray kinds = coder.decodeDataForKey(BezierPath::KindsKey);
    const auto points =
        numbersFromList(coder.decodeArrayForKey(BezierPath::PointsKey).value_or(QVariantList()), coder,
                        BezierPath::PointsKey);
    const auto dash = numbersFromList(coder.decodeArrayForKey(BezierPath::DashKey).value_or(QVariantList()),
                                      coder, BezierPath::DashKey);
    const qint32 cap = coder.decodeInt32ForKey(BezierPath::CapKey);
    const qint32 join = coder.decodeInt32ForKey(BezierPath::JoinKey);
    const qint32 winding = coder.decodeInt32ForKey(BezierPath::WindingKey);
    // Checked once after this group of reads; numbersFromList has already reported its own failure
    // to the coder.
    if (coder.failed() || !points || !dash)
        return QVariant();
    // The ranges are tested while these are plain integers, before the casts to enums further
    // down.
    if (cap < 0 || cap > 2 || join < 0 || join > 2 || winding < 0 || winding > 1)
        return fail("unknown stroke style");

    BezierPath path;
    qsizetype next = 0;
    for (char kind : kinds) {
        // Bytes above 127 are negative where char is signed and greater than 3 where it is not, so
        // both tests are needed to refuse them everywhere.
        if (kind < 0 || kind > 3)
            return fail("unknown element kind");
        const auto type = static_cast<BezierPath::ElementType>(kind);
        const int n = pointCount(type);
        // Tested before the points are read, since QList::at must not be given an index past the
        // end. A curve needs six numbers from next on.
        if (next + 2 * n > points->size())
            return fail("too few points");
        QPointF pts[3];
        for (int i = 0; i < n; ++i, next += 2)
            pts[i] = QPointF(points->at(next), points->at(next + 1));
        switch (type) {
        case BezierPath::MoveToElement:
            path.moveToPoint(pts[0]);
            break;
        case BezierPath::LineToElement:
            path.lineToPoint(pts[0]);
            break;
        case BezierPath::CurveToElement:
            // Stored as control, control, end, whereas curveToPoint takes the end first.
            path.curveToPoint(pts[2], pts[0], pts[1]);
            break;
        case BezierPath::ClosePathElement:
            path.closePath();
            break;
        }
    }
    // Each number must belong to an element: a move and a line with six numbers stop at 4 and are
    // refused.
    if (next != points->size())
        return fail("too many points");
    // These numbers are taken as read. toQPen ignores or replaces unusable widths, miter limits
    // and dashes, and cubicSegmentCount does the same for the flatness.
    path.setLineWidth(coder.decodeDoubleForKey(BezierPath::WidthKey));
    path.setLineCapStyle(static_cast<BezierPath::LineCapStyle>(cap));
    path.setLineJoinStyle(static_cast<BezierPath::LineJoinStyle>(join));
    path.setMiterLimit(coder.decodeDoubleForKey(BezierPath::MiterKey));
    path.setWindingRule(static_cast<BezierPath::WindingRule>(winding));
    path.setFlatness(coder.decodeDoubleForKey(BezierPath::FlatnessKey));
    path.setLineDash(*dash, coder.decodeDoubleForKey(BezierPath::PhaseKey));
    // Catches a failure in the reads made since the earlier check, so a half-restored path is not
    // handed out.
    return coder.failed() ? QVariant() : QVariant::fromValue(path);
}

// Registers the type during static initialisation, provided this object file is linked in; a
// program can also call registerArchiveType itself.
const bool pathArchiveTypeRegistered = [] {
    BezierPath::registerArchiveType();
    return true;
}();

} // namespace

void BezierPath::registerArchiveType()
{
    // A repeated call replaces the entry with the same functions, so registering twice changes
    // nothing.
    ArchiveRegistry::registerValueType(QMetaType::fromType<BezierPath>(), QStringLiteral("BezierPath"),
                                       encodePath, decodePath);
}
