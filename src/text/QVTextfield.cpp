/*
 * Draws and stores a single line of text inside a box, keeping three things in step: the box, the
 * text with its font attributes, and the draw point where the text starts. Setters for text, font,
 * size, location and alignment record an undo step or defer to the base class, then pass through
 * updateDrawPoint, which grows a box too small for its text and places the text in it by alignment
 * and rotation. The opposite path, findBoundsForDrawPoint, shrinks the box to the text and leaves
 * the draw point where it was. While _isCreating is set, the setters skip this work, so that a
 * field being read from XML is not resized before its text, font and draw point are there. The
 * last part reads and writes fields, and swaps a field in its container for one of another class.
 */
#include "text/QVTextfield.h"

#include "database/QVDatabaseManager.h"
#include "document/QVDocument.h"
#include "document/QVFindContext.h"
#include "text/QVChannelTextField.h"
#include "text/QVCircuitTextField.h"
#include "text/QVDocumentInfoTextField.h"
#include "text/QVTextarea.h"

#include "database/FieldFormat.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/FixedText.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PointText.h"
#include "platform/Strings.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVShapeContainer.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

// These strings are keys in the attribute map, and the map is archived with them. A changed string
// would leave the font, colour or underline of existing archives unfound.
const QString QVTextfield::kFontAttribute = QStringLiteral("NSFont");
const QString QVTextfield::kForegroundColorAttribute = QStringLiteral("NSColor");
const QString QVTextfield::kUnderlineStyleAttribute = QStringLiteral("NSUnderline");

namespace
{

// Side of the square that textBoundsOf reports for empty text, which leaves an empty field with a
// box of some extent.
constexpr double kEmptyTextMinimum = 8;
constexpr double kDefaultFontSize = 12;
// Used when XML lacks a font name or size; a name that finds no font falls back to the label font
// at the size that was read.
constexpr double kReadFontSize = 9;

// The cast is unchecked. It holds because the undo steps that use it are registered by a
// QVTextfield on itself.
QVTextfield &asField(QVShape &shape)
{
    return static_cast<QVTextfield &>(shape);
}

ZQXMLObjectPtr child(const ZQXMLObject &xml, const QString &tag)
{
    return xml.childForQuery(QVShape::ShapeTag, tag);
}

} // namespace

std::shared_ptr<QVShape> QVTextfield::newInstance() const
{
    return std::make_shared<QVTextfield>();
}

// Leaves text and attributes missing, which differs from empty: a missing text measures 0 x 0 and
// gets no box growth, while an empty one measures 8 x 8.
void QVTextfield::init()
{
    QVShape::init();
    _drawPoint = QPointF(0, 0);
    _editing = false;
    _text.reset();
    _attributes.reset();
    _alignment = AlignCenter;
}

void QVTextfield::initForAlgorithm()
{
    initForCodeWithFontSize(kDefaultFontSize);
}

// Assigns text and attributes directly, so this set-up adds no undo step of its own for them and
// measures nothing. Because _isCreating ends up false, later calls such as setText in
// captionWithText do place the text at once.
void QVTextfield::initForCodeWithFontSize(double pointSize)
{
    QVShape::init();
    _isCreating = false;
    _editing = false;
    _attributes = QVariantMap();
    setDrawStroke(true);
    setDrawFill(true);
    setDefaultColors();
    _text = QString();
    (*_attributes)[kFontAttribute] = labelFontOfSize(pointSize);
    _alignment = AlignCenter;
}

QFont QVTextfield::labelFontOfSize(double pointSize)
{
    return FieldFormat::labelFontOfSize(pointSize);
}

std::shared_ptr<QVTextfield> QVTextfield::captionWithText(const QString &text, const QFont &font,
                                                          qint64 alignment)
{
    auto field = std::make_shared<QVTextfield>();
    field->initForAlgorithm();
    field->setText(text);
    field->setUpAsCaption(font, alignment);
    return field;
}

// The alignment is assigned without an undo step, and after setFont has placed the text by the
// former alignment, hence the second updateDrawPoint.
void QVTextfield::setUpAsCaption(const QFont &font, qint64 alignment)
{
    setFont(font);
    _alignment = alignment;
    updateDrawPoint();
    setDrawFill(false);
}

