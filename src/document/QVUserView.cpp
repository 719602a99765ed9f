/*
 * Captures a document's display state into a named view, applies it back, and carries it through
 * an XML form and a keyed archive form. Capture reads the view settings, the zoom and scroll
 * model, the window and, on request, the layer manager; applying writes to the same objects, zoom
 * first and layers last. Layers are tracked by weak pointers in memory but by index in files. The
 * indices therefore have to be synched with the layer manager before either writer runs, and
 * resolved against the loaded layers after either reader. Capture, apply and both readers pass the
 * zoom through the same check.
 */
#include "document/QVUserView.h"

#include "document/QVDocument.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVViewSettingsModel.h"
#include "foundation/ZQStatusReporter.h"
#include "platform/FileNumbers.h"
#include "platform/Geometry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <cmath>

namespace
{

using Settings = QVDocumentViewSettingsManager;
using Model = QVViewSettingsModel;

const QString BeamTransparencyPreference = QStringLiteral("beamtrans");

// A missing child reads as false, the same as a stored false, so an element that lacks one of the
// flag tags still loads.
bool boolChild(const ZQXMLObject &element, const QString &tag)
{
    const ZQXMLObjectPtr child = element.childWithIdent(tag);
    return child && child->boolData();
}

// The preference goes through float, so it is rounded to single precision: 0.1 comes back as
// roughly 0.1000000015. Both readers use this as the fallback when a file holds no beam
// transparency.
double preferredBeamTransparency()
{
    return float(UserDefaults::standard().doubleForKey(BeamTransparencyPreference));
}

// A shown plot zooms through its window, which stores the zoom; one without a window keeps it.
void applyZoom(QVDocument &document, double zoom)
{
    QVDocumentWindowSide *window = document.windowSide();
    // A window that returns false from setZoom is treated like no window at all, and the zoom goes
    // straight into the model. Returning early on success avoids a second write.
    if (window && window->setZoom(zoom))
        return;
    if (QVViewSettingsModel *model = document.qvviewSettings())
        model->setZoom(zoom);
}

} // namespace

// The new view starts from the member defaults, so whatever the document cannot supply, for
// example because it has no view settings, stays at false, 0 or, for the zoom, 1.
std::shared_ptr<QVUserView> QVUserView::userViewWithName(const QString &name, const QVDocument &document,
                                                         bool includeLayerStates)
{
    auto view = std::make_shared<QVUserView>();
    view->_name = name;
    view->setOptionsWithDocument(document, includeLayerStates);
    return view;
}

void QVUserView::validateZoom()
{
    // Written as a negated comparison so that NaN is caught as well: NaN > 0 is false, and so the
    // zoom becomes 1, just as for 0 or -2. Testing _zoom <= 0 would let NaN through.
    if (!(_zoom > 0))
        _zoom = 1;
}

// The sign gives the order, and QVUserViewManager sorts by it. Characters are compared by code
// value, not by locale, so "Zoom" comes before "area" because Z (90) is lower than a (97).
int QVUserView::compare(const QVUserView &other) const
{
    return _name.compare(other._name, Qt::CaseSensitive);
}

// ---- Capture ----

void QVUserView::setOptionsWithDocument(const QVDocument &document, bool includeLayerStates)
{
    // The settings and the model may each be null. The matching fields then keep what they held
    // before, which matters when an existing view is overwritten by a new capture.
    const Settings *settings = document.viewSettings();
    if (settings) {
        _fullPDFQuality = settings->fullPDFQuality();
        _overrideColor = settings->overrideColor();
        _disableFieldSelection = settings->disableFieldSelection();
        _connectBeams = settings->connectBeams();
        _showpointbypoint = settings->showPointByPoint();
    }
    if (const Model *model = document.qvviewSettings())
        _zoom = model->zoom();
    // Checked after the model is read, so neither a bad zoom from the model nor one left over from
    // before stays in the view.
    validateZoom();
    if (settings) {
        _showbeampaths = settings->shouldShowBeamPaths();
        _showaltbeampaths = settings->shouldShowAltBeamPaths();
        _showshutters = settings->shouldShowBeamShutters();
        _showchannellevels = settings->showChannelLevels();
        _beamPlane = settings->beamPlane();
        _beamTransparency = settings->beamTransparency();
        _luxnormaloption = settings->illuminationNormalOption();
    }
    setOptionsWithView(document);
    // Cleared even when layers are not wanted, so capturing again without them turns a view that
    // had layer states into one that leaves the layers alone when applied.
    _layerstates.clear();
    if (includeLayerStates && document.layerManager())
        setLayerStatesWithLayerManager(*document.layerManager());
}

