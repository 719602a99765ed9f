// The drawing side of QVInfoTextField: the fill (the frame's or the box's), the owner's value,
// then the frame in the text colour blended toward white.
#include "text/QVInfoTextField.h"

#include "foundation/ZQAppKitGraphicUtilities.h"

#include <QPainter>

void QVInfoTextField::draw(QPainter &painter)
{
    drawWithLightness(painter, 1.0f, 0.5f);
}

void QVInfoTextField::drawLighter(QPainter &painter, float lightness)
{
    drawWithLightness(painter, lightness, lightness);
}

void QVInfoTextField::drawWithLightness(QPainter &painter, float lightness, float frameLightness)
{
    if (_isCreating) {
        // By name: the base's draw() would come back here through drawLighter.
        QVShape::drawLighter(painter, 1.0f);
        return;
    }
    const bool framed = usesStylePath() && _stylepath;
    const std::optional<BezierPath> &outline = framed ? _stylepath : _path;
    if (_drawFill && _fillColor && outline) {
        zqSetFillColorLighter(painter, *_fillColor, lightness);
        outline->fill(painter);
    }
    if (_attributes && _drawStroke && !_editing && _strokeColor)
        if (const std::optional<QString> shown = text()) {
            zqSetStrokeColorLighter(painter, *_strokeColor, lightness);
            drawShownText(painter, *_attributes, *shown);
        }
    if (!_strokeColor)
        return;
    std::optional<BezierPath> frame;
    if (framed && _drawStroke)
        frame = _stylepath;
    else if (_fieldstyle == Rectangle)
        frame = _path;
    if (!frame)
        return;
    zqSetStrokeColorLighter(painter, *_strokeColor, frameLightness);
    frame->setLineWidth(hexcircleWidth());
    frame->stroke(painter);
}