// Falls back to the 12 point label font when the stored name, or the empty name used if none is
// stored, yields no font.
QFont QVTextfield::defaultFont()
{
    const UserDefaults &defaults = UserDefaults::standard();
    const QString name = defaults.stringForKey(DefaultFontNameKey).value_or(QString());
    // The size is stored as a float.
    const double size = double(float(defaults.doubleForKey(DefaultFontSizeKey)));
    if (std::optional<QFont> font = FieldFormat::fontWithName(name, size))
        return *font;
    return labelFontOfSize(12);
}

void QVTextfield::saveDefaultFont(const QFont &font)
{
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setObject(font.family(), DefaultFontNameKey);
    defaults.setDouble(double(float(font.pointSizeF())), DefaultFontSizeKey);
}

// The underline lives under its own key and is merged into the font here, where a number other
// than 0 means underlined. A value under the font key that is not a QFont counts as absent.
QFont QVTextfield::fontFromAttributes(const QVariantMap &attributes)
{
    const QVariant value = attributes.value(kFontAttribute);
    QFont font = value.metaType() == QMetaType::fromType<QFont>() ? value.value<QFont>()
                                                                  : labelFontOfSize(kDefaultFontSize);
    font.setUnderline(attributes.value(kUnderlineStyleAttribute).toInt() != 0);
    return font;
}

// Text, font, alignment

void QVTextfield::setText(const std::optional<QString> &text)
{
    const std::optional<QString> old = _text;
    registerUndo([old](QVShape &shape) { asField(shape).setText(old); });
    _text = text;
    if (!_isCreating) {
        updateDrawPoint();
        repaint();
    }
}

std::optional<QFont> QVTextfield::font() const
{
    if (!_attributes)
        return std::nullopt;
    const QVariant value = _attributes->value(kFontAttribute);
    if (value.metaType() != QMetaType::fromType<QFont>())
        return std::nullopt;
    return value.value<QFont>();
}

// Passing no font removes the key but keeps the attribute map, so colour and underline survive.
// Measuring then uses the default label font.
void QVTextfield::setFont(const std::optional<QFont> &font)
{
    const std::optional<QFont> old = this->font();
    registerUndo([old](QVShape &shape) { asField(shape).setFont(old); });
    if (!_attributes)
        _attributes = QVariantMap();
    if (font)
        (*_attributes)[kFontAttribute] = *font;
    else
        _attributes->remove(kFontAttribute);
    if (!_isCreating) {
        updateDrawPoint();
        repaint();
    }
}

void QVTextfield::setDefaultFontOfSize(double pointSize)
{
    setFont(labelFontOfSize(pointSize));
}

void QVTextfield::changeFont(const QFont &font)
{
    // The box and place first, so that undoing the font puts the field back where it was.
    setSize(size());
    setLocation(location());
    setFont(font);
}

// Changes the font and refits the box while the anchor from referencePoint stays put. The anchor
// has to be read first, since setFont may already grow the box and findBoundsForDrawPoint then
// resizes it to the text.
void QVTextfield::remainCenteredSetFont(const QFont &font)
{
    const QPointF reference = referencePoint();
    // Records the box first, so that undo puts it back after the old font (which would
    // otherwise grow it again on the way).
    setDirectBounds(box());
    setFont(font);
    findBoundsForDrawPoint();
    centerOnPoint(reference);
}

void QVTextfield::toggleUnderline()
{
    // Works on a copy, so that a field without attributes gets a map holding just the underline,
    // and a missing key reads as 0, not underlined.
    QVariantMap attributes = _attributes.value_or(QVariantMap());
    const bool underlined = attributes.value(kUnderlineStyleAttribute).toInt() != 0;
    attributes.insert(kUnderlineStyleAttribute, underlined ? 0 : 1);
    _attributes = attributes;
    updateDrawPoint();
    repaint();
}

void QVTextfield::setAlignmentWithNumber(qint64 alignment)
{
    const qint64 old = _alignment;
    registerUndo([old](QVShape &shape) { asField(shape).setAlignmentWithNumber(old); });
    _alignment = alignment;
    updateDrawPoint();
    repaint();
}

// Geometry

QRectF QVTextfield::textBounds() const
{
    const std::optional<QString> shown = text();
    return shown ? textBoundsOf(*shown) : QRectF(0, 0, 0, 0);
}

// Tells an unchanged map by shared storage instead of comparing its contents. This works because
// the cache keeps its own copy of the map: a write to _attributes then has to detach into new
// storage, and the old storage cannot be freed and reused for another map. Returning early for an
// empty map also keeps an untouched cache, whose map is empty too, from passing as a match.
QFont QVTextfield::cachedFontFromAttributes(const QVariantMap &attributes) const
{
    // An empty map answers the preferred label font, which may change meanwhile.
    if (attributes.isEmpty())
        return fontFromAttributes(attributes);
    TextCache &cache = _textCache;
    if (!attributes.isSharedWith(cache.fontAttributes)) {
        cache.font = fontFromAttributes(attributes);
        cache.fontAttributes = attributes;
    }
    return cache.font;
}