// Captures the rulers, grid, snapping and page breaks from the model, and the visible rectangle
// from the first source available: the window, then the model, then an empty rectangle.
// setOptionsForView does not scroll to an empty rectangle.
void QVUserView::setOptionsWithView(const QVDocument &document)
{
    if (const Model *model = document.qvviewSettings()) {
        _showingRulers = model->showRulers();
        _showGrid = model->drawGrid();
        _snapToGrid = model->snapToGrid();
        _showPageBreaks = model->showPageBreaks();
    }
    // Without a window the view settings keep what was last visible.
    if (const QVDocumentWindowSide *window = document.windowSide())
        _scrollRect = window->documentVisibleRect();
    else if (const Model *model = document.qvviewSettings())
        _scrollRect = model->documentVisibleRect();
    else
        _scrollRect = QRectF(0, 0, 0, 0);
}

// Builds one state per layer, in layer order, replacing any earlier ones. The states hold the
// layer objects, and their indices remain 0 until synchLayerStateIndicesWithLayerManager fills
// them in.
void QVUserView::setLayerStatesWithLayerManager(const QVLayerManager &layers)
{
    _layerstates.clear();
    for (const QVLayerRef &layer : layers.layers())
        _layerstates.append(QVUserLayerState::userLayerStateWithLayer(layer));
    const qint64 current = layers.indexOfCurrentLayer();
    // An index outside the list, such as a negative one, gives a null current layer instead of an
    // invalid access. Only the pointer is set here; _current gets its value when the view is
    // synched or applied.
    _currentlayer = current >= 0 && current < layers.layers().size() ? layers.layers().at(current) : nullptr;
}

// ---- Apply ----

void QVUserView::setOptionsForDocument(QVDocument &document, bool updateBeams)
{
    // setZoom and setScrollRect store what they are given, so the zoom is checked again before it
    // reaches the window.
    validateZoom();
    // Zoom goes in before setOptionsForView scrolls, so that the stored rectangle is scrolled to
    // at this view's zoom and not at the previous one.
    applyZoom(document, _zoom);
    Settings *settings = document.viewSettings();
    if (settings) {
        settings->setFullPDFQuality(_fullPDFQuality);
        settings->setOverrideColor(_overrideColor);
        settings->setDisableFieldSelection(_disableFieldSelection);
        settings->setConnectBeams(_connectBeams);
        settings->setShowPointByPoint(_showpointbypoint);
        settings->setShouldShowBeamPaths(_showbeampaths);
        settings->setShouldShowAltBeamPaths(_showaltbeampaths);
        settings->setShouldShowBeamShutters(_showshutters);
        settings->setShowChannelLevels(_showchannellevels);
        settings->setBeamPlane(_beamPlane);
        settings->setBeamTransparency(_beamTransparency);
        settings->setIlluminationNormalOption(_luxnormaloption);
    }
    // Posted after the display options are stored, so a receiver that reads them gets the new
    // values.
    if (updateBeams)
        NotificationCenter::defaultCenter().post(QVLayerDocument::UpdateAllBeamsNotification,
                                                 document.notificationObject());
    if (settings)
        setOptionsForView(document, *settings);
    // The alternate images are updated after the layer flags have been applied. This also happens
    // for a view without layer states, where setLayersStatesForLayerManager returns at once.
    if (QVLayerManager *layers = document.layerManager().get()) {
        setLayersStatesForLayerManager(*layers);
        layers->updateAltImages();
    }
}

// Writes the window-related options to the model and then scrolls. The rectangle is used only if
// it has a real size, has a valid position and touches the main view; otherwise the scroll
// position stays as it is.
void QVUserView::setOptionsForView(QVDocument &document, QVDocumentViewSettingsManager &settings)
{
    if (Model *model = settings.viewSettings()) {
        model->setShowRulers(_showingRulers);
        model->setDrawGrid(_showGrid);
        model->setSnapToGrid(_snapToGrid);
        model->setShowPageBreaks(_showPageBreaks);
    }
    const QRectF &r = _scrollRect;
    // Width and height need no NaN test because NaN > 0 is already false; x and y may be any
    // number, so they are tested explicitly. The default rectangle 0, 0, 0, 0 fails here.
    const bool usable = r.width() > 0 && r.height() > 0 && !std::isnan(r.x()) && !std::isnan(r.y());
    QVDocumentWindowSide *window = document.windowSide();
    if (usable && window && r.intersects(window->mainViewBounds()))
        window->scrollToVisibleRect(r);
}

