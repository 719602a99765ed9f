// The in-place editor a text object lays over itself on a canvas. The canvas makes it (a widget
// on screen, a plain model headless) and the text object fills it and reads it back, so the
// text objects need no widgets.
#pragma once

#include "platform/Color.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <memory>

class QVFieldEditor
{
public:
    // A one-line rich-text field for text fields; for text areas a plain rich-text view (at a
    // zoom other than 1) or the framed, scrolling QVTextEditorView.
    enum Kind { LineField, RichTextView, ScrollingRichText };
    using FontConversion = std::function<QFont(const QFont &)>;

    // A field's text with line breaks is edited as that many lines: each break (LF, CR LF, CR,
    // U+2029) starts a block of a plain-text fill, which remembers it, so the text reads back
    // byte for byte and a break the user deletes goes with its block. A line separator (U+2028)
    // and a no-break space stay in their block as they are.
    static void rememberBreaks(QTextDocument &document, const QString &text);
    static QString linesText(const QTextDocument &document);
    // The break before a block: the one it was opened with, a line feed for any other.
    static QString breakBefore(const QTextBlock &block);

    virtual ~QVFieldEditor() = default;
    virtual Kind kind() const = 0;

    // The frame over the object, in document points.
    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF &frame) = 0;
    // What an editor's frame adds to the object's box on each side, in points across and up and
    // down (a text object being created is edited in its box itself).
    static constexpr QSizeF FrameGrowth{6, 5};
    // How far inside the frame the object's box lies, so that the editor shows the text where
    // the canvas draws it: FrameGrowth unless told otherwise.
    virtual void setTextInset(const QSizeF &inset) {}

    // The plain text, and the font, colour and alignment (0 left, 1 right, 2 centre,
    // 3 justified) of text without a style of its own. Setting the text drops its styles.
    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
    virtual QFont font() const = 0;
    virtual void setFont(const QFont &font) = 0;
    virtual Color textColor() const = 0;
    virtual void setTextColor(const Color &color) = 0;
    virtual void setAlignment(int alignment) = 0;

    // A copy of the text with its attributes, sizes in points (changing it leaves the editor
    // alone), and replacing it.
    virtual std::unique_ptr<QTextDocument> attributedString() const = 0;
    virtual void setAttributedString(const QTextDocument &text) = 0;
    // The font new typing takes.
    virtual void setTypingFont(const QFont &font) = 0;

    // The selected run (one-line fields): the font at its start, and the font panel's and the
    // Underline command's changes, which go to the selected characters only, or to what is typed
    // next when nothing is selected. Positions in UTF-16 units.
    virtual void setSelectedRange(int start, int length) = 0;
    virtual QFont selectedFont() const = 0;
    virtual void convertSelectedFont(const FontConversion &conversion) = 0;
    virtual void toggleSelectedUnderline() = 0;

    // Called when the user ends the editing in the editor (Return in a field, focus leaving).
    void setDelegate(std::function<void()> didEndEditing) { _didEndEditing = std::move(didEndEditing); }
    // Each call runs a copy: the delegate may be replaced while it runs.
    void didEndEditing()
    {
        if (const std::function<void()> call = _didEndEditing)
            call();
    }
    // Called after every change of the text or its styles.
    void setChangeDelegate(std::function<void()> didChange) { _didChange = std::move(didChange); }
    const std::function<void()> &changeDelegate() const { return _didChange; }
    void textDidChange()
    {
        if (const std::function<void()> call = _didChange)
            call();
    }

protected:
    // The selected-run operations over a document whose sizes are `scale` times the points.
    static QFont fontAtCursor(const QTextDocument &document, const QTextCursor &cursor, double scale);
    // The change that converts the font of a run of that format (underline kept).
    static QTextCharFormat convertedFormat(const QTextDocument &document, const QTextCharFormat &current,
                                           const FontConversion &conversion, double scale);
    // Converts each selected run by its own font; none selected, what the cursor types next.
    static void convertFontsInSelection(QTextDocument &document, QTextCursor &cursor,
                                        const FontConversion &conversion, double scale);
    static bool selectionIsUnderlined(const QTextDocument &document, const QTextCursor &cursor);
    // Multiplies every explicit point size of the document by the factor.
    static void scaleFontSizes(QTextDocument &document, double factor);

private:
    std::function<void()> _didEndEditing;
    std::function<void()> _didChange;
};

// A headless editor: the same contents without a widget.
class QVPlainFieldEditor : public QVFieldEditor
{
public:
    explicit QVPlainFieldEditor(Kind kind, const QRectF &frame) : _kind(kind), _frame(frame) {}

    Kind kind() const override { return _kind; }
    QRectF frame() const override { return _frame; }
    void setFrame(const QRectF &frame) override { _frame = frame; }
    QString text() const override;
    void setText(const QString &text) override;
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
    void setSelectedRange(int start, int length) override;
    QFont selectedFont() const override { return fontAtCursor(_text, _cursor, 1); }
    void convertSelectedFont(const FontConversion &conversion) override;
    void toggleSelectedUnderline() override;

private:
    Kind _kind;
    QRectF _frame;
    QTextDocument _text;
    QTextCursor _cursor{&_text};
    Color _color;
    int _alignment = 2;
};