// A field shows one line, so line breaks become spaces. The pair "\r\n" is replaced first, which
// turns "a\r\nb" into "a b"; taken one character at a time it would become two spaces.
QString QVTextfield::shownLine(const QString &text)
{
    const auto isBreak = [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    };
    if (std::none_of(text.cbegin(), text.cend(), isBreak))
        return text;
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    std::replace_if(line.begin(), line.end(), isBreak, QChar(u' '));
    return line;
}

QRectF QVTextfield::textBoundsOf(const QString &text) const
{
    const QString shown = shownLine(text);
    // An empty string measures 0 x 0 (not a line's height), so an empty field ends at the minimum.
    if (shown.isEmpty())
        return QRectF(0, 0, kEmptyTextMinimum, kEmptyTextMinimum);
    const QFont font = cachedFontFromAttributes(_attributes.value_or(QVariantMap()));
    TextCache &cache = _textCache;
    // Both the shown text and the font must match the last measurement. The font is compared by
    // value, so a new attribute map that yields an equal font still reuses the size.
    if (!cache.measured || cache.measuredText != shown || cache.measuredFont != font) {
        const QFontMetricsF metrics = PointText::metrics(font);
        cache.measured = QSizeF(metrics.horizontalAdvance(shown), metrics.height());
        cache.measuredText = shown;
        cache.measuredFont = font;
    }
    return QRectF(QPointF(0, 0), *cache.measured);
}

// Does more than compute: the box may be grown first, which records an undo step through
// setDirectBounds. Code that must leave the box alone calls drawPointInBox instead.
QPointF QVTextfield::findDrawPoint()
{
    growBoxToText();
    return drawPointInBox();
}

// Enlarges the box where the text does not fit and never shrinks it. Extra width goes to the side
// away from the aligned edge, or to both sides when centred: a box at x = 100 with width 40 and
// text 60 wide moves to x = 90 with width 60, while right alignment gives x = 80. Extra height is
// added with y unchanged.
void QVTextfield::growBoxToText()
{
    if (!text())
        return;
    const QRectF tb = textBounds();
    const double tw = tb.width(), th = tb.height();
    double x = location().x(), w = size().width(), h = size().height();
    if (w >= tw && h >= th)
        return;
    if (w < tw) {
        if (_alignment == AlignRight)
            x -= tw - w;
        else if (_alignment == AlignCenter)
            x -= (tw - w) / 2;
        w = tw;
    }
    setDirectBounds(QRectF(x, location().y(), w, std::max(h, th)));
}

// Finds the corner of the text's rectangle in the box, centred vertically in each alignment. For a
// box at (10, 20) of 100 x 30 and text of 40 x 14, the middle is (60, 35), so centred text starts
// at (40, 28), left-aligned at (10, 28) and right-aligned at (70, 28). It changes nothing, and
// answers (0, 0) when there is no text.
QPointF QVTextfield::drawPointInBox() const
{
    if (!text())
        return QPointF(0, 0);
    const QRectF tb = textBounds();
    const double tw = tb.width(), th = tb.height();
    const double x = location().x(), y = location().y(), w = size().width(), h = size().height();
    const double cx = x + w / 2, cy = y + h / 2;
    QPointF point;
    if (_alignment == AlignCenter)
        point = QPointF(cx - tw / 2, cy - th / 2);
    else if (_alignment == AlignLeft)
        point = QPointF(x, cy - th / 2);
    else
        point = QPointF(x + w - tw, cy - th / 2);
    // A turned field needs the point turned with it: distance and angle from the centre are taken
    // for the upright position, and the rotation is added to the angle. For a flipped field the
    // turn runs the other way, so 30 becomes 330.
    if (_rotation != 0) {
        const QPointF centre = centerOfRect(bounds());
        const double turn = isFlipped() ? 360 - _rotation : _rotation;
        point = pointFromStartWithLengthDirection(centre, distanceBetweenPoints(centre, point),
                                                  degreesBetweenPoints(centre, point) + turn);
    }
    return point;
}

void QVTextfield::updateDrawPoint()
{
    _drawPoint = findDrawPoint();
}

