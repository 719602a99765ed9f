/*
 * Ties a label to one value of its owner: text is read and written through the label set in _boss,
 * and layer and document are found the same way. So _boss has to be set before anything that asks
 * the document for a look or a size; a label without one has no text, and its hexagon or circle
 * has size 0. Font and frame style picked by the user go to the layer manager, which acts for the
 * whole key, and fall back to this label alone when there is none. Placement is worked out from
 * the owner's bounds and can be carried to another owner as an offset. Saving adds just the key
 * and the frame style to what the text field writes.
 */
#include "text/QVInfoTextField.h"

#include "database/QVDatabaseManager.h"
#include "database/QVInfoLocationManager.h"
#include "database/QVInfoPropertyField.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UserDefaults.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVPathShape.h"
#include "text/QVInfoTextFields.h"

#include <algorithm>
#include <limits>

namespace
{

// Point size used when neither the document nor the schema field has a font for the key.
constexpr double kFallbackFontSize = 9;

QVDocument *documentOf(const QVShape &shape)
{
    return dynamic_cast<QVDocument *>(shape.qvdocument());
}

QVLayerManager *layerManagerOf(const QVShape &shape)
{
    QVDocument *document = documentOf(shape);
    return document ? document->layerManager().get() : nullptr;
}

} // namespace

std::shared_ptr<QVShape> QVInfoTextField::newInstance() const
{
    return std::make_shared<QVInfoTextField>();
}

std::shared_ptr<QVInfoTextField> QVInfoTextField::infoTextFieldWithKey(const QString &key,
                                                                       QVInfoTextFields *boss)
{
    auto label = std::make_shared<QVInfoTextField>();
    label->initWithKey(key, boss);
    return label;
}

// The key and the set go in first, because the style, colour and font lookups below reach the
// document through _boss and ask it by _key.
void QVInfoTextField::initWithKey(const QString &key, QVInfoTextFields *boss)
{
    init();
    _key = key;
    _boss = boss;
    _isCreating = false;
    _attributes = QVariantMap();
    setDrawStroke(true);
    setDefaultColors();
    setDrawFill(false);
    QVLayerManager *layers = layerManagerOf(*this);
    const qint64 style = layers ? layers->fieldStyleForKey(key) : NoFrame;
    // NotFound is an answer of the lookup, not a frame style, so it becomes NoFrame before it is
    // stored.
    setFieldStyle(style == NotFound ? NoFrame : style);
    _alignment = AlignCenter;

    // The look of the document's labels of this key first, then the schema's font for it.
    std::optional<QFont> font = layers ? layers->fontForKey(key) : std::nullopt;
    if (!font) {
        QVDocument *document = documentOf(*this);
        // The key is looked up among the light fields first and among the position fields only if
        // that finds nothing.
        if (QVDatabaseManager *database = document ? document->databaseManager() : nullptr) {
            if (const auto field = database->fieldForLightInfoKey(key))
                font = field->font();
            else if (const auto positionField = database->fieldForPositionInfoKey(key))
                font = positionField->font();
        }
    }
    (*_attributes)[kFontAttribute] = font.value_or(labelFontOfSize(kFallbackFontSize));
}

// Owner

QVLayerManager *QVInfoTextField::layerManager() const
{
    return infoProvider() ? layerManagerOf(*this) : nullptr;
}

QVShape *QVInfoTextField::infoProvider() const
{
    return _boss ? _boss->boss() : nullptr;
}

QVShapeLayer *QVInfoTextField::layer() const
{
    QVShape *owner = infoProvider();
    return owner ? owner->layer() : nullptr;
}

// A null string means no value, while an empty one that is not null comes back as an empty text.
std::optional<QString> QVInfoTextField::text() const
{
    if (!_boss)
        return std::nullopt;
    const QString value = _boss->infoForKey(_key);
    return value.isNull() ? std::nullopt : std::optional<QString>(value);
}

// No text is passed on as a null string, the same form text() reads as no value. Without a set the
// call does nothing.
void QVInfoTextField::setText(const std::optional<QString> &text)
{
    if (_boss)
        _boss->setInfoForKey(text.value_or(QString()), _key);
}