void QVUserView::setLayersStatesForLayerManager(QVLayerManager &layers)
{
    // A view saved without layer states changes nothing about the layers: the current layer stays
    // as it is and no missing layer is reported.
    if (_layerstates.isEmpty())
        return;
    bool selectableChanged = false;
    // The loop runs over a copy because entries are removed from _layerstates on the way. The copy
    // shares the state objects, so it costs little and the removal finds the same pointers.
    const QList<QVUserLayerStateRef> states = _layerstates;
    for (const QVUserLayerStateRef &state : states) {
        const QVLayerRef layer = state->layer();
        // Two cases are dropped: the layer object no longer exists, or it still exists but does
        // not belong to this layer manager.
        if (!layer || !layers.containsLayer(layer.get())) {
            _layerstates.removeOne(state);
            continue;
        }
        layer->setShow(state->showLayer());
        layer->setDim(state->dimLayer());
        // The comparison has to come before setSelectable; afterwards both sides would be equal
        // and the change would go unnoticed. One differing layer is enough to keep the flag true
        // for the rest of the loop.
        selectableChanged = selectableChanged || layer->selectable() != state->selectableLayer();
        layer->setSelectable(state->selectableLayer());
    }
    // Stays true unless the current layer is both alive and found in the manager. A view that
    // never had a current layer therefore also ends in the report below.
    bool missing = true;
    if (const QVLayerRef current = _currentlayer.lock()) {
        const qint64 index = layers.indexOfLayer(current.get());
        // The index is looked up from the layer object and not taken from the file, so it is right
        // even after reordering: a layer saved at 0 and since moved to 2 is selected at 2.
        _current = index;
        if (index == NotFound) {
            _currentlayer.reset();
            _current = NoIndex;
        } else {
            layers.setIndexOfCurrentLayer(index, true);
            missing = false;
        }
    } else {
        _currentlayer.reset();
        _current = NoIndex;
    }
    if (missing)
        ZQStatusReporter::reportStatus(MissingCurrentLayerMessage.arg(_name), MissingCurrentLayerLevel);
    // Reconnecting and renumbering are done once, after the whole loop has set its flags, and only
    // if some layer's selectable flag really changed. Changes to shown or dimmed alone do not
    // trigger them.
    if (selectableChanged) {
        layers.reconnectPositions();
        layers.autonumberAll();
    }
}

// ---- Files ----

void QVUserView::synchForArchivingWithDocument(const QVDocument &document)
{
    // Without a layer manager the indices stay as they were.
    if (document.layerManager())
        synchLayerStateIndicesWithLayerManager(*document.layerManager());
}

void QVUserView::resolveAfterUnarchivingWithDocument(const QVDocument &document)
{
    // The layer manager must already hold its layers in file order at this point, because states
    // with an index beyond the list are removed for good.
    if (document.layerManager())
        resolveLayerStateIndicesWithLayerManager(*document.layerManager());
}

// Turns layer pointers into present positions just before writing. If layers A, B, C have become
// C, A, B, the state of A gets index 1. States whose layer is gone or is not in this manager are
// removed, since they have no position to write.
void QVUserView::synchLayerStateIndicesWithLayerManager(const QVLayerManager &layers)
{
    const QList<QVUserLayerStateRef> states = _layerstates;
    for (const QVUserLayerStateRef &state : states) {
        const QVLayerRef layer = state->layer();
        const qint64 index = layer ? layers.indexOfLayer(layer.get()) : NotFound;
        if (index == NotFound)
            _layerstates.removeOne(state);
        else
            state->setLayerIndex(quint64(index));
    }
    const QVLayerRef current = _currentlayer.lock();
    const qint64 index = current ? layers.indexOfLayer(current.get()) : NotFound;
    // A lost current layer is recorded as NoIndex, so that no stale position gets written and
    // later resolved to some other layer.
    if (index == NotFound) {
        _currentlayer.reset();
        _current = NoIndex;
    } else {
        _current = index;
    }
}

