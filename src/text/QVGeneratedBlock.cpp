#include "text/QVGeneratedBlock.h"

#include "platform/Geometry.h"
#include "text/QVTextfield.h"

#include <algorithm>

void QVGeneratedBlock::scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect)
{
    scaleObjectFromEnclosingRect(oldRect, newRect);
}

void QVGeneratedBlock::scaleToFitEnclosingRect(const QRectF &oldRect, const QRectF &newRect)
{
    if (objects().empty())
        return;
    // Group bounds hold the members' strokes, which do not scale: map what lies inside them,
    // so that the rebuilt block ends with the bounds it was given, not a point beyond.
    const double stroke = membersStrokeWidth();
    QRectF from = insetRect(oldRect, stroke, stroke), to = insetRect(newRect, stroke, stroke);
    if (from.width() <= 0 || from.height() <= 0 || to.width() <= 0 || to.height() <= 0) {
        from = oldRect;
        to = newRect;
    }
    const double factor = std::min(to.width() / from.width(), to.height() / from.height());
    for (const auto &member : ShapeList(objects())) {
        if (auto *field = dynamic_cast<QVTextfield *>(member.get())) {
            // The smaller factor keeps each text inside its mapped box.
            field->scaleObjectWithFontFactor(from, to, factor);
        } else {
            member->scaleObjectFromEnclosingRect(from, to);
        }
    }
    setBoundsFromObjects();
}
