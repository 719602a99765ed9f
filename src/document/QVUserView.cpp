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

bool boolChild(const ZQXMLObject &element, const QString &tag)
{
    const ZQXMLObjectPtr child = element.childWithIdent(tag);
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
    const ZQXMLObjectPtr name = element.childWithIdent(NameTag);
    if (!name) {
        view->_zoom = 0;
        view->_current = 0;
        view->validateZoom();
        return view;
    }
    auto number = [&element](const QString &tag) -> std::optional<double> {
        const ZQXMLObjectPtr child = element.childWithIdent(tag);
        return child ? std::optional<double>(child->floatData()) : std::nullopt;
    };
    view->_name = name->data().value_or(QString());
    view->_showingRulers = boolChild(element, QVViewSettingsModel::ShowRulersKey);
    view->_showGrid = boolChild(element, QVViewSettingsModel::ShowGridKey);
    view->_snapToGrid = boolChild(element, QVViewSettingsModel::SnapKey);
    view->_showPageBreaks = boolChild(element, ShowPageBreaksTag);
    const auto x = number(QVViewSettingsModel::ScrollXKey), y = number(QVViewSettingsModel::ScrollYKey),
               w = number(QVViewSettingsModel::ScrollWidthKey),
               h = number(QVViewSettingsModel::ScrollHeightKey);
    if (x && y && w && h)
        view->_scrollRect = QRectF(*x, *y, *w, *h);
    view->_overrideColor = boolChild(element, QVDocumentViewSettingsManager::OverrideColorKey);
    view->_fullPDFQuality = boolChild(element, QVDocumentViewSettingsManager::FullPDFKey);
    view->_disableFieldSelection = boolChild(element, QVDocumentViewSettingsManager::DisableFieldsKey);
    view->_connectBeams = boolChild(element, QVDocumentViewSettingsManager::ConnectBeamsKey);
    view->_showpointbypoint = boolChild(element, QVDocumentViewSettingsManager::ShowPointByPointKey);
    view->_showbeampaths = boolChild(element, QVDocumentViewSettingsManager::ShowBeamsKey);
    view->_showaltbeampaths = boolChild(element, QVDocumentViewSettingsManager::ShowAltBeamsKey);
    view->_showshutters = boolChild(element, QVDocumentViewSettingsManager::ShuttersKey);
    view->_showchannellevels = boolChild(element, QVDocumentViewSettingsManager::ShowChannelLevelsKey);
    view->_zoom = number(QVViewSettingsModel::ZoomKey).value_or(0);
    view->_beamPlane = number(QVDocumentViewSettingsManager::BeamPlaneKey).value_or(0);
    view->_beamTransparency =
        number(QVDocumentViewSettingsManager::BeamTransparencyKey)
            .value_or(float(UserDefaults::standard().doubleForKey(QStringLiteral("beamtrans"))));
    if (const ZQXMLObjectPtr e = element.childWithIdent(QVDocumentViewSettingsManager::LuxNormalOptionKey))
        view->_luxnormaloption = e->intData();
    view->_current = 0;
    if (const ZQXMLObjectPtr e = element.childWithIdent(QVLayerManager::CurrentLayerKey))
        view->_current = e->intData();
    for (const ZQXMLObjectPtr &state : element.allForQuery(
             QStringLiteral("<%1><%2><%3>").arg(UserViewTag, LayerStatesTag, LayerStateTag))) {
        LayerState layerState;
        const ZQXMLObjectPtr index = state->childWithIdent(LayerIndexTag);
        layerState.index = index ? index->intData() : -1;
        for (auto [tag, flag] :
             {std::pair{&LayerShowTag, &LayerState::show}, std::pair{&LayerDimTag, &LayerState::dim},
              std::pair{&LayerSelectableTag, &LayerState::selectable}})
            if (const ZQXMLObjectPtr e = state->childWithIdent(*tag))
                layerState.*flag = e->boolData();
        view->_layerstates.append(layerState);
    }
    view->validateZoom();
    return view;
}

ZQXMLObjectPtr QVUserView::xmlobject() const
{
    ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(UserViewTag);
    element->addChildWithIdent(NameTag, _name);
    element->addChildWithIdent(QVViewSettingsModel::ShowRulersKey, _showingRulers);
    element->addChildWithIdent(QVViewSettingsModel::ShowGridKey, _showGrid);
    element->addChildWithIdent(QVViewSettingsModel::SnapKey, _snapToGrid);
    element->addChildWithIdent(ShowPageBreaksTag, _showPageBreaks);
    element->addChildWithIdent(QVViewSettingsModel::ScrollXKey, _scrollRect.x());
    element->addChildWithIdent(QVViewSettingsModel::ScrollYKey, _scrollRect.y());
    element->addChildWithIdent(QVViewSettingsModel::ScrollWidthKey, _scrollRect.width());
    element->addChildWithIdent(QVViewSettingsModel::ScrollHeightKey, _scrollRect.height());
    element->addChildWithIdent(QVDocumentViewSettingsManager::OverrideColorKey, _overrideColor);
    element->addChildWithIdent(QVDocumentViewSettingsManager::FullPDFKey, _fullPDFQuality);
    element->addChildWithIdent(QVDocumentViewSettingsManager::DisableFieldsKey, _disableFieldSelection);
    element->addChildWithIdent(QVDocumentViewSettingsManager::ConnectBeamsKey, _connectBeams);
    element->addChildWithIdent(QVDocumentViewSettingsManager::ShowPointByPointKey, _showpointbypoint);
    element->addChildWithIdent(QVDocumentViewSettingsManager::ShowBeamsKey, _showbeampaths);
    element->addChildWithIdent(QVDocumentViewSettingsManager::ShowAltBeamsKey, _showaltbeampaths);
    element->addChildWithIdent(QVDocumentViewSettingsManager::ShuttersKey, _showshutters);
    element->addChildWithIdent(QVDocumentViewSettingsManager::ShowChannelLevelsKey, _showchannellevels);
    element->addChildWithIdent(QVViewSettingsModel::ZoomKey, _zoom);
    element->addChildWithIdent(QVDocumentViewSettingsManager::BeamPlaneKey, _beamPlane);
    element->addChildWithIdent(QVDocumentViewSettingsManager::BeamTransparencyKey, _beamTransparency);
    element->addChildWithIdent(QVDocumentViewSettingsManager::LuxNormalOptionKey, qint32(_luxnormaloption));
    element->addChildWithIdent(QVLayerManager::CurrentLayerKey, qint32(_current));
    if (!_layerstates.isEmpty()) {
        ZQXMLObjectPtr states = element->addChildWithIdent(LayerStatesTag);
        for (const LayerState &state : _layerstates) {
            ZQXMLObjectPtr e = states->addChildWithIdent(LayerStateTag);
            e->addChildWithIdent(LayerIndexTag, qint32(state.index));
            e->addChildWithIdent(LayerShowTag, state.show);
            if (state.dim)
                e->addChildWithIdent(LayerDimTag, true);
            e->addChildWithIdent(LayerSelectableTag, state.selectable);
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
    coder.encodeObject(QVariant(xmlobject()->xmlString()), XMLKey);
}

bool QVUserView::initWithCoder(KeyedUnarchiver &coder)
{
    const QString text = coder.decodeStringForKey(XMLKey);
    if (coder.failed())
        return false;
    const ZQXMLObjectPtr root = ZQXMLObject::rootWithString(text);
    if (!root || root->ident() != UserViewTag) {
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
