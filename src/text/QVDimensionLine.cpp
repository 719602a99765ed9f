/*
 * Draws a line together with a label that states its length, and keeps the two together. Geometry
 * changes run on the base line first in most cases and are then repeated on the label, and those
 * that can alter the length end in updateLengthLabel. Line and label point at each other: the line
 * shares ownership of the label, the label holds a plain pointer back, and setLabel is the place
 * where both ends are joined or parted. addLabel and removeLabel wrap it with undo steps that call
 * each other.
 */
#include "text/QVDimensionLine.h"

#include "foundation/ZQAppKitGraphicUtilities.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "shapes/QVDragState.h"
#include "shapes/QVShapeDocument.h"
#include "shapes/QVShapeFactory.h"
#include "shapes/QVShapeReading.h"
#include "shapes/QVShapeView.h"
#include "shapes/QVShapeWorld.h"
#include "text/QVDimensionTextField.h"

#include <QPainter>

namespace
{

QVDimensionLine &asDimension(QVShape &shape)
{
    // The cast is unchecked, so use it only in undo steps that a dimension line registered on
    // itself.
    return static_cast<QVDimensionLine &>(shape);
}

} // namespace

QVDimensionLine::~QVDimensionLine()
{
    // An undo step may keep the label longer than its line.
    if (_label && _label->line() == this)
        _label->setLine(nullptr);
}

std::shared_ptr<QVShape> QVDimensionLine::newInstance() const
{
    return std::make_shared<QVDimensionLine>();
}

// The label

void QVDimensionLine::setLabel(const std::shared_ptr<QVDimensionTextField> &label)
{
    if (_label == label)
        return;
    // The old label is unlinked only if it still points here. It may have been given to another
    // line since, and that link must survive.
    if (_label && _label->line() == this)
        _label->setLine(nullptr);
    _label = label;
    // The link back gives the label its layer and lets its removal reach this line.
    if (_label)
        _label->setLine(this);
}

void QVDimensionLine::addLabel(const std::shared_ptr<QVDimensionTextField> &label)
{
    // Undoing calls removeLabel, which registers addLabel in turn, and that makes redo work.
    registerUndo([](QVShape &shape) { asDimension(shape).removeLabel(); });
    setLabel(label);
    if (_label)
        _label->repaint();
}

void QVDimensionLine::removeLabel()
{
    // The step holds this shared pointer, so the removed label lives on with its text and font
    // until undo brings it back.
    const std::shared_ptr<QVDimensionTextField> old = _label;
    registerUndo([old](QVShape &shape) { asDimension(shape).addLabel(old); });
    // Repaint while still linked: the label finds its layer through the line, and
    // setLabel(nullptr) cuts that.
    if (old)
        old->repaint();
    setLabel(nullptr);
}

QString QVDimensionLine::lengthText() const
{
    if (const QVShapeWorld *space = world())
        return space->rulerStringFromFloat(length());
    // Outside a document there are no ruler units: points, until the next rewrite.
    return QString::number(length(), 'f', 2);
}

void QVDimensionLine::createLengthLabel()
{
    if (!_label) {
        auto label = std::make_shared<QVDimensionTextField>();
        label->initWithDefaults();
        label->setLocation(centerOfPoints(start(), end()));
        label->findDrawPoint();
        // The label goes in through addLabel, not setLabel, so that its creation can be undone. It
        // is still empty here and gets its text from the update below.
        addLabel(label);
    }
    updateLengthLabel();
}

void QVDimensionLine::updateLengthLabel()
{
    if (!_label)
        return;
    // A line from (0, 0) to (40, 30) has length 50 and its label centred on (20, 15). The text is
    // set before centring, because a new text can need another box size.
    const QPointF middle = centerOfPoints(start(), end());
    _label->setText(lengthText());
    _label->centerOnPoint(middle);
    _label->repaint();
}

// Geometry

void QVDimensionLine::setLength(double length)
{
    QVLineShape::setLength(length);
    updateLengthLabel();
}

void QVDimensionLine::setDirection(double degrees)
{
    QVLineShape::setDirection(degrees);
    updateLengthLabel();
}

