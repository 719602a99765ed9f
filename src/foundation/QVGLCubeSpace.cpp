/*
 * Grows an axis-aligned box around points and measures it. Whichever add method comes first goes
 * through checkEmpty(), which puts all six extremes on that point, so the zeros of a new box never
 * count as a point.
 */
#include "foundation/QVGLCubeSpace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

bool QVGLCubeSpace::checkEmpty(double x, double y, double z)
{
    if (!_empty)
        return false;
    maxx = minx = x;
    maxy = miny = y;
    maxz = minz = z;
    _empty = false;
    return true;
}

void QVGLCubeSpace::addX(double x, double y, double z)
{
    if (checkEmpty(x, y, z))
        return;
    // One value cannot pass both ends, since the add methods keep low at or below high; hence the
    // else.
    const auto extend = [](double v, double &low, double &high) {
        if (v > high)
            high = v;
        else if (v < low)
            low = v;
    };
    extend(x, minx, maxx);
    extend(y, miny, maxy);
    extend(z, minz, maxz);
}

void QVGLCubeSpace::addMaxX(double x, double y, double z)
{
    if (checkEmpty(x, y, z))
        return;
    maxx = std::max(maxx, x);
    maxy = std::max(maxy, y);
    maxz = std::max(maxz, z);
}

void QVGLCubeSpace::addMinX(double x, double y, double z)
{
    if (checkEmpty(x, y, z))
        return;
    minx = std::min(minx, x);
    miny = std::min(miny, y);
    minz = std::min(minz, z);
}

void QVGLCubeSpace::addCubeSpace(const QVGLCubeSpace &other)
{
    // On an empty box the first call sets both ends to the other's maximum and the second lowers
    // the minimum: 1 to 3 gives 3 to 3, then 1 to 3.
    addMaxX(other.maxx, other.maxy, other.maxz);
    addMinX(other.minx, other.miny, other.minz);
}

bool QVGLCubeSpace::isLargerThan(double d) const
{
    return std::abs(maxx - minx) > d || std::abs(maxy - miny) > d || std::abs(maxz - minz) > d;
}

double QVGLCubeSpace::farthestCornerToPoint(const QVPoint3d &point) const
{
    double farthest = 0;
    for (const double x : {minx, maxx})
        for (const double y : {miny, maxy})
            for (const double z : {minz, maxz})
                farthest = std::max(farthest, QVPoint3d::distancePoint(point, QVPoint3d(x, y, z)));
    return farthest;
}

void QVGLCubeSpace::dprint() const
{
    std::printf("max x %f, y %f, z %f, min x %f, y %f, z %f\n", maxx, maxy, maxz, minx, miny, minz);
}
