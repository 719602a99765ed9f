/*
 * Converts styled text to a QTextDocument and back. Each newline in a run becomes a block boundary
 * on the way in, and each boundary a newline on the way out. Alignment belongs to the block in Qt
 * but to every run in styled text, so fill takes it from the run that starts a block and
 * fromDocument copies it to all of the block's runs.
 */
#include "platform/StyledTextDocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace
{

// The exact colour rides along with the painted one, which QColor keeps at 16 bits a channel.
constexpr int kExactColor = QTextFormat::UserProperty + 1;

// AlignAbsolute keeps left and right from being mirrored in right-to-left text.
Qt::Alignment qtAlignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Left:
        return Qt::AlignLeft | Qt::AlignAbsolute;
    case TextAlignment::Right:
        return Qt::AlignRight | Qt::AlignAbsolute;
    case TextAlignment::Center:
        return Qt::AlignHCenter;
    case TextAlignment::Justified:
        return Qt::AlignJustify;
    case TextAlignment::Natural:
        break;
    }
    return Qt::AlignLeading;
}

TextAlignment alignmentOf(const QTextBlockFormat &format)
{
    if (!format.hasProperty(QTextFormat::BlockAlignment))
        return TextAlignment::Natural;
    const Qt::Alignment a = format.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignJustify)
        return TextAlignment::Justified;
    if (a & Qt::AlignHCenter)
        return TextAlignment::Center;
    if (a & Qt::AlignRight)
        return TextAlignment::Right;
    // Qt gives AlignLeft and AlignLeading the same value, so only AlignAbsolute tells a chosen
    // left from the natural side.
    if ((a & Qt::AlignLeft) && (a & Qt::AlignAbsolute))
        return TextAlignment::Left;
    return TextAlignment::Natural;
}

QTextCharFormat charFormat(const TextAttributes &a)
{
    QTextCharFormat format;
    format.setFontFamilies(QStringList{a.fontFamily});
    format.setFontPointSize(a.fontSize);
    format.setFontWeight(a.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(a.italic);
    // Without a colour the foreground stays unset, which attributesOf reads back as none.
    if (a.color) {
        format.setForeground(a.color->toQColor());
        format.setProperty(kExactColor, QVariant::fromValue(*a.color));
    }
    return format;
}

TextAttributes attributesOf(const QTextCharFormat &format, TextAlignment alignment)
{
    TextAttributes a;
    const QString family = format.fontFamilies().toStringList().value(0);
    if (!family.isEmpty())
        a.fontFamily = family;
    // Qt reports 0 for a size that was never set; the default of TextAttributes then stays.
    if (format.fontPointSize() > 0)
        a.fontSize = format.fontPointSize();
    // Styled text knows only bold or not, so every weight above Medium, such as DemiBold, comes
    // back as bold.
    a.bold = format.fontWeight() > QFont::Medium;
    a.italic = format.fontItalic();
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush) {
        const QColor painted = format.foreground().color();
        const Color exact = format.property(kExactColor).value<Color>();
        // An edit that changed the colour leaves a stale exact value behind; the painted one wins.
        a.color = format.hasProperty(kExactColor) && exact.toQColor() == painted ? exact
                                                                                 : Color::fromQColor(painted);
    }
    a.alignment = alignment;
    return a;
}

} // namespace

void StyledTextDocument::fill(QTextDocument &document, const StyledText &text)
{
    document.clear();
    QTextCursor cursor(&document);
    bool firstBlock = true;
    // True while the current block has no text yet, so that the next run still decides its
    // alignment.
    bool blockStart = true;
    for (const TextRun &run : text.runs()) {
        const QTextCharFormat format = charFormat(run.attributes);
        const QStringList lines = run.text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // The new block starts from an empty block format, or it would inherit the alignment
            // of the paragraph before.
            if (i > 0) {
                // The paragraph mark carries the run's formatting, as it does in RTF.
                cursor.insertBlock(QTextBlockFormat(), format);
                blockStart = true;
            }
            if (blockStart) {
                QTextBlockFormat block = cursor.blockFormat();
                if (run.attributes.alignment == TextAlignment::Natural)
                    block.clearProperty(QTextFormat::BlockAlignment);
                else
                    block.setAlignment(qtAlignment(run.attributes.alignment));
                cursor.setBlockFormat(block);
                // Later blocks get their character format from insertBlock, but the first one
                // already exists after clear().
                if (firstBlock)
                    cursor.setBlockCharFormat(format);
                firstBlock = false;
                // A run "a\n" splits into "a" and "", which leaves a new block without text; the
                // flag stays set so that the next run can replace the alignment. An empty line
                // further forward is a finished paragraph and needs no second look.
                blockStart = lines[i].isEmpty() && i + 1 == lines.size();
            }
            if (!lines[i].isEmpty())
                cursor.insertText(lines[i], format);
        }
    }
}

StyledText StyledTextDocument::fromDocument(const QTextDocument &document)
{
    StyledText text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const TextAlignment alignment = alignmentOf(block.blockFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                text.append(fragment.text(), attributesOf(fragment.charFormat(), alignment));
        }
        // Mirrors fill, where insertBlock stores the format of the newline on the block it opens;
        // the alignment is that of the paragraph the newline ends. The last block adds no newline,
        // so an empty document gives an empty text.
        if (block.next().isValid())
            text.append(QStringLiteral("\n"), attributesOf(block.next().charFormat(), alignment));
    }
    return text;
}
