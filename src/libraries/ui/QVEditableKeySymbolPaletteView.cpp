/*
 * Gives the base class each focus change first, then schedules a repaint of the hiliter, whose
 * guarded pointer reads null once that widget is deleted.
 */
#include "libraries/ui/QVEditableKeySymbolPaletteView.h"

QVEditableKeySymbolPaletteView::QVEditableKeySymbolPaletteView(QWidget *parent) : QVSymbolPaletteView(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void QVEditableKeySymbolPaletteView::focusInEvent(QFocusEvent *event)
{
    QVSymbolPaletteView::focusInEvent(event);
    if (_hiliter)
        _hiliter->update();
}

void QVEditableKeySymbolPaletteView::focusOutEvent(QFocusEvent *event)
{
    QVSymbolPaletteView::focusOutEvent(event);
    if (_hiliter)
        _hiliter->update();
}
