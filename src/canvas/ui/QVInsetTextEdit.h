// A rich-text view whose text starts a given distance inside its edges, so that an in-place
// editor shows its text where the canvas draws it.
#pragma once

#include <QTextEdit>

class QVInsetTextEdit : public QTextEdit
{
public:
    using QTextEdit::QTextEdit;
    void setInset(int horizontal, int vertical)
    {
        setViewportMargins(horizontal, vertical, horizontal, vertical);
    }
    QMargins inset() const { return viewportMargins(); }
};
