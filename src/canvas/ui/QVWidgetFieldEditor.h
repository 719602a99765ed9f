// The in-place editor on screen: a one-line rich-text field for text fields (as many lines as a
// text with breaks has), a frameless rich-text view or a QVTextEditorView for text areas, laid
// over the canvas's viewport. Return (in a field) and the focus leaving end the editing.
#pragma once

#include "shapes/QVFieldEditor.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

class QTextEdit;
class QVInsetTextEdit;
class QVTextEditorView;

class QVWidgetFieldEditor : public QObject, public QVFieldEditor
{
    Q_OBJECT
public:
    QVWidgetFieldEditor(Kind kind, const QRectF &frame, QWidget *parent);
    ~QVWidgetFieldEditor() override;

    QWidget *widget() const { return _widget; }
    // Puts the widget at the rectangle (viewport pixels); a field's editor grows about its centre
    // as far as its text needs, every line of it.
    void setGeometry(const QRect &geometry);
    // The text view the user types into.
    QTextEdit *textEdit() const;
    // Pixels per document point: the widget shows the text as large as the canvas draws it at
    // that zoom, while font(), attributedString() and the selected-run calls speak in points.
    void setDisplayScale(double scale);
    // Told the new geometry (viewport pixels) when the field grows with its text by itself.
    std::function<void(const QRect &geometry)> resized;
    // Told every new frame (document points) while the editor is installed, to move the widget.
    std::function<void(const QRectF &frame)> placed;
    Kind kind() const override { return _kind; }
    QRectF frame() const override { return _frame; }
    void setFrame(const QRectF &frame) override;
    void setTextInset(const QSizeF &inset) override;
    QString text() const override;
    void setText(const QString &text) override;
    QFont font() const override;
    void setFont(const QFont &font) override;
    Color textColor() const override { return _color; }
    void setTextColor(const Color &color) override;
    void setAlignment(int alignment) override;
    std::unique_ptr<QTextDocument> attributedString() const override;
    void setAttributedString(const QTextDocument &text) override;
    void setTypingFont(const QFont &font) override;
    void setSelectedRange(int start, int length) override;
    QFont selectedFont() const override;
    void convertSelectedFont(const FontConversion &conversion) override;
    void toggleSelectedUnderline() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTextEdit *richText() const;
    // The scale of the sizes in the widget's document: the display scale, over the widget's
    // points in pixels (the canvas draws a point of text as a point of its plan).
    double documentScale() const;
    void lineTextChanged();
    // Grows a field's editor to its text (telling `resized`) and centres the text in it.
    void fitLines();
    // The text where the canvas draws it, within the editor's frame at the display scale.
    void placeText();

    Kind _kind;
    QRectF _frame;
    Color _color;
    QFont _font;
    // The font typing takes in a rich-text view, in points.
    std::optional<QFont> _typingFont;
    double _scale = 1;
    QSizeF _textInset = FrameGrowth;
    QPointer<QWidget> _widget;
    QTextEdit *_line = nullptr;
    QVTextEditorView *_scrolling = nullptr;
    QVInsetTextEdit *_plain = nullptr;
};
