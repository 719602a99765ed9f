/*
 * Shows a model face as a flat shape, keeping its corners in model units and deriving the drawn
 * path from them. Moves and turns change the corners themselves, then rebuild the path through
 * createPathFromFace(). The world supplies the scale and origin that link model and document
 * coordinates. A path needs both a face and a container, and whichever arrives last has to trigger
 * the build. Copies, XML and archives carry the face as its string form.
 */
#include "shapes/QVFaceShape.h"

#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UndoManager.h"
#include "shapes/QVShapeSectionLayer.h"
#include "shapes/QVShapeSelectionHooks.h"
#include "shapes/QVShapeWorld.h"

#include <cmath>
#include <typeinfo>

namespace
{

// The cast is unchecked: it is meant for undo actions, which get back the face shape that
// registered them.
QVFaceShape &asFace(QVShape &shape)
{
    return static_cast<QVFaceShape &>(shape);
}

} // namespace

QVFaceShape::QVFaceShape() = default;

QVFaceShape::~QVFaceShape() = default;

std::shared_ptr<QVShape> QVFaceShape::newInstance() const
{
    return std::make_shared<QVFaceShape>();
}

void QVFaceShape::initWithQVGLFace(std::unique_ptr<QVGLFace> face, const Color &color,
                                   QVShapeContainer *container)
{
    init();
    // The container comes before the face, so the build it triggers finds no face yet; the
    // explicit call after setGlface() makes the path.
    setContainer(container);
    setGlface(std::move(face));
    createPathFromFace();
    setFillColor(color);
    setStrokeColor(color);
}

std::shared_ptr<QVFaceShape> QVFaceShape::faceShapeWithFace(std::unique_ptr<QVGLFace> face,
                                                            const Color &color, QVShapeContainer *container)
{
    auto shape = std::make_shared<QVFaceShape>();
    shape->initWithQVGLFace(std::move(face), color, container);
    return shape;
}

void QVFaceShape::setWithShape(const QVShape &shape)
{
    QVShape::setWithShape(shape);
    const auto *other = dynamic_cast<const QVFaceShape *>(&shape);
    if (!other)
        return;
    // A face of its own, so that the copy shares no corners with its source.
    setGlface(other->_glface ? QVGLFace::faceWithString(other->_glface->stringValue()) : nullptr);
    createPathFromFace();
    setDoubleSided(other->_doublesided);
}

// Takes ownership and frees the former face. It neither registers undo nor rebuilds the path, so a
// caller that needs the new outline must call createPathFromFace() afterwards.
void QVFaceShape::setGlface(std::unique_ptr<QVGLFace> face)
{
    _glface = std::move(face);
}

void QVFaceShape::setDoubleSided(bool flag)
{
    const bool old = _doublesided;
    registerUndo([old](QVShape &shape) { asFace(shape).setDoubleSidedWithNumber(old); });
    _doublesided = flag;
}

QString QVFaceShape::sidesString() const
{
    return _doublesided ? QStringLiteral("2") : QStringLiteral("1");
}

// A face set before its container has no outline yet; it gets one here.
void QVFaceShape::setContainer(QVShapeContainer *container)
{
    QVShape::setContainer(container);
    createPath();
}

void QVFaceShape::connectDatabaseObjects()
{
    if (_glface)
        createPathFromFace();
}

void QVFaceShape::createPath()
{
    createPathFromFace();
}

// Document units per model unit, 18 when the shape has no world.
double QVFaceShape::modelScale() const
{
    QVShapeWorld *space = world();
    return space ? space->qvglScaleConversionFactor() : 18.0;
}

QVPoint3d QVFaceShape::modelOrigin() const
{
    QVShapeWorld *space = world();
    return space ? QVPoint3d::pointWithNSPoint(space->origin(), 0) : QVPoint3d();
}

void QVFaceShape::createPathFromFace()
{
    // Returning here leaves the former path in place; it is not cleared.
    if (!_glface || !container() || _glface->numberOfVertices() == 0)
        return;
    // Without a section the corners land on the plan.
    setPath(sectionPath(nullptr));
}

bool QVFaceShape::isNotEmptyObject() const
{
    return _glface != nullptr;
}

bool QVFaceShape::isSameGraphicAs(const QVShape &other) const
{
    const auto *face = dynamic_cast<const QVFaceShape *>(&other);
    // The exact classes must match, so a subclass never equals a plain face shape even with the
    // same corners.
    if (!face || typeid(*this) != typeid(other))
        return false;
    // Two shapes that both lack a face count as the same; one with and one without do not.
    if (!_glface || !face->_glface)
        return !_glface && !face->_glface;
    return _glface->isEqualToFace(*face->_glface);
}