// Sets the box and records the former one for undo; undoing calls this method again, which records
// the redo. Outside undo and redo the draw point is left as it was, so callers bring it up to date
// afterwards, as findDrawPoint does.
void QVTextfield::setDirectBounds(const QRectF &rect)
{
    // The unturned box, not the turned outline's bounds, so that undo restores a turned field.
    const QRectF old = box();
    registerUndo([old](QVShape &shape) { asField(shape).setDirectBounds(old); });
    UndoManager *undo = undoManager();
    // Named just for a fresh edit, so that a step being undone or redone is not renamed.
    if (undo && !undo->isUndoing() && !undo->isRedoing())
        undo->setActionName(Strings::localized(QStringLiteral("Edit")));
    repaint();
    // The plain assignments are needed here: the setSize and setLocation overrides call
    // updateDrawPoint, which could come back to this method through growBoxToText with the box
    // half changed.
    assignSize(rect.size());
    assignLocation(rect.topLeft());
    QVShape::createPath();
    repaint();
    // Undone or redone, the box is the one the step recorded, and the draw point is found in it
    // as it stands. Grown here for the text still in place, it would keep that size when the
    // step's record of the text brought the other text back; a later record of the step that
    // changes text or font grows it as usual.
    if (undo && (undo->isUndoing() || undo->isRedoing()))
        _drawPoint = drawPointInBox();
}

// Decides which side rules: with an empty box the draw point determines where the box goes,
// otherwise the box determines the draw point.
void QVTextfield::findBoundsIfNeeded()
{
    if (isEmptyRect(bounds()))
        findBoundsForDrawPoint();
    else
        updateDrawPoint();
}

// Fits the box to the text without moving the text. The box is first put at the origin, the draw
// point it would have there is computed, and the box is shifted by the difference. With an upright
// field, a draw point of (50, 70) and text of 40 x 14, the trial point is (0, 0), so the box ends
// at (50, 70) with size 40 x 14. The lock is lifted meanwhile and put back as it was.
void QVTextfield::findBoundsForDrawPoint()
{
    const bool wasLocked = _locked;
    _locked = false;
    const QRectF tb = textBounds();
    // Must be saved before updateDrawPoint overwrites it below.
    const QPointF kept = _drawPoint;
    // Directly, without rebuilding the outline: a turned field turns about its old centre here.
    assignSize(tb.size());
    assignLocation(QPointF(0, 0));
    updateDrawPoint();
    const QPointF step = kept - _drawPoint;
    offsetLocationByX(step.x(), step.y());
    _locked = wasLocked;
}

// The point that stays fixed when the text changes width: the middle of the left or right edge for
// those alignments, and the centre otherwise.
QPointF QVTextfield::referencePoint() const
{
    const QRectF b = bounds();
    double x = midX(b);
    if (_alignment == AlignLeft)
        x = minX(b);
    else if (_alignment == AlignRight)
        x = maxX(b);
    return QPointF(x, midY(b));
}

// Distance from the lower edge of the box up to the baseline. The text is centred vertically, so
// half the spare height lies below it, and the descent is added: a box 30 high with text 14 high
// and a descent of 3 gives 8 + 3 = 11.
double QVTextfield::baselineAboveFoot() const
{
    const QFont font = cachedFontFromAttributes(_attributes.value_or(QVariantMap()));
    return (size().height() - textBounds().height()) / 2 + PointText::metrics(font).descent();
}

void QVTextfield::centerOnPoint(const QPointF &point)
{
    const QPointF step = point - referencePoint();
    offsetLocationByX(step.x(), step.y());
}

void QVTextfield::sizeToFit()
{
    // Sets the box to what it already is, purely to record it for undo before the fit changes it
    // without a record.
    setDirectBounds(box());
    setPath(std::nullopt);
    findBoundsForDrawPoint();
}

void QVTextfield::setLocation(const QPointF &location)
{
    QVShape::setLocation(location);
    if (!_isCreating)
        updateDrawPoint();
}

// The base class stores the size first, because the text is then placed in the new box. A size
// smaller than the text does not last: updateDrawPoint grows the box again, so a width of 20 for
// text 60 wide ends at 60.
void QVTextfield::setSize(const QSizeF &size)
{
    QVShape::setSize(size);
    if (!_isCreating)
        updateDrawPoint();
}

void QVTextfield::setRotation(double degrees)
{
    QVShape::setRotation(degrees);
    updateDrawPoint();
}

void QVTextfield::createPathForPage()
{
    createPath();
    if (_rotation != 0)
        updateDrawPoint();
}

