// The least section view: a canvas over one section layer. It draws the section sheet and is
// the view the selection manager works in while its tab or window is the current one.
#pragma once

#include "canvas/QVView.h"
#include "document/QVSectionSheetView.h"

class QVSectionLayer;

class QVSectionView : public QVView, public QVSectionSheetView
{
public:
    QVSectionView(QVDocument *document, QVSectionLayer *layer);

    void setSectionLayer(QVSectionLayer *layer) { _layer = layer; }
    QVShapeSectionLayer *sectionLayer() const override;
    QVSectionLayer *qvSectionLayer() const { return _layer; }
    QVLayer *currentLayer() const override;
    bool isSectionView() const override { return true; }
    void drawRect(QPainter &painter, const QRectF &dirty, bool toScreen = true) override;
    // Menu commands: the plan canvas's, with the section's own reversing and names; every item is
    // enabled, and the ruler, grid and snap toggles leave the document unchanged.
    static inline const QString ReverseSectionAction = QStringLiteral("reverseSection:");
    static inline const QString ToggleSectionNamesAction = QStringLiteral("toggleSectionNames:");
    bool respondsToAction(const QString &action) const override;
    void performAction(const QString &action, QAction *sender = nullptr) override;
    bool validateMenuItem(QAction *item) const override;
    void toggleGrid() override;
    void toggleSnapToGrid() override;

    // QVSectionSheetView: the layer sizes the sheet and shows the rulers through these.
    void setFrameSize(const QSizeF &size) override;
    void setShowingRulers(bool show) override { QVView::setShowingRulers(show); }

    // Its controller closes: the view stops drawing the layer.
    void controllerWillClose() { _layer = nullptr; }

private:
    QVSectionLayer *_layer;
};
