// Properties by key, the inspector hooks and the script commands of the base shape.
#include "shapes/QVShape.h"

#include "foundation/ZQColorToStringUtilities.h"
#include "foundation/ZQGraphicUtilities.h"
#include "platform/UndoManager.h"
#include "shapes/QVShapeDocument.h"
#include "shapes/QVShapeSelectionHooks.h"
#include "shapes/QVShapeWorld.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace
{

// Integers of property values: numbers and numeric text, truncated; 0 when there is none.
qint64 integerValue(const QVariant &value)
{
    // Text that is not a number reads as 0 here, as does a value with no numeric form, so both end
    // up as integer 0.
    const double d = value.toDouble();
    if (!std::isfinite(d))
        return 0;
    // The range is checked before the cast because casting a double outside the qint64 range is
    // undefined. The maximum rounds up to 2^63 as a double, so the test below needs >=: exactly
    // 2^63 no longer fits.
    if (d <= double(std::numeric_limits<qint64>::min()))
        return std::numeric_limits<qint64>::min();
    if (d >= double(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    return qint64(d);
}

// A colour value, or colour text as files write it. None for a value that is neither.
std::optional<Color> colorFromValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Color>())
        return value.value<Color>();
    if (value.metaType() == QMetaType::fromType<QString>())
        return ZQColorToStringUtilities::colorWithString(value.toString());
    return std::nullopt;
}

double alphaOf(const std::optional<Color> &color)
{
    // No colour counts as opaque, so that a colour given later is not made invisible.
    return color ? color->alphaComponent() : 1.0;
}

// Colour and alpha have separate keys, so the colour is handed out with alpha 1 and its real alpha
// comes from alphaOf. No colour becomes an invalid QVariant, which setObject takes back as no
// colour.
QVariant opaque(const std::optional<Color> &color)
{
    return color ? QVariant::fromValue(color->colorWithAlphaComponent(1.0)) : QVariant();
}

// Called without a format or precision, to_chars writes the fewest digits that read back as the
// same Number, whatever the locale. 64 characters are enough for a float or double in that form.
template <class Number> QString shortestText(Number value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// The text form of a property value, as scripts receive it.
QString measurementText(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // A float is written as a float: 0.1f gives "0.1", while widening it to double first would
    // give "0.10000000149011612".
    case QMetaType::Float:
        return shortestText(value.toFloat());
    case QMetaType::Double:
        return shortestText(value.toDouble());
    default:
        break;
    }
    // The id of a custom type is assigned at run time, so Color cannot be a case label above.
    if (value.metaType() == QMetaType::fromType<Color>())
        return ZQColorToStringUtilities::stringWithColor(value.value<Color>());
    return value.toString();
}

} // namespace

// Properties that need no world are answered first, so a shape outside a document still reports
// them. An unknown key, or a length without a world, gives an invalid QVariant, which
// getMeasurement turns into empty text.
QVariant QVShape::getObjectForKey(const QString &key) const
{
    const QVShapeWorld *space = world();
    if (key == DrawStrokeProperty)
        return _drawStroke;
    if (key == DrawFillProperty)
        return _drawFill;
    if (key == StrokeColorProperty)
        return opaque(_strokeColor);
    if (key == StrokeAlphaProperty)
        return alphaOf(_strokeColor);
    if (key == FillColorProperty)
        return opaque(_fillColor);
    if (key == FillAlphaProperty)
        return alphaOf(_fillColor);
    if (key == StrokeWidthProperty)
        return _strokeWidth;
    if (key == LineStyleProperty)
        return qint64(_lineStyle);
    if (key == RotateKey)
        return fixPrecision(_rotation, 100);
    if (key == LockedProperty)
        return _locked;
    if (key == FieldStyleProperty)
        return qint64(fieldStyle());
    if (key == NotEmptyProperty)
        return isNotEmptyObject();
    // Lengths are texts in the document's units, so they need the document's world.
    if (!space)
        return {};
    if (key == CenterXProperty)
        return space->stringFromX(centerx());
    if (key == CenterYProperty)
        return space->stringFromY(centery());
    if (key == WidthProperty)
        return space->rulerStringFromFloat(size().width());
    if (key == HeightProperty)
        return space->rulerStringFromFloat(size().height());
    return {};
}

