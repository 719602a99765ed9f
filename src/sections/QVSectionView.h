// The least section view: a canvas over one section layer. It draws the section sheet and is
// the view the selection manager works in while its tab or window is the current one.
#pragma once

#include "canvas/QVView.h"

class QVSectionLayer;

class QVSectionView : public QVView
{
public:
    QVSectionView(QVDocument *document, QVSectionLayer *layer);

    void setSectionLayer(QVSectionLayer *layer) { _layer = layer; }
    QVShapeSectionLayer *sectionLayer() const override;
    QVSectionLayer *qvSectionLayer() const { return _layer; }
    QVLayer *currentLayer() const override;
    bool isSectionView() const override { return true; }
    void drawRect(QPainter &painter, const QRectF &dirty, bool toScreen = true) override;
    // Its controller closes: the view stops drawing the layer.
    void controllerWillClose() { _layer = nullptr; }

private:
    QVSectionLayer *_layer;
};
