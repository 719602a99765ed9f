#include "shapes/QVFieldEditor.h"

#include <QTextBlock>
#include <QTextCharFormat>

#include <algorithm>
#include <vector>

namespace
{

struct Span {
    int from;
    int to;
    QTextCharFormat format;
};

// The styled pieces of the document between the two positions, cut at them.
std::vector<Span> spansBetween(const QTextDocument &document, int from, int to)
{
    std::vector<Span> spans;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(fragment.position(), from);
            const int end = std::min(fragment.position() + fragment.length(), to);
            if (start < end)
                spans.push_back({start, end, fragment.charFormat()});
        }
    return spans;
}

QFont resolvedFont(const QTextDocument &document, const QTextCharFormat &format, double scale)
{
    QFont font = format.font().resolve(document.defaultFont());
    if (scale > 0 && font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() / scale);
    return font;
}

// Where a block remembers the break before it.
constexpr int kBreakBeforeProperty = QTextFormat::UserProperty + 1;

bool startsBlock(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

} // namespace

void QVFieldEditor::rememberBreaks(QTextDocument &document, const QString &text)
{
    QStringList breaks;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (startsBlock(text.at(i))) {
            const bool crlf = text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n';
            breaks << text.mid(i, crlf ? 2 : 1);
            i += crlf ? 1 : 0;
        }
    // Only a fill of this text has a block after each break.
    if (breaks.isEmpty() || document.blockCount() != breaks.size() + 1)
        return;
    // The fill's own detail: the user's undo in the editor does not take it back.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextBlock block = document.begin().next();
    for (const QString &lineBreak : breaks) {
        QTextBlockFormat format = block.blockFormat();
        format.setProperty(kBreakBeforeProperty, lineBreak);
        QTextCursor(block).setBlockFormat(format);
        block = block.next();
    }
    document.setUndoRedoEnabled(undo);
}

QString QVFieldEditor::breakBefore(const QTextBlock &block)
{
    const QString remembered = block.blockFormat().stringProperty(kBreakBeforeProperty);
    return remembered.isEmpty() ? QStringLiteral("\n") : remembered;
}

QString QVFieldEditor::linesText(const QTextDocument &document)
{
    QString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            text += breakBefore(block);
        text += block.text();
    }
    return text;
}

QFont QVFieldEditor::fontAtCursor(const QTextDocument &document, const QTextCursor &cursor, double scale)
{
    // The format of the first selected character, or the one typing takes.
    QTextCursor at(cursor);
    if (cursor.hasSelection()) {
        at.setPosition(cursor.selectionStart());
        at.setPosition(cursor.selectionStart() + 1);
    }
    return resolvedFont(document, at.charFormat(), scale);
}

QTextCharFormat QVFieldEditor::convertedFormat(const QTextDocument &document, const QTextCharFormat &current,
                                               const FontConversion &conversion, double scale)
{
    const QFont font = resolvedFont(document, current, scale);
    QFont converted = conversion ? conversion(font) : font;
    // Underline belongs to its own command.
    converted.setUnderline(font.underline());
    if (converted.pointSizeF() > 0)
        converted.setPointSizeF(converted.pointSizeF() * scale);
    QTextCharFormat change;
    change.setFont(converted, QTextCharFormat::FontPropertiesAll);
    return change;
}

void QVFieldEditor::convertFontsInSelection(QTextDocument &document, QTextCursor &cursor,
                                            const FontConversion &conversion, double scale)
{
    if (!cursor.hasSelection()) {
        cursor.mergeCharFormat(convertedFormat(document, cursor.charFormat(), conversion, scale));
        return;
    }
    // Each run keeps what the change leaves alone: a new size keeps every family.
    for (const Span &span : spansBetween(document, cursor.selectionStart(), cursor.selectionEnd())) {
        QTextCursor range(&document);
        range.setPosition(span.from);
        range.setPosition(span.to, QTextCursor::KeepAnchor);
        range.mergeCharFormat(convertedFormat(document, span.format, conversion, scale));
    }
}

bool QVFieldEditor::selectionIsUnderlined(const QTextDocument &document, const QTextCursor &cursor)
{
    if (!cursor.hasSelection())
        return fontAtCursor(document, cursor, 1).underline();
    const std::vector<Span> spans = spansBetween(document, cursor.selectionStart(), cursor.selectionEnd());
    return std::all_of(spans.begin(), spans.end(),
                       [&](const Span &span) { return resolvedFont(document, span.format, 1).underline(); });
}

void QVFieldEditor::scaleFontSizes(QTextDocument &document, double factor)
{
    if (!(factor > 0) || factor == 1)
        return;
    for (const Span &span : spansBetween(document, 0, document.characterCount())) {
        if (!span.format.hasProperty(QTextFormat::FontPointSize))
            continue;
        QTextCursor range(&document);
        range.setPosition(span.from);
        range.setPosition(span.to, QTextCursor::KeepAnchor);
        QTextCharFormat change;
        change.setFontPointSize(span.format.fontPointSize() * factor);
        range.mergeCharFormat(change);
    }
}

void QVPlainFieldEditor::setSelectedRange(int start, int length)
{
    const int end = std::max(0, _text.characterCount() - 1);
    _cursor.setPosition(std::clamp(start, 0, end));
    _cursor.setPosition(std::clamp(start + length, 0, end), QTextCursor::KeepAnchor);
}

void QVPlainFieldEditor::convertSelectedFont(const FontConversion &conversion)
{
    convertFontsInSelection(_text, _cursor, conversion, 1);
    textDidChange();
}

void QVPlainFieldEditor::toggleSelectedUnderline()
{
    QTextCharFormat change;
    change.setFontUnderline(!selectionIsUnderlined(_text, _cursor));
    _cursor.mergeCharFormat(change);
    textDidChange();
}

QString QVPlainFieldEditor::text() const
{
    return _kind == LineField ? linesText(_text) : _text.toPlainText();
}

void QVPlainFieldEditor::setText(const QString &text)
{
    _text.setPlainText(text);
    if (_kind == LineField)
        rememberBreaks(_text, text);
}
