/*
 * Gives a plan shape two heights and a sides flag, so that it also shows up in the front and side
 * sections as a box or a flat segment. The plan supplies the horizontal coordinate and the heights
 * the vertical one. Drawing, bounds and handles build on the two projected end points. Height
 * changes pass through one storing method that registers undo and announces the change to the
 * document's sections. In a section view a mouse press leaves the grabbed handle and an anchor in
 * the shared drag state, and each drag event then applies the distance moved since that anchor.
 * Plan views fall through to the base class.
 */
#include "positions/QVSectionShape.h"

#include "document/QVDocument.h"
#include "document/QVDocumentScripting.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "foundation/ZQAppKitGraphicUtilities.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationCenter.h"
#include "platform/PainterStateGuard.h"
#include "platform/UserDefaults.h"
#include "positions/QVLine3d.h"
#include "shapes/QVDragState.h"
#include "shapes/QVShapeContainer.h"
#include "shapes/QVShapeDocument.h"
#include "shapes/QVShapeSelectionHooks.h"
#include "shapes/QVShapeView.h"
#include "shapes/QVShapeWorld.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// Turns NaN and the infinities into 0. The height setters store what they are given, so values
// from files, archives and typed lengths pass through here first.
double finiteHeight(double z)
{
    return std::isfinite(z) ? z : 0;
}

namespace
{

// The number of a property value: numbers as they are, texts by their leading integer.
int integerProperty(const QVariant &value)
{
    // A text such as "2 sides" counts as 2 here, while QVariant's own number conversion would
    // reject it.
    if (value.typeId() == QMetaType::QString)
        return leadingInt(value.toString());
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Clamping comes before the cast because converting a double outside the range of int is
    // undefined; 2e9 still fits in 32 bits. The cast drops fractions, so 2.9 gives 2. A value that
    // is no finite number gives 0.
    return ok && std::isfinite(number) ? int(std::clamp(number, -2e9, 2e9)) : 0;
}

// The rectangle between two opposite corners, as four segments.
BezierPath sectionOutline(const QPointF &s, const QPointF &e)
{
    // With s = (0, 10) and e = (50, 40) the corners run (0, 10), (0, 40), (50, 40), (50, 10);
    // closing the path adds the fourth side.
    BezierPath path;
    path.moveToPoint(s);
    path.lineToPoint(QPointF(s.x(), e.y()));
    path.lineToPoint(e);
    path.lineToPoint(QPointF(e.x(), s.y()));
    path.closePath();
    return path;
}

} // namespace

// Draws the line from s to e and, for a positive cross, a plus sign on both ends whose arms reach
// that far each way: 2 at x = 10 runs from 8 to 12. The crosses keep a segment visible when it is
// seen end-on and both points coincide.
BezierPath sectionSegment(const QPointF &s, const QPointF &e, double cross)
{
    BezierPath path;
    path.moveToPoint(s);
    path.lineToPoint(e);
    if (cross <= 0)
        return path;
    for (const QPointF &p : {s, e}) {
        path.moveToPoint(QPointF(p.x() - cross, p.y()));
        path.lineToPoint(QPointF(p.x() + cross, p.y()));
        path.moveToPoint(QPointF(p.x(), p.y() - cross));
        path.lineToPoint(QPointF(p.x(), p.y() + cross));
    }
    return path;
}

namespace
{

// A null result stands for a plan view as well as for no view; the mouse and cursor methods use it
// to choose between section and base behaviour.
QVShapeSectionLayer *sectionLayerOf(QVShapeView *view)
{
    return view ? view->sectionLayer() : nullptr;
}

} // namespace

// Construction and copying

template <class Base> void QVSectionShape<Base>::initWithDefaults()
{
    Base::initWithDefaults();
    doDefaultInitialization();
}

// Writes the fields directly, so resetting them leaves no undo step and posts no section update.
template <class Base> void QVSectionShape<Base>::doDefaultInitialization()
{
    _startz = 0;
    _endz = 0;
    _doublesided = false;
}