void QVInfoTextField::textChangedAtPoint(const QPointF &)
{
    updateDrawPoint();
    repaint();
}

// Frame style

void QVInfoTextField::setFieldStyle(qint64 style)
{
    // Repainted before and after the change because the painted area depends on the style and its
    // path: the first call covers the old frame, the last one the new. Going back to NoFrame
    // leaves the text centred.
    repaint();
    _fieldstyle = style;
    if (style > 0)
        _alignment = AlignCenter;
    createPath();
    repaint();
}

// With a document the layer manager makes the change; setFieldStyle() by itself registers no undo.
void QVInfoTextField::changeFieldStyle(qint64 style)
{
    if (QVLayerManager *layers = layerManagerOf(*this))
        layers->changeFieldStyle(style, _key);
    else
        setFieldStyle(style);
}

double QVInfoTextField::hexcircleSize() const
{
    QVDocument *document = infoProvider() ? documentOf(*this) : nullptr;
    return document && document->world() ? document->world()->hexcircleSize() : 0;
}

double QVInfoTextField::hexcircleWidth() const
{
    QVDocument *document = infoProvider() ? documentOf(*this) : nullptr;
    return document && document->world() ? document->world()->hexcircleWidth() : 0;
}

// For a style without a path of its own the earlier _stylepath stays in place, so test
// usesStylePath() before reading it, as the drawing code does. The path is built around the
// current bounds and frame size and has to be rebuilt when either changes.
void QVInfoTextField::createPath()
{
    QVTextfield::createPath();
    if (!usesStylePath())
        return;
    const QPointF c = centerOfRect(bounds());
    const double s = hexcircleSize();
    if (_fieldstyle == Circle) {
        _stylepath = BezierPath::bezierPathWithOvalInRect(QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s));
        return;
    }
    // A hexagon of circumradius s with corners at top and bottom, walked clockwise from the top.
    BezierPath hexagon;
    QPointF corner(c.x(), c.y() + s);
    hexagon.moveToPoint(corner);
    // A hexagon's side equals its circumradius, so each step has length s. With s = 10 and the
    // centre at (0, 0) the walk goes from (0, 10) to about (8.7, 5), (8.7, -5), (0, -10), (-8.7,
    // -5) and (-8.7, 5).
    for (const double bearing : {120.0, 180.0, 240.0, 300.0, 0.0}) {
        corner = pointFromStartWithLengthDirection(corner, s, bearing);
        hexagon.lineToPoint(corner);
    }
    // The last side ends on the exact starting corner instead of a sixth computed step, so
    // rounding leaves no gap.
    hexagon.lineToPoint(QPointF(c.x(), c.y() + s));
    _stylepath = std::move(hexagon);
}

// The document's colour for the key counts only while the preference is on, and _key must already
// be set for the lookup. The fill gets a colour here but is not switched on.
void QVInfoTextField::setDefaultColors()
{
    std::optional<Color> text;
    if (UserDefaults::standard().boolForKey(QStringLiteral("auto_info_field_color"))) {
        if (QVLayerManager *layers = layerManagerOf(*this))
            text = layers->strokeColorForKey(_key);
    }
    setStrokeColor(text.value_or(Color::blackColor()));
    setFillColor(Color::whiteColor());
}

// Fonts and colours of the key

namespace
{
bool automaticLabelColors()
{
    return UserDefaults::standard().boolForKey(QStringLiteral("auto_info_field_color"));
}
} // namespace

// A loose label has no layer manager and changes its own font only, keeping its centre.
void QVInfoTextField::changeFont(const QFont &font)
{
    if (QVLayerManager *layers = layerManager())
        layers->changeFont(font, _key);
    else
        remainCenteredSetFont(font);
}

bool QVInfoTextField::setObject(const QVariant &value, const QString &key)
{
    QVLayerManager *layers = layerManager();
    if (key != StrokeColorProperty || !layers || !automaticLabelColors())
        return QVTextfield::setObject(value, key);
    // This label reads the value as it reads its own; the others of the key take the result.
    if (!QVTextfield::setObject(value, key))
        return false;
    // This label already holds the new colour at this point, which is why endEditingInQVView()
    // registers the old one before it calls setObject().
    layers->changeStrokeColor(_strokeColor, _key);
    return true;
}

