// The inspector's tool defaults that new objects read while they are made: the rotation of a
// new instrument, the tool distance and direction, the stroke and fill of each tool and the line
// style; and the parameters of the Tools tab's commands (copies, numbering, text alignment).
// Read from the user defaults at every call and written at once; nothing is kept in memory, so
// a change in one window applies to all. The operations are class operations, so new objects
// read them without an inspector; an inspector object reaches the same ones.
#pragma once

#include "platform/Color.h"

#include <QPointF>
#include <QString>
#include <QtGlobal>

class QVToolPalette;

class QVInspector
{
public:
    QVInspector() = default;
    virtual ~QVInspector() = default;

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
    // Type 1 (the symbol tool) has keys of its own; see QVToolDefaults.
    static Color fillColorForType(int type);
    static Color strokeColorForType(int type);
    static float strokeWidthForType(int type);
    static qint64 lineStyleForType(int type);

    // The writers by tool: the palette's current tool (the symbol tool, the position tool for
    // width and line style, else any other) picks the key. No palette counts as another tool.
    static void setDrawFill(bool draw, const QVToolPalette *tools);
    static void setDrawStroke(bool draw, const QVToolPalette *tools);
    static void setFillColor(const Color &color, const QVToolPalette *tools);
    static void setStrokeColor(const Color &color, const QVToolPalette *tools);
    static void setStrokeWidth(float width, const QVToolPalette *tools);
    static void setLineStyle(qint64 style, const QVToolPalette *tools);

    // The line-style pop-up lists the 13 styles in an order of its own. Style 10 has no item and
    // shows that of style 1; an index or style outside the table gives 0, which every drawing
    // knows.
    static qint64 lineStyleForMenuIndex(qint64 index);
    static qint64 menuIndexForLineStyle(qint64 style);
    static qint64 lineStyleMenuIndexForType(int type);

    // "beamtrans"; 0 when nothing is stored.
    static float beamTransparency();
    static void setBeamTransparency(float transparency);
    // How the Document tab resizes the document ("resize_doc_mode").
    static qint64 modeForDocumentResize();
    // The layers table's row order ("natural_layer_order", kept by QVLayersTableModel).
    static bool useNaturalLayerOrder();
    // Flips it; the layers table reads it for every row and this inspector's table shows the
    // new order in its header.
    void toggleNaturalLayerOrder();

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

protected:
    // The pane's layers table puts its sort indicator where the order now runs.
    virtual void setupLayersTableSortIndicator() {}
};
