// What the canvas, the section views and the inspector ask of a document window's tool palette.
// The palette itself lives with the application (src/app); a document reaches it through
// QVDocument::tools(), which is none while no window shows the document.
#pragma once

#include "shapes/QVToolDefaults.h"

#include <QPointF>
#include <QString>

class QVSectionLayer;

class QVToolPalette
{
public:
    // Tool codes: the arrow, then the drawing tools' own types; the cells carry the same numbers.
    static constexpr int ArrowTool = 0;
    using enum QVToolDefaults::ToolType;
    static constexpr int ToolCount = 8;

    // Posted with notificationObject() when the user picks a tool in the palette; never when
    // a key or a command changes the tool.
    static inline const QString ToolChangeNotification = QStringLiteral("toolChange");
    // Posted by the canvas, with itself as object, after a key or a command changed the tool;
    // the inspector shows the new tool's defaults.
    static inline const QString ToolDidChangeNotification = QStringLiteral("tool_did_change");
    // Posted by the tool-mode commands with their sender; every palette follows it.
    static inline const QString ToolsPreferencesChangedNotification =
        QStringLiteral("ToolsPreferencesChanged");

    virtual ~QVToolPalette() = default;

    // The object of the palette's notifications, the same whatever class the palette is.
    const void *notificationObject() const { return this; }

    virtual int tool() const = 0;
    bool toolIsArrowTool() const { return tool() == ArrowTool; }
    bool toolIsSymbolTool() const { return tool() == LightTool; }
    bool toolIsPositionTool() const { return tool() == PositionTool; }
    // The tool becomes one-shot and its cell is checked; posts nothing (the keys "1" to "8").
    virtual void setToolAtIndex(int tool) = 0;
    void setArrowTool() { setToolAtIndex(ArrowTool); }

    // True: one-shot, the palette goes back to the arrow after one object; false: locked.
    virtual bool selectAfterDrawing() const = 0;
    // Asked when a mouse-up finished drawing an object: a one-shot tool goes back to the arrow
    // and answers false (the new object stays selected); a locked tool answers true.
    virtual bool shouldDeselectAfterMouseUp() = 0;
    // Objects are placed by clicks instead of drags: never for the arrow, light and text tools,
    // else the preference "click_to_draw".
    virtual bool clickToDrawMode() const = 0;

    // The readouts, fed by the canvas with points in its view coordinates and its section layer
    // (none on the plan): mouse-down, every move and drag step, mouse-up, and the mouse leaving
    // the visible area.
    virtual void beginMouseDragAtPoint(const QPointF &point, const QVSectionLayer *sectionLayer) = 0;
    virtual void updateMouseAtPoint(const QPointF &point, const QVSectionLayer *sectionLayer) = 0;
    virtual void endMouseDragAtPoint(const QPointF &point, const QVSectionLayer *sectionLayer) = 0;
    virtual void setBlankLocation() = 0;

    // The layer pop-up: choosing by an item's title (the lowest layer of that name becomes current
    // and shown), and rebuilding it.
    virtual void selectLayer(const QString &title) = 0;
    virtual void updateLayers() = 0;
};