// The reverse of synchLayerStateIndicesWithLayerManager: turns the indices read from a file into
// layer pointers. With three layers, indices 0 to 2 are resolved and a state with index 3 is
// removed.
void QVUserView::resolveLayerStateIndicesWithLayerManager(const QVLayerManager &layers)
{
    const quint64 count = quint64(layers.layers().size());
    const QList<QVUserLayerStateRef> states = _layerstates;
    for (const QVUserLayerStateRef &state : states) {
        if (state->layerIndex() < count)
            state->setLayer(layers.layers().at(qsizetype(state->layerIndex())));
        else
            _layerstates.removeOne(state);
    }
    // The unsigned cast covers two cases with one test: a negative index becomes a huge number,
    // and NoIndex is far above any real count. Both leave the view without a current layer.
    if (quint64(_current) < count)
        _currentlayer = layers.layers().at(qsizetype(_current));
    else
        _currentlayer.reset();
}

// Reads a view from its element. The layers are known only by index afterwards, so
// resolveAfterUnarchivingWithDocument has to run before the layer states can be applied.
std::shared_ptr<QVUserView> QVUserView::userViewWithXMLObject(const ZQXMLObject &element)
{
    auto view = std::make_shared<QVUserView>();
    const ZQXMLObjectPtr name = element.childWithIdent(NameTag);
    // An element without a name still yields a view, not null: it is unnamed, has the default
    // options, zoom 1 and current index 0. The other children are not read.
    if (!name) {
        view->_zoom = 0;
        view->_current = 0;
        view->validateZoom();
        return view;
    }
    // Keeps a missing child apart from a stored 0, so each caller can choose its own fallback.
    auto number = [&element](const QString &tag) -> std::optional<double> {
        const ZQXMLObjectPtr child = element.childWithIdent(tag);
        return child ? std::optional<double>(child->floatData()) : std::nullopt;
    };
    view->_name = name->data().value_or(QString());
    view->_showingRulers = boolChild(element, Model::ShowRulersKey);
    view->_showGrid = boolChild(element, Model::ShowGridKey);
    view->_snapToGrid = boolChild(element, Model::SnapKey);
    view->_showPageBreaks = boolChild(element, ShowPageBreaksTag);
    const auto x = number(Model::ScrollXKey), y = number(Model::ScrollYKey), w = number(Model::ScrollWidthKey),
               h = number(Model::ScrollHeightKey);
    // The rectangle is taken only when all four parts are present. With one missing it stays
    // empty, and applying the view then does not scroll.
    if (x && y && w && h)
        view->_scrollRect = QRectF(*x, *y, *w, *h);
    view->_overrideColor = boolChild(element, Settings::OverrideColorKey);
    view->_fullPDFQuality = boolChild(element, Settings::FullPDFKey);
    view->_disableFieldSelection = boolChild(element, Settings::DisableFieldsKey);
    view->_connectBeams = boolChild(element, Settings::ConnectBeamsKey);
    view->_showpointbypoint = boolChild(element, Settings::ShowPointByPointKey);
    view->_showbeampaths = boolChild(element, Settings::ShowBeamsKey);
    view->_showaltbeampaths = boolChild(element, Settings::ShowAltBeamsKey);
    view->_showshutters = boolChild(element, Settings::ShuttersKey);
    view->_showchannellevels = boolChild(element, Settings::ShowChannelLevelsKey);
    // A missing zoom becomes 0 here and is turned into 1 by validateZoom at the end.
    view->_zoom = number(Model::ZoomKey).value_or(0);
    view->_beamPlane = number(Settings::BeamPlaneKey).value_or(0);
    view->_beamTransparency = number(Settings::BeamTransparencyKey).value_or(preferredBeamTransparency());
    if (const ZQXMLObjectPtr e = element.childWithIdent(Settings::LuxNormalOptionKey))
        view->_luxnormaloption = e->intData();
    // A missing current layer element means index 0, the first layer, whereas a stored -1 means no
    // current layer and becomes NoIndex.
    view->_current = 0;
    if (const ZQXMLObjectPtr e = element.childWithIdent(QVLayerManager::CurrentLayerKey))
        view->_current = FileNumbers::indexFromFile(e->intData(), NoIndex);
    // Children with another tag are skipped, so they do not turn into empty layer states.
    if (const ZQXMLObjectPtr states = element.childWithIdent(LayerStatesTag))
        for (const ZQXMLObjectPtr &state : states->children())
            if (state->ident() == QVUserLayerState::LayerStateTag)
                view->_layerstates.append(QVUserLayerState::userLayerStateWithXMLObject(*state));
    view->validateZoom();
    return view;
}