void QVInfoTextField::changeStrokeColor(const std::optional<Color> &color)
{
    // The same colour still goes on when the stroke is switched off: picking black for a hidden
    // black text has to show it again.
    if (color == _strokeColor && (!color || _drawStroke))
        return;
    const std::optional<Color> old = _strokeColor;
    const bool shown = _drawStroke;
    // The flag is restored after the colour, because changeStrokeColor() switches the stroke on
    // for any colour. A hidden red label turned blue is undone by setting red, which shows it, and
    // then hiding it. The cast relies on the undo handing back a label.
    registerUndo([old, shown](QVShape &shape) {
        auto &label = static_cast<QVInfoTextField &>(shape);
        label.changeStrokeColor(old);
        label.setDrawStroke(shown);
    });
    setStrokeColor(color);
    if (color)
        setDrawStroke(true);
}

// A font or colour the document does not have for the key leaves the label's own in place.
void QVInfoTextField::checkFontAndFieldStyles()
{
    QVLayerManager *layers = layerManager();
    if (!layers) {
        createPath();
        return;
    }
    bool changed = false;
    // By value: an equal font read or copied elsewhere is the same look.
    if (const std::optional<QFont> font = layers->fontForKey(_key); font && font != this->font()) {
        setFont(font);
        changed = true;
    }
    if (const qint64 style = layers->fieldStyleForKey(_key); style != _fieldstyle) {
        setFieldStyle(style);
        changed = true;
    }
    if (const std::optional<Color> color = layers->strokeColorForKey(_key); color && color != _strokeColor)
        setStrokeColor(color);
    // A new colour does not count as a change here, since it leaves the path as it was. The
    // rebuild is still needed for an equal look, because the frame size comes from the document
    // and may differ from the one the path was built with.
    if (!changed)
        createPath();
}

// Placement

void QVInfoTextField::setDefaultLocation()
{
    // The centre of the owner is the starting target, and it remains the result when the key is
    // neither a light field nor a position field.
    QVShape *owner = infoProvider();
    if (!owner)
        return;
    setRotation(0);
    const QRectF rect = owner->bounds();
    QPointF target = centerOfRect(rect);
    setLocation(target);
    qint64 alignment = AlignCenter;
    const bool flipped = isFlipped();
    QVDocument *document = documentOf(*this);
    QVDatabaseManager *database = document ? document->databaseManager() : nullptr;
    if (const auto field = database ? database->fieldForLightInfoKey(_key) : nullptr) {
        // A framed label is pushed outward by part of the frame size so that the frame clears the
        // owner. With a frame size of 12, a distance of 14 adds 6 and a distance of 8 adds 3.
        double adjust = 0;
        if (_fieldstyle > 0)
            adjust = field->distanceFloatValue() > 10 ? hexcircleSize() / 2 : hexcircleSize() / 4;
        target = defaultLocationWithLightField(*field, rect, owner->rotation(), flipped, adjust, alignment);
    } else if (const auto positionField = database ? database->fieldForPositionInfoKey(_key) : nullptr) {
        // Positions are lines: their direction and start point place their labels.
        const auto *line = dynamic_cast<const QVLineShape *>(owner);
        // A line of direction 90 gives angle 0. An owner that is not a line counts as direction 0
        // and uses its centre as the start point.
        const double angle = normalizeDegrees((line ? line->direction() : 0) - 90);
        const QPointF start = line ? line->start() : target;
        target = defaultLocationWithPositionField(*positionField, rect, angle, flipped, start, alignment);
    }
    setAlignment(alignment);
    centerOnPoint(target);
}

