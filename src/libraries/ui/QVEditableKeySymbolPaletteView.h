// QVEditableKeySymbolPaletteView: a symbol palette that takes the keyboard focus, and has its
// companion view, which draws the focus highlight around it, redrawn whenever it gains or loses
// the focus.
#pragma once

#include "libraries/ui/QVSymbolPaletteView.h"

#include <QPointer>

class QVEditableKeySymbolPaletteView : public QVSymbolPaletteView
{
    Q_OBJECT

public:
    explicit QVEditableKeySymbolPaletteView(QWidget *parent = nullptr);

    // Not owned.
    QWidget *hiliter() const { return _hiliter; }
    void setHiliter(QWidget *hiliter) { _hiliter = hiliter; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QPointer<QWidget> _hiliter;
};