// The cast matches only section shapes over the same base. From another source just the base
// properties are copied, and this shape keeps the heights and sides it had.
template <class Base> void QVSectionShape<Base>::setWithShape(const QVShape &shape)
{
    Base::setWithShape(shape);
    const auto *other = dynamic_cast<const QVSectionShape *>(&shape);
    if (!other)
        return;
    setStartZ(other->_startz);
    setEndZ(other->_endz);
    setDoubleSided(other->_doublesided);
}

// Heights and sides

template <class Base> void QVSectionShape<Base>::setStartZ(double z)
{
    storeHeight(&QVSectionShape::_startz, z);
}

template <class Base> void QVSectionShape<Base>::setEndZ(double z)
{
    storeHeight(&QVSectionShape::_endz, z);
}

// Takes a pointer to the member so that both heights share one undo path. Undoing calls this
// method again, which registers the opposite step: after 0 becomes 5, undo stores 0 and registers
// 5 for redo. The old value must be read before the new one is written.
template <class Base> void QVSectionShape<Base>::storeHeight(double QVSectionShape::*height, double z)
{
    const double old = this->*height;
    this->registerUndo(
        [height, old](QVShape &shape) { static_cast<QVSectionShape &>(shape).storeHeight(height, old); });
    this->*height = z;
    // Runs after the assignment, so an override already sees the new height.
    didChangeHeight();
    postUpdateSection();
}

// Start and end are not ordered by height: a start of 5 and an end of 2 are valid and give an
// upper height of 5.
template <class Base> double QVSectionShape<Base>::upperZ() const
{
    return std::max(_startz, _endz);
}

template <class Base> double QVSectionShape<Base>::lowerZ() const
{
    return std::min(_startz, _endz);
}

// The repaints on both sides of the change cover the old place and the new one. Both heights move
// by the same amount, so their difference stays, and each setter registers its own undo step.
template <class Base> void QVSectionShape<Base>::offsetLocationByZ(double dz)
{
    this->repaintInAllViews();
    setStartZ(_startz + dz);
    setEndZ(_endz + dz);
    this->repaintInAllViews();
}

// Posts no section update, unlike the heights, since drawSection does not read this flag.
template <class Base> void QVSectionShape<Base>::setDoubleSided(bool doubleSided)
{
    const bool old = _doublesided;
    this->registerUndo(
        [old](QVShape &shape) { static_cast<QVSectionShape &>(shape).setDoubleSidedWithNumber(old); });
    _doublesided = doubleSided;
}

// These texts read back through setObject, which takes 2 as double-sided and any other number as
// single-sided.
template <class Base> QString QVSectionShape<Base>::sidesString() const
{
    return _doublesided ? QStringLiteral("2") : QStringLiteral("1");
}

// Does nothing while the shape has no document, so heights can be set before it is attached to
// one.
template <class Base> void QVSectionShape<Base>::postUpdateSection() const
{
    // Notifications about a document carry its QVLayerDocument part as object.
    if (const auto *document = dynamic_cast<const QVLayerDocument *>(this->qvdocument()))
        NotificationCenter::defaultCenter().post(QVDocument::UpdateSectionNotification, document);
}

// Section projection

template <class Base> QVShapeSectionLayer *QVSectionShape<Base>::documentSectionLayer(bool front) const
{
    // The section layers hang off the layer manager, so a shape outside a document layer, or on a
    // layer without an owner, gets null.
    const auto *layer = dynamic_cast<const QVLayer *>(this->layer());
    const QVLayerManager *manager = layer ? layer->owner() : nullptr;
    if (!manager)
        return nullptr;
    return front ? manager->frontSectionLayer() : manager->sideSectionLayer();
}

template <class Base>
QPointF QVSectionShape<Base>::startPointInSection(QVShapeSectionLayer *sectionLayer) const
{
    if (!sectionLayer)
        return QPointF();
    return sectionLayer->convertPoint(QPointF(sectionAxisStart(sectionLayer->isFront()), _startz));
}

