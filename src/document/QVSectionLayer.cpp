/*
 * Saves and restores one front or side section sheet and maps points to and from it. Its state
 * goes out in two forms: XML, where the font and two view rectangles travel in an embedded Base64
 * archive, and a keyed archive that holds them directly. Both readers call initIsFront before they
 * fill in the sheet's fields, because it puts the defaults back. The point conversions, the ruler
 * origin and the grid build on the origin, the mirroring flag and the section size divided by the
 * zoom, so a change to one of these shifts them together.
 */
#include "document/QVSectionLayer.h"

#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "platform/FileNumbers.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "foundation/ZQBase64Codec.h"
#include "shapes/QVShape.h"

#include <cmath>

namespace
{
void encodeRectAsNumbers(KeyedArchiver &coder, const QRectF &rect, const QString (&keys)[4])
{
    // The order x, y, width, height must match the key arrays and the QRectF built by the reader;
    // a swap on one side alone would misread saved sheets.
    const double values[] = {rect.x(), rect.y(), rect.width(), rect.height()};
    for (int i = 0; i < 4; ++i)
        coder.encodeObject(QVariant(values[i]), keys[i]);
}

// Only a complete set of four numbers gives a rectangle, at single precision.
std::optional<QRectF> decodeRectFromNumbers(KeyedUnarchiver &coder, const QString (&keys)[4])
{
    float values[4];
    for (int i = 0; i < 4; ++i) {
        if (!coder.containsValueForKey(keys[i]))
            return std::nullopt;
        values[i] = coder.decodeFloatForKey(keys[i]);
    }
    return QRectF(values[0], values[1], values[2], values[3]);
}

void addRectToDictionary(QVariantMap &dict, const QRectF &rect, const QString (&keys)[4])
{
    const double values[] = {rect.x(), rect.y(), rect.width(), rect.height()};
    for (int i = 0; i < 4; ++i)
        dict.insert(keys[i], values[i]);
}

std::optional<QRectF> rectFromDictionary(const QVariantMap &dict, const QString (&keys)[4])
{
    float values[4];
    for (int i = 0; i < 4; ++i) {
        const QVariant value = dict.value(keys[i]);
        // The type is tested because QVariant would also turn text such as "12" or a bool into a
        // number. A missing key gives an invalid variant, which ends in the default case and
        // rejects the whole rectangle.
        switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            // The result is held as a float, so a stored 0.1 comes back as about 0.1000000015.
            values[i] = FileNumbers::checkedFloat(value.toDouble());
            break;
        default:
            return std::nullopt;
        }
    }
    return QRectF(values[0], values[1], values[2], values[3]);
}

// A zoom the sheet cannot be drawn at (none, mirrored, endless) counts as 100 %.
double readableZoom(double zoom)
{
    return std::isfinite(zoom) && zoom > 0 ? zoom : 1;
}

// Halves away from zero.
double nearestMultiple(double value, double step)
{
    // The step must not be zero, which both callers test beforehand. With step 5, 7.5 becomes 10
    // and -7.5 becomes -10.
    return std::round(value / step) * step;
}
} // namespace

QVSectionLayer::QVSectionLayer() = default;

std::shared_ptr<QVSectionLayer> QVSectionLayer::sectionLayer(bool isFront)
{
    auto layer = std::make_shared<QVSectionLayer>();
    layer->initIsFront(isFront);
    return layer;
}

// Resets only the fields this class declares, which lets initWithCoder decode the layer keys
// before calling it. The settings model is replaced, so a pointer taken earlier from
// viewSettings() must not be used afterwards.
void QVSectionLayer::initIsFront(bool isFront)
{
    _front = isFront;
    _reversed = _tornOff = _originInited = false;
    _showNames = true;
    _origin = QPointF(0, 0);
    _sectionSize = QSizeF(0, 0);
    _viewSettings = std::make_unique<QVViewSettingsModel>();
    setFont(QString(), 9);
}

void QVSectionLayer::set_viewSettings(std::unique_ptr<QVViewSettingsModel> settings)
{
    // The pointer may not become null: zoom() and both writers dereference it without a test.
    _viewSettings = settings ? std::move(settings) : std::make_unique<QVViewSettingsModel>();
}