// The result tells whether the key and value were accepted, not whether the shape changed: an
// alpha without a colour and an unreadable length both return true. False means an unknown key, a
// value that is no colour, or a key needing a world when there is none.
bool QVShape::setObject(const QVariant &value, const QString &key)
{
    if (key == DrawStrokeProperty) {
        setDrawStroke(value.toBool());
    } else if (key == DrawFillProperty) {
        setDrawFill(value.toBool());
    } else if (key == StrokeColorProperty || key == FillColorProperty) {
        const bool stroke = key == StrokeColorProperty;
        std::optional<Color> color;
        // An invalid value removes the colour, while a valid value that cannot be read as one is
        // refused and leaves the shape alone.
        if (value.isValid()) {
            color = colorFromValue(value);
            if (!color)
                return false;
            // The new colour's own alpha is replaced by the current one, matching the opaque
            // colours getObjectForKey gives out. Setting red on a fill with alpha 0.4 gives red at
            // 0.4.
            color = color->colorWithAlphaComponent(alphaOf(stroke ? _strokeColor : _fillColor));
        }
        stroke ? setStrokeColor(color) : setFillColor(color);
    } else if (key == StrokeAlphaProperty || key == FillAlphaProperty) {
        // Without a colour there is nothing to make transparent; the shape stays as it is.
        const bool stroke = key == StrokeAlphaProperty;
        const std::optional<Color> &current = stroke ? _strokeColor : _fillColor;
        if (current) {
            const Color color = current->colorWithAlphaComponent(float(value.toDouble()));
            stroke ? setStrokeColor(color) : setFillColor(color);
        }
    } else if (key == StrokeWidthProperty) {
        setStrokeWidth(float(value.toDouble()));
    } else if (key == LineStyleProperty) {
        changeLineStyle(integerValue(value));
    } else if (key == RotateKey) {
        const double degrees = value.toDouble();
        // An unchanged angle skips the path rebuild. Otherwise the rotation is set first, so that
        // createPath works from the new angle.
        if (degrees != _rotation) {
            setRotation(degrees);
            createPath();
        }
    } else if (key == LockedProperty) {
        setLocked(value.toBool());
    } else if (key == FieldStyleProperty) {
        changeFieldStyle(integerValue(value));
    } else {
        QVShapeWorld *space = world();
        if (!space)
            return false;
        // Only length keys go through the readability test. An unknown key must reach the end of
        // the chain below and return false, whatever its value.
        const bool isLength = key == CenterXProperty || key == CenterYProperty || key == LeftProperty ||
                              key == RightProperty || key == TopProperty || key == BottomProperty ||
                              key == WidthProperty || key == HeightProperty;
        // A length the reader does not understand changes nothing.
        if (isLength && !QVShapeWorld::isReadableLength(value))
            return true;
        // Width and height share setSize, so the other dimension is passed back as it stands: a
        // width of 5 for a 2 by 3 shape asks for 5 by 3.
        if (key == CenterXProperty)
            setCenterX(space->xFromString(value));
        else if (key == CenterYProperty)
            setCenterY(space->yFromString(value));
        else if (key == LeftProperty)
            setLeftX(space->xFromString(value));
        else if (key == RightProperty)
            setRightX(space->xFromString(value));
        else if (key == TopProperty)
            setTopY(space->yFromString(value));
        else if (key == BottomProperty)
            setBottomY(space->yFromString(value));
        else if (key == WidthProperty)
            setSize(QSizeF(space->floatWithUnitsObject(value), size().height()));
        else if (key == HeightProperty)
            setSize(QSizeF(size().width(), space->floatWithUnitsObject(value)));
        else
            return false;
    }
    return true;
}

// Inspector