QPointF QVInfoTextField::defaultLocationWithLightField(const QVInfoPropertyField &field, const QRectF &rect,
                                                       double rotation, bool flipped, double adjust,
                                                       qint64 &alignment)
{
    const QPointF c = centerOfRect(rect);
    alignment = AlignCenter;
    // Flipping mirrors the owner's rotation but not the field's angle: rotation 30 and angle 90
    // give 120, or 240 when flipped.
    const double theta = normalizeDegrees((flipped ? 180 - rotation : rotation) + field.angleFloatValue());
    double d = field.distanceFloatValue();
    // An inner field measures its distance from the centre and ignores adjust; any other measures
    // it from the edge of the bounds on the side theta points to. For bounds 40 wide and 20 high,
    // angle 90, distance 6 and no adjust, d is 6 + 20 - 4 = 22 and the text is left aligned, so it
    // runs away from the owner. A framed label, with adjust above 0, stays centred.
    if (!field.innerBoolValue()) {
        d += adjust;
        const double halfWidth = (rect.x() + rect.width()) - c.x();
        const double halfHeight = (rect.y() + rect.height()) - c.y();
        if (theta > -45 && theta <= 45) {
            d += halfHeight;
        } else if (theta > 45 && theta <= 135) {
            d += halfWidth - 4;
            if (adjust == 0)
                alignment = AlignLeft;
        } else if (theta > 135 && theta <= 225) {
            d += halfHeight;
        } else {
            d += halfWidth - 4;
            if (adjust == 0)
                alignment = AlignRight;
        }
    }
    return pointFromStartWithLengthDirection(c, d, theta);
}

QPointF QVInfoTextField::defaultLocationWithPositionField(const QVInfoPropertyField &field,
                                                          const QRectF &rect, double rotation, bool flipped,
                                                          const QPointF &start, qint64 &alignment)
{
    alignment = AlignCenter;
    // Only an inner field turns with the position and starts from the centre of its bounds.
    // Otherwise the rotation is ignored: with rotation 45 and angle 30, theta is 75 for an inner
    // field, but 30 for an outer one, or 210 when flipped.
    const bool inner = field.innerBoolValue();
    const QPointF origin = inner ? centerOfRect(rect) : start;
    const double base = inner ? rotation : 0;
    const double theta = normalizeDegrees((flipped ? 180 - base : base) + field.angleFloatValue());
    return pointFromStartWithLengthDirection(origin, field.distanceFloatValue(), theta);
}

void QVInfoTextField::copyLocationTo(QVInfoLocationManager &store) const
{
    QVShape *owner = infoProvider();
    if (!owner)
        return;
    // The offset is not turned by the owner's rotation. A label at (120, 50) on an owner centred
    // at (100, 50) stores (20, 0), and pasting that on an owner centred at (300, 80) puts it at
    // (320, 80).
    const QPointF offset = referencePoint() - centerOfRect(owner->bounds());
    store.setLocation(offset, quint64(_alignment), _rotation, _key);
}

// A label whose key has no stored point stays where it is, with its alignment and rotation
// untouched.
void QVInfoTextField::pasteLocationFrom(const QVInfoLocationManager &store)
{
    QVShape *owner = infoProvider();
    QPointF offset;
    if (!owner || !store.pointForKey(_key, offset))
        return;
    setAlignment(qint64(store.alignmentForKey(_key)));
    setRotation(store.rotationForKey(_key));
    centerOnPoint(centerOfRect(owner->bounds()) + offset);
}

void QVInfoTextField::setDefaultLocationIfNumOtherwiseFrom(const QVInfoLocationManager &store)
{
    if (_key == QLatin1String("num"))
        setDefaultLocation();
    else
        pasteLocationFrom(store);
}

void QVInfoTextField::mirrorAboutX(double x)
{
    mirrorUprightAboutX(x);
}

void QVInfoTextField::mirrorAboutY(double y)
{
    mirrorUprightAboutY(y);
}

// Hit testing and life cycle

bool QVInfoTextField::containsPoint(const QPointF &point, QVShapeView *) const
{
    return pointInRect(point, bounds());
}

// A loose label has no owner to select and answers with itself.
QVShape *QVInfoTextField::directSelectShapeAtPoint(const QPointF &, QVShapeView *)
{
    QVShape *owner = infoProvider();
    return owner ? owner : this;
}

