// QVShape: the base of every drawable object of a plot. A plain QVShape is the rectangle the
// rectangle tool draws; every other drawable class overrides only what it changes.
#pragma once

#include "foundation/ZQXMLObjectFwd.h"
#include "platform/Archivable.h"
#include "platform/BezierPath.h"
#include "platform/Color.h"
#include "platform/Geometry.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QPainter;
class QVShapeWorld;
class KeyedArchiver;
class KeyedUnarchiver;
class QVShapeContainer;
class QVShapeSelectionProperties;
class QVShapeSelectionProperty;
class QVShapeDocument;
class QVShapeLayer;
class QVShapeSectionLayer;
class QVShapeView;
class UndoManager;

// Geometry is an unrotated rectangle (location = corner of least x and y, size) turned about its
// centre by the rotation in degrees, clockwise on the canvas in either orientation of the world.
// The outline path is rebuilt from it by createPath; bounds is the path's box.
//
// Geometry setters register their inverse with the document's undo manager, honour the lock flag
// and mark the old and new areas for redrawing. Without a container a shape only assigns.
// Shapes in a document are held by std::shared_ptr; undo steps keep their shape alive.
class QVShape : public std::enable_shared_from_this<QVShape>, public Archivable
{
public:
    // Cursors the canvas shows over a shape; the canvas owns the images.
    enum class Cursor {
        SmallArrow,
        OpenCrosshair,
        Move,
        Resize1_8,
        Resize2_7,
        Resize3_6,
        Resize5_4,
    };

    // The <shape> element and the archive. Every class writes these first; one word in both
    // forms, except the bounds (four children in XML, one rectangle in the archive).
    static inline const QString ShapeTag = QStringLiteral("shape");
    static inline const QString ClassTag = QStringLiteral("class");
    static inline const QString BoundsXTag = QStringLiteral("brectx");
    static inline const QString BoundsYTag = QStringLiteral("brecty");
    static inline const QString BoundsWidthTag = QStringLiteral("brectw");
    static inline const QString BoundsHeightTag = QStringLiteral("brecth");
    static inline const QString BoundsKey = QStringLiteral("brect");
    static inline const QString RotateKey = QStringLiteral("rotate");
    static inline const QString DrawStrokeKey = QStringLiteral("drawSt");
    static inline const QString StrokeColorKey = QStringLiteral("stColor");
    static inline const QString FillColorKey = QStringLiteral("flColor");
    static inline const QString StrokeWidthKey = QStringLiteral("stWidth");
    static inline const QString LineStyleKey = QStringLiteral("lnStyle");
    static inline const QString DrawFillKey = QStringLiteral("drawFl");
    static inline const QString PlanLayerKey = QStringLiteral("p_layer");
    static inline const QString LockKey = QStringLiteral("lock");
    // The keys by which the inspector, the selection manager and scripts read and set a shape's
    // properties (getObjectForKey, setObject); the rotation is RotateKey.
    static inline const QString DrawStrokeProperty = QStringLiteral("draw_st");
    static inline const QString DrawFillProperty = QStringLiteral("draw_fl");
    static inline const QString StrokeColorProperty = QStringLiteral("st_color");
    static inline const QString StrokeAlphaProperty = QStringLiteral("st_trans");
    static inline const QString FillColorProperty = QStringLiteral("fl_color");
    static inline const QString FillAlphaProperty = QStringLiteral("fl_trans");
    static inline const QString StrokeWidthProperty = QStringLiteral("st_w");
    static inline const QString LineStyleProperty = QStringLiteral("ln_style");
    static inline const QString LockedProperty = QStringLiteral("locked");
    static inline const QString FieldStyleProperty = QStringLiteral("fd_style");
    static inline const QString NotEmptyProperty = QStringLiteral("not_empty");
    static inline const QString CenterXProperty = QStringLiteral("loc_x");
    static inline const QString CenterYProperty = QStringLiteral("loc_y");
    static inline const QString LeftProperty = QStringLiteral("loc_l");
    static inline const QString RightProperty = QStringLiteral("loc_r");
    static inline const QString TopProperty = QStringLiteral("loc_t");
    static inline const QString BottomProperty = QStringLiteral("loc_b");
    static inline const QString WidthProperty = QStringLiteral("size_w");
    static inline const QString HeightProperty = QStringLiteral("size_h");
    // The scripting element list that numbers shapes.
    static inline const QString ShapesElement = QStringLiteral("shapes");
    // Keys of older archives: the text of a text area, and the height of a 3-D shape.
    static inline const QString ArchivedTextKey = QStringLiteral("atext");
    static inline const QString HeightKey = QStringLiteral("stz");