void QVDimensionLine::setRotation(double degrees)
{
    if (_locked)
        return;
    // The turn must be taken before the base class stores the new angle. Going from 30 to 75
    // degrees turns the label by 45, about the line's centre. A locked line has already returned,
    // so its label stays put too.
    const double change = degrees - rotation();
    QVLineShape::setRotation(degrees);
    if (_label)
        _label->rotateAboutPoint(QPointF(centerx(), centery()), change);
}

void QVDimensionLine::offsetLocationByX(double dx, double dy)
{
    QVLineShape::offsetLocationByX(dx, dy);
    if (_label)
        _label->offsetLocationByX(dx, dy);
}

void QVDimensionLine::flip(bool flag)
{
    QVLineShape::flip(flag);
    if (_label)
        _label->flip(flag);
}

void QVDimensionLine::mirrorAboutX(double x)
{
    QVLineShape::mirrorAboutX(x);
    if (_label)
        _label->mirrorAboutX(x);
}

void QVDimensionLine::mirrorAboutY(double y)
{
    QVLineShape::mirrorAboutY(y);
    if (_label)
        _label->mirrorAboutY(y);
}

void QVDimensionLine::scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect)
{
    QVLineShape::scaleBoundsFromEnclosingRect(oldRect, newRect);
    if (_label) {
        const double turned = rotation();
        if (turned == 0) {
            _label->scaleBoundsFromEnclosingRect(oldRect, newRect);
        } else {
            // As a path shape does it with its points: unturn, scale, turn back.
            QVShapeView *canvas = view();
            // Without a view the coordinates count as unflipped.
            const bool flipped = canvas && canvas->isFlipped();
            const QRectF oldFrame = rotateNSRect(oldRect, -turned, flipped);
            const QRectF newFrame = rotateNSRect(newRect, -turned, flipped);
            // The label is unturned about the old rectangle's centre but turned back about the new
            // one's, since the scaling in between has carried it there.
            _label->rotateAboutPoint(centerOfRect(oldRect), -turned);
            _label->scaleBoundsFromEnclosingRect(oldFrame, newFrame);
            _label->rotateAboutPoint(centerOfRect(newRect), turned);
        }
    }
    // Scaling changes the distance between the ends, so the text is rewritten and the label
    // centred again.
    updateLengthLabel();
}

void QVDimensionLine::transformCoordinatesByScale(double scale, double deltaX, double deltaY, int option)
{
    // Both are unlocked for the transform, as a locked shape can refuse changes. The line's own
    // earlier state is put back at the end, and the label receives the same state.
    const bool wasLocked = isLocked();
    setLocked(false);
    // The label is scaled with zero offsets because the line's final move brings it the offset.
    // Passing deltaX 10 here as well would shift it by 20.
    if (scale != 1 && _label)
        _label->transformCoordinatesByScale(scale, 0, 0, option);
    // Its last move goes through this class's offset, which takes the label along.
    QVLineShape::transformCoordinatesByScale(scale, deltaX, deltaY, option);
    setLocked(wasLocked);
}

void QVDimensionLine::setLocked(bool locked)
{
    QVLineShape::setLocked(locked);
    if (_label)
        _label->setLocked(locked);
}

QRectF QVDimensionLine::allBounds() const
{
    if (!_label)
        return bounds();
    return NSRectCombiningRects(bounds(), _label->bounds());
}

// Fonts, styles, copying

void QVDimensionLine::changeFont(const QFont &font, const QString &key)
{
    if (key == DimensionFontKey && _label)
        _label->remainCenteredSetFont(font);
}

void QVDimensionLine::changeLineStyle(qint64 style)
{
    setLineStyle(style);
}

void QVDimensionLine::setWithShape(const QVShape &shape)
{
    QVLineShape::setWithShape(shape);
    const auto *other = dynamic_cast<const QVDimensionLine *>(&shape);
    if (!other)
        return;
    // Each line needs a label of its own: a shared one could point back to one line only. If the
    // other line has no label, this one loses its own.
    setLabel(other->_label ? asLabel(other->_label->copy()) : nullptr);
}