// With the preference on, the font is scaled along with the box; with it off, just the box is, and
// text that no longer fits can make it grow back.
void QVTextfield::scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect)
{
    if (UserDefaults::standard().boolForKey(QStringLiteral("scale_fonts_when_resizing")))
        scaleObjectFromEnclosingRect(oldRect, newRect);
    else
        QVShape::scaleBoundsFromEnclosingRect(oldRect, newRect);
}

void QVTextfield::scaleObjectFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect)
{
    scaleObjectWithFontFactor(oldRect, newRect, newRect.height() / oldRect.height());
}

// Maps the box from one enclosing rectangle to the other and multiplies the font size by the
// factor. If the enclosing height doubles from 20 to 40, the factor is 2 and a 12 point font
// becomes 24, subject to the clamp.
void QVTextfield::scaleObjectWithFontFactor(const QRectF &oldRect, const QRectF &newRect, double factor)
{
    const std::optional<QFont> current = font();
    // An old height of 0 makes the factor infinite or not a number; the font is then left alone
    // and just the box is mapped. A factor of 0 or less is treated the same way.
    const bool scalesFont = current && std::isfinite(factor) && factor > 0;
    const auto scaleFont = [&] {
        QFont scaled = *current;
        scaled.setPointSizeF(FieldFormat::clampedFontSize(current->pointSizeF() * factor));
        setFont(scaled);
    };
    // A larger font would grow the box to its text before the mapping scaled it again; a
    // smaller box would grow back to the text before the font shrank.
    if (scalesFont && factor < 1)
        scaleFont();
    QVShape::scaleBoundsFromEnclosingRect(oldRect, newRect);
    if (scalesFont && factor >= 1)
        scaleFont();
}

namespace
{

// Turns text that would stand on its head by half a turn: 150 becomes -30 and 180 becomes 0. The
// limits 90 and 270 themselves are kept, and the result can be negative.
double uprightRotation(double degrees)
{
    return degrees > 90 && degrees < 270 ? degrees - 180 : degrees;
}

} // namespace

// Moves the field to its mirror image across a vertical line but keeps the text readable. Bounds
// from 10 to 30 mirrored at x = 50 shift by 2 * 40 - 20 = 60 and end at 70 to 90. The shift is
// worked out from the bounds before the rotation changes them.
void QVTextfield::mirrorUprightAboutX(double x)
{
    const QRectF b = bounds();
    offsetLocationByX(2 * (x - minX(b)) - b.width(), 0);
    setRotation(uprightRotation(angleFromAngleReflected(_rotation, 90)));
}

// The same across a horizontal line: bounds from 0 to 10 mirrored at y = 20 shift by 40 - 10 = 30
// and end at 30 to 40.
void QVTextfield::mirrorUprightAboutY(double y)
{
    const QRectF b = bounds();
    offsetLocationByX(0, 2 * (y - minY(b)) - b.height());
    setRotation(uprightRotation(angleFromAngleReflected(_rotation, 180)));
}

// Copying and comparing

void QVTextfield::setWithShape(const QVShape &shape)
{
    const auto *area = dynamic_cast<const QVTextarea *>(&shape);
    // The text this field had would grow the box it takes over while location and size arrive.
    if (area)
        _text.reset();
    QVShape::setWithShape(shape);
    const bool locked = _locked;
    _locked = false;
    if (const auto *field = dynamic_cast<const QVTextfield *>(&shape)) {
        _attributes = field->_attributes;
        // Takes what text() answers and not the _text member, as the comparison and the writers
        // below do too.
        _text = field->text();
        _alignment = field->_alignment;
        _drawPoint = field->_drawPoint;
    } else if (area) {
        // An empty area has no first character: the field keeps the font it has, so that it
        // stores one.
        if (!area->text().isEmpty()) {
            const TextAttributes first = area->text().attributesAt(0);
            QVariantMap attributes{{kFontAttribute, QVTextarea::fontOfAttributes(first)}};
            if (first.color) {
                attributes.insert(kForegroundColorAttribute, QVariant::fromValue(*first.color));
                _strokeColor = first.color;
            }
            _attributes = attributes;
        }
        _text = area->text().string();
        _alignment = AlignCenter;
        updateDrawPoint();
        findBoundsIfNeeded();
    }
    _locked = locked;
    _editing = false;
}

