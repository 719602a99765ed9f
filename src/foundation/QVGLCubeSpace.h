// QVGLCubeSpace: the axis-aligned box that collects the extent of 3-D points.
#pragma once

#include "foundation/QVPoint3d.h"

class QVGLCubeSpace
{
public:
    static QVGLCubeSpace cubeSpace() { return QVGLCubeSpace(); }
    // A new box to which the other is added (so an empty other gives the point (0, 0, 0)).
    static QVGLCubeSpace cubeSpaceWithCubeSpace(const QVGLCubeSpace &other)
    {
        QVGLCubeSpace box;
        box.addCubeSpace(other);
        return box;
    }

    bool isEmpty() const { return _empty; }
    // The first point sets every extreme and answers true; later points answer false.
    bool checkEmpty(double x, double y, double z);
    void addX(double x, double y, double z);
    void addPoint3d(const QVPoint3d &point) { addX(point.x(), point.y(), point.z()); }
    void addMaxX(double x, double y, double z);
    void addMinX(double x, double y, double z);
    // An empty other box still adds its zero extremes.
    void addCubeSpace(const QVGLCubeSpace &other);
    bool isLargerThan(double distance) const;
    QVPoint3d minimumCorner() const { return QVPoint3d(minx, miny, minz); }
    QVPoint3d maximumCorner() const { return QVPoint3d(maxx, maxy, maxz); }
    double farthestCornerToPoint(const QVPoint3d &point) const;
    // The six extremes on one line of standard output, for diagnosis.
    void dprint() const;

    double maxx = 0, maxy = 0, maxz = 0;
    double minx = 0, miny = 0, minz = 0;

private:
    bool _empty = true;
};