// Writes _current and the states' indices as they stand. Call synchForArchivingWithDocument first:
// freshly captured states all have index 0 and would otherwise all refer to the first layer when
// read back.
ZQXMLObjectPtr QVUserView::xmlobject() const
{
    ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(UserViewTag);
    element->addChildWithIdent(NameTag, _name);
    element->addChildWithIdent(Model::ShowRulersKey, _showingRulers);
    element->addChildWithIdent(Model::ShowGridKey, _showGrid);
    element->addChildWithIdent(Model::SnapKey, _snapToGrid);
    element->addChildWithIdent(ShowPageBreaksTag, _showPageBreaks);
    element->addChildWithIdent(Model::ScrollXKey, _scrollRect.x());
    element->addChildWithIdent(Model::ScrollYKey, _scrollRect.y());
    element->addChildWithIdent(Model::ScrollWidthKey, _scrollRect.width());
    element->addChildWithIdent(Model::ScrollHeightKey, _scrollRect.height());
    element->addChildWithIdent(Settings::OverrideColorKey, _overrideColor);
    element->addChildWithIdent(Settings::FullPDFKey, _fullPDFQuality);
    element->addChildWithIdent(Settings::DisableFieldsKey, _disableFieldSelection);
    element->addChildWithIdent(Settings::ConnectBeamsKey, _connectBeams);
    element->addChildWithIdent(Settings::ShowPointByPointKey, _showpointbypoint);
    element->addChildWithIdent(Settings::ShowBeamsKey, _showbeampaths);
    element->addChildWithIdent(Settings::ShowAltBeamsKey, _showaltbeampaths);
    element->addChildWithIdent(Settings::ShuttersKey, _showshutters);
    element->addChildWithIdent(Settings::ShowChannelLevelsKey, _showchannellevels);
    element->addChildWithIdent(Model::ZoomKey, _zoom);
    element->addChildWithIdent(Settings::BeamPlaneKey, _beamPlane);
    element->addChildWithIdent(Settings::BeamTransparencyKey, _beamTransparency);
    // The option is held in 64 bits but written in 32, and the archive form does the same.
    element->addChildWithIdent(Settings::LuxNormalOptionKey, FileNumbers::saturatingCast<qint32>(_luxnormaloption));
    element->addChildWithIdent(QVLayerManager::CurrentLayerKey, FileNumbers::fileIndex(_current));
    // The element is left out when there are no states; the reader takes its absence as an empty
    // list.
    if (!_layerstates.isEmpty()) {
        ZQXMLObjectPtr states = element->addChildWithIdent(LayerStatesTag);
        for (const QVUserLayerStateRef &state : _layerstates)
            states->adoptChild(state->xmlobject());
    }
    return element;
}

// Uses the same keys as the XML form, and needs the same synching beforehand. Unlike there, the
// list of layer states is written even when empty.
void QVUserView::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(QVariant(_name), NameTag);
    coder.encodeBool(_showingRulers, Model::ShowRulersKey);
    coder.encodeBool(_showGrid, Model::ShowGridKey);
    coder.encodeBool(_snapToGrid, Model::SnapKey);
    coder.encodeBool(_showPageBreaks, ShowPageBreaksTag);
    coder.encodeDouble(_scrollRect.x(), Model::ScrollXKey);
    coder.encodeDouble(_scrollRect.y(), Model::ScrollYKey);
    coder.encodeDouble(_scrollRect.width(), Model::ScrollWidthKey);
    coder.encodeDouble(_scrollRect.height(), Model::ScrollHeightKey);
    coder.encodeBool(_overrideColor, Settings::OverrideColorKey);
    coder.encodeBool(_fullPDFQuality, Settings::FullPDFKey);
    coder.encodeBool(_disableFieldSelection, Settings::DisableFieldsKey);
    coder.encodeBool(_connectBeams, Settings::ConnectBeamsKey);
    coder.encodeBool(_showpointbypoint, Settings::ShowPointByPointKey);
    coder.encodeBool(_showbeampaths, Settings::ShowBeamsKey);
    coder.encodeBool(_showaltbeampaths, Settings::ShowAltBeamsKey);
    coder.encodeBool(_showshutters, Settings::ShuttersKey);
    coder.encodeBool(_showchannellevels, Settings::ShowChannelLevelsKey);
    coder.encodeDouble(_zoom, Model::ZoomKey);
    coder.encodeDouble(_beamPlane, Settings::BeamPlaneKey);
    coder.encodeDouble(_beamTransparency, Settings::BeamTransparencyKey);
    coder.encodeInt32(FileNumbers::saturatingCast<qint32>(_luxnormaloption), Settings::LuxNormalOptionKey);
    coder.encodeInt32(FileNumbers::fileIndex(_current), QVLayerManager::CurrentLayerKey);
    QVariantList states;
    for (const QVUserLayerStateRef &state : _layerstates)
        states.append(archivableVariant(state));
    coder.encodeObject(states, LayerStatesTag);
}

