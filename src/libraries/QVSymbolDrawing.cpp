// The paths of a symbol: its points walked into a Bezier path, then turned, scaled and placed.
#include "libraries/QVSymbol.h"

#include <QTransform>

#include <cmath>

namespace
{

BezierPath placed(BezierPath path, const QTransform &transform)
{
    path.transformUsingAffineTransform(transform);
    path.setLineJoinStyle(BezierPath::RoundLineJoin);
    path.setLineCapStyle(BezierPath::SquareLineCap);
    return path;
}

} // namespace

QTransform QVSymbol::rotationTransform(double degrees)
{
    // Whole turns come off first, so that quarter turns stay exact.
    double angle = std::fmod(degrees, 360.0);
    if (angle < 0)
        angle += 360;
    QTransform transform;
    transform.rotate(angle);
    return transform;
}

BezierPath QVSymbol::pathWithFlip(bool flip) const
{
    BezierPath path;
    bool started = false;
    for (const QVSymbolPointPtr &point : m_points) {
        // Nothing is drawn before the first "move to".
        if (!started && point->opIntValue() != QVSymbolPoint::MoveTo)
            continue;
        started = true;
        point->addToPath(path, flip);
    }
    path.setWindingRule(BezierPath::NonZeroWindingRule);
    return path;
}

BezierPath QVSymbol::pathAtPoint(QPointF point, double rotationAngle, bool flip) const
{
    // A flipped path turns the other way, which gives the same picture on screen.
    const double turn = flip ? rotationAngle - 90 : 450 - rotationAngle;
    return placed(pathWithFlip(flip),
                  rotationTransform(turn) * QTransform::fromTranslate(point.x(), point.y()));
}

BezierPath QVSymbol::pathAtPoint(QPointF point, double rotationAngle, double scale, bool flip) const
{
    return placed(pathWithFlip(flip), rotationTransform(450 - rotationAngle) *
                                          QTransform::fromScale(scale, scale) *
                                          QTransform::fromTranslate(point.x(), point.y()));
}

BezierPath QVSymbol::pathAtPointWithScale(QPointF point, double scale, bool flip) const
{
    return placed(pathWithFlip(flip),
                  QTransform::fromScale(scale, scale) * QTransform::fromTranslate(point.x(), point.y()));
}

BezierPath QVSymbol::pathAtPoint(QPointF point, QSizeF size, bool flip) const
{
    return pathAtPoint(point, size, 0.5, flip);
}

BezierPath QVSymbol::pathAtPoint(QPointF point, QSizeF size, double preferredScale, bool flip) const
{
    return pathAtPointWithScale(point + QPointF(1, 1), scaleToFitSize(size, preferredScale), flip);
}
