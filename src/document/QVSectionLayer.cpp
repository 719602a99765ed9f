#include "document/QVSectionLayer.h"

#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "shapes/QVShape.h"

namespace
{
const char *const frameKeys[] = {"wframe_x", "wframe_y", "wframe_w", "wframe_h"};
const char *const scrollKeys[] = {"wscroll_x", "wscroll_y", "wscroll_w", "wscroll_h"};

void encodeRectAsNumbers(KeyedArchiver &coder, const QRectF &rect, const char *const keys[4])
{
    const double values[] = {rect.x(), rect.y(), rect.width(), rect.height()};
    for (int i = 0; i < 4; ++i)
        coder.encodeObject(QVariant(values[i]), QString::fromLatin1(keys[i]));
}

// Only a complete set of four numbers gives a rectangle, at single precision.
std::optional<QRectF> decodeRectFromNumbers(KeyedUnarchiver &coder, const char *const keys[4])
{
    float values[4];
    for (int i = 0; i < 4; ++i) {
        const QString key = QString::fromLatin1(keys[i]);
        if (!coder.containsValueForKey(key))
            return std::nullopt;
        values[i] = coder.decodeFloatForKey(key);
    }
    return QRectF(values[0], values[1], values[2], values[3]);
}
} // namespace

QVSectionLayer::QVSectionLayer() = default;

std::shared_ptr<QVSectionLayer> QVSectionLayer::sectionLayer(bool isFront)
{
    auto layer = std::make_shared<QVSectionLayer>();
    layer->initIsFront(isFront);
    return layer;
}

void QVSectionLayer::initIsFront(bool isFront)
{
    _front = isFront;
    _reversed = _tornOff = _originInited = false;
    _showNames = true;
    _origin = QPointF(0, 0);
    _sectionSize = QSizeF(0, 0);
    _viewState = ViewState();
    setFont(QString(), 9);
}

QFont QVSectionLayer::namesFont() const
{
    QFont font;
    if (!_fontName.isEmpty())
        font.setFamily(_fontName);
    if (_fontSize > 0)
        font.setPointSizeF(_fontSize);
    return font;
}

void QVSectionLayer::setFont(const QString &name, double size)
{
    _fontName = name;
    _fontSize = size;
}

// XML

std::shared_ptr<QVSectionLayer> QVSectionLayer::layerWithXMLObject(const ZQXMLObjectPtr &xml,
                                                                   QVLayerManager *owner)
{
    auto layer = std::make_shared<QVSectionLayer>();
    layer->initWithXMLObject(xml, owner);
    return layer;
}

void QVSectionLayer::initWithXMLObject(const ZQXMLObjectPtr &xml, QVLayerManager *owner)
{
    initIsFront(false);
    setOwner(owner);
    if (!xml)
        return;
    auto flag = [&](const QString &ident, bool &field) {
        if (ZQXMLObjectPtr child = firstChild(xml, ident))
            field = child->boolData();
    };
    flag(FrontKey, _front);
    flag(ReverseKey, _reversed);
    flag(GridKey, _viewState.grid);
    flag(SnapKey, _viewState.snap);
    flag(RulersKey, _viewState.rulers);
    flag(NamesKey, _showNames);
    flag(TornOffKey, _tornOff);
    flag(OriginInitedKey, _originInited);
    if (ZQXMLObjectPtr zoom = firstChild(xml, ZoomKey))
        _viewState.zoom = zoom->floatData() == 0 ? 1 : zoom->floatData();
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
    if (ZQXMLObjectPtr state = firstChild(xml, PlatformStateTag))
        _platformState = state->data();
    readShapesFromXMLObject(xml);
}

ZQXMLObjectPtr QVSectionLayer::xmlObject() const
{
    ZQXMLObjectPtr xml = ZQXMLObject::objectWithIdent(LayerTag);
    xml->addChildWithIdent(FrontKey, _front);
    xml->addChildWithIdent(ReverseKey, _reversed);
    xml->addChildWithIdent(GridKey, _viewState.grid);
    xml->addChildWithIdent(SnapKey, _viewState.snap);
    xml->addChildWithIdent(RulersKey, _viewState.rulers);
    xml->addChildWithIdent(NamesKey, _showNames);
    xml->addChildWithIdent(TornOffKey, _tornOff);
    xml->addChildWithIdent(ZoomKey, _viewState.zoom);
    xml->addChildWithIdent(OriginXTag, _origin.x());
    xml->addChildWithIdent(OriginYTag, _origin.y());
    xml->addChildWithIdent(OriginInitedKey, _originInited);
    xml->addChildWithIdent(SectionWidthTag, _sectionSize.width());
    xml->addChildWithIdent(SectionHeightTag, _sectionSize.height());
    addShapesToXMLObject(xml);
    if (_platformState)
        xml->addChildWithIdent(PlatformStateTag, _platformState);
    return xml;
}

