// A Bezier path of move, line, curve and explicit close elements with its stroke settings.
#pragma once

#include <QList>
#include <QMetaType>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <array>
#include <optional>
#include <vector>

class QPainter;

// Elements are kept exactly as added: a close element stays a close element through copying,
// transforming, appending, reversing and flattening, and only becomes a QPainterPath close to paint.
// A line or curve with no move before it starts at (0, 0).
class BezierPath
{
public:
    // The numbers are those the element kinds are reported with.
    enum ElementType { MoveToElement = 0, LineToElement = 1, CurveToElement = 2, ClosePathElement = 3 };
    enum LineCapStyle { ButtLineCap = 0, RoundLineCap = 1, SquareLineCap = 2 };
    enum LineJoinStyle { MiterLineJoin = 0, RoundLineJoin = 1, BevelLineJoin = 2 };
    enum WindingRule { NonZeroWindingRule = 0, EvenOddWindingRule = 1 };

    // A curve's points are first control, second control, end; move and line use points[0].
    struct Element {
        ElementType type = MoveToElement;
        std::array<QPointF, 3> points{};
        bool operator==(const Element &) const = default;
    };

    static constexpr double DefaultFlatness = 0.6;

    BezierPath() = default;

    static BezierPath bezierPathWithRect(const QRectF &rect);
    static BezierPath bezierPathWithOvalInRect(const QRectF &rect);

    // Building.
    void moveToPoint(const QPointF &point);
    void lineToPoint(const QPointF &point);
    void curveToPoint(const QPointF &point, const QPointF &controlPoint1, const QPointF &controlPoint2);
    void closePath();
    // A closed rect path from the origin corner, counter-clockwise with y up.
    void appendBezierPathWithRect(const QRectF &rect);
    // Four curves from the rect's right middle, counter-clockwise with y up, closed.
    void appendBezierPathWithOvalInRect(const QRectF &rect);
    // Angles in degrees from +x, counter-clockwise with y up (clockwise when asked). A line joins the
    // current point to the arc's start; with no element yet the arc starts with a move.
    void appendBezierPathWithArcWithCenter(const QPointF &center, double radius, double startAngle,
                                           double endAngle, bool clockwise = false);
    // Appends the other path's elements (not its stroke settings).
    void appendBezierPath(const BezierPath &other);
    void removeAllPoints()
    {
        m_elements.clear();
        changed();
    }

    // Elements.
    bool isEmpty() const { return m_elements.empty(); }
    qsizetype elementCount() const { return static_cast<qsizetype>(m_elements.size()); }
    const std::vector<Element> &elements() const { return m_elements; }
    // Copies the element's points (1 for move and line, 3 for a curve, none for close) into points
    // when given. An index outside the path answers a close element and copies nothing.
    ElementType elementAtIndex(qsizetype index, QPointF *points = nullptr) const;
    // Replaces the points of the element at index, keeping its kind; nothing for a close element or
    // an index outside the path.
    void setAssociatedPoints(const QPointF *points, qsizetype index);
    // Where the next segment starts: the last point, or after a close the start of that subpath;
    // (0, 0) for an empty path.
    QPointF currentPoint() const;

    // Geometry.
    // Tight box of the drawn outline, curves at their extremes; the zero rect when empty.
    QRectF bounds() const;
    // Box of every point, control points included; the zero rect when empty.
    QRectF controlPointBounds() const;
    void transformUsingAffineTransform(const QTransform &transform);
    // Same outline, opposite direction, subpath by subpath; closed subpaths stay closed.
    BezierPath bezierPathByReversingPath() const;
    // Curves replaced by lines that stay within the flatness of the curve.
    BezierPath bezierPathByFlatteningPath() const;

    // Hit testing. Fill follows the winding rule, every subpath counting as closed.
    bool containsPoint(const QPointF &point) const;
    // Whether the point lies within half the width of the outline (dash gaps and caps ignored,
    // open subpaths not closed), so a click beside a thin or dashed line still finds it.
    bool strokeContainsPoint(const QPointF &point, double width) const;

    // Stroke settings.
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    LineCapStyle lineCapStyle() const { return m_lineCap; }
    void setLineCapStyle(LineCapStyle style) { m_lineCap = style; }
    LineJoinStyle lineJoinStyle() const { return m_lineJoin; }
    void setLineJoinStyle(LineJoinStyle style) { m_lineJoin = style; }
    double miterLimit() const { return m_miterLimit; }
    void setMiterLimit(double limit) { m_miterLimit = limit; }
    WindingRule windingRule() const { return m_windingRule; }
    void setWindingRule(WindingRule rule)
    {
        m_windingRule = rule;
        m_derived.painterPath.reset();
    }
    double flatness() const { return m_flatness; }
    void setFlatness(double flatness) { m_flatness = flatness; }
    // Dash lengths in points, starting with a painted dash; an empty pattern draws solid.
    void setLineDash(const QList<double> &pattern, double phase = 0);
    QList<double> lineDashPattern() const { return m_dashPattern; }
    double lineDashPhase() const { return m_dashPhase; }

    // Painting. The painter path is made once per change of the elements or the winding rule.
    QPainterPath toQPainterPath() const;
    // A pen of this path's width, caps, joins and dash in the given colour.
    QPen toQPen(const QColor &color) const;
    // Fill with the painter's brush, stroke with the colour of the painter's pen.
    void fill(QPainter &painter) const;
    void stroke(QPainter &painter) const;
    // Intersect the painter's clip with the path, or replace the clip by it.
    void addClip(QPainter &painter) const;
    void setClip(QPainter &painter) const;

    // The value: elements and stroke settings; what is derived from them is not compared.
    bool operator==(const BezierPath &other) const;

    // Archives travel BezierPath inline under the value type name "BezierPath": element kinds,
    // points, width, caps, joins, winding, flatness and dash. Registered when this file's code is
    // linked; start-up lists may call it again safely.
    static void registerArchiveType();
    // The keys of the archived value.
    static inline const QString KindsKey = QStringLiteral("kinds");
    static inline const QString PointsKey = QStringLiteral("points");
    static inline const QString WidthKey = QStringLiteral("width");
    static inline const QString CapKey = QStringLiteral("cap");
    static inline const QString JoinKey = QStringLiteral("join");
    static inline const QString MiterKey = QStringLiteral("miter");
    static inline const QString WindingKey = QStringLiteral("winding");
    static inline const QString FlatnessKey = QStringLiteral("flatness");
    static inline const QString DashKey = QStringLiteral("dash");
    static inline const QString PhaseKey = QStringLiteral("phase");

private:
    void makeRoom(size_t elements);
    // Every change of the elements drops what was derived from them.
    void changed() { m_derived = {}; }
    QPainterPath makeQPainterPath() const;

    // Derived from the elements on first use after a change: a plot of thousands of shapes asks
    // for each shape's box and painter path on every paint.
    struct Derived {
        std::optional<QRectF> bounds;
        std::optional<QPainterPath> painterPath;
    };
    mutable Derived m_derived;

    std::vector<Element> m_elements;
    double m_lineWidth = 1.0;
    LineCapStyle m_lineCap = ButtLineCap;
    LineJoinStyle m_lineJoin = MiterLineJoin;
    double m_miterLimit = 10.0;
    WindingRule m_windingRule = NonZeroWindingRule;
    double m_flatness = DefaultFlatness;
    QList<double> m_dashPattern;
    double m_dashPhase = 0;
};

Q_DECLARE_METATYPE(BezierPath)
