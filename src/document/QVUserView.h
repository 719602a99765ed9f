// QVUserView: a saved view of a plot: rulers, grid, snapping, page breaks, zoom, visible
// rectangle, the display options and, optionally, each layer's shown, dimmed and selectable
// flags. Layers are referred to by index.
#pragma once

#include "foundation/ZQXMLObject.h"
#include "platform/Archivable.h"

#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>

#include <memory>

class QVDocument;

class QVUserView : public Archivable
{
public:
    struct LayerState {
        qint64 index = -1;
        bool show = false;
        bool dim = false;
        bool selectable = false;
        bool operator==(const LayerState &) const = default;
    };

    // The <userview> element. Its display options are the view settings' words
    // (QVViewSettingsModel, QVDocumentViewSettingsManager); the current layer is the layer
    // manager's.
    static inline const QString UserViewTag = QStringLiteral("userview");
    static inline const QString NameTag = QStringLiteral("uvname");
    static inline const QString ShowPageBreaksTag = QStringLiteral("showpagebreaks");
    static inline const QString LayerStatesTag = QStringLiteral("laystates");
    static inline const QString LayerStateTag = QStringLiteral("layerstate");
    static inline const QString LayerIndexTag = QStringLiteral("lix");
    static inline const QString LayerShowTag = QStringLiteral("lshow");
    static inline const QString LayerDimTag = QStringLiteral("ldim");
    static inline const QString LayerSelectableTag = QStringLiteral("lsel");
    // The archive holds the element's text.
    static inline const QString XMLKey = QStringLiteral("xml");
    static inline const QString ClassName = QStringLiteral("QVUserView");

    QVUserView() = default;
    // The document's present view, with or without the layers' flags.
    static std::shared_ptr<QVUserView> userViewWithName(const QString &name, const QVDocument &document,
                                                        bool includeLayerStates);
    static std::shared_ptr<QVUserView> userViewWithXMLObject(const ZQXMLObject &element);
    ZQXMLObjectPtr xmlobject() const;

    // Applies the view to the document (beams are not drawn in this system).
    void setOptionsForDocument(QVDocument &document, bool updateBeams) const;

    QString name() const { return _name; }
    void setName(const QString &name) { _name = name; }
    QRectF scrollRect() const { return _scrollRect; }
    double zoom() const { return _zoom; }
    const QList<LayerState> &layerStates() const { return _layerstates; }

    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

    bool operator==(const QVUserView &) const;

private:
    void validateZoom();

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
    QList<LayerState> _layerstates;
    qint64 _current = -1;
};

using QVUserViewRef = std::shared_ptr<QVUserView>;
