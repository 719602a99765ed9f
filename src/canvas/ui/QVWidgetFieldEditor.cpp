#include "canvas/ui/QVWidgetFieldEditor.h"

#include "canvas/ui/QVFontPanel.h"
#include "canvas/ui/QVInsetTextEdit.h"
#include "canvas/ui/QVTextEditorView.h"
#include "platform/FontManager.h"
#include "platform/PointText.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QTextEdit>

#include <cmath>

namespace
{

// A text view for a field's one line: no wrapping, no scroll bars, pasted line breaks become
// spaces. Its line lies in the field's box, centred up and down as the canvas draws a field's
// text, however the frame changes; the lines of a text with breaks are centred together.
class OneLineTextEdit : public QTextEdit
{
public:
    explicit OneLineTextEdit(QWidget *parent) : QTextEdit(parent)
    {
        setFrameStyle(QFrame::NoFrame);
        setLineWrapMode(QTextEdit::NoWrap);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAcceptRichText(true);
        setTabChangesFocus(true);
        document()->setDocumentMargin(0);
    }
    // How far inside the frame the field's box lies, in pixels across and up and down.
    QSize boxInset() const { return _boxInset; }
    void setBoxInset(const QSize &inset)
    {
        _boxInset = inset;
        centreLine();
    }
    // The lines' height: the tallest run's of each.
    int lineHeight() const { return int(std::ceil(document()->size().height())); }
    void centreLine()
    {
        const int spare = std::max(0, height() - 2 * _boxInset.height() - lineHeight());
        const int top = _boxInset.height() + int(std::lround(spare / 2.0));
        const QMargins margins(_boxInset.width(), top, _boxInset.width(), _boxInset.height());
        if (viewportMargins() != margins)
            setViewportMargins(margins);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QTextEdit::resizeEvent(event);
        centreLine();
    }
    void insertFromMimeData(const QMimeData *source) override
    {
        QString plain = source->text();
        if (plain.contains(u'\n') || plain.contains(u'\r')) {
            plain.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            plain.replace(u'\r', u' ');
            plain.replace(u'\n', u' ');
            textCursor().insertText(plain);
            return;
        }
        QTextEdit::insertFromMimeData(source);
    }

private:
    QSize _boxInset;
};

} // namespace

QVWidgetFieldEditor::QVWidgetFieldEditor(Kind kind, const QRectF &frame, QWidget *parent)
    : _kind(kind), _frame(frame)
{
    switch (kind) {
    case LineField: {
        _line = new OneLineTextEdit(parent);
        _widget = _line;
        QObject::connect(_line, &QTextEdit::textChanged, this, [this] { lineTextChanged(); });
        break;
    }
    case RichTextView:
        _plain = new QVInsetTextEdit(parent);
        _plain->setFrameStyle(QFrame::NoFrame);
        _plain->setAcceptRichText(true);
        _widget = _plain;
        break;
    case ScrollingRichText:
        _scrolling = new QVTextEditorView(QRect(), parent);
        _widget = _scrolling;
        break;
    }
    placeText();
    _widget->installEventFilter(this);
    if (QTextEdit *rich = richText()) {
        rich->installEventFilter(this);
        // The font panel shows the font of the run the user is in.
        QObject::connect(rich, &QTextEdit::currentCharFormatChanged, this, [this] {
            FontManager::sharedFontManager().setSelectedFont(selectedFont(), false);
            QVFontPanel::updateIfShown();
        });
    }
}

QVWidgetFieldEditor::~QVWidgetFieldEditor()
{
    delete _widget.data();
}

QTextEdit *QVWidgetFieldEditor::richText() const
{
    if (_line)
        return _line;
    return _scrolling ? _scrolling->textView() : _plain;
}

QTextEdit *QVWidgetFieldEditor::textEdit() const
{
    return _widget ? richText() : nullptr;
}

void QVWidgetFieldEditor::lineTextChanged()
{
    // The field follows the text and gives the editor its new frame.
    textDidChange();
    fitLines();
}

void QVWidgetFieldEditor::setGeometry(const QRect &geometry)
{
    if (!_widget)
        return;
    _widget->setGeometry(geometry);
    fitLines();
}

void QVWidgetFieldEditor::fitLines()
{
    if (!_line)
        return;
    auto *line = static_cast<OneLineTextEdit *>(_line);
    // Where the field does not follow (a run larger than the field's font, a text of several
    // lines in a box of one), the editor grows about its centre until it shows all of it.
    const QSize inset = line->boxInset();
    const int width = int(std::ceil(_line->document()->idealWidth())) + 2 * inset.width();
    const int height = line->lineHeight() + 2 * inset.height();
    if (width <= _line->width() && height <= _line->height()) {
        line->centreLine();
        return;
    }
    QRect grown = _line->geometry();
    const QPoint centre = grown.center();
    grown.setWidth(std::max(width, grown.width()));
    grown.setHeight(std::max(height, grown.height()));
    grown.moveCenter(centre);
    _line->setGeometry(grown);
    line->centreLine();
    if (resized)
        resized(grown);
}

void QVWidgetFieldEditor::setFrame(const QRectF &frame)
{
    _frame = frame;
    if (placed && _widget)
        placed(frame);
}

QString QVWidgetFieldEditor::text() const
{
    if (!_widget)
        return {};
    return _line ? linesText(*_line->document()) : richText()->toPlainText();
}