QFont QVSectionLayer::namesFont() const
{
    QFont font;
    if (!_fontName.isEmpty())
        font.setFamily(_fontName);
    // setFont stores whatever size it is given, and Qt accepts only point sizes above 0, so other
    // sizes leave QFont's default.
    if (_fontSize > 0)
        font.setPointSizeF(_fontSize);
    return font;
}

void QVSectionLayer::setFont(const QString &name, double size)
{
    _fontName = name;
    _fontSize = size;
}

void QVSectionLayer::setFontFromAttributes(const QVariantMap &attributes)
{
    // A missing or unreadable size converts to 0 and so ends up as 9, as does a negative one.
    const double size = attributes.value(FontSizeKey).toDouble();
    setFont(attributes.value(FontKey).toString(), size > 0 ? size : 9);
}

// XML

std::shared_ptr<QVSectionLayer> QVSectionLayer::layerWithXMLObject(const ZQXMLObjectPtr &xml,
                                                                   QVLayerManager *owner)
{
    auto layer = std::make_shared<QVSectionLayer>();
    layer->initWithXMLObject(xml, owner);
    return layer;
}

// Reads over the defaults, so an absent child keeps its default. A null element still leaves a
// usable side sheet that has its owner.
void QVSectionLayer::initWithXMLObject(const ZQXMLObjectPtr &xml, QVLayerManager *owner)
{
    initIsFront(false);
    setOwner(owner);
    if (!xml)
        return;
    auto flag = [&](const QString &ident, auto set) {
        if (ZQXMLObjectPtr child = firstChild(xml, ident))
            set(child->boolData());
    };
    // Taken after initIsFront, which replaces the model; a reference bound earlier would dangle.
    QVViewSettingsModel &settings = *_viewSettings;
    flag(FrontKey, [this](bool on) { _front = on; });
    flag(ReverseKey, [this](bool on) { _reversed = on; });
    flag(GridKey, [&settings](bool on) { settings.setDrawGrid(on); });
    flag(SnapKey, [&settings](bool on) { settings.setSnapToGrid(on); });
    flag(RulersKey, [&settings](bool on) { settings.setShowRulers(on); });
    flag(NamesKey, [this](bool on) { _showNames = on; });
    flag(TornOffKey, [this](bool on) { _tornOff = on; });
    flag(OriginInitedKey, [this](bool on) { _originInited = on; });
    // The zoom later serves as a divisor in the mirrored conversions, so a stored 0 or negative
    // value becomes 1 here.
    if (ZQXMLObjectPtr zoom = firstChild(xml, ZoomKey))
        settings.setZoom(readableZoom(zoom->floatData()));
    // The y is looked up only beside an x: an x alone leaves y at 0, and a y alone is ignored. The
    // section width and height below follow the same pattern.
    if (ZQXMLObjectPtr x = firstChild(xml, OriginXTag)) {
        _origin.setX(x->floatData());
        if (ZQXMLObjectPtr y = firstChild(xml, OriginYTag))
            _origin.setY(y->floatData());
    }
    if (ZQXMLObjectPtr w = firstChild(xml, SectionWidthTag)) {
        _sectionSize.setWidth(w->floatData());
        if (ZQXMLObjectPtr h = firstChild(xml, SectionHeightTag))
            _sectionSize.setHeight(h->floatData());
    }
    if (ZQXMLObjectPtr state = firstChild(xml, PlatformStateTag)) {
        // Another program's archive does not decode: it is skipped and the defaults stay.
        const std::optional<QByteArray> data =
            ZQBase64Codec::decodeStringFromBase64(state->data().value_or(QString()));
        const KeyedUnarchiver::Result dict =
            data ? KeyedUnarchiver::unarchivedObject(*data, {}) : KeyedUnarchiver::Result();
        // Anything but a map is ignored. The map is applied on top of the values already read, and
        // none of its keys overlaps the elements above.
        if (data && dict.ok() && dict.value.typeId() == QMetaType::QVariantMap)
            setupWithQVXDictionary(dict.value.toMap());
    }
    readShapesFromXMLObject(xml);
}