void QVInfoTextField::wasRemoved()
{
    // shared_from_this() requires the label to be held by a shared_ptr, as infoTextFieldWithKey()
    // creates it.
    if (_boss)
        _boss->removeField(std::static_pointer_cast<QVInfoTextField>(shared_from_this()));
    repaint();
}

void QVInfoTextField::convertToTextFieldInContainer(QVShapeContainer *container) const
{
    if (!container)
        return;
    if (_fieldstyle > 0) {
        // The rectangle frame is the label's own box.
        const std::optional<BezierPath> &outline = usesStylePath() ? _stylepath : _path;
        if (std::shared_ptr<QVPathShape> frame = outline ? QVPathShape::pathShapeWithPath(*outline) : nullptr) {
            frame->setStrokeWidth(0.5);
            frame->setStrokeColor(_strokeColor);
            frame->setFillColor(_fillColor);
            // A rectangle is stroked even with the stroke switched off, just as it is drawn on the
            // plan.
            frame->setDrawStroke(_strokeColor && (_drawStroke || _fieldstyle == Rectangle));
            frame->setDrawFill(_fillColor && _drawFill);
            container->addObject(frame);
        }
    }
    // An empty value adds no text field, but the frame added above stays.
    const std::optional<QString> shown = text();
    if (!shown || shown->isEmpty())
        return;
    // A text of its own: the owner and its values go away with the conversion.
    auto free = std::make_shared<QVTextfield>();
    free->init();
    free->setWithShape(*this);
    container->addObject(free);
}

// The set is not copied, so a fresh copy is loose: it has no text, and its hexagon or circle has
// size 0 until it gets a set and createPath() runs again. Copying from another kind of shape
// leaves key and style alone.
void QVInfoTextField::setWithShape(const QVShape &shape)
{
    QVTextfield::setWithShape(shape);
    if (const auto *label = dynamic_cast<const QVInfoTextField *>(&shape)) {
        _key = label->_key;
        setFieldStyle(label->_fieldstyle);
    }
}

// Persistence

ZQXMLObjectPtr QVInfoTextField::xmlObject() const
{
    ZQXMLObjectPtr xml = QVTextfield::xmlObject();
    xml->addChildWithIdent(KeyTag, _key);
    if (_fieldstyle > 0)
        xml->addChildWithIdent(StyleTag, qint64(_fieldstyle));
    return xml;
}

void QVInfoTextField::initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container)
{
    QVTextfield::initWithXMLObject(xml, container);
    const QString path = QStringLiteral("<%1><%2>");
    if (const ZQXMLObjectPtr key = xml.oneForQuery(path.arg(xml.ident(), KeyTag)))
        _key = key->data().value_or(QString());
    const ZQXMLObjectPtr style = xml.oneForQuery(path.arg(xml.ident(), StyleTag));
    // A missing style element means no frame, matching xmlObject(), which writes only styles above
    // 0. A framed style also centres the text, whatever alignment was read before.
    setFieldStyle(style ? style->integerData() : NoFrame);
}

void QVInfoTextField::encodeWithCoder(KeyedArchiver &coder) const
{
    QVTextfield::encodeWithCoder(coder);
    coder.encodeObject(QVariant(_key), KeyArchiveKey);
    // The archive holds 32 bits, so a larger style is stored as 2147483647 instead of wrapping to
    // another value.
    if (_fieldstyle >= 1)
        coder.encodeInt32(qint32(std::min<qint64>(_fieldstyle, std::numeric_limits<qint32>::max())),
                          StyleArchiveKey);
}

bool QVInfoTextField::initWithCoder(KeyedUnarchiver &coder)
{
    if (!QVTextfield::initWithCoder(coder))
        return false;
    _key = coder.decodeStringForKey(KeyArchiveKey);
    // The frame is rebuilt once the label reaches its owner.
    _fieldstyle = coder.containsValueForKey(StyleArchiveKey)
                      ? qint64(coder.decodeInt32ForKey(StyleArchiveKey))
                      : qint64(NoFrame);
    // Asked again at the end, so that a failure while reading the key or the style also rejects
    // the label.
    return !coder.failed();
}