void QVShape::addToInspectableProperties(QVShapeSelectionProperties &properties, bool multiple)
{
    const QVShapeWorld *space = world();
    if (space) {
        properties.addSelectionProperty(space->stringFromX(centerx()), CenterXProperty);
        properties.addSelectionProperty(space->stringFromY(centery()), CenterYProperty);
        properties.addSelectionProperty(space->rulerStringFromFloat(size().width()), WidthProperty);
        properties.addSelectionProperty(space->rulerStringFromFloat(size().height()), HeightProperty);
    }
    // Always two decimals, so 45 shows as "45.00". The angle needs no world and is offered even
    // for a shape without one.
    properties.addSelectionProperty(QString::asprintf("%3.2f", _rotation), RotateKey);
    // The four edges are offered only at a rotation of exactly 0; a rotated shape shows just its
    // centre, size and angle.
    if (space && _rotation == 0) {
        properties.addSelectionProperty(space->stringFromX(leftx()), LeftProperty);
        properties.addSelectionProperty(space->stringFromX(rightx()), RightProperty);
        properties.addSelectionProperty(space->stringFromY(topy()), TopProperty);
        properties.addSelectionProperty(space->stringFromY(bottomy()), BottomProperty);
    }
    if (!multiple)
        addToSingularInspectableProperties(properties);
}

void QVShape::getSelectionProperty(QVShapeSelectionProperty &property) const
{
    property.replyWithObject(getObjectForKey(property.key()));
}

// Applies an inspector value undoably. The undo step calls this same method with the old value,
// which registers the opposite step, and that is how redo works: going from 30 to 45 degrees
// stores 30, and undoing it stores 45.
void QVShape::setWithSelectionProperty(const QVShapeSelectionProperty &property)
{
    std::shared_ptr<QVShapeSelectionProperty> old = property.copyProperty();
    // The copy is emptied of the new value and then filled with the shape's present one. This has
    // to happen before setObject, or the undo step would hold the new value.
    old->setObject(QVariant());
    getSelectionProperty(*old);
    const QString key = property.key();
    setObject(property.object(), key);
    // The closure shares ownership of the old property, so it lives as long as the undo step needs
    // it.
    registerUndo([old](QVShape &shape) { shape.setWithSelectionProperty(*old); });
    UndoManager *undo = undoManager();
    QVShapeDocument *document = qvdocument();
    if (undo && document)
        undo->setActionName(document->humanKeyForGraphicKey(key));
    if (old->object().isValid())
        repaintInAllViews();
}

// Scripting

std::optional<QVShape::ObjectSpecifier> QVShape::objectSpecifier() const
{
    const QVShapeDocument *document = qvdocument();
    if (!document)
        return std::nullopt;
    // The index counts from 0 in the document's own shape list; a shape that is not in that list
    // has no specifier.
    const qsizetype index = document->shapes().indexOf(this);
    if (index < 0)
        return std::nullopt;
    return ObjectSpecifier{ShapesElement, qint64(index)};
}

QVShape *QVShape::selectByScript(const QVariantMap &arguments)
{
    QVShapeDocument *document = qvdocument();
    QVShapeSelection *selection = document ? document->selectionManager() : nullptr;
    // The selection takes a shared pointer. Locking the weak one gives null for a shape no
    // shared_ptr owns, where shared_from_this would throw, and the command then does nothing.
    std::shared_ptr<QVShape> self = weak_from_this().lock();
    if (selection && self) {
        // A missing "to" argument reads as false and so deselects the shape.
        if (arguments.value(QStringLiteral("to")).toBool())
            selection->selectObject(self);
        else
            selection->deselectObject(self);
    }
    return this;
}

// Scripts receive text in every case: a missing key, an unknown key and a property without a value
// all give an empty string.
QString QVShape::getMeasurement(const QVariantMap &arguments) const
{
    const auto key = arguments.constFind(QStringLiteral("key"));
    if (key == arguments.constEnd())
        return QStringLiteral("");
    const QVariant value = getObjectForKey(key->toString());
    return value.isValid() ? measurementText(value) : QStringLiteral("");
}

QVShape *QVShape::setMeasurement(const QVariantMap &arguments)
{
    const auto key = arguments.constFind(QStringLiteral("key"));
    const auto value = arguments.constFind(QStringLiteral("value"));
    // Both arguments must be present, but the value itself may be invalid, which for a colour key
    // removes the colour. The result of setObject is dropped, so a script is not told of a refused
    // value.
    if (key != arguments.constEnd() && value != arguments.constEnd())
        setObject(*value, key->toString());
    return this;
}