std::shared_ptr<QVDimensionTextField> QVDimensionLine::asLabel(const std::shared_ptr<QVShape> &shape)
{
    // A length label is used as it is. Another kind of text field is copied into a new label, and
    // anything else gives null, which leaves the line without a label.
    if (auto label = std::dynamic_pointer_cast<QVDimensionTextField>(shape))
        return label;
    const auto *field = dynamic_cast<const QVTextfield *>(shape.get());
    if (!field)
        return nullptr;
    auto label = std::make_shared<QVDimensionTextField>();
    label->init();
    label->setWithShape(*field);
    return label;
}

// Persistence

ZQXMLObjectPtr QVDimensionLine::xmlObject() const
{
    ZQXMLObjectPtr xml = QVLineShape::xmlObject();
    if (_label) {
        if (ZQXMLObjectPtr labelShape = _label->xmlObject())
            xml->addChildWithIdent(LabelKey)->adoptChild(labelShape);
    }
    return xml;
}

void QVDimensionLine::initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container)
{
    // The old label goes first, so XML without a label entry leaves the line alone and not with a
    // stale label.
    setLabel(nullptr);
    QVLineShape::initWithXMLObject(xml, container);
    if (const ZQXMLObjectPtr node = xml.oneForQuery(QStringLiteral("<%1><%2><%1>").arg(ShapeTag, LabelKey))) {
        const std::shared_ptr<QVShape> shape = QVShapeFactory::shapeWithXMLObject(*node, container);
        setLabel(asLabel(shape));
        // A drawable object of another class in the label's place is lost on the next save.
        if (shape && !label())
            QVShapeReading::noteUnreadClass(shape->className());
    }
}

void QVDimensionLine::encodeWithCoder(KeyedArchiver &coder) const
{
    QVLineShape::encodeWithCoder(coder);
    coder.encodeObject(ArchivableRef(_label), LabelKey);
}

bool QVDimensionLine::initWithCoder(KeyedUnarchiver &coder)
{
    setLabel(nullptr);
    if (!QVLineShape::initWithCoder(coder))
        return false;
    const QVariant value = coder.decodeObjectForKey(LabelKey);
    // An archive without a label is valid and gives a bare line. A failure while decoding the
    // label makes the whole read fail.
    if (value.isValid() && !coder.failed())
        setLabel(asLabel(archivableCast<QVShape>(value)));
    return !coder.failed();
}

// Drawing and mouse

void QVDimensionLine::draw(QPainter &painter)
{
    QVLineShape::draw(painter);
    if (_label)
        _label->draw(painter);
}

void QVDimensionLine::drawLighter(QPainter &painter, float lightness)
{
    QVLineShape::drawLighter(painter, lightness);
    if (_label)
        _label->drawLighter(painter, lightness);
}

void QVDimensionLine::repaintAll()
{
    QVLineShape::repaintAll();
    if (_label)
        _label->repaint();
}

QRectF QVDimensionLine::drawExtent() const
{
    return _label ? unionRect(drawBounds(), _label->drawExtent()) : drawBounds();
}

bool QVDimensionLine::shouldDrawInRect(const QRectF &rect, QVShapeView *view) const
{
    if (rectsIntersect(drawBounds(), rect))
        return true;
    // The label can reach outside the line's own bounds, so it is asked separately. Otherwise it
    // would vanish when only the label is in view.
    return _label && _label->shouldDrawInRect(rect, view);
}

QVShape *QVDimensionLine::objectUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *view)
{
    // A hit on the label gives the label when field selection is enabled and alternate is off, or
    // when it is disabled and alternate is on. In the other two cases the line is returned, even
    // if the point is not on the line itself. No document counts as enabled.
    if (_label) {
        if (QVShape *hit = _label->objectUnderMousePoint(point, false, view)) {
            const QVShapeDocument *document = qvdocument();
            const bool disabled = document && document->disableFieldSelection();
            return disabled == alternate ? hit : this;
        }
    }
    return QVLineShape::objectUnderMousePoint(point, alternate, view);
}

void QVDimensionLine::mouseUp(const QPointF &point)
{
    // The creating and drag states are read before the base class handles the release, which may
    // end them. A plain click matches neither and leaves the label unchanged.
    if (isCreating())
        createLengthLabel();
    else if (QVDragState::dragState() != 0)
        updateLengthLabel();
    QVLineShape::mouseUp(point);
}
