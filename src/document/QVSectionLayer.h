// QVSectionLayer: the front or side section sheet. As a layer it holds the annotations drawn on
// the sheet; it adds the sheet's side, mirroring, offset, size and its own view settings (zoom,
// grid, rulers, snap, window frame), apart from the plan's. The section views build their
// drawing, conversions, grid and sizing on it.
#pragma once

#include "document/QVLayer.h"
#include "document/QVViewSettingsModel.h"
#include "shapes/QVShapeSectionLayer.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <memory>

class QVSectionSheetView;
class UndoManager;

class QVSectionLayer : public QVLayer, public QVShapeSectionLayer
{
public:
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
    // The XML form's platform state: a keyed archive of qvxDictionary in Base64.
    static inline const QString PlatformStateTag = QStringLiteral("osx_dict");
    static inline const QString OriginKey = QStringLiteral("origin");
    static inline const QString SectionSizeKey = QStringLiteral("ssize");
    static inline const QString TextAttributesKey = QStringLiteral("textattribs");
    static inline const QString FontKey = QStringLiteral("font");
    static inline const QString FontSizeKey = QStringLiteral("size");
    static inline const QString WindowFrameKeys[4] = {QStringLiteral("wframe_x"), QStringLiteral("wframe_y"),
                                                      QStringLiteral("wframe_w"), QStringLiteral("wframe_h")};
    static inline const QString VisibleRectKeys[4] = {QStringLiteral("wscroll_x"), QStringLiteral("wscroll_y"),
                                                      QStringLiteral("wscroll_w"), QStringLiteral("wscroll_h")};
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
    // The platform state the XML form keeps in <osx_dict>: the names' text attributes, the
    // window frame and the visible rectangle. A rectangle is restored only from all four numbers.
    QVariantMap qvxDictionary() const;
    void setupWithQVXDictionary(const QVariantMap &dict);

    bool isFront() const override { return _front; }
    void setIsFront(bool front) { _front = front; }
    bool isReversed() const override { return _reversed; }
    void setReversed(bool reversed) { _reversed = reversed; }
    void toggleReversed() { _reversed = !_reversed; }
    bool showNames() const override { return _showNames; }
    void setShowNames(bool show) { _showNames = show; }
    void toggleShowNames() { _showNames = !_showNames; }
    bool tornOff() const { return _tornOff; }
    void setTornOff(bool tornOff) { _tornOff = tornOff; }
    bool originInited() const { return _originInited; }
    void setOriginInited(bool inited) { _originInited = inited; }
    QPointF origin() const { return _origin; }
    void setOrigin(const QPointF &origin) { _origin = origin; }
    QSizeF sectionSize() const { return _sectionSize; }
    void setSectionSize(const QSizeF &size) { _sectionSize = size; }
    // The sheet's own settings, never none; the plan's stay the document's.
    QVViewSettingsModel *viewSettings() const override { return _viewSettings.get(); }
    // Takes the model as the sheet's; none gives a fresh default one.
    void set_viewSettings(std::unique_ptr<QVViewSettingsModel> settings);
    // Through the view, which keeps the flag in the settings and shows the rulers; nothing
    // without a view.
    void setShowRulers(bool show);
    QString fontName() const { return _fontName; }
    double fontSize() const { return _fontSize; }
    void setFont(const QString &name, double size);
    // The names' font: the sheet's font at its size, the default family when it names none.
    QFont namesFont() const override;

    // The document's section view showing this layer, or none.
    QVShapeView *view() const override;
    // Its own objects whose plan layer is absent or shown, in list order.
    QVShapeList selectableObjects() const;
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
    // Where the grid lines pass, so that one passes through the ruler origin; (0, 0) without a
    // grid spacing.
    QPointF gridOffset() const;
    // To the nearest multiple of half the grid spacing from the ruler origin, when the sheet snaps
    // and the document has a grid spacing.
    QPointF snappedPoint(const QPointF &point) const;

    // Sheet geometry (QVSectionLayerSizing.cpp). Recomputes the origin and size from what the
    // section projects and sizes the view, if one is given; with offsetting, an origin that was
    // set before moves the sheet's own objects along with the projected ones.
    void setSizeOfSectionView(QVSectionSheetView *view, bool canOffset);
    // Moves every own object, locked ones too.
    void offsetShapesByX(double dx, double dy);
    // Forgets every undo step filed under one of its own objects.
    void removeShapesFromUndoManager(UndoManager &undoManager) const;

private:
    bool _front = false;
    bool _reversed = false;
    bool _showNames = true;
    bool _tornOff = false;
    bool _originInited = false;
    QPointF _origin{0, 0};
    QSizeF _sectionSize{0, 0};
    std::unique_ptr<QVViewSettingsModel> _viewSettings = std::make_unique<QVViewSettingsModel>();
    QString _fontName;
    double _fontSize = 9;

    // The stored zoom; conversions divide by it.
    double zoom() const { return _viewSettings->zoom(); }
    void setFontFromAttributes(const QVariantMap &attributes);
};
