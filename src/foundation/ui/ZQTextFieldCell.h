#pragma once

#include <QPointF>
#include <QRectF>
#include <QStyledItemDelegate>

// An editable text cell of a table that treats a double-click beside its text as a click on the
// text, so the whole cell opens for editing. Item views with the DoubleClicked edit trigger open
// the editor wherever in the cell the double-click lands, which is this rule; hitTestForEvent
// answers it for code that asks where a click went.
class ZQTextFieldCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum HitResult { NoHit = 0, ContentArea = 1, EditableTextArea = 2 };

    using QStyledItemDelegate::QStyledItemDelegate;

    // On the text a click hits the editable text; elsewhere nothing, except that a double-click
    // counts as a hit on the editable text.
    static int hitTestForEvent(const QPointF &point, int clickCount, const QRectF &textRect);
};