template <class Base> QPointF QVSectionShape<Base>::endPointInSection(QVShapeSectionLayer *sectionLayer) const
{
    if (!sectionLayer)
        return QPointF();
    return sectionLayer->convertPoint(QPointF(sectionAxisEnd(sectionLayer->isFront()), _endz));
}

// Grows the box by the full stroke width, although a stroke reaches only half its width outward: a
// width of 4 adds 4 on every side. This also gives a flat shape with a stroke width some height
// for its handles to sit on.
template <class Base>
QRectF QVSectionShape<Base>::boundsInSectionLayer(QVShapeSectionLayer *sectionLayer) const
{
    const double grow = this->strokeWidth();
    return insetRect(NSRectFromTwoPoints(startPointInSection(sectionLayer), endPointInSection(sectionLayer)),
                     -grow, -grow);
}

// Returns the plan coordinate of the side nearest the viewer. For a shape from y = 10 to y = 30
// the front section gives 10, or 30 when reversed.
template <class Base> double QVSectionShape<Base>::z2DForSectionLayer(QVShapeSectionLayer *sectionLayer) const
{
    if (!sectionLayer)
        return 0;
    const QRectF extent = planExtent();
    // Front: the viewer stands at small y (large y when reversed); side: at large x (small x).
    if (sectionLayer->isFront())
        return sectionLayer->isReversed() ? maxY(extent) : minY(extent);
    return sectionLayer->isReversed() ? minX(extent) : maxX(extent);
}

// Properties

template <class Base> QVariant QVSectionShape<Base>::getObjectForKey(const QString &key) const
{
    // The base answers first, so the keys below count only where it has no value for them.
    const QVariant planValue = Base::getObjectForKey(key);
    if (planValue.isValid())
        return planValue;
    if (key == SidesKey)
        return sidesString();
    // Heights are formatted in the world's ruler units and need a world; the sides above do not.
    const QVShapeWorld *space = this->world();
    if (!space)
        return {};
    if (key == StartZKey)
        return space->rulerStringFromFloat(_startz);
    if (key == EndZKey)
        return space->rulerStringFromFloat(_endz);
    return {};
}

// True means that the key was recognised, not that anything changed: an unreadable height also
// returns true. Without a world the height keys return false.
template <class Base> bool QVSectionShape<Base>::setObject(const QVariant &value, const QString &key)
{
    if (Base::setObject(value, key))
        return true;
    if (key == SidesKey) {
        setDoubleSided(integerProperty(value) == 2);
        return true;
    }
    const QVShapeWorld *space = this->world();
    if (!space || (key != StartZKey && key != EndZKey))
        return false;
    // A length the reader does not understand changes nothing.
    if (!QVShapeWorld::isReadableLength(value))
        return true;
    // An overflowing length would give the section infinite bounds.
    const double z = finiteHeight(space->floatWithUnitsObject(value));
    key == StartZKey ? setStartZ(z) : setEndZ(z);
    return true;
}

template <class Base>
void QVSectionShape<Base>::addToInspectableProperties(QVShapeSelectionProperties &properties, bool multiple)
{
    Base::addToInspectableProperties(properties, multiple);
    properties.addSelectionProperty(getObjectForKey(StartZKey), StartZKey);
    properties.addSelectionProperty(getObjectForKey(EndZKey), EndZKey);
    if (listsSides())
        properties.addSelectionProperty(getObjectForKey(SidesKey), SidesKey);
}

// Describes the shape by its list and its zero-based place in it, found by identity rather than by
// equal content. There is no specifier when the document has no such list or the list does not
// hold this shape.
template <class Base> std::optional<QVShape::ObjectSpecifier> QVSectionShape<Base>::objectSpecifier() const
{
    const auto *document = dynamic_cast<const QVDocument *>(this->qvdocument());
    if (!document)
        return std::nullopt;
    const QString key = scriptingKey();
    const std::optional<QVDocumentScripting::ShapeList> list = document->scripting().elementsForKey(key);
    if (!list)
        return std::nullopt;
    const auto found =
        std::find_if(list->begin(), list->end(),
                     [this](const std::shared_ptr<QVShape> &shape) { return shape.get() == this; });
    if (found == list->end())
        return std::nullopt;
    return QVShape::ObjectSpecifier{key, qint64(found - list->begin())};
}

