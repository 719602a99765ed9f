// QVPathShape: the free-form drawable. Its geometry is its Bezier path and nothing else: every
// geometric operation moves the path's points, the location is the centre of the path's box,
// and the rotation is only recorded beside the already turned path.
#pragma once

#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

#include <QList>

#include <memory>
#include <vector>

// The size field is stored and written but never follows the path. Moves, rotations and scaling
// register undo; moving single points, mirroring and reversing do not (the canvas command
// repaints and, where it wants one, registers the step).
class QVPathShape : public QVShape, public QVPathShapeRole
{
public:
    using ShapeList = std::vector<std::shared_ptr<QVShape>>;

    // The <path> element ("path" is also the archive key): one <e> per element, its kind in <t>
    // and its points in x/y, cx/cy and dx/dy children.
    static inline const QString PathKey = QStringLiteral("path");
    static inline const QString ElementTag = QStringLiteral("e");
    static inline const QString KindTag = QStringLiteral("t");
    static inline const QString XTag = QStringLiteral("x");
    static inline const QString YTag = QStringLiteral("y");
    static inline const QString FirstControlXTag = QStringLiteral("cx");
    static inline const QString FirstControlYTag = QStringLiteral("cy");
    static inline const QString SecondControlXTag = QStringLiteral("dx");
    static inline const QString SecondControlYTag = QStringLiteral("dy");
    static inline const QString MoveKind = QStringLiteral("mv");
    static inline const QString LineKind = QStringLiteral("ln");
    static inline const QString CurveKind = QStringLiteral("cr");
    static inline const QString CloseKind = QStringLiteral("cl");

    static inline const QString ClassName = QStringLiteral("QVPathShape");

    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;

    // Validity: every coordinate of every point is a finite number; an empty path is valid.
    static bool testPathForValidCGFloatsInElements(const BezierPath &path);
    bool testForValidCGFloatsInElements() const override;
    // A path that is valid, empty or not.
    bool isNotEmptyObject() const override;

    // The <path> element of path shapes, path positions and symbols: one <e> per element.
    // A close element is written as a line back to its subpath's start, for readers that do not
    // know closes, followed by <e><t>cl</t></e>.
    static ZQXMLObjectPtr pathXMLObject(const BezierPath &path);
    // The path of the <e> children the query finds below the element (a close brings back the
    // closed subpath as it was written); unknown <t> are skipped, missing coordinates read 0. A
    // line or curve that would start the path without a move becomes the move to its point.
    static BezierPath pathFromXMLObject(const ZQXMLObject &xml, const QString &query);

    // Helpers shared with path positions, whose geometry is a path too.
    // Each point of the path mapped, all three of a curve, none of a close.
    static void mapPoints(BezierPath &path, const std::function<QPointF(const QPointF &)> &map);
    // The path's points mapped from one rectangle to the other; none when a point would not be
    // finite.
    static std::optional<BezierPath> scaledPath(const BezierPath &path, const QRectF &fromRect,
                                                const QRectF &toRect);
    // Turns the path about its box centre by a change of rotation: on the canvas clockwise, so by
    // 360 − change with y up unless the world is flipped.
    static void turnPath(BezierPath &path, double change, bool flipped);
    // Dashes the path for a line style: 1, 11 and 12 dash, every other style draws solid.
    static void dashPath(BezierPath &path, qint64 style);
    // The path reversed, keeping its stroke settings.
    static BezierPath reversedPath(const BezierPath &path);
    // The box keys of other shapes (size, edges, text style), which a path's box does not answer.
    static bool isBoxProperty(const QString &key);
    // "loc_x" and "loc_y" of a shape placed by its box centre (its location): moves it there and
    // answers true; false for other keys or without a world.
    static bool setCentreProperty(QVShape &shape, const QVariant &value, const QString &key);
    static void addCentreProperties(const QVShape &shape, QVShapeSelectionProperties &properties);

    // Persistence: the base form with the path as the last child, or no element at all for a
    // shape without a path or without elements (reported, since the shape is then not saved).
    ZQXMLObjectPtr xmlObject() const override;
    void initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container) override;
    // The base keys, then the path under "path".
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    // The path under the key, left alone when the key is absent; anything but a path fails the
    // read (false).
    static bool decodePath(KeyedUnarchiver &coder, const QString &key, std::optional<BezierPath> &path);

    void setWithShape(const QVShape &shape) override;

    // Geometry
    // The centre of the path's box.
    QPointF location() const override;
    void setLocation(const QPointF &location) override;
    // Turns the path about its box centre by the change and records the value.
    void setRotation(double degrees) override;
    // Maps every point from one rectangle to the other; a result that is not valid is undone.
    void scaleElementsFromRect(const QRectF &fromRect, const QRectF &toRect);
    void scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect) override;
    void scaleObjectFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect) override;
    // Scales the points about the world's zero point, then moves; a locked shape is transformed
    // too.
    void transformCoordinatesByScale(double scale, double deltaX, double deltaY, int option) override;
    // Flipping the world moves the box centre to its flipped place.
    void flip(bool flag) override;
    void mirrorAboutX(double x) override;
    void mirrorAboutY(double y) override;
    void reversePath() override;
    // Leaves the points alone and dashes the path for the line style.
    void createPath() override;

    // Properties: stroke, fill, style, location, rotation, lock; no size or edge keys.
    QVariant getObjectForKey(const QString &key) const override;
    bool setObject(const QVariant &value, const QString &key) override;
    void addToInspectableProperties(QVShapeSelectionProperties &properties, bool multiple) override;

    // Reshape-path mode (the document's): one handle per point, control points included.
    bool inReshapePathMode() const;
    int numberOfHandles() const override;
    QPointF handlePoint(int handle) const override;
    // Moves the point that carries the handle number; no undo.
    void offsetPoint(int handle, double dx, double dy);
    Cursor cursorForHandle(int handle, QVShapeView *view) const override;
    bool containsPoint(const QPointF &point, QVShapeView *view) const override;
    void repaintAll() override;
    void mouseDragged(const QPointF &point, bool constrain, QVShapeView *view) override;

    // Drawing (QVPathShapeDrawing.cpp)
    void draw(QPainter &painter) override;
    void drawLighter(QPainter &painter, float lightness) override;

    // Conversions (QVPathShapeConversions.cpp)
    // A new shape with default attributes holding the path; none for a path that is not valid.
    static std::shared_ptr<QVPathShape> pathShapeWithPath(const BezierPath &path);
    // A new shape with default attributes to which each shape adds its path; none for no shapes.
    static std::shared_ptr<QVPathShape> pathShapeWithShapes(const QList<std::shared_ptr<QVShape>> &shapes);
    // Replaces the shape in its container by a path shape of its outline, with its stroke and
    // fill.
    static void convertShapeToPathShape(const std::shared_ptr<QVShape> &shape);
    // Joins the shapes into one path shape at the first joined shape's place; alerts "Could not
    // Convert" when some could not be joined (left in place).
    static void convertShapesToPathShape(const QList<std::shared_ptr<QVShape>> &shapes);
    // Replaces the shape by lines and curves along its path, added on top of its container.
    static QList<std::shared_ptr<QVShape>> convertPathToShapesWithShape(const QVShape &shape);

private:
    // The point with the handle number: its element and the index among that element's points.
    bool findHandle(int handle, qsizetype &element, int &pointIndex) const;
};
