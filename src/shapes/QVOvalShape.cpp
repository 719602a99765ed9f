/*
 * Rebuilds the ellipse centred on the origin from the current size, dashes it, and lets
 * placeCentredOutline work on it before setPath receives it; nothing is built when deferPath()
 * answers true.
 */
#include "shapes/QVOvalShape.h"

#include "shapes/QVLineStyles.h"

std::shared_ptr<QVShape> QVOvalShape::newInstance() const
{
    return std::make_shared<QVOvalShape>();
}

void QVOvalShape::createPath()
{
    if (deferPath())
        return;
    const double w = _size.width(), h = _size.height();
    BezierPath path = BezierPath::bezierPathWithOvalInRect(QRectF(-w / 2, -h / 2, w, h));
    // Ovals never took the centre-line and phantom dashes that rectangles do.
    if (_lineStyle == 1 || _lineStyle == 11 || _lineStyle == 12)
        QVLineStyles::setBezierPath(path, _lineStyle);
    placeCentredOutline(path);
    setPath(std::move(path));
}