// Goes the opposite way from what the name suggests: it replaces this shape in its container with
// a plain one of the base class. The heights and the sides flag are lost, as the base has no place
// for them.
template <class Base> std::shared_ptr<QVShape> QVSectionShape<Base>::convertTo3d()
{
    QVShapeContainer *owner = this->container();
    if (!owner || owner->indexOfObject(this) == NotFound)
        return nullptr;
    auto plain = std::make_shared<Base>();
    plain->initWithDefaults();
    plain->setWithShape(*this);
    return this->replaceInContainerWith(plain);
}

// Drawing in the sections

template <class Base> std::optional<Color> QVSectionShape<Base>::fillColorForSection() const
{
    // The preference is an upper limit for opacity. With a limit of 0.5, an alpha of 0.9 drops to
    // 0.5 while 0.3 stays 0.3.
    const std::optional<Color> &fill = this->fillColor();
    if (!fill)
        return std::nullopt;
    const double limit = float(UserDefaults::standard().doubleForKey(SectionTransparencyKey));
    return fill->colorWithAlphaComponent(std::min(fill->alphaComponent(), limit));
}

template <class Base>
void QVSectionShape<Base>::drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer,
                                           const QRectF &rect)
{
    // A lightness of 1 sets the colours as they are.
    drawSection(painter, sectionLayer, rect, 1.0f);
}

template <class Base>
void QVSectionShape<Base>::drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer,
                                           const QRectF &rect, float lightness)
{
    drawSection(painter, sectionLayer, rect, lightness);
}

template <class Base>
void QVSectionShape<Base>::drawSection(QPainter &painter, QVShapeSectionLayer *sectionLayer,
                                       const QRectF &rect, float lightness) const
{
    if (!sectionLayer || !rectsIntersect(this->drawBoundsInSectionLayer(sectionLayer), rect))
        return;
    const QPointF s = startPointInSection(sectionLayer), e = endPointInSection(sectionLayer);
    const std::optional<Color> &stroke = this->strokeColor();
    const bool stroked = this->drawStroke() && stroke;
    // A box needs two different heights. Otherwise only a line is left, which has no area to fill,
    // so without a stroke there is nothing to draw.
    const bool solid = _startz != _endz && !drawsAsSegment();
    if (!solid && !stroked)
        return;
    const double width = this->strokeWidth();
    // A shape that is merely flat gets end crosses with arms of at least 2, so a stroke width of 1
    // still gives 2. One that asks to be a segment gets none.
    BezierPath path =
        solid ? sectionOutline(s, e) : sectionSegment(s, e, drawsAsSegment() ? 0 : std::max(width, 2.0));
    const PainterStateGuard saved(painter);
    if (stroked) {
        zqSetStrokeColorLighter(painter, *stroke, lightness);
        path.setLineWidth(width);
        QVLineShape::setBezierPath(path, this->lineStyle());
        path.stroke(painter);
    }
    // The fill goes over the stroke.
    if (solid && this->drawFill()) {
        // Covers the inner half of the stroke, which shows through where the fill is translucent.
        if (const std::optional<Color> fill = fillColorForSection()) {
            zqSetFillColorLighter(painter, *fill, lightness);
            path.fill(painter);
        }
    }
}

// The shape's own view gets the plan handles, if it shows them; a section view gets eight handles
// around the section bounds, even for a line. Any other view gets nothing.
template <class Base>
void QVSectionShape<Base>::drawSelectionIndicationForView(QPainter &painter, QVShapeView *view)
{
    if (view && view == this->view()) {
        if (showsPlanHandles())
            this->drawHandlesWithColor(painter, this->colorForSelectionIndication(), view);
        return;
    }
    QVShapeSectionLayer *sectionLayer = sectionLayerOf(view);
    if (!sectionLayer)
        return;
    const QColor color = this->colorForSelectionIndication().toQColor();
    const QRectF bounds = boundsInSectionLayer(sectionLayer);
    for (int handle = 1; handle <= 8; ++handle)
        painter.fillRect(QVShape::handleRectForPoint(QVShape::handlePoint(handle, bounds), view), color);
}

