// A path of every element kind, for the tests of the shapes drawn as one free path.
#pragma once

#include "platform/BezierPath.h"

// move, curve, line, close
inline BezierPath mixedPath()
{
    BezierPath path;
    path.moveToPoint(QPointF(0, 0));
    path.curveToPoint(QPointF(30, 30), QPointF(10, 0), QPointF(20, 10));
    path.lineToPoint(QPointF(40, 0));
    path.closePath();
    return path;
}
