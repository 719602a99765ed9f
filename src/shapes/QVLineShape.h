// QVLineShape: the straight line the line tool draws, and the base of curves, dimension lines,
// hanging positions and 3-D lines. Its geometry is a start and an end point; the outline is the
// figure of its line style between them (QVLineStyles).
#pragma once

#include "shapes/QVShape.h"

#include <QPointF>

#include <array>
#include <span>

class KeyedArchiver;
class KeyedUnarchiver;
class ZQXMLObject;

// The location field is never used: a line moves through its points. Every point change goes
// through setStart/setEnd, which honour the lock, register undo and rebuild the path.
class QVLineShape : public QVShape
{
public:
    // The ends: two children each in XML, one point each in the archive.
    static inline const QString StartXTag = QStringLiteral("startx");
    static inline const QString StartYTag = QStringLiteral("starty");
    static inline const QString EndXTag = QStringLiteral("endx");
    static inline const QString EndYTag = QStringLiteral("endy");
    static inline const QString StartKey = QStringLiteral("start");
    static inline const QString EndKey = QStringLiteral("end");
    // The property keys of the ends, the length and the direction.
    static inline const QString StartXProperty = QStringLiteral("start_x");
    static inline const QString StartYProperty = QStringLiteral("start_y");
    static inline const QString EndXProperty = QStringLiteral("end_x");
    static inline const QString EndYProperty = QStringLiteral("end_y");
    static inline const QString LengthProperty = QStringLiteral("len");
    static inline const QString DirectionProperty = QStringLiteral("dir");
    // The scripting element list that numbers lines.
    static inline const QString LinesElement = QStringLiteral("lines");

    QVLineShape();

    static inline const QString ClassName = QStringLiteral("QVLineShape");

    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;

    void init() override;
    int typeForDefaultInit() const override { return 5; }
    // The base state, then both points exactly, also from or onto a locked line.
    void setWithShape(const QVShape &shape) override;

    // Line figures and dashes, shared with every shape that draws line styles.
    static BezierPath linePathFrom(const QPointF &start, const QPointF &end, qint64 style, double width);
    static void setBezierPath(BezierPath &path, qint64 style);

    // Points. A path position answers points of its path instead of drawing between these.
    virtual QPointF start() const { return _startPt; }
    virtual QPointF end() const { return _endPt; }
    void setStart(const QPointF &point);
    // Registers no undo while the line is being drawn out.
    void setEnd(const QPointF &point);
    void setStartWithValue(const QPointF &point) { setStart(point); }
    void setEndWithValue(const QPointF &point) { setEnd(point); }

    // Length, compass direction and centre of start → end; the direction as seen on the canvas.
    double length() const;
    virtual void setLength(double length);
    double direction() const;
    virtual void setDirection(double degrees);
    // The midpoint of the two points.
    double centerx() const override;
    double centery() const override;
    QPointF locationForCompare() const override;