void QVWidgetFieldEditor::setText(const QString &text)
{
    if (!_widget)
        return;
    richText()->setPlainText(text);
    if (_line) {
        rememberBreaks(*_line->document(), text);
        _line->setCurrentCharFormat(QTextCharFormat());
    }
}

QFont QVWidgetFieldEditor::font() const
{
    if (!_widget)
        return {};
    if (_line)
        return _font;
    QFont current = richText()->currentFont();
    if (current.pointSizeF() > 0)
        current.setPointSizeF(current.pointSizeF() / documentScale());
    return current;
}

void QVWidgetFieldEditor::setFont(const QFont &font)
{
    _font = font;
    setDisplayScale(_scale);
}

double QVWidgetFieldEditor::documentScale() const
{
    return _scale * PointText::fontScale(_widget);
}

void QVWidgetFieldEditor::setDisplayScale(double scale)
{
    const double old = documentScale();
    _scale = scale > 0 ? scale : 1;
    if (!_widget)
        return;
    QFont shown = _font;
    if (_font.pointSizeF() > 0)
        shown.setPointSizeF(_font.pointSizeF() * documentScale());
    _widget->setFont(shown);
    // Styled runs carry sizes of their own, and so does the font typing takes in an empty view.
    scaleFontSizes(*richText()->document(), documentScale() / old);
    if (_typingFont && richText()->document()->isEmpty())
        setTypingFont(*_typingFont);
    placeText();
}

void QVWidgetFieldEditor::setTextInset(const QSizeF &inset)
{
    _textInset = inset;
    if (_widget)
        placeText();
}

void QVWidgetFieldEditor::placeText()
{
    // A field's line lies in its box, centred up and down, a text area's text a document margin
    // inside the box, as the canvas draws them.
    const QSize growth(int(std::lround(_textInset.width() * _scale)),
                       int(std::lround(_textInset.height() * _scale)));
    if (_line) {
        static_cast<OneLineTextEdit *>(_line)->setBoxInset(growth);
        return;
    }
    auto *rich = static_cast<QVInsetTextEdit *>(richText());
    // The canvas lays a text area out with a document's own margin, in points. The bezel of the
    // scrolling editor is the first part of the way in; where the frame is the box itself, the
    // margin gives way to it.
    const double margin = QTextDocument().documentMargin() * _scale;
    const int bezel = rich->frameWidth() + (_scrolling ? _scrolling->frameWidth() : 0);
    const double shown =
        std::max(0.0, margin - std::max(0, bezel - std::min(growth.width(), growth.height())));
    rich->document()->setDocumentMargin(shown);
    const auto inset = [&](int grown) {
        return std::max(0, int(std::lround(grown + margin - bezel - shown)));
    };
    rich->setInset(inset(growth.width()), inset(growth.height()));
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
    if (!_widget)
        return;
    if (!_line) {
        richText()->setAlignment(a);
        return;
    }
    // Every line of a field's text, as the one line the plan draws.
    QTextCursor all(_line->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(a);
    all.mergeBlockFormat(format);
}

std::unique_ptr<QTextDocument> QVWidgetFieldEditor::attributedString() const
{
    if (!_widget)
        return std::make_unique<QTextDocument>();
    std::unique_ptr<QTextDocument> copy(richText()->document()->clone());
    scaleFontSizes(*copy, 1 / documentScale());
    if (_line)
        copy->setDefaultFont(_font);
    return copy;
}

void QVWidgetFieldEditor::setAttributedString(const QTextDocument &text)
{
    if (!_widget)
        return;
    richText()->document()->setHtml(text.toHtml());
    scaleFontSizes(*richText()->document(), documentScale());
}

void QVWidgetFieldEditor::setTypingFont(const QFont &font)
{
    _typingFont = font;
    if (QTextEdit *rich = _widget && !_line ? richText() : nullptr) {
        QFont shown = font;
        if (font.pointSizeF() > 0)
            shown.setPointSizeF(font.pointSizeF() * documentScale());
        rich->setCurrentFont(shown);
    }
}

void QVWidgetFieldEditor::setSelectedRange(int start, int length)
{
    if (!_widget)
        return;
    QTextEdit *rich = richText();
    QTextCursor cursor = rich->textCursor();
    const int end = std::max(0, rich->document()->characterCount() - 1);
    cursor.setPosition(std::clamp(start, 0, end));
    cursor.setPosition(std::clamp(start + length, 0, end), QTextCursor::KeepAnchor);
    rich->setTextCursor(cursor);
}

QFont QVWidgetFieldEditor::selectedFont() const
{
    if (!_widget)
        return _font;
    const QTextEdit *rich = richText();
    return fontAtCursor(*rich->document(), rich->textCursor(), documentScale());
}

void QVWidgetFieldEditor::convertSelectedFont(const FontConversion &conversion)
{
    if (!_widget)
        return;
    QTextEdit *rich = richText();
    QTextCursor cursor = rich->textCursor();
    if (cursor.hasSelection())
        convertFontsInSelection(*rich->document(), cursor, conversion, documentScale());
    else
        rich->mergeCurrentCharFormat(
            convertedFormat(*rich->document(), rich->currentCharFormat(), conversion, documentScale()));
}

void QVWidgetFieldEditor::toggleSelectedUnderline()
{
    if (!_widget)
        return;
    QTextEdit *rich = richText();
    QTextCursor cursor = rich->textCursor();
    QTextCharFormat change;
    change.setFontUnderline(!selectionIsUnderlined(*rich->document(), cursor));
    if (cursor.hasSelection())
        cursor.mergeCharFormat(change);
    else
        rich->mergeCurrentCharFormat(change);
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