    QVShape();
    virtual ~QVShape();
    QVShape(const QVShape &) = delete;
    QVShape &operator=(const QVShape &) = delete;

    // The class name written with the shape and looked up by the class factory.
    static inline const QString ClassName = QStringLiteral("QVShape");
    virtual QString className() const { return ClassName; }
    // A new object of the same class, default constructed. Every concrete class overrides it.
    virtual std::shared_ptr<QVShape> newInstance() const;

    // Persistence (QVShapePersistence.cpp). Each class reads and writes the base children and
    // keys first, then its own.
    // The factory: an object of the class the element's <class> names, read from the element;
    // none without <class> or for a class that is not registered (QVShapeFactory).
    static std::shared_ptr<QVShape> shapeWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container);
    // Class defaults, then the container, then every child present; absent children keep the
    // defaults. The lock comes last so that a locked shape still gets its geometry.
    virtual void initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container);
    virtual ZQXMLObjectPtr xmlObject() const;
    virtual void setColorsFromXMLRoot(const ZQXMLObject &xml);
    virtual void addColorsToXML(ZQXMLObject &xml) const;
    QString classForCoder() const override { return className(); }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    // Starts from the blank object the registry made: absent keys give zero, false or none.
    bool initWithCoder(KeyedUnarchiver &coder) override;
    // Upgrades old archives: "atext" into a text area, "stz" into a 3-D shape, when those
    // classes are registered; otherwise keeps the decoded shape.
    ArchivableRef awakeAfterUsingCoder(KeyedUnarchiver &coder) override;
    // Gives the text area of an upgraded archive its archived text; set by the text area class.
    using ArchivedTextSetter = std::function<void(QVShape &textarea, const QVariant &text)>;
    static void setArchivedTextSetter(ArchivedTextSetter setter);

    // Properties by key (QVShapeProperties.cpp), for the inspector, the selection manager and
    // scripts. Subclasses test their own keys first and pass the others here.
    // None (an invalid QVariant) for a key the shape does not answer.
    virtual QVariant getObjectForKey(const QString &key) const;
    // True when the key was handled.
    virtual bool setObject(const QVariant &value, const QString &key);

    // Inspector hooks
    virtual void addToInspectableProperties(QVShapeSelectionProperties &properties, bool multiple);
    virtual void addToSingularInspectableProperties(QVShapeSelectionProperties &properties) {}
    virtual void getSelectionProperty(QVShapeSelectionProperty &property) const;
    // Applies one property as an undoable step named after the key.
    void setWithSelectionProperty(const QVShapeSelectionProperty &property);
    // Information fields: instruments, positions, groups and text fields fill these in.
    virtual void setWithInfoProperty(const QVShapeSelectionProperty &property) {}
    virtual void getInfoProperty(QVShapeSelectionProperty &property) const {}
    // A number the auto-fill command hands out; objects without such a field ignore it.
    virtual void autofillInfo(const QString &value, const QString &key) {}
    virtual void addToInfoProperties(QVShapeSelectionProperties &properties, bool multiple) {}
    virtual void addToInfoPropertiesForDevice(QVShapeSelectionProperties &properties, bool multiple)
    {
        addToInfoProperties(properties, multiple);
    }
    virtual void addInfoTextFieldForKey(const QString &key) {}
    virtual void removeInfoTextFieldForKey(const QString &key) {}
    virtual void copyInfoLocationsTo(QVariantMap &store) const {}
    virtual void pasteInfoLocationsFrom(const QVariantMap &store) {}

    // Script commands, called with their evaluated arguments by name.
    struct ObjectSpecifier {
        QString key; // the document's element key, "shapes" for plain shapes
        qint64 index = 0;
        bool operator==(const ObjectSpecifier &) const = default;
    };
    // The shape's place in the document's scripting list; none when it is not listed.
    virtual std::optional<ObjectSpecifier> objectSpecifier() const;
    // "to": true selects the shape, false deselects it. Answers the shape.
    QVShape *selectByScript(const QVariantMap &arguments);
    // Information-field commands; the base answers none.
    virtual QVariant showField(const QVariantMap &arguments) { return {}; }
    virtual QVariant changeField(const QVariantMap &arguments) { return {}; }
    virtual QVariant getInfo(const QVariantMap &arguments) { return {}; }
    virtual QVariant setInfo(const QVariantMap &arguments) { return {}; }
    // "key": the property's value as text; empty without a key or for a key not answered.
    virtual QString getMeasurement(const QVariantMap &arguments) const;
    // "key" and "value": sets the property when both are given. Answers the shape.
    virtual QVShape *setMeasurement(const QVariantMap &arguments);

    // Construction
    virtual void init();
    // For shapes made by code (imports, conversions): restates the plain defaults.
    virtual void initForAlgorithm();
    // A plain rectangle made by code (initForAlgorithm) with the box.
    static std::shared_ptr<QVShape> rectangleForAlgorithm(const QRectF &box);
    // For shapes drawn by a tool: the tool's current defaults, and the creating flag.
    virtual void initWithDefaults();
    void doQVShapeDefaultInitialization();
    virtual int typeForDefaultInit() const { return 2; }
    // A new object of the same class made with init and setWithShape, not linked to any
    // container.
    std::shared_ptr<QVShape> copy() const;
    // Takes another shape's container link, geometry, stroke, fill, style and (last) lock flag
    // through the setters. Subclasses with state of their own extend it.
    virtual void setWithShape(const QVShape &shape);

    // Context through the container; each is none without a container.
    QVShapeContainer *container() const { return _container; }
    virtual void setContainer(QVShapeContainer *container);
    // The container is being freed while this shape lives on (an undo step or a queue holds
    // it): the link goes, registering and redrawing nothing.
    void containerFreed(const QVShapeContainer *container)
    {
        if (_container == container)
            _container = nullptr;
    }
    virtual QVShapeLayer *layer() const;
    QVShapeDocument *qvdocument() const;
    QVShapeWorld *world() const;
    UndoManager *undoManager() const;
    // The plan canvas.
    QVShapeView *view() const;
    // The world's flip flag; false without a layer.
    bool isFlipped() const;
    // Run after every container change.
    virtual void connectDatabaseObjects() {}

    // Plan layer of a shape that lives in a section view's own layer: a layer, or a name read
    // from an archive and waiting to be resolved, or none. The link is weak: once the layer is
    // gone for good (the undo history let it go) the shape has none.
    QVShapeLayer *planLayer() const
    {
        return _planLayerTracked && _planLayerLifetime.expired() ? nullptr : _planLayer;
    }
    void setPlanLayer(QVShapeLayer *layer);
    QString pendingPlanLayerName() const { return _pendingPlanLayerName; }
    void setPendingPlanLayerName(const QString &name);
    bool hasPendingPlanLayer() const { return !_pendingPlanLayerName.isNull(); }

    // Flags
    bool isCreating() const { return _isCreating; }
    void setIsCreating(bool creating) { _isCreating = creating; }
    bool isLocked() const { return _locked; }
    virtual void setLocked(bool locked) { _locked = locked; }
    // The lock flag set with its inverse registered, so that undo and redo find the shape
    // locked or unlocked as it was when each of its steps ran.
    static void setLockedUndoably(const std::shared_ptr<QVShape> &shape, bool locked, UndoManager *undo);
    virtual bool isEditable() const { return false; }
    virtual bool isPastable() const { return true; }
    virtual bool isGroupable() const { return true; }

    // Stroke, fill and line style: no undo, lock ignored.
    bool drawStroke() const { return _drawStroke; }
    void setDrawStroke(bool draw);
    bool drawFill() const { return _drawFill; }
    void setDrawFill(bool draw);
    double strokeWidth() const { return _strokeWidth; }
    void setStrokeWidth(double width);
    void setStrokeWidthWithNumber(double width);
    const std::optional<Color> &strokeColor() const { return _strokeColor; }
    // None also turns the stroke off; a colour does not turn it back on.
    virtual void setStrokeColor(const std::optional<Color> &color);
    const std::optional<Color> &fillColor() const { return _fillColor; }
    void setFillColor(const std::optional<Color> &color);
    virtual void setDefaultColors();
    qint64 lineStyle() const { return _lineStyle; }
    void setLineStyle(qint64 style);
    // The inspector's entry: a rectangle keeps 0, 1, 11 and 12 and makes every other style 0.
    virtual void changeLineStyle(qint64 style);

    // Geometry
    virtual QPointF location() const { return _location; }
    virtual void setLocation(const QPointF &location);
    void setLocationWithValue(const QPointF &location) { setLocation(location); }
    QSizeF size() const { return _size; }
    virtual void setSize(const QSizeF &size);
    void setSizeWithValue(const QSizeF &size) { setSize(size); }
    double rotation() const { return _rotation; }
    virtual void setRotation(double degrees);
    // Single precision, as rotations come back from undo and from numbers.
    void setRotationWithNumber(double degrees);
    virtual double centerx() const;
    virtual double centery() const;
    void setCenterX(double x);
    void setCenterY(double y);
    double leftx() const;
    double rightx() const;
    double topy() const;
    double bottomy() const;
    void setLeftX(double x);
    void setRightX(double x);
    void setTopY(double y);
    void setBottomY(double y);
    virtual QPointF locationForCompare() const { return _location; }

    // Outline path
    const std::optional<BezierPath> &path() const
    {
        if (_pathStale)
            const_cast<QVShape *>(this)->buildDeferredPath();
        return _path;
    }
    virtual void setPath(std::optional<BezierPath> path);
    virtual void createPath();
    // The outline built again for the page the shape lies on now, and what is drawn from the
    // outline with it (a turned text's draw point turns the page's way): what a group asks of
    // its members whenever it builds their outlines again.
    virtual void createPathForPage() { createPath(); }
    // While a reader sets a shape's values one by one, an outline built from them alone (of
    // rectangles, ovals, lines, instruments) is built once, when the reader is done or when the
    // path or bounds are asked for before: a plot holds tens of thousands of shapes, and each
    // value set rebuilt it. createPath of such a class starts with deferPath().
    class DeferredPath
    {
    public:
        explicit DeferredPath(QVShape &shape) : _shape(shape), _was(std::exchange(shape._pathDeferred, true))
        {
        }
        ~DeferredPath()
        {
            _shape._pathDeferred = _was;
            if (!_was && _shape._pathStale)
                _shape.buildDeferredPath();
        }
        DeferredPath(const DeferredPath &) = delete;
        DeferredPath &operator=(const DeferredPath &) = delete;

    private:
        QVShape &_shape;
        bool _was;
    };

    virtual void reversePath() {}
    virtual bool addToPath(BezierPath &path) const;

    // Bounds, in document coordinates
    virtual QRectF bounds() const;
    QRectF drawBounds() const;
    QRectF selectBounds() const;
    virtual QRectF allBounds() const { return bounds(); }
    virtual QRectF boundsInSectionLayer(QVShapeSectionLayer *sectionLayer) const;
    QRectF drawBoundsInSectionLayer(QVShapeSectionLayer *sectionLayer) const;
    virtual bool isInView() const;
    virtual bool includesRect(const QRectF &rect) const;
    virtual bool intersectsRect(const QRectF &rect) const;
    virtual bool isNotEmptyObject() const;

    // Text and label hooks; the base has no text.
    virtual qint64 fieldStyle() const { return 0; }
    virtual void changeFieldStyle(qint64) {}
    virtual void setAlignmentWithNumber(qint64) {}
    virtual std::optional<QFont> fontForKey(const QString &) const { return std::nullopt; }
    virtual void changeFont(const QFont &, const QString &) {}
    virtual void changeFont(const QFont &) {}
    virtual qint64 fieldStyleForKey(const QString &) const { return NotFound; }
    virtual void changeFieldStyle(qint64, const QString &) {}
    virtual void checkFontAndFieldStyles() {}

    // Life-cycle hooks, called by layers, the canvas and the selection manager.
    virtual void willBeRemoved() {}
    virtual void wasRemoved();
    virtual void wasPasted() {}
    virtual void willBeDuplicated() {}
    virtual void wasDuplicated() {}

    // Collections of lights and positions.
    virtual bool shouldAddLightToList(const QString &ifKey, bool ifNotEmpty) const { return false; }
    virtual bool shouldAddPositionToList() const { return false; }

    // Moving
    virtual void offsetLocationByX(double dx, double dy);
    virtual void nudgeByX(double dx, double dy);
    virtual void offsetLocationInSectionByX(double dx, double dy);
    virtual void offsetLocationByZ(double dz) {}
    virtual void cleanUpLocation();

    // Rotating, flipping, mirroring
    virtual void rotateAboutPoint(const QPointF &pivot, double degrees);
    virtual void flip(bool flag);
    virtual void mirrorAboutX(double x);
    virtual void mirrorAboutY(double y);
    void mirrorLR();
    void mirrorTB();

    // Scaling. A zero old extent maps with ratio 1.
    static QPointF scalePoint(const QPointF &point, const QRectF &fromEnclosingRect,
                              const QRectF &toNewEnclosingRect);
    static QSizeF scaleSize(const QSizeF &size, const QRectF &fromEnclosingRect,
                            const QRectF &toNewEnclosingRect);
    static QRectF scaleRect(const QRectF &rect, const QRectF &fromEnclosingRect,
                            const QRectF &toNewEnclosingRect);
    virtual void scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect);
    virtual void scaleObjectFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect);
    // how 0: height = width; 1: width = height; other: both the smaller. The origin stays.
    virtual QRectF constrainRect(const QRectF &rect, bool constrain, int how) const;
    // Scales about the world's zero point, then moves; a locked shape is transformed too.
    virtual void transformCoordinatesByScale(double scale, double deltaX, double deltaY, int option);

    // Comparing and sorting
    virtual bool isSameGraphicAs(const QVShape &other) const;
    // Stacking order: −1 below, 1 above, 0 only for the same place (the shape itself).
    int compareZOrder(const QVShape &other) const;
    static bool zOrderLess(const QVShape *a, const QVShape *b) { return a->compareZOrder(*b) < 0; }
    // By locationForCompare: 'l' x ascending, 'r' x descending, 't' y descending, other y
    // ascending. A coordinate that is not a number sorts after every number.
    int compareLocationTo(const QVShape &other, char option) const;
    // The first option, and on a tie the second when given.
    int compareToShapesLocation(const QVShape &other, const QString &options) const;
    static int compareShapesByLocation(const QVShape &a, const QVShape &b, const QString &options);
    // A strict weak order for std::sort from the options string.
    struct LocationLess {
        QString options;
        bool operator()(const QVShape *a, const QVShape *b) const
        {
            return compareShapesByLocation(*a, *b, options) < 0;
        }
    };

    // Converting: each replaces the shape in its container at the same index and answers the new
    // object, or answers none.
    virtual std::shared_ptr<QVShape> convertTo3d();
    virtual std::shared_ptr<QVShape> convertToPosition();
    virtual QList<std::shared_ptr<QVShape>> convertPathToShapes();
    virtual void ungroupInView(QVShapeView *view) {}
    // Makers of the converted objects, registered by the classes that own them; none until then.
    using ConversionMaker = std::function<std::shared_ptr<QVShape>(const QVShape &source)>;
    using PathSplitter = std::function<QList<std::shared_ptr<QVShape>>(const QVShape &source)>;
    static void setShape3dMaker(ConversionMaker maker);
    static void setPathPositionMaker(ConversionMaker maker);
    static void setPathSplitter(PathSplitter splitter);

    // Drawing (QVShapeDrawing.cpp)
    virtual void draw(QPainter &painter);
    // Colours blended toward white by the fraction; 1 leaves them unchanged.
    virtual void drawLighter(QPainter &painter, float lightness);
    virtual bool shouldDrawInRect(const QRectF &rect, QVShapeView *view) const;
    // Where the shape may draw on the plan: shouldDrawInRect answers false for every rect that
    // does not meet it. A class that draws beyond its drawBounds (labels) widens it. A layer's
    // drawing index holds it within each object's hit extent.
    virtual QRectF drawExtent() const { return drawBounds(); }
    // The object that draws this one as part of itself (a label's instrument or line), or none.
    virtual QVShape *drawnBy() const { return nullptr; }
    virtual bool canDrawInSection() const { return false; }
    void drawInSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect);
    virtual void drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect) {}
    virtual void drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect,
                                 float lightness)
    {
    }

    // Marking for redrawing; nothing without a container.
    void repaint();
    // What repaint marks: the draw bounds, or more for a shape that draws beyond them.
    virtual QRectF repaintArea() const { return drawBounds(); }
    virtual void repaintAll();
    void repaintInView(QVShapeView *view);
    void repaintInAllViews();

    // Selection indication
    virtual Color colorForSelectionIndication() const;
    virtual void drawSelectionIndicationForView(QPainter &painter, QVShapeView *view);
    void drawHandlesWithColor(QPainter &painter, const Color &color, QVShapeView *view);
    virtual void drawAHandle(QPainter &painter, int handle, QVShapeView *view);

    // Handles, numbered 1 to numberOfHandles; 0 is the body.
    virtual int numberOfHandles() const { return 8; }
    static QPointF handlePoint(int handle, const QRectF &fromRect);
    virtual QPointF handlePoint(int handle) const;
    static QRectF handleRectForPoint(const QPointF &point, QVShapeView *view);
    QRectF handleRect(int handle, QVShapeView *view) const;
    QRectF handleRectInView(int handle) const;
    virtual int handleAtPoint(const QPointF &point) const;
    virtual Cursor cursorForHandle(int handle, QVShapeView *view) const;
    static Cursor cursorForHandle(int handle, bool isCreating);

    // Hit testing
    virtual bool containsPoint(const QPointF &point, QVShapeView *view) const;
    virtual QVShape *objectUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *view);
    virtual QVShape *objectUnderMousePoint(const QPointF &point, bool alternate,
                                           QVShapeSectionLayer *sectionLayer)
    {
        return nullptr;
    }
    virtual bool isEditableAtPoint(const QPointF &point, QVShapeView *view) const { return isEditable(); }
    virtual QVShape *directSelectShapeAtPoint(const QPointF &point, QVShapeView *view) { return this; }
    virtual void startEditingInQVView(QVShapeView *view, const QPointF &atPoint) {}
    virtual void endEditingInQVView(QVShapeView *view) {}

    // Mouse tracking, driven by the canvas; the drag state is QVDragState.
    virtual void mouseDown(const QPointF &point, QVShapeView *view);
    virtual void mouseDragged(const QPointF &point, bool constrain, QVShapeView *view);
    virtual void mouseUp(const QPointF &point);
    // The rect after dragging the current handle by delta; an edge dragged past its opposite
    // flips the rect and hands the drag to the handle now under the mouse.
    virtual QRectF newBoundsFromBounds(const QRectF &rect, const QPointF &delta, bool constrain);