bool QVUserView::initWithCoder(KeyedUnarchiver &coder)
{
    // If this key is present, the whole view comes from the element text and no other key is read.
    // The text is parsed only if it could be decoded, and a root with a different tag fails the
    // archive.
    if (coder.containsValueForKey(LegacyXMLKey)) {
        const QString text = coder.decodeStringForKey(LegacyXMLKey);
        const ZQXMLObjectPtr root = coder.failed() ? nullptr : ZQXMLObject::rootWithString(text);
        if (!root || root->ident() != UserViewTag) {
            coder.failWithError(QStringLiteral("The stored saved view cannot be read."));
            return false;
        }
        *this = *userViewWithXMLObject(*root);
        return true;
    }
    _name = coder.decodeStringForKey(NameTag);
    _showingRulers = coder.decodeBoolForKey(Model::ShowRulersKey);
    _showGrid = coder.decodeBoolForKey(Model::ShowGridKey);
    _snapToGrid = coder.decodeBoolForKey(Model::SnapKey);
    // The key is tested before it is decoded, so an archive without it gives false. The shutters
    // and channel levels below are treated the same way.
    _showPageBreaks = coder.containsValueForKey(ShowPageBreaksTag) && coder.decodeBoolForKey(ShowPageBreaksTag);
    _scrollRect = QRectF(coder.decodeDoubleForKey(Model::ScrollXKey), coder.decodeDoubleForKey(Model::ScrollYKey),
                         coder.decodeDoubleForKey(Model::ScrollWidthKey),
                         coder.decodeDoubleForKey(Model::ScrollHeightKey));
    _overrideColor = coder.decodeBoolForKey(Settings::OverrideColorKey);
    _fullPDFQuality = coder.decodeBoolForKey(Settings::FullPDFKey);
    _disableFieldSelection = coder.decodeBoolForKey(Settings::DisableFieldsKey);
    _connectBeams = coder.decodeBoolForKey(Settings::ConnectBeamsKey);
    _showpointbypoint = coder.decodeBoolForKey(Settings::ShowPointByPointKey);
    _showbeampaths = coder.decodeBoolForKey(Settings::ShowBeamsKey);
    _showaltbeampaths = coder.decodeBoolForKey(Settings::ShowAltBeamsKey);
    _showshutters = coder.containsValueForKey(Settings::ShuttersKey) && coder.decodeBoolForKey(Settings::ShuttersKey);
    _showchannellevels = coder.containsValueForKey(Settings::ShowChannelLevelsKey) &&
                         coder.decodeBoolForKey(Settings::ShowChannelLevelsKey);
    _zoom = coder.decodeDoubleForKey(Model::ZoomKey);
    validateZoom();
    _beamPlane = coder.decodeDoubleForKey(Settings::BeamPlaneKey);
    // Without a stored value the user's present preference is used, so such a view takes its
    // transparency from the machine that opens it.
    _beamTransparency = coder.containsValueForKey(Settings::BeamTransparencyKey)
                            ? coder.decodeDoubleForKey(Settings::BeamTransparencyKey)
                            : preferredBeamTransparency();
    _luxnormaloption = coder.containsValueForKey(Settings::LuxNormalOptionKey)
                           ? coder.decodeInt32ForKey(Settings::LuxNormalOptionKey)
                           : 0;
    _current = FileNumbers::indexFromFile(coder.decodeInt64ForKey(QVLayerManager::CurrentLayerKey), NoIndex);
    _layerstates.clear();
    // A missing list counts as no layer states, but an entry of the wrong type fails the whole
    // view.
    for (const QVariant &value : coder.decodeArrayForKey(LayerStatesTag).value_or(QVariantList())) {
        const QVUserLayerStateRef state = archivableCast<QVUserLayerState>(value);
        if (!state) {
            coder.failWithError(QStringLiteral("A layer state of a saved view cannot be read."));
            return false;
        }
        _layerstates.append(state);
    }
    // The single decodes above are not checked one by one; an error the coder has recorded in any
    // of them makes the result false here.
    return !coder.failed();
}
