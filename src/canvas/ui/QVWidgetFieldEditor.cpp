#include "canvas/ui/QVWidgetFieldEditor.h"

#include "canvas/ui/QVTextEditorView.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextEdit>

QVWidgetFieldEditor::QVWidgetFieldEditor(Kind kind, const QRectF &frame, QWidget *parent)
    : _kind(kind), _frame(frame)
{
    switch (kind) {
    case LineField:
        _line = new QLineEdit(parent);
        _line->setFrame(false);
        _widget = _line;
        // The field grows about its centre as the text outgrows it, as the placed text will.
        QObject::connect(_line, &QLineEdit::textChanged, this, [this](const QString &text) {
            const int wanted = _line->fontMetrics().horizontalAdvance(text) + 12;
            if (wanted <= _line->width())
                return;
            QRect grown = _line->geometry();
            const QPoint centre = grown.center();
            grown.setWidth(wanted);
            grown.moveCenter(centre);
            _line->setGeometry(grown);
            if (resized)
                resized(grown);
        });
        break;
    case RichTextView:
        _plain = new QTextEdit(parent);
        _plain->setFrameStyle(QFrame::NoFrame);
        _plain->setAcceptRichText(true);
        _widget = _plain;
        break;
    case ScrollingRichText:
        _scrolling = new QVTextEditorView(QRect(), parent);
        _widget = _scrolling;
        break;
    }
    _widget->installEventFilter(this);
    if (QTextEdit *rich = richText())
        rich->installEventFilter(this);
}

QVWidgetFieldEditor::~QVWidgetFieldEditor()
{
    delete _widget.data();
}

QTextEdit *QVWidgetFieldEditor::richText() const
{
    return _scrolling ? _scrolling->textView() : _plain;
}

QString QVWidgetFieldEditor::text() const
{
    if (!_widget)
        return {};
    return _line ? _line->text() : richText()->toPlainText();
}

void QVWidgetFieldEditor::setText(const QString &text)
{
    if (!_widget)
        return;
    if (_line)
        _line->setText(text);
    else
        richText()->setPlainText(text);
}

QFont QVWidgetFieldEditor::font() const
{
    if (!_widget)
        return {};
    return _line ? _font : richText()->currentFont();
}

void QVWidgetFieldEditor::setFont(const QFont &font)
{
    _font = font;
    setDisplayScale(_scale);
}

void QVWidgetFieldEditor::setDisplayScale(double scale)
{
    _scale = scale > 0 ? scale : 1;
    if (!_widget)
        return;
    QFont shown = _font;
    if (_font.pointSizeF() > 0)
        shown.setPointSizeF(_font.pointSizeF() * _scale);
    _widget->setFont(shown);
}

void QVWidgetFieldEditor::setTextColor(const Color &color)
{
    _color = color;
    if (!_widget)
        return;
    QPalette palette = _widget->palette();
    palette.setColor(QPalette::Text, color.toQColor());
    _widget->setPalette(palette);
}

void QVWidgetFieldEditor::setAlignment(int alignment)
{
    static const Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify};
    const Qt::Alignment a = alignment >= 0 && alignment <= 3 ? kAlign[alignment] : Qt::AlignHCenter;
    if (_line)
        _line->setAlignment(a | Qt::AlignVCenter);
    else if (QTextEdit *rich = _widget ? richText() : nullptr)
        rich->setAlignment(a);
}

std::unique_ptr<QTextDocument> QVWidgetFieldEditor::attributedString() const
{
    if (!_widget)
        return std::make_unique<QTextDocument>();
    if (_line) {
        auto copy = std::make_unique<QTextDocument>();
        copy->setPlainText(_line->text());
        return copy;
    }
    return std::unique_ptr<QTextDocument>(richText()->document()->clone());
}

void QVWidgetFieldEditor::setAttributedString(const QTextDocument &text)
{
    if (!_widget)
        return;
    if (_line)
        _line->setText(text.toPlainText());
    else
        richText()->document()->setHtml(text.toHtml());
}

void QVWidgetFieldEditor::setTypingFont(const QFont &font)
{
    if (QTextEdit *rich = _widget && !_line ? richText() : nullptr)
        rich->setCurrentFont(font);
}

bool QVWidgetFieldEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Return ends a one-line field; leaving any editor ends it.
    if (event->type() == QEvent::KeyPress && _line && watched == _line) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            didEndEditing();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