// Writes the elements initWithXMLObject reads. The font and the two rectangles have no element of
// their own and go only into the platform state; if archiving that fails, its element is written
// from empty data and the other elements are kept.
ZQXMLObjectPtr QVSectionLayer::xmlObject() const
{
    ZQXMLObjectPtr xml = ZQXMLObject::objectWithIdent(LayerTag);
    xml->addChildWithIdent(FrontKey, _front);
    xml->addChildWithIdent(ReverseKey, _reversed);
    xml->addChildWithIdent(GridKey, _viewSettings->drawGrid());
    xml->addChildWithIdent(SnapKey, _viewSettings->snapToGrid());
    xml->addChildWithIdent(RulersKey, _viewSettings->showRulers());
    xml->addChildWithIdent(NamesKey, _showNames);
    xml->addChildWithIdent(TornOffKey, _tornOff);
    xml->addChildWithIdent(ZoomKey, _viewSettings->zoom());
    xml->addChildWithIdent(OriginXTag, _origin.x());
    xml->addChildWithIdent(OriginYTag, _origin.y());
    xml->addChildWithIdent(OriginInitedKey, _originInited);
    xml->addChildWithIdent(SectionWidthTag, _sectionSize.width());
    xml->addChildWithIdent(SectionHeightTag, _sectionSize.height());
    addShapesToXMLObject(xml);
    xml->addChildWithIdent(PlatformStateTag,
                           ZQBase64Codec::encodeDataAsBase64(
                               KeyedArchiver::archivedData(QVariant(qvxDictionary())).value_or(QByteArray())));
    return xml;
}

QVariantMap QVSectionLayer::qvxDictionary() const
{
    QVariantMap dict{{TextAttributesKey, QVariantMap{{FontKey, _fontName}, {FontSizeKey, _fontSize}}}};
    addRectToDictionary(dict, _viewSettings->windowFrameRect(), WindowFrameKeys);
    addRectToDictionary(dict, _viewSettings->documentVisibleRect(), VisibleRectKeys);
    return dict;
}

// Each of the three parts is applied independently, so a map with an incomplete window frame can
// still restore the visible rectangle and the font. Parts that are absent leave the current values
// alone.
void QVSectionLayer::setupWithQVXDictionary(const QVariantMap &dict)
{
    if (const std::optional<QRectF> frame = rectFromDictionary(dict, WindowFrameKeys))
        _viewSettings->setWindowFrameRect(*frame);
    if (const std::optional<QRectF> visible = rectFromDictionary(dict, VisibleRectKeys))
        _viewSettings->setDocumentVisibleRect(*visible);
    if (dict.contains(TextAttributesKey))
        setFontFromAttributes(dict.value(TextAttributesKey).toMap());
}

// Archive

void QVSectionLayer::encodeWithCoder(KeyedArchiver &coder) const
{
    encodeLayerKeys(coder);
    // The flags and the zoom use the same names as in XML, but origin and size are stored here
    // under a single key each, as a point and a size.
    coder.encodeBool(_front, FrontKey);
    coder.encodeBool(_viewSettings->drawGrid(), GridKey);
    coder.encodeBool(_viewSettings->showRulers(), RulersKey);
    coder.encodeBool(_viewSettings->snapToGrid(), SnapKey);
    coder.encodeBool(_showNames, NamesKey);
    coder.encodeBool(_reversed, ReverseKey);
    coder.encodeBool(_tornOff, TornOffKey);
    coder.encodeDouble(_viewSettings->zoom(), ZoomKey);
    coder.encodePoint(_origin, OriginKey);
    coder.encodeSize(_sectionSize, SectionSizeKey);
    coder.encodeBool(_originInited, OriginInitedKey);
    QVariantMap attributes{{FontKey, _fontName}, {FontSizeKey, _fontSize}};
    coder.encodeObject(QVariant(attributes), TextAttributesKey);
    encodeRectAsNumbers(coder, _viewSettings->windowFrameRect(), WindowFrameKeys);
    encodeRectAsNumbers(coder, _viewSettings->documentVisibleRect(), VisibleRectKeys);
}