// Geometry

QPointF QVFaceShape::location() const
{
    return centerOfRect(bounds());
}

// Moves the centre of the bounds to the given point by shifting every corner. Needs a path, since
// the present centre comes from the bounds, and does nothing under a move lock.
void QVFaceShape::setLocation(const QPointF &location)
{
    if (!_path || !_glface || lockedAgainstMove())
        return;
    const QPointF here = this->location();
    registerUndo([here](QVShape &shape) { shape.setLocationWithValue(here); });
    // Repaints the old place before the corners move.
    repaint();
    const double s = modelScale();
    // The corners are in model units, so the document step is divided by the scale: 36 across at
    // scale 18 is 2 model units. Heights stay as they are.
    const QPointF step = (location - here) / s;
    for (int i = 0; i < _glface->numberOfVertices(); ++i) {
        if (const auto v = _glface->vertexAtIndex(i))
            _glface->setVertex(QVPoint3d::translatePoint(*v, step.x(), step.y(), 0), i);
    }
    createPathFromFace();
    repaintInAllViews();
}

void QVFaceShape::offsetLocationByX(double dx, double dy)
{
    setLocation(location() + QPointF(dx, dy));
}

// The centre is in model units and the face must exist; both callers test for it. The normal is
// worked out again because the turn changes the corners it depends on.
void QVFaceShape::turnCorners(const QPointF &centre, double degrees)
{
    for (int i = 0; i < _glface->numberOfVertices(); ++i) {
        if (const auto v = _glface->vertexAtIndex(i))
            _glface->setVertex(QVPoint3d::rotatePoint(*v, centre, degrees), i);
    }
    _glface->findNormal();
    createPathFromFace();
}

// The corners hold the turned state, so only the difference from the present rotation is applied:
// going from 10 to 40 turns them by 30. Without a face just the number is stored, and no undo is
// registered here.
void QVFaceShape::setRotation(double degrees)
{
    if (_locked)
        return;
    if (_glface) {
        const double old = _rotation;
        registerUndo([old](QVShape &shape) { shape.setRotationWithNumber(old); });
        repaintInAllViews();
        double step = degrees - _rotation;
        // A flipped face turns the other way: a step of 30 becomes 330, the same as -30. A step of
        // 0 becomes 360, which the whole-turn test below then skips.
        if (isFlipped())
            step = 360 - step;
        // A whole turn leaves the corners where they are instead of letting them creep.
        if (std::fmod(step, 360.0) != 0) {
            turnCorners(_glface->centerofFace().nspoint(), step);
            repaintInAllViews();
        }
    }
    assignRotation(degrees);
}

// Undo is the opposite turn about the same pivot, and running it registers its own inverse for
// redo.
void QVFaceShape::rotateAboutPoint(const QPointF &pivot, double degrees)
{
    registerUndo([pivot, degrees](QVShape &shape) { shape.rotateAboutPoint(pivot, -degrees); });
    if (_glface) {
        const QVShapeWorld *space = world();
        const QPointF origin = space ? space->origin() : QPointF(0, 0);
        // The pivot comes in document coordinates and the corners are in model units, so it is
        // converted first.
        turnCorners(facePointFromQVPoint(pivot, origin, modelScale()).nspoint(), degrees);
    }
    // The stored angle is normalized, while the corners were turned by the full amount given.
    assignRotation(normalizeDegrees(_rotation + degrees));
}

// Only the centre follows the change of rectangle; the face moves but keeps its size.
void QVFaceShape::scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect)
{
    const QPointF here = location();
    const QPointF mapped = scalePoint(here, oldRect, newRect);
    offsetLocationByX(mapped.x() - here.x(), mapped.y() - here.y());
}

// Model and document coordinates

QVPoint3d QVFaceShape::convertFacePointToQVPoint(const QVPoint3d &point, const QVPoint3d &origin,
                                                 double scale)
{
    return QVPoint3d::translatePointFromOrigin(QVPoint3d::scalePoint(point, scale), origin);
}

QPointF QVFaceShape::qvpointFromFacePoint(const QVPoint3d &point, const QVPoint3d &origin, double scale)
{
    return convertFacePointToQVPoint(point, origin, scale).nspoint();
}

// Without a section the height is dropped and the point lands on the plan. A front section shows x
// against height, any other section y against height, and the section then converts the pair to
// its own coordinates.
QPointF QVFaceShape::convertFacePoint(const QVPoint3d &point, QVShapeSectionLayer *section,
                                      const QVPoint3d &origin, double scale)
{
    const QVPoint3d p = convertFacePointToQVPoint(point, origin, scale);
    if (!section)
        return p.nspoint();
    return section->convertPoint(section->isFront() ? QPointF(p.x(), p.z()) : QPointF(p.y(), p.z()));
}

