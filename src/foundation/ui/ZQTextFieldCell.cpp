/*
 * Tells what a click hit: 3 (both flags) inside the text rectangle, 2 for a double-click outside
 * it, otherwise 0.
 */
#include "foundation/ui/ZQTextFieldCell.h"

int ZQTextFieldCell::hitTestForEvent(const QPointF &point, int clickCount, const QRectF &textRect)
{
    const int base = textRect.contains(point) ? (ContentArea | EditableTextArea) : NoHit;
    if (base == NoHit && clickCount == 2)
        return EditableTextArea;
    return base;
}
