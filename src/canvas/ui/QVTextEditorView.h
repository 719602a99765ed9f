// QVTextEditorView: the framed, scrolling rich-text editor a text area is edited in at zoom 1.
#pragma once

#include <QScrollArea>
#include <QTextDocument>

#include <memory>

class QVInsetTextEdit;

class QVTextEditorView : public QScrollArea
{
    Q_OBJECT
public:
    // A rich-text view the size of the frame, scrolled, in a bezel.
    explicit QVTextEditorView(const QRect &frame, QWidget *parent = nullptr);

    QVInsetTextEdit *textView() const { return _tview; }
    // The text view's typing font.
    void setTypingAttributes(const QFont &font);
    // A copy: changing it leaves the editor's text alone.
    std::unique_ptr<QTextDocument> attributedString() const;
    void setAttributedString(const QTextDocument &text);

private:
    QVInsetTextEdit *_tview = nullptr;
};
