/*
 * Implements the basic shape, a rectangle held as location, size and rotation, from which an
 * outline path is built. The setters for location, size and rotation check the lock, register the
 * old value for undo and rebuild the outline through createPath. Moving, mirroring and scaling go
 * through those setters, so they follow the same rules. Bounds come from the finished outline, not
 * from the size, and are built late when the path is deferred. Document, view and undo manager are
 * reached through the container's layer, so a shape outside a container registers no undo.
 */
#include "shapes/QVShape.h"

#include "foundation/ZQAppKitGraphicUtilities.h"
#include "foundation/ZQGraphicUtilities.h"
#include "platform/UndoManager.h"
#include "shapes/QVLineStyles.h"
#include "shapes/QVShapeContainer.h"
#include "shapes/QVShapeDocument.h"
#include "shapes/QVShapeLayer.h"
#include "shapes/QVShapeView.h"
#include "shapes/QVShapeWorld.h"
#include "shapes/QVShapeZOrder.h"
#include "shapes/QVToolDefaults.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace
{

// The three holders are function-local statics, built on first use, so a setter can be called
// during another file's static initialisation. They are tested before use, as nothing may have
// been set.
QVShape::ConversionMaker &shape3dMaker()
{
    static QVShape::ConversionMaker maker;
    return maker;
}

QVShape::ConversionMaker &pathPositionMaker()
{
    static QVShape::ConversionMaker maker;
    return maker;
}

QVShape::PathSplitter &pathSplitter()
{
    static QVShape::PathSplitter splitter;
    return splitter;
}

bool isFiniteRect(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

} // namespace

QVShape::QVShape() = default;

QVShape::~QVShape()
{
    _planLayer = nullptr;
}

std::shared_ptr<QVShape> QVShape::newInstance() const
{
    return std::make_shared<QVShape>();
}

// Construction

void QVShape::init()
{
    // The colours set here are both present, so they do not switch off the flags set after them.
    // The outline is not built by a direct createPath call here; setting a location, size or line
    // style does that.
    setDefaultColors();
    _drawStroke = true;
    _drawFill = true;
    setStrokeWidth(1.0);
    _isCreating = false;
    _locked = false;
}

// Gives fixed values that do not depend on the tool defaults. Setting the line style also builds
// the outline.
void QVShape::initForAlgorithm()
{
    init();
    setDrawStroke(true);
    setStrokeWidth(1.0);
    setLineStyle(0);
    setDrawFill(true);
    setDefaultColors();
    _isCreating = false;
    _locked = false;
}

std::shared_ptr<QVShape> QVShape::rectangleForAlgorithm(const QRectF &box)
{
    // The new shape has no container, so these setters leave no undo steps.
    auto rectangle = std::make_shared<QVShape>();
    rectangle->initForAlgorithm();
    rectangle->setLocation(box.topLeft());
    rectangle->setSize(box.size());
    return rectangle;
}

void QVShape::initWithDefaults()
{
    init();
    doQVShapeDefaultInitialization();
}

// Each flag is set before its colour, so a tool type without a colour ends with that stroke or
// fill switched off. Unlike init, this leaves the shape marked as being created.
void QVShape::doQVShapeDefaultInitialization()
{
    const int type = typeForDefaultInit();
    const bool symbolTool = type == QVToolDefaults::LightTool;
    setDrawStroke(QVToolDefaults::drawStrokeForSymbolTool(symbolTool));
    setStrokeColor(QVToolDefaults::strokeColorForType(type));
    setStrokeWidth(QVToolDefaults::strokeWidthForType(type));
    setLineStyle(QVToolDefaults::lineStyleForType(type));
    setDrawFill(QVToolDefaults::drawFillForSymbolTool(symbolTool));
    setFillColor(QVToolDefaults::fillColorForType(type));
    _isCreating = true;
    _locked = false;
}

std::shared_ptr<QVShape> QVShape::copy() const
{
    std::shared_ptr<QVShape> copy = newInstance();
    copy->init();
    // A copy is not listed by the source's container: linking it there would leave a dangling
    // back-link and put the copy's steps on the source document's undo stack.
    copy->_copyingDetached = true;
    copy->setWithShape(*this);
    copy->_copyingDetached = false;
    return copy;
}

// The container comes first, so that the setters after it find the undo manager through it. The
// lock comes last, because a locked shape would refuse the location, size and rotation. As the
// flags precede the colours, a source with drawStroke on but no stroke colour gives a copy with
// drawStroke off.
void QVShape::setWithShape(const QVShape &shape)
{
    if (!_copyingDetached)
        setContainer(shape.container());
    setLocation(shape.location());
    setSize(shape.size());
    setRotation(shape.rotation());
    setDrawStroke(shape.drawStroke());
    setStrokeColor(shape.strokeColor());
    setDrawFill(shape.drawFill());
    setFillColor(shape.fillColor());
    setStrokeWidth(shape.strokeWidth());
    setLineStyle(shape.lineStyle());
    setLocked(shape.isLocked());
}

// Context

void QVShape::registerUndo(std::function<void(QVShape &)> action)
{
    // The manager is looked up at each call through the current container, so with no container
    // the action is dropped.
    UndoManager *undo = undoManager();
    // Checked first: reading a plot sets every value with registration off.
    if (undo && undo->isUndoRegistrationEnabled())
        undo->registerUndoWithObject(*this, std::move(action));
}

void QVShape::setContainer(QVShapeContainer *container)
{
    QVShapeContainer *old = _container;
    // Registered before the link changes, so the step goes to the undo manager of the container
    // being left. A shape that had no container registers nothing.
    registerUndo([old](QVShape &shape) { shape.setContainer(old); });
    _container = container;
    connectDatabaseObjects();
}

QVShapeLayer *QVShape::layer() const
{
    return _container ? _container->layer() : nullptr;
}

QVShapeDocument *QVShape::qvdocument() const
{
    QVShapeLayer *l = layer();
    return l ? l->document() : nullptr;
}

QVShapeWorld *QVShape::world() const
{
    QVShapeLayer *l = layer();
    return l ? l->world() : nullptr;
}

UndoManager *QVShape::undoManager() const
{
    QVShapeLayer *l = layer();
    return l ? l->undoManager() : nullptr;
}

QVShapeView *QVShape::view() const
{
    QVShapeLayer *l = layer();
    return l ? l->view() : nullptr;
}

bool QVShape::isFlipped() const
{
    QVShapeLayer *l = layer();
    return l && l->isFlipped();
}

void QVShape::setPlanLayer(QVShapeLayer *layer)
{
    _planLayer = layer;
    // The weak pointer records the layer's lifetime without keeping the layer alive. Setting a
    // layer also drops any name still waiting to be resolved.
    _planLayerLifetime = layer ? layer->lifetime() : std::weak_ptr<const void>();
    // A layer no shared_ptr holds (a test's) is taken as it is.
    _planLayerTracked = !_planLayerLifetime.expired();
    _pendingPlanLayerName = QString();
}

void QVShape::setPendingPlanLayerName(const QString &name)
{
    // This call clears the pending name, so the new name must be stored after it.
    setPlanLayer(nullptr);
    _pendingPlanLayerName = name;
}

// Stroke, fill and line style

void QVShape::setDrawStroke(bool draw)
{
    _drawStroke = draw;
    repaintInAllViews();
}

void QVShape::setDrawFill(bool draw)
{
    _drawFill = draw;
    repaintInAllViews();
}

void QVShape::setStrokeWidth(double width)
{
    _strokeWidth = width;
    drawingAreaChanged();
    repaintInAllViews();
}

void QVShape::setStrokeWidthWithNumber(double width)
{
    setStrokeWidth(static_cast<float>(width));
}

// Taking the colour away also stops the stroke. Giving a colour later does not switch it on again;
// setDrawStroke does that.
void QVShape::setStrokeColor(const std::optional<Color> &color)
{
    _strokeColor = color;
    if (!color)
        _drawStroke = false;
    repaintInAllViews();
}

void QVShape::setFillColor(const std::optional<Color> &color)
{
    _fillColor = color;
    if (!color)
        _drawFill = false;
    repaintInAllViews();
}

void QVShape::setDefaultColors()
{
    setStrokeColor(Color::blackColor());
    setFillColor(Color::whiteColor());
}

// The style is applied to the path while the outline is built, so a new style needs a new outline.
void QVShape::setLineStyle(qint64 style)
{
    _lineStyle = style;
    createPath();
    repaintInAllViews();
}

// Keeps styles below 2 as well as 11 and 12, and turns all others into 0. So 1 and 12 stay, while
// 5 becomes 0.
void QVShape::changeLineStyle(qint64 style)
{
    const bool kept = style < 2 || style == 11 || style == 12;
    setLineStyle(kept ? style : 0);
}

// Geometry

void QVShape::setLocation(const QPointF &location)
{
    if (lockedAgainstMove())
        return;
    const QPointF old = _location;
    registerUndo([old](QVShape &shape) { shape.setLocationWithValue(old); });
    // Called while the old location and path still stand, before the new ones replace them.
    repaint();
    _location = location;
    createPath();
    repaintInAllViews();
}

// Takes the undo manager as an argument instead of finding it through the shape. Undoing calls
// this function again, which registers the opposite change for redo. A request for the present
// state returns early and leaves no undo step.
void QVShape::setLockedUndoably(const std::shared_ptr<QVShape> &shape, bool locked, UndoManager *undo)
{
    const bool old = shape->isLocked();
    if (old == locked)
        return;
    // The lambda's parameter named locked is the shape itself, not the flag.
    if (undo)
        undo->registerUndoWithObject(*shape, [old, undo](QVShape &locked) {
            setLockedUndoably(locked.shared_from_this(), old, undo);
        });
    shape->setLocked(locked);
}

bool QVShape::lockedAgainstMove() const
{
    // An undo may put a locked shape back; nothing else moves it.
    if (!_locked)
        return false;
    UndoManager *undo = undoManager();
    return !undo || !undo->isUndoing();
}

void QVShape::setSize(const QSizeF &size)
{
    if (_locked)
        return;
    const QSizeF old = _size;
    registerUndo([old](QVShape &shape) { shape.setSizeWithValue(old); });
    // Views are told twice, once with the old outline and once with the new, so that a shrinking
    // shape does not leave its old edge behind.
    repaintInAllViews();
    _size = size;
    createPath();
    repaintInAllViews();
}

void QVShape::setRotation(double degrees)
{
    if (_locked)
        return;
    const double old = _rotation;
    registerUndo([old](QVShape &shape) { shape.setRotationWithNumber(old); });
    _rotation = degrees;
    // Still the old path: this marks the old area.
    repaintInAllViews();
    createPath();
    repaintInAllViews();
}

void QVShape::setRotationWithNumber(double degrees)
{
    setRotation(static_cast<float>(degrees));
}

double QVShape::centerx() const
{
    return midX(bounds());
}

double QVShape::centery() const
{
    return midY(bounds());
}

// Works from the stored size, because rotation turns the outline about the centre of the unrotated
// frame and so leaves that centre in place.
void QVShape::setCenterX(double x)
{
    setLocation(QPointF(x - _size.width() / 2, location().y()));
}

void QVShape::setCenterY(double y)
{
    setLocation(QPointF(location().x(), y - _size.height() / 2));
}

double QVShape::leftx() const
{
    return _location.x();
}

double QVShape::rightx() const
{
    return _location.x() + _size.width();
}

// The frame starts at its lowest y, which is the top when flipped. At y 10 with height 20, the top
// is 30 unflipped and 10 flipped.
double QVShape::topy() const
{
    return isFlipped() ? _location.y() : _location.y() + _size.height();
}

double QVShape::bottomy() const
{
    return isFlipped() ? _location.y() + _size.height() : _location.y();
}

// Drags the left edge while the right one stays, unless x lies beyond the right edge; then the
// whole shape moves. From x 10 and width 20, setting 4 gives width 26 and setting 40 keeps width
// 20. The size goes first because leftx() must still give the old edge.
void QVShape::setLeftX(double x)
{
    if (x <= rightx())
        setSize(QSizeF(_size.width() + (leftx() - x), _size.height()));
    setLocation(QPointF(x, _location.y()));
}

// The location is the left edge, so a resize alone moves the right one. From x 10 and width 20,
// setting 35 gives width 25, while setting 4 keeps the width and moves the shape to x -16.
void QVShape::setRightX(double x)
{
    if (x >= leftx())
        setSize(QSizeF(_size.width() + (x - rightx()), _size.height()));
    else
        setLocation(QPointF(x - _size.width(), _location.y()));
}

// When flipped, the top is the location itself, so the height is changed first, while topy() still
// gives the old edge, and the location follows. Unflipped, a new height is enough. A value past
// the bottom edge moves the shape without resizing it.
void QVShape::setTopY(double y)
{
    if (isFlipped()) {
        if (y <= bottomy())
            setSize(QSizeF(_size.width(), _size.height() + (topy() - y)));
        setLocation(QPointF(_location.x(), y));
    } else if (y >= bottomy()) {
        setSize(QSizeF(_size.width(), _size.height() + (y - topy())));
    } else {
        setLocation(QPointF(_location.x(), y - _size.height()));
    }
}

// The mirror case of setTopY. Unflipped, at y 10 with height 20, setting 4 gives height 26 and y
// 4, so the top stays at 30.
void QVShape::setBottomY(double y)
{
    if (!isFlipped()) {
        if (y <= topy())
            setSize(QSizeF(_size.width(), _size.height() + (bottomy() - y)));
        setLocation(QPointF(_location.x(), y));
    } else if (y >= topy()) {
        setSize(QSizeF(_size.width(), _size.height() + (y - bottomy())));
    } else {
        setLocation(QPointF(_location.x(), y - _size.height()));
    }
}

// Outline path

void QVShape::setPath(std::optional<BezierPath> path)
{
    // A path given outright replaces one still to be built.
    _pathStale = false;
    _path = std::move(path);
    drawingAreaChanged();
}

// Returns true when building is put off, and createPath must then stop. The stale mark makes
// bounds() build the path when it is next needed.
bool QVShape::deferPath()
{
    if (!_pathDeferred)
        return false;
    _pathStale = true;
    return true;
}

// Deferral is switched off for the call, since createPath would otherwise only mark the path stale
// again. It is then restored, so later changes are put off as before.
void QVShape::buildDeferredPath()
{
    const bool deferred = std::exchange(_pathDeferred, false);
    _pathStale = false;
    createPath();
    _pathDeferred = deferred;
}

void QVShape::createPath()
{
    if (deferPath())
        return;
    _pathStale = false;
    const double w = _size.width(), h = _size.height();
    // The rectangle is built around the origin, so that the rotation in placeCentredOutline turns
    // it about its own centre.
    BezierPath path = BezierPath::bezierPathWithRect(QRectF(-w / 2, -h / 2, w, h));
    QVLineStyles::setBezierPath(path, _lineStyle);
    placeCentredOutline(path);
    _path = std::move(path);
    drawingAreaChanged();
}

// Turns first and moves second; the other order would swing the shape around the canvas origin.
// With location (10,20) and size 40 by 20, the centre lands at (30,30) for any rotation.
void QVShape::placeCentredOutline(BezierPath &path) const
{
    // The transform turns counter-clockwise with y up; the rotation is clockwise on the canvas.
    QTransform turn;
    turn.rotate(isFlipped() ? _rotation : 360 - _rotation);
    path.transformUsingAffineTransform(turn);
    path.transformUsingAffineTransform(
        QTransform::fromTranslate(_location.x() + _size.width() / 2, _location.y() + _size.height() / 2));
}

// Returns true even when there is no path and nothing was added, so true does not mean that the
// path has grown.
bool QVShape::addToPath(BezierPath &path) const
{
    if (_path)
        path.appendBezierPath(*_path);
    return true;
}

// Bounds

QRectF QVShape::bounds() const
{
    // A const query may have to build the outline here, hence the cast. A missing, empty or
    // non-finite outline gives an empty rectangle, so callers do not pass on NaN or infinity.
    if (_pathStale)
        const_cast<QVShape *>(this)->buildDeferredPath();
    if (!_path || _path->isEmpty())
        return QRectF();
    const QRectF box = _path->bounds();
    return isFiniteRect(box) ? box : QRectF();
}

QRectF QVShape::drawBounds() const
{
    // NaN is tested apart because std::max with NaN as its first argument returns NaN. A width of
    // 1 grows the box by 3 on each side, a width of 8 by 8.
    const double grow = std::isnan(_strokeWidth) ? 3 : std::max(_strokeWidth, 3.0);
    return insetRect(bounds(), -grow, -grow);
}

QRectF QVShape::selectBounds() const
{
    return insetRect(bounds(), -_strokeWidth, -_strokeWidth);
}

QRectF QVShape::boundsInSectionLayer(QVShapeSectionLayer *) const
{
    // The basic shape has no extent in a section, so it answers with an empty rectangle.
    return QRectF();
}

QRectF QVShape::drawBoundsInSectionLayer(QVShapeSectionLayer *sectionLayer) const
{
    if (!canDrawInSection())
        return QRectF();
    return insetRect(boundsInSectionLayer(sectionLayer), -3, -3);
}

bool QVShape::isInView() const
{
    QVShapeDocument *document = qvdocument();
    if (!document)
        return false;
    // The document's bounds are shrunk by 2 on each side, so a shape that only reaches into that
    // outer strip does not count as in view.
    return rectsIntersect(bounds(), insetRect(document->documentBounds(), 2, 2));
}

bool QVShape::includesRect(const QRectF &rect) const
{
    return rectsIntersect(rect, drawBounds());
}

bool QVShape::intersectsRect(const QRectF &rect) const
{
    return rectsIntersect(rect, drawBounds());
}

// Both extents must be zero for the shape to count as empty, so a flat horizontal or vertical line
// does not. An existing path decides before the size does.
bool QVShape::isNotEmptyObject() const
{
    if (_path) {
        const QRectF b = bounds();
        return !(b.width() == 0 && b.height() == 0);
    }
    return !(_size.width() == 0 && _size.height() == 0);
}

void QVShape::wasRemoved()
{
    repaintInAllViews();
}

// Moving

void QVShape::offsetLocationByX(double dx, double dy)
{
    setLocation(location() + QPointF(dx, dy));
}

void QVShape::nudgeByX(double dx, double dy)
{
    offsetLocationByX(dx, dy);
}

void QVShape::offsetLocationInSectionByX(double dx, double dy)
{
    offsetLocationByX(dx, dy);
}

void QVShape::cleanUpLocation()
{
    QVShapeView *canvas = view();
    if (!canvas)
        return;
    const QPointF here = location();
    const QPointF snapped = canvas->snappedPoint(here);
    // Moving only when a coordinate differs avoids an undo step for a shape already on the grid.
    if (snapped.x() != here.x() || snapped.y() != here.y())
        offsetLocationByX(snapped.x() - here.x(), snapped.y() - here.y());
}

// Rotating, flipping, mirroring

void QVShape::rotateAboutPoint(const QPointF &pivot, double degrees)
{
    // The centre and its new place are worked out before anything changes. The shape turns about
    // its own centre, then that centre is carried round the pivot. The sign of the angle follows
    // the direction of y, so both parts turn the same way.
    const QPointF centre(centerx(), centery());
    const double distance = distanceBetweenPoints(pivot, centre);
    double bearing = degreesBetweenPoints(pivot, centre);
    bearing = isFlipped() ? bearing - degrees : bearing + degrees;
    const QPointF moved = pointFromStartWithLengthDirection(pivot, distance, bearing);
    setRotation(_rotation + degrees);
    offsetLocationByX(moved.x() - centre.x(), moved.y() - centre.y());
}

// Reflects only the centre's height through the world; the rotation is left as it is.
void QVShape::flip(bool flag)
{
    QVShapeWorld *space = world();
    if (!flag || !space)
        return;
    setCenterY(space->flipY(centery()));
}

void QVShape::mirrorAboutX(double x)
{
    const QRectF b = bounds();
    // Moves the box to its mirror image. With x 10 and a box from 12 to 16, the offset is 2 * (10
    // - 12) - 4 = -8, giving 4 to 8. The box is measured before the rotation changes it.
    offsetLocationByX(2 * (x - minX(b)) - b.width(), 0);
    setRotation(angleFromAngleReflected(_rotation, 90));
}

void QVShape::mirrorAboutY(double y)
{
    const QRectF b = bounds();
    offsetLocationByX(0, 2 * (y - minY(b)) - b.height());
    setRotation(angleFromAngleReflected(_rotation, 180));
}

void QVShape::mirrorLR()
{
    if (QVShapeWorld *space = world())
        mirrorAboutX(space->origin().x());
}

void QVShape::mirrorTB()
{
    if (QVShapeWorld *space = world())
        mirrorAboutY(space->origin().y());
}

// Scaling

namespace
{

// A zero (or vanishing) old extent maps with ratio 1, so no axis turns infinite or NaN.
double ratio(double value, double oldExtent)
{
    // An extent of exactly zero is caught before dividing, and a tiny one that overflows is caught
    // by the finite check.
    if (oldExtent == 0)
        return 1;
    const double r = value / oldExtent;
    return std::isfinite(r) ? r : 1;
}

} // namespace

// Keeps the point's relative place in the rectangle. On an axis mapped from 0..10 to 100..120, 5
// becomes 110. Where the old extent is zero, the point lands on the far edge of the new one.
QPointF QVShape::scalePoint(const QPointF &point, const QRectF &from, const QRectF &to)
{
    return QPointF(to.x() + to.width() * ratio(point.x() - from.x(), from.width()),
                   to.y() + to.height() * ratio(point.y() - from.y(), from.height()));
}

QSizeF QVShape::scaleSize(const QSizeF &size, const QRectF &from, const QRectF &to)
{
    return QSizeF(to.width() * ratio(size.width(), from.width()),
                  to.height() * ratio(size.height(), from.height()));
}

QRectF QVShape::scaleRect(const QRectF &rect, const QRectF &from, const QRectF &to)
{
    return QRectF(scalePoint(rect.topLeft(), from, to), scaleSize(rect.size(), from, to));
}

// Maps the shape as part of a group whose box changes. Unrotated, with the box going from 100 by
// 100 to 200 by 100 at the origin, a 20 by 20 shape at (10,10) becomes 40 by 20 at (20,10).
void QVShape::scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect)
{
    if (_rotation == 0) {
        const QRectF mapped = scaleRect(QRectF(_location, _size), oldRect, newRect);
        setLocation(mapped.topLeft());
        setSize(mapped.size());
        return;
    }
    // Scale in the shape's own unrotated frame.
    const QPointF centre = centerOfRect(bounds());
    const double back = -_rotation;
    QVShapeView *canvas = view();
    const bool flipped = canvas && canvas->isFlipped();
    const QRectF oldFrame = rotateNSRect(oldRect, back, flipped);
    const QRectF newFrame = rotateNSRect(newRect, back, flipped);
    // The shape's centre is turned back about the old box's centre, the scaling is done there, and
    // the result is turned forward about the new box's centre.
    const QPointF unturned = rotatePointAboutPointByDegrees(centre, centerOfRect(oldRect), back);
    const QRectF unrotated(centerPointWithSize(unturned, _size), _size);
    const QRectF mapped = scaleRect(unrotated, oldFrame, newFrame);
    const QPointF target =
        rotatePointAboutPointByDegrees(centerOfRect(mapped), centerOfRect(newRect), _rotation);
    setSize(mapped.size());
    // The resize keeps the location and so shifts the centre. The centre is measured again
    // afterwards, and the location is corrected by what is left.
    const QPointF now = centerOfRect(bounds());
    setLocation(location() - (now - target));
}

