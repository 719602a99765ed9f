// The inspector's tool defaults that new objects read while they are made: the rotation of a
// new instrument, the tool distance and direction, and the symbol tool's stroke and fill
// flags. Read from the user defaults at every call; nothing is kept in memory.
#pragma once

#include <QPointF>
#include <QString>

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

    // The numbering values of the tools tab.
    // "start" as a float; with "fillfield" "Dimmer" a stored text is read as a dimmer address,
    // so universe notation counts.
    static double startWith();
    static void setStartWithPreference(double start);
    // "inspector_tools_delta".
    static int changeBy();
    static void setChangeBy(int step);
    // "every", read as a float and truncated; numbering raises values below 1 to 1.
    static int changeEvery();
    static void setChangeEvery(int every);
    // "appendsubs".
    static bool appendSubdivisions();
    static void setAppendSubdivisions(bool append);
    // "fillfield": the human name of the field numbering fills; null when never set.
    static QString fillField();
    static void setFillField(const QString &name);
};
