// The inspector's tool defaults that new objects read while they are made: the rotation of a
// new instrument, the tool distance and direction, and the symbol tool's stroke and fill
// flags; and the parameters of the Tools tab's commands (copies, numbering, text alignment).
// Read from the user defaults at every call and written at once; nothing is kept in memory, so
// a change in one window applies to all.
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

    static void setRotation(double degrees);
    static void setDistance(double points);
    static void setDirection(double degrees);

    // Copies made by duplicate and add new; anything below 1 reads 1.
    static int copies();
    static void setCopies(int copies);
    // The numbering command: first number, step, how many objects share a number, letters for
    // those that share one, and the human name of the field it fills. With "Dimmer" as the
    // field the first number is read as a dimmer address, so universe notation counts.
    static float startWith();
    static void setStartWithPreference(float start);
    static int changeBy();
    static void setChangeBy(int step);
    static int changeEvery();
    static void setChangeEvery(int every);
    static bool appendSubdivisions();
    static void setAppendSubdivisions(bool append);
    static QString fillField();
    static void setFillField(const QString &field);
    // Alignment of new text fields: 0 left, 1 right, 2 centre, 3 justified.
    static unsigned textAlignment();
    static void setTextAlignment(unsigned alignment);
};