void QVShape::scaleObjectFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect)
{
    scaleBoundsFromEnclosingRect(oldRect, newRect);
}

// Makes a square and keeps the rectangle's origin. A 40 by 25 rectangle becomes 40 by 40 when how
// is 0, and 25 by 25 when it is 1; other values take the smaller side.
QRectF QVShape::constrainRect(const QRectF &rect, bool constrain, int how) const
{
    if (!constrain)
        return rect;
    QRectF result = rect;
    if (how == 0)
        result.setHeight(rect.width());
    else if (how == 1)
        result.setWidth(rect.height());
    else {
        const double side = std::min(rect.width(), rect.height());
        result.setSize(QSizeF(side, side));
    }
    return result;
}

void QVShape::transformCoordinatesByScale(double scale, double deltaX, double deltaY, int option)
{
    const bool wasLocked = _locked;
    // The setters refuse a locked shape, so the lock is lifted for the change and put back at the
    // end.
    _locked = false;
    if (scale != 1) {
        // The centre is saved before the resize shifts it. The centre setters then use the new
        // size, so a centre at 30 scaled by 2 ends at 60.
        const double cx = centerx(), cy = centery();
        setSize(QSizeF(_size.width() * scale, _size.height() * scale));
        setCenterX(cx * scale);
        setCenterY(cy * scale);
    }
    offsetLocationByX(deltaX, deltaY);
    _locked = wasLocked;
}

