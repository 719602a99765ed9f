#include "document/QVUserView.h"

#include "document/QVDocument.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVLayerManager.h"
#include "document/QVViewSettingsModel.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UserDefaults.h"

namespace
{

const QString kViewTag = QStringLiteral("userview");

bool boolChild(const ZQXMLObject &element, const char *name)
{
    const ZQXMLObjectPtr child =
        element.oneForQuery(QStringLiteral("<userview><%1>").arg(QLatin1String(name)));
    return child && child->boolData();
}

} // namespace

std::shared_ptr<QVUserView> QVUserView::userViewWithName(const QString &name, const QVDocument &document,
                                                         bool includeLayerStates)
{
    auto view = std::make_shared<QVUserView>();
    view->_name = name;
    if (const QVViewSettingsModel *model = document.qvviewSettings()) {
        view->_showingRulers = model->showRulers();
        view->_showGrid = model->drawGrid();
        view->_snapToGrid = model->snapToGrid();
        view->_showPageBreaks = model->showPageBreaks();
        view->_zoom = model->zoom();
        view->_scrollRect = model->documentVisibleRect();
    }
    if (const QVDocumentViewSettingsManager *settings = document.viewSettings()) {
        view->_overrideColor = settings->overrideColor();
        view->_fullPDFQuality = settings->fullPDFQuality();
        view->_connectBeams = settings->connectBeams();
        view->_disableFieldSelection = settings->disableFieldSelection();
        view->_showpointbypoint = settings->showPointByPoint();
        view->_showbeampaths = settings->shouldShowBeamPaths();
        view->_showaltbeampaths = settings->shouldShowAltBeamPaths();
        view->_showshutters = settings->shouldShowBeamShutters();
        view->_showchannellevels = settings->showChannelLevels();
        view->_beamPlane = settings->beamPlane();
        view->_beamTransparency = settings->beamTransparency();
        view->_luxnormaloption = settings->illuminationNormalOption();
    }
    if (const QVLayerManager *layers = document.layerManager().get()) {
        view->_current = layers->currentLayer() ? layers->indexOfCurrentLayer() : -1;
        if (includeLayerStates)
            for (qsizetype i = 0; i < layers->layers().size(); ++i) {
                const QVLayer &layer = *layers->layers().at(i);
                view->_layerstates.append({i, layer.show(), layer.dim(), layer.selectable()});
            }
    }
    view->validateZoom();
    return view;
}

void QVUserView::validateZoom()
{
    if (!(_zoom > 0))
        _zoom = 1;
}

std::shared_ptr<QVUserView> QVUserView::userViewWithXMLObject(const ZQXMLObject &element)
{
    auto view = std::make_shared<QVUserView>();
    const ZQXMLObjectPtr name = element.oneForQuery(QStringLiteral("<userview><uvname>"));
    if (!name) {
        view->_zoom = 0;
        view->_current = 0;
        view->validateZoom();
        return view;
    }
    auto number = [&element](const char *tag) -> std::optional<double> {
        const ZQXMLObjectPtr child =
            element.oneForQuery(QStringLiteral("<userview><%1>").arg(QLatin1String(tag)));
        return child ? std::optional<double>(child->floatData()) : std::nullopt;
    };
    view->_name = name->data().value_or(QString());
    view->_showingRulers = boolChild(element, "shorule");
    view->_showGrid = boolChild(element, "shogrid");
    view->_snapToGrid = boolChild(element, "snap");
    view->_showPageBreaks = boolChild(element, "showpagebreaks");
    const auto x = number("scrlocx"), y = number("scrlocy"), w = number("scrollrw"), h = number("scrollrh");
    if (x && y && w && h)
        view->_scrollRect = QRectF(*x, *y, *w, *h);
    view->_overrideColor = boolChild(element, "whtfl");
    view->_fullPDFQuality = boolChild(element, "fullpdf");
    view->_disableFieldSelection = boolChild(element, "disableFields");
    view->_connectBeams = boolChild(element, "conbms");
    view->_showpointbypoint = boolChild(element, "showptbypt");
    view->_showbeampaths = boolChild(element, "showbeams");
    view->_showaltbeampaths = boolChild(element, "showaltbeams");
    view->_showshutters = boolChild(element, "shutters");
    view->_showchannellevels = boolChild(element, "showchanlevels");
    view->_zoom = number("zoom").value_or(0);
    view->_beamPlane = number("bplane").value_or(0);
    view->_beamTransparency =
        number("bmtrans").value_or(float(UserDefaults::standard().doubleForKey(QStringLiteral("beamtrans"))));
    if (const ZQXMLObjectPtr e = element.oneForQuery(QStringLiteral("<userview><luxnormaloption>")))
        view->_luxnormaloption = e->intData();
    view->_current = 0;
    if (const ZQXMLObjectPtr e = element.oneForQuery(QStringLiteral("<userview><currlay>")))
        view->_current = e->intData();
    for (const ZQXMLObjectPtr &state :
         element.allForQuery(QStringLiteral("<userview><laystates><layerstate>"))) {
        LayerState layerState;
        const ZQXMLObjectPtr index = state->oneForQuery(QStringLiteral("<layerstate><lix>"));
        layerState.index = index ? index->intData() : -1;
        for (auto [tag, flag] : {std::pair{"lshow", &LayerState::show}, std::pair{"ldim", &LayerState::dim},
                                 std::pair{"lsel", &LayerState::selectable}})
            if (const ZQXMLObjectPtr e =
                    state->oneForQuery(QStringLiteral("<layerstate><%1>").arg(QLatin1String(tag))))
                layerState.*flag = e->boolData();
        view->_layerstates.append(layerState);
    }
    view->validateZoom();
    return view;
}

