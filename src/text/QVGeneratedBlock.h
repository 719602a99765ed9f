// QVGeneratedBlock: what the title and key blocks share as groups made by the program. Their
// texts always scale with them, and a rebuild with "title_keyblock_update_keeps_size" scales the
// new block into the old one's bounds so that every text still fits its box.
#pragma once

#include "shapes/QVGroup.h"
#include "shapes/QVShapeRoles.h"

class QVGeneratedBlock : public QVGroup, public QVGeneratedBlockRole
{
public:
    // Every member scales as an object: text fields scale their fonts by the change of height,
    // whatever "scale_fonts_when_resizing" says.
    void scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect) override;
    // Boxes map from one rectangle to the other; fonts scale by the smaller of the two factors.
    void scaleToFitEnclosingRect(const QRectF &oldRect, const QRectF &newRect) override;
};
