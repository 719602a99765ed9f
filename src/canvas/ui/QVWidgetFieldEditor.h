// The in-place editor on screen: a line edit for text fields, a frameless rich-text view or a
// QVTextEditorView for text areas, laid over the canvas's viewport. Return and the focus leaving
// end the editing.
#pragma once

#include "shapes/QVFieldEditor.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QTextEdit;
class QVTextEditorView;

class QVWidgetFieldEditor : public QObject, public QVFieldEditor
{
    Q_OBJECT
public:
    QVWidgetFieldEditor(Kind kind, const QRectF &frame, QWidget *parent);
    ~QVWidgetFieldEditor() override;

    QWidget *widget() const { return _widget; }
    // Pixels per document point: the widget shows the text at the canvas's zoom, while font()
    // answers the font in points as set.
    void setDisplayScale(double scale);
    // Told the new geometry (viewport pixels) when the field grows with its text.
    std::function<void(const QRect &geometry)> resized;
    Kind kind() const override { return _kind; }
    QRectF frame() const override { return _frame; }
    void setFrame(const QRectF &frame) override { _frame = frame; }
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTextEdit *richText() const;

    Kind _kind;
    QRectF _frame;
    Color _color;
    QFont _font;
    double _scale = 1;
    QPointer<QWidget> _widget;
    QLineEdit *_line = nullptr;
    QVTextEditorView *_scrolling = nullptr;
    QTextEdit *_plain = nullptr;
};