// Hit testing and mouse editing in a section view

template <class Base>
QVShape *QVSectionShape<Base>::objectUnderMousePoint(const QPointF &point, bool,
                                                     QVShapeSectionLayer *sectionLayer)
{
    // The whole box counts as a hit, so a click inside an unfilled outline also finds the shape.
    return pointInRect(point, this->drawBoundsInSectionLayer(sectionLayer)) ? this : nullptr;
}

template <class Base>
QVShape::Cursor QVSectionShape<Base>::cursorForHandle(int handle, QVShapeView *view) const
{
    // In a section even a line is edited as a box, so the general shape's handle cursors apply
    // instead of the base's.
    if (sectionLayerOf(view))
        return QVShape::cursorForHandle(handle, this->isCreating());
    return Base::cursorForHandle(handle, view);
}

// Searches from 8 down to 1, the reverse of the drawing order. Where handles overlap, as on a flat
// shape, the one drawn on top wins.
template <class Base>
int QVSectionShape<Base>::sectionHandleAtPoint(const QPointF &point, QVShapeView *view) const
{
    QVShapeSectionLayer *sectionLayer = sectionLayerOf(view);
    if (!sectionLayer)
        return 0;
    const QRectF bounds = boundsInSectionLayer(sectionLayer);
    for (int handle = 8; handle >= 1; --handle)
        if (pointInRect(point, QVShape::handleRectForPoint(QVShape::handlePoint(handle, bounds), view)))
            return handle;
    return 0;
}

template <class Base> void QVSectionShape<Base>::mouseDown(const QPointF &point, QVShapeView *view)
{
    if (!sectionLayerOf(view)) {
        Base::mouseDown(point, view);
        return;
    }
    QVDragState::setMouseWasDragged(false);
    // A new object is always drawn out by handle 6, wherever the mouse goes down; otherwise 0
    // means that no handle was hit and the shape will move whole.
    const int state = this->isCreating() ? 6 : sectionHandleAtPoint(point, view);
    QVDragState::setDragState(state);
    const QPointF snapped = view->snapPoint(point);
    if (state == 0) {
        QVDragState::setDragAnchor(snapped);
        return;
    }
    // The grabbed handle jumps to the snapped point at once.
    QVDragState::setDragAnchor(point);
    this->repaint();
    // The anchor is the unsnapped point, so this first step covers the snapping distance: a press
    // at 103 that snaps to 100 moves by -3. It also marks the mouse as dragged, so a mere click on
    // a handle counts as a drag.
    mouseDragged(snapped, false, view);
}

template <class Base>
void QVSectionShape<Base>::mouseDragged(const QPointF &point, bool constrain, QVShapeView *view)
{
    if (sectionLayerOf(view))
        dragInSection(point, constrain, view);
    else
        Base::mouseDragged(point, constrain, view);
}