// A field whose text is missing equals no other shape, whereas two fields with empty text can be
// equal.
bool QVTextfield::isSameGraphicAs(const QVShape &other) const
{
    const std::optional<QString> shown = text();
    if (!QVShape::isSameGraphicAs(other) || !shown)
        return false;
    const auto *field = dynamic_cast<const QVTextfield *>(&other);
    return field && field->text() == shown;
}

bool QVTextfield::isNotEmptyObject() const
{
    const std::optional<QString> current = text();
    return current && !current->isEmpty();
}

QVariant QVTextfield::getObjectForKey(const QString &key) const
{
    if (key == FontProperty) {
        const std::optional<QFont> current = font();
        return current ? QVariant(*current) : QVariant();
    }
    return QVShape::getObjectForKey(key);
}

// XML

ZQXMLObjectPtr QVTextfield::xmlObject() const
{
    ZQXMLObjectPtr xml = QVShape::xmlObject();
    xml->addChildWithIdent(DrawPointXTag, double(_drawPoint.x()));
    xml->addChildWithIdent(DrawPointYTag, double(_drawPoint.y()));
    xml->addChildWithIdent(AlignKey, qint64(_alignment));
    addTextToXMLObject(*xml);
    addFontToXMLRoot(*xml);
    return xml;
}

void QVTextfield::addTextToXMLObject(ZQXMLObject &xml) const
{
    xml.addChildWithIdent(TextKey, text());
}

void QVTextfield::addFontToXMLRoot(ZQXMLObject &xml) const
{
    const std::optional<QFont> current = font();
    if (!current)
        return;
    xml.addChildWithIdent(FontNameTag, current->family());
    xml.addChildWithIdent(FontSizeTag, double(current->pointSizeF()));
}

void QVTextfield::initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container)
{
    QVShape::initWithXMLObject(xml, container);
    // From here to the reset below, setText and setFont store their values without growing the box
    // or replacing the draw point. The geometry is settled once, in finishInitWithXMLObject, when
    // text and font are both known.
    _isCreating = true;
    const ZQXMLObjectPtr align = child(xml, AlignKey);
    _alignment = align && align->data() ? align->integerData() : AlignCenter;
    const ZQXMLObjectPtr textNode = child(xml, TextKey);
    setTextFromXML(textNode ? textNode->data() : std::nullopt);
    // Starts a fresh map, so the font has to be read after this line. The text colour is not read
    // separately but taken from the stroke colour.
    _attributes = QVariantMap();
    if (strokeColor())
        (*_attributes)[kForegroundColorAttribute] = QVariant::fromValue(*strokeColor());
    setFontFromXMLRoot(xml);
    if (!font())
        setFont(labelFontOfSize(kReadFontSize));
    const ZQXMLObjectPtr x = child(xml, DrawPointXTag), y = child(xml, DrawPointYTag);
    if (x && y)
        _drawPoint = QPointF(x->cgfloatData(), y->cgfloatData());
    _isCreating = false;
    _editing = false;
    finishInitWithXMLObject();
}

void QVTextfield::setTextFromXML(const std::optional<QString> &text)
{
    setText(text);
}

void QVTextfield::setFontFromXMLRoot(const ZQXMLObject &xml)
{
    const ZQXMLObjectPtr size = child(xml, FontSizeTag), name = child(xml, FontNameTag);
    if (!size || !name || !size->data() || !name->data())
        return;
    const double points = size->cgfloatData();
    setFont(FieldFormat::fontWithName(*name->data(), points).value_or(labelFontOfSize(points)));
}

void QVTextfield::finishInitWithXMLObject()
{
    // The box comes back rounded to the six decimals a file keeps, so the draw point computed
    // from it may be written with another last digit than was read: then the stored value
    // stays, so that a plot read and written again gives the same bytes.
    const QPointF stored = _drawPoint;
    findBoundsIfNeeded();
    // Keeps the read value when the two differ by at most 0.00001 and yet would be written
    // differently. A computed 10.1234564 against a read 10.123457 gives 10.123457; a larger gap,
    // as from other font metrics, gives the computed value.
    const auto kept = [](double computed, double read) {
        return std::abs(computed - read) <= 1e-5 && FixedText::text(computed) != FixedText::text(read)
                   ? read
                   : computed;
    };
    _drawPoint = QPointF(kept(_drawPoint.x(), stored.x()), kept(_drawPoint.y(), stored.y()));
}

// Keyed archive

void QVTextfield::registerArchiveTypes()
{
    FieldFormat::registerFontArchiving();
}

