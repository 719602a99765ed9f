// QVSectionLayer: the front or side section sheet. As a layer it holds the annotations drawn on
// the sheet; it adds the sheet's side, mirroring, offset, size and view state. The section views
// build their drawing and conversions on it.
#pragma once

#include "document/QVLayer.h"
#include "shapes/QVShapeSectionLayer.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QVSectionLayer : public QVLayer, public QVShapeSectionLayer
{
public:
    // The sheet's own zoom, grid, rulers, snap, window frame and visible rectangle.
    struct ViewState {
        double zoom = 1;
        bool grid = false;
        bool snap = false;
        bool rulers = false;
        std::optional<QRectF> windowFrame;
        std::optional<QRectF> visibleRect;
    };

    // Beyond the layer's own: one word in both forms unless named apart.
    static inline const QString FrontKey = QStringLiteral("front");
    static inline const QString ReverseKey = QStringLiteral("reverse");
    static inline const QString GridKey = QStringLiteral("grid");
    static inline const QString SnapKey = QStringLiteral("snap");
    static inline const QString RulersKey = QStringLiteral("rulers");
    static inline const QString NamesKey = QStringLiteral("names");
    static inline const QString TornOffKey = QStringLiteral("tornOff");
    static inline const QString OriginInitedKey = QStringLiteral("originit");
    static inline const QString ZoomKey = QStringLiteral("zoom");
    static inline const QString OriginXTag = QStringLiteral("origin_x");
    static inline const QString OriginYTag = QStringLiteral("origin_y");
    static inline const QString SectionWidthTag = QStringLiteral("ssize_w");
    static inline const QString SectionHeightTag = QStringLiteral("ssize_h");
    // The window state of the platform the plot was written on, kept as text.
    static inline const QString PlatformStateTag = QStringLiteral("osx_dict");
    static inline const QString OriginKey = QStringLiteral("origin");
    static inline const QString SectionSizeKey = QStringLiteral("ssize");
    static inline const QString TextAttributesKey = QStringLiteral("textattribs");
    static inline const QString FontKey = QStringLiteral("font");
    static inline const QString FontSizeKey = QStringLiteral("size");
    static inline const QString ClassName = QStringLiteral("QVSectionLayer");

    QVSectionLayer();
    // A new front (true) or side (false) section layer, showing names.
    static std::shared_ptr<QVSectionLayer> sectionLayer(bool isFront);
    void initIsFront(bool isFront);

    static std::shared_ptr<QVSectionLayer> layerWithXMLObject(const ZQXMLObjectPtr &xml,
                                                              QVLayerManager *owner);
    void initWithXMLObject(const ZQXMLObjectPtr &xml, QVLayerManager *owner) override;
    ZQXMLObjectPtr xmlObject() const override;
    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    // Objects whose plan layer an archive left as a name get the manager's layer of that name.
    void convertPlanLayersForLayerManager(const QVLayerManager &manager);

    bool isFront() const override { return _front; }
    void setIsFront(bool front) { _front = front; }
    bool isReversed() const override { return _reversed; }
    void setReversed(bool reversed) { _reversed = reversed; }
    bool showNames() const override { return _showNames; }
    void setShowNames(bool show) { _showNames = show; }
    bool tornOff() const { return _tornOff; }
    void setTornOff(bool tornOff) { _tornOff = tornOff; }
    bool originInited() const { return _originInited; }
    void setOriginInited(bool inited) { _originInited = inited; }
    QPointF origin() const { return _origin; }
    void setOrigin(const QPointF &origin) { _origin = origin; }
    QSizeF sectionSize() const { return _sectionSize; }
    void setSectionSize(const QSizeF &size) { _sectionSize = size; }
    const ViewState &viewSettings() const { return _viewState; }
    ViewState &viewSettings() { return _viewState; }
    QString fontName() const { return _fontName; }
    double fontSize() const { return _fontSize; }
    void setFont(const QString &name, double size);
    // The names' font: the sheet's font at its size, the default family when it names none.
    QFont namesFont() const override;

    // The document's section view showing this layer, or none.
    QVShapeView *view() const override;
    // Its own objects (QVSectionLayerDrawing.cpp): those whose plan layer is hidden are left out,
    // those of a dimmed plan layer drawn faded.
    using QVLayer::drawAllInRect;
    void drawAllInRect(QPainter &painter, const QRectF &rect) override;
    void drawAllInRect(QPainter &painter, const QRectF &rect, float lightness) override;
    // The plan layers' objects in the section first, then its own from the top.
    using QVLayer::objectUnderMousePoint;
    QVShape *objectUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *view) override;

    // (section axis coordinate, height) to sheet coordinates.
    QPointF convertPoint(const QPointF &point) const override;
    QPointF reverseConvertPoint(const QPointF &point) const;
    // The sheet point of the world origin at height 0, where the rulers count from: the origin's
    // x on the front section, its y on the side one.
    QPointF rulerOrigin() const;

private:
    bool _front = false;
    bool _reversed = false;
    bool _showNames = true;
    bool _tornOff = false;
    bool _originInited = false;
    QPointF _origin{0, 0};
    QSizeF _sectionSize{0, 0};
    ViewState _viewState;
    QString _fontName;
    double _fontSize = 9;
    // The window state of an XML file, kept as read and written back unchanged.
    std::optional<QString> _platformState;
};