ZQXMLObjectPtr QVUserView::xmlobject() const
{
    ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(kViewTag);
    element->addChildWithIdent(QStringLiteral("uvname"), _name);
    element->addChildWithIdent(QStringLiteral("shorule"), _showingRulers);
    element->addChildWithIdent(QStringLiteral("shogrid"), _showGrid);
    element->addChildWithIdent(QStringLiteral("snap"), _snapToGrid);
    element->addChildWithIdent(QStringLiteral("showpagebreaks"), _showPageBreaks);
    element->addChildWithIdent(QStringLiteral("scrlocx"), _scrollRect.x());
    element->addChildWithIdent(QStringLiteral("scrlocy"), _scrollRect.y());
    element->addChildWithIdent(QStringLiteral("scrollrw"), _scrollRect.width());
    element->addChildWithIdent(QStringLiteral("scrollrh"), _scrollRect.height());
    element->addChildWithIdent(QStringLiteral("whtfl"), _overrideColor);
    element->addChildWithIdent(QStringLiteral("fullpdf"), _fullPDFQuality);
    element->addChildWithIdent(QStringLiteral("disableFields"), _disableFieldSelection);
    element->addChildWithIdent(QStringLiteral("conbms"), _connectBeams);
    element->addChildWithIdent(QStringLiteral("showptbypt"), _showpointbypoint);
    element->addChildWithIdent(QStringLiteral("showbeams"), _showbeampaths);
    element->addChildWithIdent(QStringLiteral("showaltbeams"), _showaltbeampaths);
    element->addChildWithIdent(QStringLiteral("shutters"), _showshutters);
    element->addChildWithIdent(QStringLiteral("showchanlevels"), _showchannellevels);
    element->addChildWithIdent(QStringLiteral("zoom"), _zoom);
    element->addChildWithIdent(QStringLiteral("bplane"), _beamPlane);
    element->addChildWithIdent(QStringLiteral("bmtrans"), _beamTransparency);
    element->addChildWithIdent(QStringLiteral("luxnormaloption"), qint32(_luxnormaloption));
    element->addChildWithIdent(QStringLiteral("currlay"), qint32(_current));
    if (!_layerstates.isEmpty()) {
        ZQXMLObjectPtr states = element->addChildWithIdent(QStringLiteral("laystates"));
        for (const LayerState &state : _layerstates) {
            ZQXMLObjectPtr e = states->addChildWithIdent(QStringLiteral("layerstate"));
            e->addChildWithIdent(QStringLiteral("lix"), qint32(state.index));
            e->addChildWithIdent(QStringLiteral("lshow"), state.show);
            if (state.dim)
                e->addChildWithIdent(QStringLiteral("ldim"), true);
            e->addChildWithIdent(QStringLiteral("lsel"), state.selectable);
        }
    }
    return element;
}

void QVUserView::setOptionsForDocument(QVDocument &document, bool) const
{
    if (QVViewSettingsModel *model = document.qvviewSettings()) {
        model->setShowRulers(_showingRulers);
        model->setDrawGrid(_showGrid);
        model->setSnapToGrid(_snapToGrid);
        model->setShowPageBreaks(_showPageBreaks);
        model->setZoom(_zoom);
    }
    if (QVDocumentViewSettingsManager *settings = document.viewSettings()) {
        settings->setOverrideColor(_overrideColor);
        settings->setFullPDFQuality(_fullPDFQuality);
        settings->setConnectBeams(_connectBeams);
        settings->setDisableFieldSelection(_disableFieldSelection);
        settings->setShowPointByPoint(_showpointbypoint);
        settings->setShouldShowBeamPaths(_showbeampaths);
        settings->setShouldShowAltBeamPaths(_showaltbeampaths);
        settings->setShouldShowBeamShutters(_showshutters);
        settings->setShowChannelLevels(_showchannellevels);
        settings->setBeamPlane(_beamPlane);
        settings->setBeamTransparency(_beamTransparency);
        settings->setIlluminationNormalOption(_luxnormaloption);
    }
    QVLayerManager *layers = document.layerManager().get();
    if (!layers)
        return;
    for (const LayerState &state : _layerstates)
        if (QVLayer *layer = layers->layerAtIndex(state.index)) {
            layer->setShow(state.show);
            layer->setDim(state.dim);
            layer->setSelectable(state.selectable);
        }
    if (!_layerstates.isEmpty() && layers->layerAtIndex(_current))
        layers->setIndexOfCurrentLayer(_current);
}

void QVUserView::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(QVariant(xmlobject()->xmlString()), QStringLiteral("xml"));
}

bool QVUserView::initWithCoder(KeyedUnarchiver &coder)
{
    const QString text = coder.decodeStringForKey(QStringLiteral("xml"));
    if (coder.failed())
        return false;
    const ZQXMLObjectPtr root = ZQXMLObject::rootWithString(text);
    if (!root || root->ident() != kViewTag) {
        coder.failWithError(QStringLiteral("The stored saved view cannot be read."));
        return false;
    }
    *this = *userViewWithXMLObject(*root);
    return true;
}

bool QVUserView::operator==(const QVUserView &other) const
{
    return xmlobject()->xmlString() == other.xmlobject()->xmlString();
}