bool QVSectionLayer::initWithCoder(KeyedUnarchiver &coder)
{
    // A failure here returns before any of the sheet's own fields has changed.
    if (!decodeLayerKeys(coder))
        return false;
    initIsFront(coder.decodeBoolForKey(FrontKey));
    // The names flag counts only when text attributes are present: without them the names stay
    // shown and the font stays at size 9, whatever the flag says.
    if (coder.containsValueForKey(TextAttributesKey)) {
        _showNames = coder.decodeBoolForKey(NamesKey);
        setFontFromAttributes(coder.decodeDictionaryForKey(TextAttributesKey).value_or(QVariantMap()));
    }
    _reversed = coder.decodeBoolForKey(ReverseKey);
    _tornOff = coder.decodeBoolForKey(TornOffKey);
    _origin = coder.decodePointForKey(OriginKey);
    _sectionSize = coder.decodeSizeForKey(SectionSizeKey);
    _originInited = coder.decodeBoolForKey(OriginInitedKey);
    auto settings = std::make_unique<QVViewSettingsModel>();
    settings->setDrawGrid(coder.decodeBoolForKey(GridKey));
    settings->setShowRulers(coder.decodeBoolForKey(RulersKey));
    settings->setSnapToGrid(coder.decodeBoolForKey(SnapKey));
    settings->setZoom(readableZoom(coder.decodeDoubleForKey(ZoomKey)));
    if (const std::optional<QRectF> frame = decodeRectFromNumbers(coder, WindowFrameKeys))
        settings->setWindowFrameRect(*frame);
    if (const std::optional<QRectF> visible = decodeRectFromNumbers(coder, VisibleRectKeys))
        settings->setDocumentVisibleRect(*visible);
    _viewSettings = std::move(settings);
    // Errors are checked once, at the end, so on false the fields have already been overwritten
    // and the layer may be only partly read.
    return !coder.failed();
}

void QVSectionLayer::convertPlanLayersForLayerManager(const QVLayerManager &manager)
{
    for (const QVShapeRef &object : objects()) {
        // Objects with no name pending keep the plan layer they have, so a second call leaves
        // objects already resolved alone, provided setting the layer clears the pending name.
        if (!object->hasPendingPlanLayer())
            continue;
        const QString title = object->pendingPlanLayerName();
        object->setPlanLayer(manager.layerWithTitle(title));
    }
}

// Conversions

QPointF QVSectionLayer::convertPoint(const QPointF &point) const
{
    double x = _origin.x() + point.x();
    // The section size includes the zoom, so dividing gives the width in sheet units. With origin
    // x 20, width 300 and zoom 2, point x 30 becomes 50 and is mirrored to 150 - 50 = 100. Size
    // and zoom must change together, or mirrored points shift.
    if (_reversed)
        x = _sectionSize.width() / zoom() - x;
    return QPointF(x, _origin.y() + point.y());
}

QPointF QVSectionLayer::rulerOrigin() const
{
    const QVDocumentWorldSpace *space = world();
    const QPointF worldOrigin = space ? space->origin() : QPointF(0, 0);
    // The side section runs along the plan's y axis, hence the choice of coordinate. Mirroring
    // comes after the offset, as in convertPoint, so both place the world origin at the same spot.
    double x = (_front ? worldOrigin.x() : worldOrigin.y()) + _origin.x();
    if (_reversed)
        x = _sectionSize.width() / zoom() - x;
    return QPointF(x, _origin.y());
}

QPointF QVSectionLayer::reverseConvertPoint(const QPointF &point) const
{
    double x = point.x();
    // Undoes convertPoint in the opposite order, mirroring first and offset second: with the
    // numbers there, 100 becomes 50 and then 30.
    if (_reversed)
        x = _sectionSize.width() / zoom() - x;
    return QPointF(x - _origin.x(), point.y() - _origin.y());
}

QPointF QVSectionLayer::gridOffset() const
{
    const QVDocumentWorldSpace *space = world();
    const double g = space ? space->spacing() : 0;
    // No grid before a unit gives it a spacing, and nothing to divide by.
    if (!(g > 0))
        return QPointF(0, 0);
    const QPointF r = rulerOrigin();
    // Leaves at most half a spacing either way. With spacing 10, a ruler origin at 23 gives 3 and
    // one at 27 gives -3; stepping by 10 from there reaches the origin again.
    return QPointF(r.x() - nearestMultiple(r.x(), g), r.y() - nearestMultiple(r.y(), g));
}

QPointF QVSectionLayer::snappedPoint(const QPointF &point) const
{
    const QVDocumentWorldSpace *space = world();
    // Half a spacing lets points also catch midway between grid lines. Without a world space it is
    // 0, and the point is returned unchanged.
    const double h = space ? space->spacing() / 2 : 0;
    if (!_viewSettings->snapToGrid() || !(h > 0))
        return point;
    const QPointF r = rulerOrigin();
    const QPointF phase(r.x() - nearestMultiple(r.x(), h), r.y() - nearestMultiple(r.y(), h));
    return QPointF(phase.x() + nearestMultiple(point.x(), h), phase.y() + nearestMultiple(point.y(), h));
}
