// The section side of QVFaceShape: its box, drawing and depth in the front and side sections.
#include "shapes/QVFaceShape.h"
#include "shapes/QVSectionDepth.h"

#include "foundation/QVGLCubeSpace.h"
#include "foundation/ZQAppKitGraphicUtilities.h"
#include "foundation/ZQGraphicUtilities.h"
#include "shapes/QVShapeSectionLayer.h"

#include <QPainter>

QRectF QVFaceShape::boundsInSectionLayer(QVShapeSectionLayer *sectionLayer) const
{
    if (!_glface)
        return QRectF();
    QVGLCubeSpace box;
    _glface->addToCubeSpace(box);
    const double s = modelScale();
    const QVPoint3d o = modelOrigin();
    const QRectF spanned = NSRectFromTwoPoints(convertFacePoint(box.minimumCorner(), sectionLayer, o, s),
                                               convertFacePoint(box.maximumCorner(), sectionLayer, o, s));
    return insetRect(spanned, -_strokeWidth, -_strokeWidth);
}

BezierPath QVFaceShape::sectionPath(QVShapeSectionLayer *sectionLayer) const
{
    BezierPath path;
    if (!_glface)
        return path;
    const double s = modelScale();
    const QVPoint3d o = modelOrigin();
    for (int i = 0; i < _glface->numberOfVertices(); ++i) {
        const QPointF p =
            convertFacePoint(_glface->vertexAtIndex(i).value_or(QVPoint3d()), sectionLayer, o, s);
        if (i == 0)
            path.moveToPoint(p);
        else
            path.lineToPoint(p);
    }
    return path;
}

void QVFaceShape::drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect)
{
    drawWithSection(painter, sectionLayer, rect, 1.0f);
}

void QVFaceShape::drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &,
                                  float lightness)
{
    BezierPath path = sectionPath(sectionLayer);
    if (path.isEmpty())
        return;
    if (_drawStroke && _strokeColor) {
        zqSetStrokeColorLighter(painter, *_strokeColor, lightness);
        path.setLineWidth(_strokeWidth);
        path.stroke(painter);
    }
    if (_drawFill && _fillColor) {
        zqSetFillColorLighter(painter, *_fillColor, lightness);
        path.fill(painter);
    }
}

double QVFaceShape::z2DForSectionLayer(QVShapeSectionLayer *sectionLayer) const
{
    return sectionDepthOfBounds(bounds(), sectionLayer);
}
