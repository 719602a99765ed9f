/*
 * Wraps a rich-text edit in a scroll area and passes its text in and out as whole documents.
 */
#include "canvas/ui/QVTextEditorView.h"

#include "canvas/ui/QVInsetTextEdit.h"

QVTextEditorView::QVTextEditorView(const QRect &frame, QWidget *parent) : QScrollArea(parent)
{
    setGeometry(frame);
    _tview = new QVInsetTextEdit;
    _tview->setAcceptRichText(true);
    _tview->resize(frame.size());
    setWidget(_tview);
    setWidgetResizable(true);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Focus given to the frame goes to the text inside.
    setFocusProxy(_tview);
}

void QVTextEditorView::setTypingAttributes(const QFont &font)
{
    _tview->setCurrentFont(font);
}

std::unique_ptr<QTextDocument> QVTextEditorView::attributedString() const
{
    return std::unique_ptr<QTextDocument>(_tview->document()->clone());
}

void QVTextEditorView::setAttributedString(const QTextDocument &text)
{
    // The text travels as HTML, so only what HTML can express arrives.
    _tview->document()->setHtml(text.toHtml());
}
