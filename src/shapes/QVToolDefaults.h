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
    static qint64 lineStyleForType(int type);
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

    // The inspector's writers: the symbol tool's colour, or that of every other tool.
    static void setStrokeColor(const Color &color, bool symbolTool);
    static void setFillColor(const Color &color, bool symbolTool);
};
