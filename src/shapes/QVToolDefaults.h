// The drawing tools' current stroke and fill, read from the user defaults at every call. The
// inspector edits these preferences; shapes drawn by a tool start from them.
#pragma once

#include "platform/Color.h"

#include <QtGlobal>

#include <optional>

class QVToolDefaults
{
public:
    QVToolDefaults() = delete;

    // Tool types shared with the tool palette and the inspector.
    enum ToolType {
        LightTool = 1,
        RectangleTool = 2,
        OvalTool = 3,
        PositionTool = 4,
        LineTool = 5,
        CurveTool = 6,
        TextTool = 7
    };

    static bool drawStrokeForSymbolTool(bool symbolTool);
    // The colour archived under the type's key; black when none is stored or it cannot be read.
    static Color strokeColorForType(int type);
    static float strokeWidthForType(int type);
    // Style 0 for the symbol tool, whatever is stored; also 0 for a stored number no line style
    // has, which the drawing code would not know.
    static qint64 lineStyleForType(int type);
    // Line styles run 0 to this.
    static constexpr qint64 LastLineStyle = 13;
    static bool drawFillForSymbolTool(bool symbolTool);
    // White when none is stored or it cannot be read.
    static Color fillColorForType(int type);

    // A colour stored as a keyed archive under the key, as the inspector writes it.
    static std::optional<Color> archivedColorForKey(const char *key);

    // The first number of the numbering commands ("start" as a float); with the fill field
    // ("fillfield") "Dimmer" a stored text is read as a dimmer address, so universe notation
    // counts. Numbered text fields read and store it as they are duplicated.
    static double numberingStart();
    static void setNumberingStart(double start);
    // Steps the start on by one whole number, stores it and returns it.
    static int advanceNumberingStart();

    // The alignment of new text ("textalign": 0 left, 1 right, 2 centre, 3 justified); left
    // when what is stored is none of these.
    static unsigned textAlignment();
    static void setTextAlignment(unsigned alignment);

    // The inspector's writers: the symbol tool's value, or that of every other tool.
    static void setStrokeColor(const Color &color, bool symbolTool);
    static void setFillColor(const Color &color, bool symbolTool);
    static void setDrawStroke(bool draw, bool symbolTool);
    static void setDrawFill(bool draw, bool symbolTool);
    // The symbol tool's, the position tool's (when the symbol tool is not current), or that of
    // every other tool. The symbol tool's line style is stored and never read.
    static void setStrokeWidth(float width, bool symbolTool, bool positionTool);
    static void setLineStyle(qint64 style, bool symbolTool, bool positionTool);
};
