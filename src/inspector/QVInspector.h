// The inspector's tool defaults that new objects read while they are made: the rotation of a
// new instrument, the tool distance and direction, and the symbol tool's stroke and fill
// flags. Read from the user defaults at every call; nothing is kept in memory.
#pragma once

#include <QPointF>

class QVInspector
{
public:
    QVInspector() = delete;

    // Degrees; "rotate" at single precision.
    static double rotation();
    // Points; "dist" at single precision.
    static double distance();
    // Degrees, 0 toward +y and 90 toward +x; "dir" at single precision.
    static double direction();
    // The tool offset: the point "dist" plus the extra from the origin in the compass direction
    // "dir", taken as 180 - "dir" in a flipped view so that 0 still points up the screen.
    static QPointF deltaOffset(double extra, bool flipped);
    static QPointF offsetWithFlip(bool flipped) { return deltaOffset(0, flipped); }
    // "drawSt4sym" (or "drawFl4sym") for the symbol tool, "drawSt" ("drawFl") otherwise.
    static bool drawStrokeForSymbolTool(bool symbolTool);
    static bool drawFillForSymbolTool(bool symbolTool);
};