// Works in increments: every event moves the anchor to the current snapped point, and the next one
// measures from there. This happens before the lock check, so a locked shape still keeps the drag
// state current.
template <class Base>
void QVSectionShape<Base>::dragInSection(const QPointF &point, bool constrain, QVShapeView *view)
{
    QVDragState::setMouseWasDragged(true);
    const QPointF snapped = view->snapPoint(point);
    const QPointF delta = snapped - QVDragState::dragAnchor();
    QVDragState::setDragAnchor(snapped);
    if (this->isLocked())
        return;
    QVShapeSectionLayer *sectionLayer = view->sectionLayer();
    const double dx = delta.x(), dy = delta.y();
    // Only this local copy is remapped below. The stored state stays the grabbed handle, so each
    // event maps it afresh against the current heights, which may have crossed during the drag.
    int state = QVDragState::dragState();
    // The lower row of handles acts on the lower height, the upper row on the upper one.
    if (state > 0)
        state = QVLine3d::dragState(state, sectionLayer, _startz, _endz);
    // Without Shift a drag changes heights only.
    const auto moveLeft = [&] { return constrain && moveSectionEnd(false, dx, sectionLayer); };
    // The condition is tested first, so the plan position is touched only when horizontal movement
    // is allowed. The flag passed on picks the end: true for the right one, false for the left.
    const auto moveRight = [&](bool always) {
        return (constrain || always) && moveSectionEnd(true, dx, sectionLayer);
    };
    // After the remapping, 1, 4 and 6 change the end height and 3, 5 and 8 the start height, while
    // 1 to 3 move the left end and 6 to 8 the right one.
    switch (state) {
    case 0:
        // The document moves the whole selection, not just this shape.
        if (QVShapeDocument *document = this->qvdocument())
            document->offsetSelectionByX(constrain ? dx : 0, dy, view);
        break;
    case 1:
        setEndZ(_endz + dy);
        moveLeft();
        break;
    case 2:
        // The middle handles change no height, so no setter posts the section update and it has to
        // be posted here.
        if (moveLeft())
            postUpdateSection();
        break;
    case 3:
        setStartZ(_startz + dy);
        moveLeft();
        break;
    case 4:
        setEndZ(_endz + dy);
        break;
    case 5:
        setStartZ(_startz + dy);
        break;
    case 6:
        setEndZ(_endz + dy);
        // A new object is drawn out to the right without Shift.
        moveRight(this->isCreating());
        break;
    case 7:
        if (moveRight(false))
            postUpdateSection();
        break;
    case 8:
        moveRight(false);
        setStartZ(_startz + dy);
        break;
    default:
        break;
    }
}

// Persistence

template <class Base> ZQXMLObjectPtr QVSectionShape<Base>::xmlObject() const
{
    ZQXMLObjectPtr xml = Base::xmlObject();
    xml->addChildWithIdent(StartZTag, _startz);
    xml->addChildWithIdent(EndZTag, _endz);
    // Written only when set. On reading, a missing element leaves the flag as it was, as it does
    // for the heights.
    if (_doublesided)
        xml->addChildWithIdent(DoubleSidedTag, true);
    return xml;
}

template <class Base>
void QVSectionShape<Base>::initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container)
{
    Base::initWithXMLObject(xml, container);
    const auto child = [&xml](const QString &tag) {
        return xml.oneForQuery(QStringLiteral("<shape><%1>").arg(tag));
    };
    // Goes through the setter, so loading also runs the height hook and, once there is a document,
    // updates its sections.
    if (const ZQXMLObjectPtr node = child(StartZTag))
        setStartZ(finiteHeight(node->cgfloatData()));
    if (const ZQXMLObjectPtr node = child(EndZTag))
        setEndZ(finiteHeight(node->cgfloatData()));
    if (const ZQXMLObjectPtr node = child(DoubleSidedTag))
        setDoubleSided(node->boolData());
}

// The XML tags serve as archive keys too, so renaming one changes both formats. Here the sides
// flag is written even when false.
template <class Base> void QVSectionShape<Base>::encodeWithCoder(KeyedArchiver &coder) const
{
    Base::encodeWithCoder(coder);
    coder.encodeDouble(_startz, StartZTag);
    coder.encodeDouble(_endz, EndZTag);
    coder.encodeBool(_doublesided, DoubleSidedTag);
}

// A failure in the base stops before the heights are touched. A failure while reading the values
// here is reported only after they have been set, so a shape that returns false must not be used.
template <class Base> bool QVSectionShape<Base>::initWithCoder(KeyedUnarchiver &coder)
{
    if (!Base::initWithCoder(coder))
        return false;
    setStartZ(finiteHeight(coder.decodeDoubleForKey(StartZTag)));
    setEndZ(finiteHeight(coder.decodeDoubleForKey(EndZTag)));
    setDoubleSided(coder.decodeBoolForKey(DoubleSidedTag));
    return !coder.failed();
}

// The member bodies live in this source file, so other files can link only against the bases
// instantiated here; a further base needs its own line.
template class QVSectionShape<QVLineShape>;
template class QVSectionShape<QVShape>;
