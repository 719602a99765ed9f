#include "document/QVSectionLayer.h"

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
    auto flag = [&](const char *ident, bool &field) {
        if (ZQXMLObjectPtr child = firstChild(xml, QString::fromLatin1(ident)))
            field = child->boolData();
    };
    flag("front", _front);
    flag("reverse", _reversed);
    flag("grid", _viewState.grid);
    flag("snap", _viewState.snap);
    flag("rulers", _viewState.rulers);
    flag("names", _showNames);
    flag("tornOff", _tornOff);
    flag("originit", _originInited);
    if (ZQXMLObjectPtr zoom = firstChild(xml, QStringLiteral("zoom")))
        _viewState.zoom = zoom->floatData() == 0 ? 1 : zoom->floatData();
    if (ZQXMLObjectPtr x = firstChild(xml, QStringLiteral("origin_x"))) {
        _origin.setX(x->floatData());
        if (ZQXMLObjectPtr y = firstChild(xml, QStringLiteral("origin_y")))
            _origin.setY(y->floatData());
    }
    if (ZQXMLObjectPtr w = firstChild(xml, QStringLiteral("ssize_w"))) {
        _sectionSize.setWidth(w->floatData());
        if (ZQXMLObjectPtr h = firstChild(xml, QStringLiteral("ssize_h")))
            _sectionSize.setHeight(h->floatData());
    }
    if (ZQXMLObjectPtr state = firstChild(xml, QStringLiteral("osx_dict")))
        _platformState = state->data();
    readShapesFromXMLObject(xml);
}

ZQXMLObjectPtr QVSectionLayer::xmlObject() const
{
    ZQXMLObjectPtr xml = ZQXMLObject::objectWithIdent(QStringLiteral("layer"));
    xml->addChildWithIdent(QStringLiteral("front"), _front);
    xml->addChildWithIdent(QStringLiteral("reverse"), _reversed);
    xml->addChildWithIdent(QStringLiteral("grid"), _viewState.grid);
    xml->addChildWithIdent(QStringLiteral("snap"), _viewState.snap);
    xml->addChildWithIdent(QStringLiteral("rulers"), _viewState.rulers);
    xml->addChildWithIdent(QStringLiteral("names"), _showNames);
    xml->addChildWithIdent(QStringLiteral("tornOff"), _tornOff);
    xml->addChildWithIdent(QStringLiteral("zoom"), _viewState.zoom);
    xml->addChildWithIdent(QStringLiteral("origin_x"), _origin.x());
    xml->addChildWithIdent(QStringLiteral("origin_y"), _origin.y());
    xml->addChildWithIdent(QStringLiteral("originit"), _originInited);
    xml->addChildWithIdent(QStringLiteral("ssize_w"), _sectionSize.width());
    xml->addChildWithIdent(QStringLiteral("ssize_h"), _sectionSize.height());
    addShapesToXMLObject(xml);
    if (_platformState)
        xml->addChildWithIdent(QStringLiteral("osx_dict"), _platformState);
    return xml;
}

// Archive

void QVSectionLayer::encodeWithCoder(KeyedArchiver &coder) const
{
    encodeLayerKeys(coder);
    coder.encodeBool(_front, QStringLiteral("front"));
    coder.encodeBool(_viewState.grid, QStringLiteral("grid"));
    coder.encodeBool(_viewState.rulers, QStringLiteral("rulers"));
    coder.encodeBool(_viewState.snap, QStringLiteral("snap"));
    coder.encodeBool(_showNames, QStringLiteral("names"));
    coder.encodeBool(_reversed, QStringLiteral("reverse"));
    coder.encodeBool(_tornOff, QStringLiteral("tornOff"));
    coder.encodeDouble(_viewState.zoom, QStringLiteral("zoom"));
    coder.encodePoint(_origin, QStringLiteral("origin"));
    coder.encodeSize(_sectionSize, QStringLiteral("ssize"));
    coder.encodeBool(_originInited, QStringLiteral("originit"));
    QVariantMap attributes{{QStringLiteral("font"), _fontName}, {QStringLiteral("size"), _fontSize}};
    coder.encodeObject(QVariant(attributes), QStringLiteral("textattribs"));
    if (_viewState.windowFrame)
        encodeRectAsNumbers(coder, *_viewState.windowFrame, frameKeys);
    if (_viewState.visibleRect)
        encodeRectAsNumbers(coder, *_viewState.visibleRect, scrollKeys);
}

bool QVSectionLayer::initWithCoder(KeyedUnarchiver &coder)
{
    if (!decodeLayerKeys(coder))
        return false;
    initIsFront(coder.decodeBoolForKey(QStringLiteral("front")));
    if (coder.containsValueForKey(QStringLiteral("textattribs"))) {
        _showNames = coder.decodeBoolForKey(QStringLiteral("names"));
        const QVariantMap attributes =
            coder.decodeDictionaryForKey(QStringLiteral("textattribs")).value_or(QVariantMap());
        const double size = attributes.value(QStringLiteral("size")).toDouble();
        setFont(attributes.value(QStringLiteral("font")).toString(), size > 0 ? size : 9);
    }
    _reversed = coder.decodeBoolForKey(QStringLiteral("reverse"));
    _tornOff = coder.decodeBoolForKey(QStringLiteral("tornOff"));
    _origin = coder.decodePointForKey(QStringLiteral("origin"));
    _sectionSize = coder.decodeSizeForKey(QStringLiteral("ssize"));
    _originInited = coder.decodeBoolForKey(QStringLiteral("originit"));
    _viewState.grid = coder.decodeBoolForKey(QStringLiteral("grid"));
    _viewState.rulers = coder.decodeBoolForKey(QStringLiteral("rulers"));
    _viewState.snap = coder.decodeBoolForKey(QStringLiteral("snap"));
    const double zoom = coder.decodeDoubleForKey(QStringLiteral("zoom"));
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

QPointF QVSectionLayer::reverseConvertPoint(const QPointF &point) const
{
    double x = point.x();
    if (_reversed)
        x = _sectionSize.width() / _viewState.zoom - x;
    return QPointF(x - _origin.x(), point.y() - _origin.y());
}