void QVTextfield::encodeWithCoder(KeyedArchiver &coder) const
{
    registerArchiveTypes();
    QVShape::encodeWithCoder(coder);
    encodeText(coder);
    coder.encodePoint(_drawPoint, DrawPointKey);
    if (_attributes) {
        QVariantMap attributes = *_attributes;
        // The text colour is the stroke colour.
        if (strokeColor())
            attributes[kForegroundColorAttribute] = QVariant::fromValue(*strokeColor());
        else
            attributes.remove(kForegroundColorAttribute);
        coder.encodeObject(attributes, AttributesKey);
    } else {
        // A null object is written for missing attributes, which initWithCoder reads as an invalid
        // value and so leaves the attributes untouched.
        coder.encodeObject(QVariant(), AttributesKey);
    }
    coder.encodeInt64(_alignment, AlignKey);
}

void QVTextfield::encodeText(KeyedArchiver &coder) const
{
    const std::optional<QString> current = text();
    coder.encodeObject(current ? QVariant(*current) : QVariant(), TextKey);
}

// A value under the attributes key that is not a map fails the whole read, while a font entry of
// the wrong type is merely dropped, after which the default label font is used.
bool QVTextfield::initWithCoder(KeyedUnarchiver &coder)
{
    if (!QVShape::initWithCoder(coder))
        return false;
    if (coder.containsValueForKey(AttributesKey)) {
        const QVariant value = coder.decodeObjectForKey(AttributesKey);
        if (value.isValid()) {
            if (value.metaType() != QMetaType::fromType<QVariantMap>()) {
                coder.failWithError(
                    QStringLiteral("The value under \"%1\" is not a dictionary.").arg(AttributesKey));
                return false;
            }
            _attributes = value.toMap();
            const QVariant font = _attributes->value(kFontAttribute);
            if (font.isValid() && font.metaType() != QMetaType::fromType<QFont>())
                _attributes->remove(kFontAttribute);
        }
    }
    decodeText(coder);
    _alignment = coder.containsValueForKey(AlignKey) ? coder.decodeInt64ForKey(AlignKey) : AlignCenter;
    _editing = false;
    _drawPoint = coder.decodePointForKey(DrawPointKey);
    // The decode calls above are not checked one by one; an error noted by the coder is picked up
    // here.
    return !coder.failed();
}

// A null string stands for missing text and an empty one for empty text, which matches what
// encodeText writes.
void QVTextfield::decodeText(KeyedUnarchiver &coder)
{
    const QString text = coder.decodeStringForKey(TextKey);
    _text = text.isNull() ? std::nullopt : std::optional<QString>(text);
}

// Swaps a field archived under the plain class name for the specific class whose keys the archive
// holds, and decodes that new object from the same coder. The order of the tests decides if keys
// of several classes are present: document info first, then channel, then circuit. A failed decode
// gives null, not the plain field.
ArchivableRef QVTextfield::awakeAfterUsingCoder(KeyedUnarchiver &coder)
{
    if (className() == ClassName) {
        std::shared_ptr<QVTextfield> field;
        if (coder.containsValueForKey(QVDocumentInfoTextField::FieldKeyKey))
            field = std::make_shared<QVDocumentInfoTextField>();
        else if (coder.containsValueForKey(QVChannelTextField::ChannelStringKey) ||
                 coder.containsValueForKey(QVChannelTextField::ConsoleModeKey))
            field = std::make_shared<QVChannelTextField>();
        else if (coder.containsValueForKey(QVCircuitTextField::CircuitStringKey) ||
                 coder.containsValueForKey(QVCircuitTextField::UsedKey))
            field = std::make_shared<QVCircuitTextField>();
        if (field)
            return field->initWithCoder(coder) && !coder.failed() ? field : nullptr;
    }
    return QVShape::awakeAfterUsingCoder(coder);
}

// Uses the database's readable name for the key, or the key itself if there is no document, no
// database or no name.
void QVTextfield::setUndoActionNameForInfoKey(const QString &key) const
{
    UndoManager *undo = undoManager();
    if (!undo)
        return;
    const auto *owner = dynamic_cast<const QVDocument *>(qvdocument());
    const QVDatabaseManager *database = owner ? owner->databaseManager() : nullptr;
    const QString name = database ? database->humanKeyForLightInfoKey(key) : QString();
    undo->setActionName(name.isEmpty() ? key : name);
}

