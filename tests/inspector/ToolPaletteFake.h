// A tool palette that only holds its current tool, for the inspector's tests.
#pragma once

#include "document/QVToolPalette.h"

class ToolPaletteFake : public QVToolPalette
{
public:
    // The number is taken unchecked, so a test can also build the palette with -1.
    explicit ToolPaletteFake(int tool = ArrowTool) : current(tool) {}
    // Public, so a test can switch tools by assignment as well as through setToolAtIndex.
    int current;
    int tool() const override { return current; }
    void setToolAtIndex(int tool) override { current = tool; }
    bool selectAfterDrawing() const override { return true; }
    bool shouldDeselectAfterMouseUp() override { return false; }
    bool clickToDrawMode() const override { return false; }
    // The calls from here on do nothing: the inspector's tests need only the current tool, and no
    // drawing state is kept.
    void beginMouseDragAtPoint(const QPointF &, const QVSectionLayer *) override {}
    void updateMouseAtPoint(const QPointF &, const QVSectionLayer *) override {}
    void endMouseDragAtPoint(const QPointF &, const QVSectionLayer *) override {}
    void setBlankLocation() override {}
    void selectLayer(const QString &) override {}
    void updateLayers() override {}
};
