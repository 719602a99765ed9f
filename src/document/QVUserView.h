// QVUserView: a saved view of a plot: rulers, grid, snapping, page breaks, zoom, visible
// rectangle, the display options and, optionally, each layer's shown, dimmed and selectable
// flags with the current layer. In memory the layer states and the current layer refer to layer
// objects, so reordering layers never breaks them; indices exist only around file writing and
// reading (synchForArchivingWithDocument, resolveAfterUnarchivingWithDocument).
#pragma once

#include "document/QVUserLayerState.h"
#include "foundation/ZQXMLObject.h"
#include "platform/Archivable.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <memory>

class QVDocument;
class QVDocumentViewSettingsManager;
class QVLayer;
class QVLayerManager;

class QVUserView : public Archivable
{
public:
    // The <userview> element and the archive keys. The display options are the view settings'
    // words (QVViewSettingsModel, QVDocumentViewSettingsManager); the current layer is the layer
    // manager's "currlay".
    static inline const QString UserViewTag = QStringLiteral("userview");
    static inline const QString NameTag = QStringLiteral("uvname");
    static inline const QString ShowPageBreaksTag = QStringLiteral("showpagebreaks");
    static inline const QString LayerStatesTag = QStringLiteral("laystates");
    // Written by plots of earlier versions of this program: the element's text.
    static inline const QString LegacyXMLKey = QStringLiteral("xml");
    static inline const QString ClassName = QStringLiteral("QVUserView");
    static inline const QString MissingCurrentLayerMessage =
        QStringLiteral("Missing current layer for saved view: %1");
    static constexpr quint64 MissingCurrentLayerLevel = 5;
    // The no-index value of the current layer's index; both file forms carry it as -1.
    static constexpr qint64 NoIndex = qint64(QVUserLayerState::NoIndex);

    QVUserView() = default;
    // A view named so that has captured the document's present state.
    static std::shared_ptr<QVUserView> userViewWithName(const QString &name, const QVDocument &document,
                                                        bool includeLayerStates);
    static std::shared_ptr<QVUserView> userViewWithXMLObject(const ZQXMLObject &element);
    ZQXMLObjectPtr xmlobject() const;
    // Plain, case-sensitive comparison of the names.
    int compare(const QVUserView &other) const;

    void validateZoom();

    // Capture
    void setOptionsWithDocument(const QVDocument &document, bool includeLayerStates);
    void setOptionsWithView(const QVDocument &document);
    void setLayerStatesWithLayerManager(const QVLayerManager &layers);

    // Apply. Layer states whose layer is gone are dropped from the view for good.
    void setOptionsForDocument(QVDocument &document, bool updateBeams);
    void setOptionsForView(QVDocument &document, QVDocumentViewSettingsManager &settings);
    void setLayersStatesForLayerManager(QVLayerManager &layers);

    // Files
    void synchForArchivingWithDocument(const QVDocument &document);
    void resolveAfterUnarchivingWithDocument(const QVDocument &document);
    void synchLayerStateIndicesWithLayerManager(const QVLayerManager &layers);
    void resolveLayerStateIndicesWithLayerManager(const QVLayerManager &layers);

    QString name() const { return _name; }
    void setName(const QString &name) { _name = name; }
    bool showingRulers() const { return _showingRulers; }
    void setShowingRulers(bool value) { _showingRulers = value; }
    bool showingGrid() const { return _showGrid; }
    void setShowingGrid(bool value) { _showGrid = value; }
    bool snapToGrid() const { return _snapToGrid; }
    void setSnapToGrid(bool value) { _snapToGrid = value; }
    bool showPageBreaks() const { return _showPageBreaks; }
    void setShowPageBreaks(bool value) { _showPageBreaks = value; }
    QRectF scrollRect() const { return _scrollRect; }
    void setScrollRect(const QRectF &rect) { _scrollRect = rect; }
    double zoom() const { return _zoom; }
    void setZoom(double zoom) { _zoom = zoom; }
    bool overrideColor() const { return _overrideColor; }
    void setOverrideColor(bool value) { _overrideColor = value; }
    bool fullPDFQuality() const { return _fullPDFQuality; }
    void setFullPDFQuality(bool value) { _fullPDFQuality = value; }
    bool disableFieldSelection() const { return _disableFieldSelection; }
    void setDisableFieldSelection(bool value) { _disableFieldSelection = value; }
    bool connectBeams() const { return _connectBeams; }
    void setConnectBeams(bool value) { _connectBeams = value; }
    bool showPointByPoint() const { return _showpointbypoint; }
    void setShowPointByPoint(bool value) { _showpointbypoint = value; }
    bool shouldShowBeamPaths() const { return _showbeampaths; }
    void setShouldShowBeamPaths(bool value) { _showbeampaths = value; }
    bool shouldShowAltBeamPaths() const { return _showaltbeampaths; }
    void setShouldShowAltBeamPaths(bool value) { _showaltbeampaths = value; }
    bool shouldShowBeamShutters() const { return _showshutters; }
    void setShouldShowBeamShutters(bool value) { _showshutters = value; }
    bool showChannelLevels() const { return _showchannellevels; }
    void setShowChannelLevels(bool value) { _showchannellevels = value; }
    double beamPlane() const { return _beamPlane; }
    void setBeamPlane(double value) { _beamPlane = value; }
    double beamTransparency() const { return _beamTransparency; }
    void setBeamTransparency(double value) { _beamTransparency = value; }
    qint64 illuminationNormalOption() const { return _luxnormaloption; }
    void setIlluminationNormalOption(qint64 value) { _luxnormaloption = value; }
    qint64 indexOfCurrentLayer() const { return _current; }
    void setIndexOfCurrentLayer(qint64 index) { _current = index; }
    // Held weakly, as the layer states hold theirs.
    std::shared_ptr<QVLayer> currentLayer() const { return _currentlayer.lock(); }
    void setCurrentLayer(const std::shared_ptr<QVLayer> &layer) { _currentlayer = layer; }
    const QList<QVUserLayerStateRef> &userLayerStates() const { return _layerstates; }
    void setUserLayerStates(const QList<QVUserLayerStateRef> &states) { _layerstates = states; }

    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

private:
    QString _name;
    bool _showingRulers = false;
    bool _showGrid = false;
    bool _snapToGrid = false;
    bool _showPageBreaks = false;
    double _zoom = 1;
    QRectF _scrollRect{0, 0, 0, 0};
    bool _overrideColor = false;
    bool _fullPDFQuality = false;
    bool _connectBeams = false;
    bool _disableFieldSelection = false;
    bool _showpointbypoint = false;
    bool _showbeampaths = false;
    bool _showaltbeampaths = false;
    bool _showshutters = false;
    bool _showchannellevels = false;
    double _beamPlane = 0;
    double _beamTransparency = 0;
    qint64 _luxnormaloption = 0;
    QList<QVUserLayerStateRef> _layerstates;
    std::weak_ptr<QVLayer> _currentlayer;
    qint64 _current = NoIndex;
};

using QVUserViewRef = std::shared_ptr<QVUserView>;