// Comparing and sorting

bool QVShape::isSameGraphicAs(const QVShape &other) const
{
    // Compares the exact type, location and size; shapes that differ only in rotation or colour
    // count as the same.
    return typeid(*this) == typeid(other) && location() == other.location() && _size == other._size;
}

namespace
{

// Returns -1, 0 or 1 by the first differing entry. A key that is the beginning of a longer one
// sorts before it, so {1,2} precedes {1,2,0}.
int compareKeys(const QList<qint64> &a, const QList<qint64> &b)
{
    const auto less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
    if (less)
        return -1;
    return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end()) ? 1 : 0;
}

// NaN sorts after every number and equal to another NaN.
int compareCoordinate(double mine, double theirs, bool ascending)
{
    // NaN is handled apart from the direction, so it stays last in descending order too.
    const bool mineNaN = std::isnan(mine), theirsNaN = std::isnan(theirs);
    if (mineNaN || theirsNaN)
        return mineNaN == theirsNaN ? 0 : (mineNaN ? 1 : -1);
    if (mine == theirs)
        return 0;
    return (ascending ? mine < theirs : mine > theirs) ? -1 : 1;
}

} // namespace

int QVShape::compareZOrder(const QVShape &other) const
{
    if (this == &other)
        return 0;
    // Comparing these keys is a strict weak order, which the plain "same container or else
    // layer" rule is not once groups are involved.
    QVShapeZOrder order(false);
    return compareKeys(order.keyOf(*this), order.keyOf(other));
}