// The inverse of the plan conversion. A plan point carries no height, so z is 0. The scale must
// not be zero.
QVPoint3d QVFaceShape::facePointFromQVPoint(const QPointF &point, const QPointF &origin, double scale)
{
    return QVPoint3d((point.x() - origin.x()) / scale, (point.y() - origin.y()) / scale, 0);
}

// XML

ZQXMLObjectPtr QVFaceShape::xmlObject() const
{
    ZQXMLObjectPtr shape = ZQXMLObject::objectWithIdent(ShapeTag);
    shape->addChildWithIdent(ClassTag, className());
    shape->addChildWithIdent(RotateKey, _rotation);
    shape->addChildWithIdent(DrawStrokeKey, _drawStroke);
    addColorsToXML(*shape);
    shape->addChildWithIdent(StrokeWidthKey, _strokeWidth);
    shape->addChildWithIdent(DrawFillKey, _drawFill);
    shape->addChildWithIdent(LockKey, _locked);
    shape->addChildWithIdent(FaceKey, _glface ? _glface->stringValue() : QString());
    // Written only when set; the reader leaves the flag alone if the child is absent.
    if (_doublesided)
        shape->addChildWithIdent(TwoSidesKey, true);
    return shape;
}

// A child that is absent leaves the matching state untouched. One that is present without data is
// read as an empty face string.
void QVFaceShape::setFaceFromXML(const ZQXMLObject &shape)
{
    if (const ZQXMLObjectPtr face = shape.oneForQuery(QStringLiteral("<%1><%2>").arg(ShapeTag, FaceKey))) {
        setGlface(QVGLFace::faceWithString(face->data().value_or(QString())));
        createPathFromFace();
    }
    if (const ZQXMLObjectPtr sides = shape.oneForQuery(QStringLiteral("<%1><%2>").arg(ShapeTag, TwoSidesKey)))
        setDirectDoubleSided(sides->boolData());
}

void QVFaceShape::encodeFaceKeys(KeyedArchiver &coder) const
{
    coder.encodeObject(_glface ? QVariant(_glface->stringValue()) : QVariant(), FaceKey);
    coder.encodeBool(_doublesided, TwoSidesKey);
}

// Builds no path; connectDatabaseObjects() does that for a decoded face.
void QVFaceShape::decodeFaceKeys(KeyedUnarchiver &coder)
{
    setGlface(QVGLFace::faceWithString(coder.decodeStringForKey(FaceKey)));
    setDirectDoubleSided(coder.decodeBoolForKey(TwoSidesKey));
}

void QVFaceShape::initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container)
{
    // The base reader has set the container, so the outline is built as the face is read.
    QVShape::initWithXMLObject(xml, container);
    setFaceFromXML(xml);
}

void QVFaceShape::encodeWithCoder(KeyedArchiver &coder) const
{
    QVShape::encodeWithCoder(coder);
    encodeFaceKeys(coder);
}

bool QVFaceShape::initWithCoder(KeyedUnarchiver &coder)
{
    if (!QVShape::initWithCoder(coder))
        return false;
    decodeFaceKeys(coder);
    // The base succeeding is not enough: reading the face keys can fail as well, and the coder
    // reports it here.
    return !coder.failed();
}

QVariant QVFaceShape::getObjectForKey(const QString &key) const
{
    const QVariant answer = QVShape::getObjectForKey(key);
    // The base is asked first, so the sides are given only when it has no answer for that key.
    if (!answer.isValid() && key == SidesProperty)
        return sidesString();
    return answer;
}

bool QVFaceShape::setObject(const QVariant &value, const QString &key)
{
    if (QVShape::setObject(value, key))
        return true;
    if (key != SidesProperty)
        return false;
    // Text is read by its leading integer, other values by conversion. Only 2 makes the face
    // double-sided; 0, 1 or 3 make it single-sided.
    const qint64 sides =
        value.metaType().id() == QMetaType::QString ? leadingInteger(value.toString()) : value.toLongLong();
    setDoubleSided(sides == 2);
    return true;
}

// The centre needs the world's rulers to become text; the sides do not, so they are added even
// without a world.
void QVFaceShape::addToInspectableProperties(QVShapeSelectionProperties &properties, bool)
{
    if (const QVShapeWorld *space = world()) {
        properties.addSelectionProperty(space->stringFromX(centerx()), CenterXProperty);
        properties.addSelectionProperty(space->stringFromY(centery()), CenterYProperty);
    }
    properties.addSelectionProperty(sidesString(), SidesProperty);
}
