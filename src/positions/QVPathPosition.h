// QVPathPosition: a hanging position whose geometry is a free Bezier path (a curved truss, a
// circular pipe). It keeps everything of the straight position (information, labels,
// instruments, numbering, mapping) and replaces the geometry: the path moves, turns and scales as
// a whole, its start and end are the corners of its box, its mapped height runs along one plan
// axis ("map_axis"), and instruments snap and are measured along the path.
//
// The line's own end points stay unused. The geometry, properties and file forms are in
// QVPathPosition.cpp; snapping and measuring along the flattened path in
// QVPathPositionMeasuring.cpp.
#pragma once

#include "positions/QVPosition.h"

#include <QPointF>

class QVPathPosition : public QVPosition
{
public:
    static inline const QString ClassName = PathPositionClass;
    // How finely curves are cut into segments before measuring along them.
    static constexpr double FlatteningDelta = 0.01;
    // A path of exactly this many elements starts and ends at its first and last points instead
    // of its box corners, as files and scripts have always had it.
    static constexpr qsizetype EndPointElementCount = 55;

    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;
    // Archived as a plain position with a "path" key, which the position turns back into this.
    QString classForCoder() const override { return QVPosition::className(); }

    void init() override;
    // The path-only fields join the dictionary; a new one maps its height along x.
    void setInitialValuesForNew(bool isNew) override;
    // Another path position gives its style, rotation, path, dictionary, labels and mapping.
    void setWithShape(const QVShape &shape) override;
    // A shape being converted gives its container, style, lock and a copy of its path; its
    // rotation is recorded without turning anything. The information stays this position's.
    void setWithBasicShape(const QVShape &shape);
    // Turns the position back into a plain path shape in its place.
    std::shared_ptr<QVShape> convertToPosition() override;

    // While set, moving or turning the path leaves the labels (the caller moves them). Undoable.
    bool suspendFieldUpdates() const { return _suspendFieldUpdates; }
    void setSuspendFieldUpdates(bool suspend);

    // Geometry: the path's box (the shape's bounds), its centre, and the start and end the
    // position's operations use: the box's corners of least and greatest x and y.
    QPointF location() const override;
    QPointF start() const override;
    QPointF end() const override;
    bool isNotEmptyObject() const override;
    // Moves the path's box centre to the point; nothing without a path.
    void setLocation(const QPointF &location) override;
    void offsetLocationByX(double dx, double dy) override;
    // Turns the path about its box centre by the change (on an unflipped layer by 360 − change)
    // and the labels the other way about the position's centre.
    void setRotation(double degrees) override;
    // Maps every point of the path from one rectangle to the other; undoable. A result that is
    // not finite is not kept.
    void scaleElementsFromRect(const QRectF &fromRect, const QRectF &toRect);
    // A turned position scales in its own unturned frame and is turned back.
    void scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect) override;
    void scaleObjectFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect) override;
    // The path scales about the world's zero point and moves, with the map points and labels.
    void transformCoordinatesByScale(double scale, double deltaX, double deltaY, int option) override;
    // The position's flip, and the path mirrored within the document height (undoably): the
    // path is the geometry here, not the line's unused ends.
    void flip(bool flag) override;
    // Every point of the path (undoably), the labels, and the map points while mapped.
    void mirrorAboutX(double x) override;
    void mirrorAboutY(double y) override;
    void reversePath() override;
    // Dashes the path for the line style; the path's points stay.
    void createPath() override;
    // Stores the style: a path is no line that could become a dimension line.
    void changeLineStyle(qint64 style) override;
    bool includesRect(const QRectF &rect) const override;
    bool intersectsRect(const QRectF &rect) const override;
    bool isInView() const override;

    // Drawing and editing (QVPathPositionDrawing.cpp). The path with a thin stroke clipped to
    // its box (not when drawn lighter), then the labels.
    void draw(QPainter &painter) override;
    void drawLighter(QPainter &painter, float lightness) override;
    void repaintAll() override;
    // In the document's reshape-path mode one handle per path point, control points included;
    // otherwise the eight of the box.
    int numberOfHandles() const override;
    QPointF handlePoint(int handle) const override;
    // Moves one reshape handle's point; no undo of its own.
    void offsetPoint(int handle, double dx, double dy);
    Cursor cursorForHandle(int handle, QVShapeView *view) const override;
    // The draw bounds, and in reshape mode the curves' control-point squares.
    bool containsPoint(const QPointF &point, QVShapeView *view) const override;
    // Grabbing a reshape handle registers the path as it is, so that the gesture's point moves
    // undo as one step.
    void mouseDown(const QPointF &point, QVShapeView *view) override;
    // In the plan: the body moves the selection with the centre on the grid, a reshape handle
    // moves its point, a box handle scales the points undoably.
    void mouseDragged(const QPointF &point, bool constrain, QVShapeView *view) override;

    // Properties: stroke, fill, style, centre, rotation, lock, "map_pts" and "not_empty"; not
    // the line's ends, length or direction.
    QVariant getObjectForKey(const QString &key) const override;
    bool setObject(const QVariant &value, const QString &key) override;
    void addToInspectableProperties(QVShapeSelectionProperties &properties, bool multiple) override;
    void addToSingularInspectableProperties(QVShapeSelectionProperties &properties) override {}

    // 3-D: mapped, the path's box maps linearly onto the map points' box, the height running
    // along "map_axis".
    QVPoint3d mapPoint(const QPointF &point, bool byName, const QVPoint3d &offset) const override;
    QPointF endPointInSection(QVShapeSectionLayer *sectionLayer) const override;

    // Measuring along the path (QVPathPositionMeasuring.cpp), on a path flattened into moves,
    // lines and closes. Only the first move starts the path; later moves do not restart it.
    static QPointF closestPointOnFlattenedPath(const BezierPath &path, const QPointF &point);
    static QPointF lastPointOnFlattenedPath(const BezierPath &path);
    // The length along the path up to a point lying on it (within 0.5 of a segment), or -1.
    static double distanceToPoint(const QPointF &point, const BezierPath &path);
    // The point at a distance along the path; past its end, its first point.
    static QPointF closestPointOnFlattenedPath(const BezierPath &path, double distance);
    // The point of the path nearest to the point, moved to a whole number of spacings from the
    // offset origin along the path, and never beyond its ends.
    QPointF snapPoint(const QPointF &point) const override;
    // The distance along the path from the offset origin as ruler text; "" for another origin
    // or a point not found on the path.
    QString offsetStringWithPoint(const QPointF &point) const override;
    // The path flattened for measuring, made again only when the path's elements changed (a drag
    // snaps at mouse rate); empty without a path.
    const BezierPath &flattenedPath() const;

    // File forms: the position's, then the path (<path>, or the archive's "path").
    ZQXMLObjectPtr xmlObject() const override;
    void initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container) override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

protected:
    bool isPathPosition() const override { return true; }

private:
    void mirrorPath(const std::function<QPointF(const QPointF &)> &mirror);

    bool _suspendFieldUpdates = false;
    // The elements last flattened, and the result.
    mutable std::vector<BezierPath::Element> _flattenedFrom;
    mutable BezierPath _flattened;
};