protected:
    // A colour as an archive value, none as no value; and back, anything but a colour failing
    // the read.
    static QVariant archiveColorValue(const std::optional<Color> &color);
    static std::optional<Color> decodeColorForKey(KeyedUnarchiver &coder, const QString &key);
    // Registers an undo step on this shape with the current undo manager, if any.
    void registerUndo(std::function<void(QVShape &)> action);
    // True, and the path noted as out of date, while building is deferred.
    bool deferPath();
    // Replaces this shape in its container by another at the same index.
    std::shared_ptr<QVShape> replaceInContainerWith(const std::shared_ptr<QVShape> &replacement);
    // Locked, and not being put back by an undo: a location setter leaves the shape.
    bool lockedAgainstMove() const;
    // Turns an outline built around (0, 0) by the rotation and centres it on the rectangle.
    void placeCentredOutline(BezierPath &path) const;
    // Steps of the shapes whose geometry is their free path (path shapes, path positions),
    // defined beside QVPathShape.
    // Moves the path so that its box centre lands on the point, undoably; answers the step, or
    // none without a path or while locked against a move.
    std::optional<QPointF> movePathCentreTo(const QPointF &centre);
    // Replaces the path, undoably.
    void setPathUndoably(const std::optional<BezierPath> &path);
    // Scales the path's points about the world's zero point, undoably; a result that is not
    // finite is not kept.
    void scalePathAboutZero(double scale);
    void assignLocation(const QPointF &location) { _location = location; }
    void assignSize(const QSizeF &size) { _size = size; }
    void assignRotation(double rotation) { _rotation = rotation; }
    // Tells the layer that the shape's drawing area may have changed. Every change of what
    // bounds() or drawExtent() answers goes through repaint(), setPath() or createPath(), or
    // calls this.
    void drawingAreaChanged() const;

    std::optional<BezierPath> _path;
    std::optional<Color> _strokeColor = Color::blackColor();
    std::optional<Color> _fillColor = Color::whiteColor();
    QPointF _location{0, 0};
    QSizeF _size{0, 0};
    double _rotation = 0;
    bool _drawStroke = true;
    bool _drawFill = true;
    double _strokeWidth = 1.0;
    qint64 _lineStyle = 0;
    bool _isCreating = false;
    bool _locked = false;

private:
    QVShapeContainer *_container = nullptr;
    QVShapeLayer *_planLayer = nullptr;
    std::weak_ptr<const void> _planLayerLifetime;
    bool _planLayerTracked = false;
    QString _pendingPlanLayerName;
    // Set while copy() fills a new object, so that it does not take its source's container.
    bool _copyingDetached = false;
    bool _pathDeferred = false;
    bool _pathStale = false;

    void buildDeferredPath();
};