    // Moves the line so that the origin of its bounds lands on the point; both points land there
    // while the line has no path yet.
    void setLocation(const QPointF &location) override;
    // Turns the points about the midpoint by the change of rotation.
    void setRotation(double degrees) override;
    void offsetLocationByX(double dx, double dy) override;
    void flip(bool flag) override;
    void mirrorAboutX(double x) override;
    void mirrorAboutY(double y) override;
    void transformCoordinatesByScale(double scale, double deltaX, double deltaY, int option) override;
    void scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect) override;
    // Snaps the points to the grid and squares up a nearly horizontal or vertical line.
    void cleanUpLocation() override;

    bool isSameGraphicAs(const QVShape &other) const override;
    bool isNotEmptyObject() const override;
    bool isInView() const override;
    bool includesRect(const QRectF &rect) const override;
    bool intersectsRect(const QRectF &rect) const override;

    void createPath() override;
    void reversePath() override;
    bool addToPath(BezierPath &path) const override;

    // Line styles 5 and 6.
    static bool isDimensionStyle(qint64 style);
    // Every style is kept; the dimension styles turn the line into a dimension line.
    void changeLineStyle(qint64 style) override;
    // Replaces the line in its container by a dimension line or a plain line with its state and
    // the style; answers the new object, or none when the container does not list the line.
    std::shared_ptr<QVShape> convertToLineStyle(qint64 style, bool makeDimension);
    std::shared_ptr<QVShape> convertToPosition() override;
    std::shared_ptr<QVShape> convertTo3d() override;
    QList<std::shared_ptr<QVShape>> convertPathToShapes() override { return {}; }
    // Makers of the classes a line turns into, registered by the subsystems that own them.
    using LineMaker = std::function<std::shared_ptr<QVLineShape>()>;
    static void setDimensionLineMaker(LineMaker maker);
    static void setPositionMaker(ConversionMaker maker);
    static void setLine3dMaker(ConversionMaker maker);
    // Runs on the object convertToLineStyle made, once it is in the container (a dimension line
    // makes its length label here).
    virtual void didConvertFromLine() {}

    // Persistence: the base form, then the points.
    ZQXMLObjectPtr xmlObject() const override;
    void initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container) override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    // A line archived with "stz" is a 3-D line recorded under the line's name.
    ArchivableRef awakeAfterUsingCoder(KeyedUnarchiver &coder) override;

    // Properties: the stroke, fill, style, rotation and lock keys of every shape, the end points
    // as ruler texts, and length and direction to set; no rectangle keys.
    QVariant getObjectForKey(const QString &key) const override;
    bool setObject(const QVariant &value, const QString &key) override;
    void addToInspectableProperties(QVShapeSelectionProperties &properties, bool multiple) override;
    void addToSingularInspectableProperties(QVShapeSelectionProperties &properties) override;
    // An element of the document's scripting list "lines".
    std::optional<ObjectSpecifier> objectSpecifier() const override;

    // XML children after <lock>: <startx>, <starty>, <endx>, <endy>.
    void addLineChildrenToXML(ZQXMLObject &shape) const;
    // Reads the point pairs that are present, lifting the lock for the step.
    void setLineFromXML(const ZQXMLObject &shape);
    // Archive keys after the base's: "start" and "end", at double precision.
    void encodeLineKeys(KeyedArchiver &coder) const;
    void decodeLineKeys(KeyedUnarchiver &coder);

    // Drawing and mouse (QVLineShapeDrawing.cpp)
    void draw(QPainter &painter) override;
    int numberOfHandles() const override { return 2; }
    QPointF handlePoint(int handle) const override;
    Cursor cursorForHandle(int handle, QVShapeView *view) const override;
    bool containsPoint(const QPointF &point, QVShapeView *view) const override;
    void mouseDragged(const QPointF &point, bool constrain, QVShapeView *view) override;

protected:
    // Runs the action with the lock lifted; the readers and copying use it.
    template <typename Action> void whileUnlocked(Action action)
    {
        const bool wasLocked = _locked;
        _locked = false;
        action();
        _locked = wasLocked;
    }
    // The change of a rotation setter to r, in the canvas's sense: 0 when the points stay.
    double rotationStepTo(double degrees) const;
    // The mouse step of a drag: the snapped delta for a handle, or for a move the delta that puts
    // the reference point on the grid. Updates the drag anchor.
    static QPointF dragDelta(const QPointF &mouse, const QPointF &reference, QVShapeView *view);
    // Sets every point to its image under the map through the point setters (lock, undo, path);
    // the moves, turns, mirrors and scalings of lines and curves all go through it.
    virtual void setPointsMappedBy(const std::function<QPointF(const QPointF &)> &map);
    // Moves every point by the step without undo or lock test (setLocation's move).
    virtual void assignPointsOffsetBy(const QPointF &step)
    {
        _startPt += step;
        _endPt += step;
    }
    // One stored point: its XML children (x, y), its archive key and its setter.
    struct StoredPoint {
        QString xTag;
        QString yTag;
        QString key;
        std::function<void(const QPointF &)> set;
    };
    // Sets each point whose two children are present (single precision), lifting the lock.
    void setPointsFromXML(const ZQXMLObject &shape, std::span<const StoredPoint> points);
    // Sets each point from its archive key (absent gives (0, 0)), lifting the lock.
    void decodePoints(KeyedUnarchiver &coder, std::span<const StoredPoint> points);
    // The drag step shared by lines and curves: marks the drag, measures the delta from the
    // reference point, and moves the selection for a body drag. False when nothing is left for
    // the handle code to do (locked, or the selection was moved).
    bool beginDrag(const QPointF &mouse, const QPointF &reference, QVShapeView *view, QPointF &delta);
    // The handle under the end of the path's last line or curve; -1 when it ends otherwise.
    int handleAtPathEnd(const BezierPath &path) const;

private:
    // Start and end as stored.
    std::array<StoredPoint, 2> storedEnds();

    QPointF _startPt{0, 0};
    QPointF _endPt{0, 0};
};
