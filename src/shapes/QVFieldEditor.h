// The in-place editor a text object lays over itself on a canvas. The canvas makes it (a widget
// on screen, a plain model headless) and the text object fills it and reads it back, so the
// text objects need no widgets.
#pragma once

#include "platform/Color.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QTextDocument>

#include <functional>
#include <memory>

class QVFieldEditor
{
public:
    // A one-line field for text fields; for text areas a plain rich-text view (at a zoom other
    // than 1) or the framed, scrolling QVTextEditorView.
    enum Kind { LineField, RichTextView, ScrollingRichText };

    virtual ~QVFieldEditor() = default;
    virtual Kind kind() const = 0;

    // The frame over the object, in document points.
    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF &frame) = 0;

    // One-line fields: the text in one font, colour and alignment (0 left, 1 right, 2 centre,
    // 3 justified).
    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
    virtual QFont font() const = 0;
    virtual void setFont(const QFont &font) = 0;
    virtual Color textColor() const = 0;
    virtual void setTextColor(const Color &color) = 0;
    virtual void setAlignment(int alignment) = 0;

    // Rich-text views: a copy of the text with its attributes (changing it leaves the editor
    // alone), and replacing it.
    virtual std::unique_ptr<QTextDocument> attributedString() const = 0;
    virtual void setAttributedString(const QTextDocument &text) = 0;
    // The font new typing takes.
    virtual void setTypingFont(const QFont &font) = 0;

    // Called when the user ends the editing in the editor (Return in a field, focus leaving).
    void setDelegate(std::function<void()> didEndEditing) { _didEndEditing = std::move(didEndEditing); }
    void didEndEditing()
    {
        if (_didEndEditing)
            _didEndEditing();
    }

private:
    std::function<void()> _didEndEditing;
};

// A headless editor: the same contents without a widget.
class QVPlainFieldEditor : public QVFieldEditor
{
public:
    explicit QVPlainFieldEditor(Kind kind, const QRectF &frame) : _kind(kind), _frame(frame) {}

    Kind kind() const override { return _kind; }
    QRectF frame() const override { return _frame; }
    void setFrame(const QRectF &frame) override { _frame = frame; }
    QString text() const override { return _text.toPlainText(); }
    void setText(const QString &text) override { _text.setPlainText(text); }
    QFont font() const override { return _text.defaultFont(); }
    void setFont(const QFont &font) override { _text.setDefaultFont(font); }
    Color textColor() const override { return _color; }
    void setTextColor(const Color &color) override { _color = color; }
    void setAlignment(int alignment) override { _alignment = alignment; }
    int alignment() const { return _alignment; }
    std::unique_ptr<QTextDocument> attributedString() const override
    {
        return std::unique_ptr<QTextDocument>(_text.clone());
    }
    void setAttributedString(const QTextDocument &text) override { _text.setHtml(text.toHtml()); }
    void setTypingFont(const QFont &font) override { _text.setDefaultFont(font); }

private:
    Kind _kind;
    QRectF _frame;
    QTextDocument _text;
    Color _color;
    int _alignment = 2;
};