// Tests one named value of a field against the search. A missing value is matched as an empty
// string, and setValue runs just after a match and when the context asks for replacement.
bool QVTextfield::isValueFoundUsingContext(QVFindContext &context, const QString &key,
                                           const std::optional<QString> &value,
                                           const std::function<void(const QString &)> &setValue)
{
    const QString field = context.searchField();
    if (field != QVFindContext::AllFields && field != key)
        return false;
    if (!context.stringMatchesFindString(value.value_or(QString()), QString()))
        return false;
    if (context.shouldReplaceWhenFound())
        setValue(context.replaceString());
    return true;
}

// A number outside the known ones is shown centred, the same default that reading uses for a
// missing alignment.
TextAlignment QVTextfield::textAlignmentFor(qint64 alignment)
{
    switch (alignment) {
    case AlignLeft:
        return TextAlignment::Left;
    case AlignRight:
        return TextAlignment::Right;
    case AlignJustified:
        return TextAlignment::Justified;
    default:
        return TextAlignment::Center;
    }
}

qint64 QVTextfield::alignmentFor(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Right:
        return AlignRight;
    case TextAlignment::Center:
        return AlignCenter;
    case TextAlignment::Justified:
        return AlignJustified;
    default:
        return AlignLeft;
    }
}

// Puts the replacement in the container and takes the original out. If there is no container, the
// container does not hold the original, or no shared pointer owns the original, it returns null
// before setUp has run or anything has changed.
std::shared_ptr<QVShape> QVTextfield::replaceOnTop(QVShape &original,
                                                   const std::shared_ptr<QVShape> &replacement,
                                                   QVShapeContainer *container,
                                                   const std::function<void()> &setUp)
{
    // This shared pointer also keeps the original alive while the container lets go of it below.
    const std::shared_ptr<QVShape> self = original.weak_from_this().lock();
    if (!container || !self || !container->containsObject(self.get()))
        return nullptr;
    {
        // Filling in the replacement uses setters that record undo steps, so recording is off for
        // that part. The scope ends before the container changes, which are therefore made with it
        // no longer held off here.
        const DisabledUndoRegistration quiet(original.undoManager());
        setUp();
    }
    container->addObject(replacement);
    container->removeObject(self);
    return replacement;
}

namespace
{

// A plain copy of the field's geometry and attributes of the given class.
std::shared_ptr<QVShape> replaceField(QVTextfield &field, const std::shared_ptr<QVTextfield> &replacement,
                                      QVShapeContainer *container)
{
    return QVTextfield::replaceOnTop(field, replacement, container, [&] {
        replacement->init();
        replacement->setWithShape(field);
    });
}

} // namespace

std::shared_ptr<QVShape> QVTextfield::convertToTextfieldInContainer(QVShapeContainer *container)
{
    // Compares the exact class, so a derived field is converted to a plain one while a plain field
    // is returned as it is, without looking at the container.
    if (typeid(*this) == typeid(QVTextfield))
        return shared_from_this();
    return replaceField(*this, std::make_shared<QVTextfield>(), container);
}

std::shared_ptr<QVShape> QVTextfield::convertToChannelFieldInContainer(QVShapeContainer *container)
{
    if (typeid(*this) != typeid(QVTextfield))
        return nullptr;
    auto channel = std::make_shared<QVChannelTextField>();
    const auto made = replaceField(*this, channel, container);
    // Set after the swap has succeeded, using the text this field still holds; on failure the new
    // object is dropped.
    if (made)
        channel->setChannelString(text());
    return made;
}

std::shared_ptr<QVShape> QVTextfield::convertToCircuitFieldInContainer(QVShapeContainer *container)
{
    if (typeid(*this) != typeid(QVTextfield))
        return nullptr;
    auto circuit = std::make_shared<QVCircuitTextField>();
    const auto made = replaceField(*this, circuit, container);
    if (made)
        circuit->setCircuitString(text());
    return made;
}

// Unlike the conversions above, this accepts derived fields too. The whole text gets one set of
// attributes built from the field's font, stroke colour and alignment, and a missing text becomes
// an empty one.
std::shared_ptr<QVShape> QVTextfield::convertToTextAreaInContainer(QVShapeContainer *container)
{
    auto area = std::make_shared<QVTextarea>();
    return replaceOnTop(*this, area, container, [&] {
        area->init();
        TextAttributes attributes;
        if (const std::optional<QFont> own = font())
            QVTextarea::setFontOfAttributes(attributes, *own);
        attributes.color = strokeColor();
        attributes.alignment = textAlignmentFor(_alignment);
        area->setWithShape(*this);
        area->setText(StyledText(text().value_or(QString()), attributes));
    });
}