// A negative result puts this shape first. 'l' sorts by rising x, 'r' by falling x and 't' by
// falling y; any other letter sorts by rising y.
int QVShape::compareLocationTo(const QVShape &other, char option) const
{
    const QPointF mine = locationForCompare(), theirs = other.locationForCompare();
    switch (option) {
    case 'l':
        return compareCoordinate(mine.x(), theirs.x(), true);
    case 'r':
        return compareCoordinate(mine.x(), theirs.x(), false);
    case 't':
        return compareCoordinate(mine.y(), theirs.y(), false);
    default:
        return compareCoordinate(mine.y(), theirs.y(), true);
    }
}

// The second letter is used only to break a tie in the first, and further letters are ignored.
// With "lt", shapes at the same x are ordered by falling y. No letters means rising y.
int QVShape::compareToShapesLocation(const QVShape &other, const QString &options) const
{
    if (options.isEmpty())
        return compareLocationTo(other, 'b');
    const int first = compareLocationTo(other, options.at(0).toLatin1());
    if (first != 0 || options.size() < 2)
        return first;
    return compareLocationTo(other, options.at(1).toLatin1());
}

int QVShape::compareShapesByLocation(const QVShape &a, const QVShape &b, const QString &options)
{
    return a.compareToShapesLocation(b, options);
}

