// QVUserLayerState: one layer's shown, dimmed and selectable flags inside a saved view. In memory
// it follows its layer object wherever the layer moves; the index is meaningful only around
// writing and reading a file.
#pragma once

#include "foundation/ZQXMLObject.h"
#include "platform/Archivable.h"

#include <QString>

#include <limits>
#include <memory>

class QVLayer;

class QVUserLayerState : public Archivable
{
public:
    // The <layerstate> element and the archive keys share these words.
    static inline const QString LayerStateTag = QStringLiteral("layerstate");
    static inline const QString LayerIndexKey = QStringLiteral("lix");
    static inline const QString LayerShowKey = QStringLiteral("lshow");
    static inline const QString LayerDimKey = QStringLiteral("ldim");
    static inline const QString LayerSelectableKey = QStringLiteral("lsel");
    static inline const QString ClassName = QStringLiteral("QVUserLayerState");
    // No index: both file forms carry it as -1.
    static constexpr quint64 NoIndex = quint64(std::numeric_limits<qint64>::max());

    QVUserLayerState() = default;
    // Holds the layer and copies its flags; the index stays 0.
    static std::shared_ptr<QVUserLayerState> userLayerStateWithLayer(const std::shared_ptr<QVLayer> &layer);
    static std::shared_ptr<QVUserLayerState> userLayerStateWithXMLObject(const ZQXMLObject &element);
    ZQXMLObjectPtr xmlobject() const;

    // The layer is held weakly: a saved view never keeps a deleted layer alive.
    std::shared_ptr<QVLayer> layer() const { return _layer.lock(); }
    void setLayer(const std::shared_ptr<QVLayer> &layer) { _layer = layer; }
    quint64 layerIndex() const { return _lindex; }
    void setLayerIndex(quint64 index) { _lindex = index; }
    bool showLayer() const { return _lshow; }
    void setShowLayer(bool show) { _lshow = show; }
    bool dimLayer() const { return _ldim; }
    void setDimLayer(bool dim) { _ldim = dim; }
    bool selectableLayer() const { return _lselectable; }
    void setSelectableLayer(bool selectable) { _lselectable = selectable; }

    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

private:
    std::weak_ptr<QVLayer> _layer;
    quint64 _lindex = 0;
    bool _lshow = false;
    bool _ldim = false;
    bool _lselectable = false;
};

using QVUserLayerStateRef = std::shared_ptr<QVUserLayerState>;