// Archive

void QVSectionLayer::encodeWithCoder(KeyedArchiver &coder) const
{
    encodeLayerKeys(coder);
    coder.encodeBool(_front, FrontKey);
    coder.encodeBool(_viewState.grid, GridKey);
    coder.encodeBool(_viewState.rulers, RulersKey);
    coder.encodeBool(_viewState.snap, SnapKey);
    coder.encodeBool(_showNames, NamesKey);
    coder.encodeBool(_reversed, ReverseKey);
    coder.encodeBool(_tornOff, TornOffKey);
    coder.encodeDouble(_viewState.zoom, ZoomKey);
    coder.encodePoint(_origin, OriginKey);
    coder.encodeSize(_sectionSize, SectionSizeKey);
    coder.encodeBool(_originInited, OriginInitedKey);
    QVariantMap attributes{{FontKey, _fontName}, {FontSizeKey, _fontSize}};
    coder.encodeObject(QVariant(attributes), TextAttributesKey);
    if (_viewState.windowFrame)
        encodeRectAsNumbers(coder, *_viewState.windowFrame, frameKeys);
    if (_viewState.visibleRect)
        encodeRectAsNumbers(coder, *_viewState.visibleRect, scrollKeys);
}

bool QVSectionLayer::initWithCoder(KeyedUnarchiver &coder)
{
    if (!decodeLayerKeys(coder))
        return false;
    initIsFront(coder.decodeBoolForKey(FrontKey));
    if (coder.containsValueForKey(TextAttributesKey)) {
        _showNames = coder.decodeBoolForKey(NamesKey);
        const QVariantMap attributes =
            coder.decodeDictionaryForKey(TextAttributesKey).value_or(QVariantMap());
        const double size = attributes.value(FontSizeKey).toDouble();
        setFont(attributes.value(FontKey).toString(), size > 0 ? size : 9);
    }
    _reversed = coder.decodeBoolForKey(ReverseKey);
    _tornOff = coder.decodeBoolForKey(TornOffKey);
    _origin = coder.decodePointForKey(OriginKey);
    _sectionSize = coder.decodeSizeForKey(SectionSizeKey);
    _originInited = coder.decodeBoolForKey(OriginInitedKey);
    _viewState.grid = coder.decodeBoolForKey(GridKey);
    _viewState.rulers = coder.decodeBoolForKey(RulersKey);
    _viewState.snap = coder.decodeBoolForKey(SnapKey);
    const double zoom = coder.decodeDoubleForKey(ZoomKey);
    _viewState.zoom = zoom == 0 ? 1 : zoom;
    _viewState.windowFrame = decodeRectFromNumbers(coder, frameKeys);
    _viewState.visibleRect = decodeRectFromNumbers(coder, scrollKeys);
    return !coder.failed();
}

void QVSectionLayer::convertPlanLayersForLayerManager(const QVLayerManager &manager)
{
    for (const QVShapeRef &object : objects()) {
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
    if (_reversed)
        x = _sectionSize.width() / _viewState.zoom - x;
    return QPointF(x, _origin.y() + point.y());
}

QPointF QVSectionLayer::rulerOrigin() const
{
    const QVDocumentWorldSpace *space = world();
    const QPointF worldOrigin = space ? space->origin() : QPointF(0, 0);
    double x = (_front ? worldOrigin.x() : worldOrigin.y()) + _origin.x();
    if (_reversed)
        x = _sectionSize.width() / _viewState.zoom - x;
    return QPointF(x, _origin.y());
}

QPointF QVSectionLayer::reverseConvertPoint(const QPointF &point) const
{
    double x = point.x();
    if (_reversed)
        x = _sectionSize.width() / _viewState.zoom - x;
    return QPointF(x - _origin.x(), point.y() - _origin.y());
}