// Converting

void QVShape::setShape3dMaker(ConversionMaker maker)
{
    shape3dMaker() = std::move(maker);
}

void QVShape::setPathPositionMaker(ConversionMaker maker)
{
    pathPositionMaker() = std::move(maker);
}

void QVShape::setPathSplitter(PathSplitter splitter)
{
    pathSplitter() = std::move(splitter);
}

// Puts the replacement at the index this shape had and returns it. Null means nothing was changed:
// no replacement, no container, not listed there, or not held by a shared pointer.
std::shared_ptr<QVShape> QVShape::replaceInContainerWith(const std::shared_ptr<QVShape> &replacement)
{
    QVShapeContainer *owner = _container;
    if (!replacement || !owner)
        return nullptr;
    const qint64 index = owner->indexOfObject(this);
    if (index == NotFound)
        return nullptr;
    // The container may release the shape while removing it.
    std::shared_ptr<QVShape> self = weak_from_this().lock();
    if (!self)
        return nullptr;
    owner->removeObject(self);
    owner->insertObject(replacement, index);
    return replacement;
}

std::shared_ptr<QVShape> QVShape::convertTo3d()
{
    // Only a plain QVShape is converted, not a derived type. The container is checked before the
    // maker runs, so no replacement is made that could not be placed.
    if (typeid(*this) != typeid(QVShape) || !_container || _container->indexOfObject(this) == NotFound ||
        !shape3dMaker())
        return nullptr;
    return replaceInContainerWith(shape3dMaker()(*this));
}

std::shared_ptr<QVShape> QVShape::convertToPosition()
{
    if (!_container || _container->indexOfObject(this) == NotFound || !pathPositionMaker())
        return nullptr;
    return replaceInContainerWith(pathPositionMaker()(*this));
}

QList<std::shared_ptr<QVShape>> QVShape::convertPathToShapes()
{
    // Without a registered splitter the shape stays as it is and the list is empty.
    if (!pathSplitter())
        return {};
    return pathSplitter()(*this);
}
