/*
 * Turns styled runs into RTF in two passes over the same list. The first gathers the distinct font
 * names and colours, since the header tables must stand before the text that refers to them by
 * index. The second writes the body and emits a character control word only where an attribute
 * differs from the piece before. Font names and text go through the same escaping.
 */
#include "platform/RTFWriter.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace
{

int channel(double c)
{
    return int(std::lround(std::clamp(c, 0.0, 1.0) * 255.0));
}

const char *alignmentWord(TextAlignment a)
{
    switch (a) {
    case TextAlignment::Left:
        return "\\ql";
    case TextAlignment::Center:
        return "\\qc";
    case TextAlignment::Right:
        return "\\qr";
    case TextAlignment::Justified:
        return "\\qj";
    case TextAlignment::Natural:
        break;
    }
    return "";
}

// Font names end at ';' in the font table and cannot hold one.
QString fontTableName(const QString &family)
{
    QString name;
    for (QChar c : family)
        if (c != u';' && c.unicode() >= 0x20)
            name += c;
    return name;
}

void appendEscaped(QByteArray &out, const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\':
            out += "\\\\";
            break;
        case u'{':
            out += "\\{";
            break;
        case u'}':
            out += "\\}";
            break;
        case u'\t':
            out += "\\tab ";
            break;
        case u'\n':
            out += "\\par\n";
            break;
        case 0x2028:
            out += "\\line ";
            break;
        default:
            if (u >= 0x20 && u < 0x80)
                out += char(u);
            else
                out += "\\u" + QByteArray::number(u < 0x8000 ? int(u) : int(u) - 0x10000) + '?';
        }
    }
}

} // namespace

QByteArray RTFWriter::write(const StyledText &text)
{
    QStringList fonts;
    QList<Color> colors;
    for (const TextRun &run : text.runs()) {
        const QString name = fontTableName(run.attributes.fontFamily);
        if (!fonts.contains(name))
            fonts.append(name);
        if (run.attributes.color && !colors.contains(*run.attributes.color))
            colors.append(*run.attributes.color);
    }
    // \deff0 names font 0, so even an empty text needs one table entry.
    if (fonts.isEmpty())
        fonts.append(fontTableName(TextAttributes().fontFamily));

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\n{\\fonttbl";
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        out += "\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        appendEscaped(out, fonts[i]);
        out += ';';
    }
    // The lone ';' is entry 0, the automatic colour, so the first gathered colour is \cf1.
    out += "}\n{\\colortbl;";
    for (const Color &c : colors)
        out += "\\red" + QByteArray::number(channel(c.redComponent())) + "\\green" +
               QByteArray::number(channel(c.greenComponent())) + "\\blue" +
               QByteArray::number(channel(c.blueComponent())) + ';';
    out += "}\n";

    bool paragraphStart = true;
    std::optional<TextAttributes> current;
    for (const TextRun &run : text.runs()) {
        const TextAttributes &a = run.attributes;
        for (qsizetype i = 0; i < run.text.size(); ++i) {
            QByteArray words;
            // Alignment comes from the run holding the paragraph's first character; later runs in
            // the same paragraph do not change it.
            if (paragraphStart) {
                words += "\\pard";
                words += alignmentWord(a.alignment);
                paragraphStart = false;
            }
            // The lookup cleans the name as the first pass did; a raw name holding ';' would give
            // index -1.
            if (!current || current->fontFamily != a.fontFamily)
                words += "\\f" + QByteArray::number(fonts.indexOf(fontTableName(a.fontFamily)));
            // Counted in half points: 12.5 becomes \fs25.
            if (!current || current->fontSize != a.fontSize)
                words += "\\fs" + QByteArray::number(std::lround(std::clamp(a.fontSize, 0.5, 16383.0) * 2));
            if (!current || current->bold != a.bold)
                words += a.bold ? "\\b" : "\\b0";
            if (!current || current->italic != a.italic)
                words += a.italic ? "\\i" : "\\i0";
            if (!current || current->color != a.color)
                words += "\\cf" + QByteArray::number(a.color ? colors.indexOf(*a.color) + 1 : 0);
            // The space ends the last control word and is swallowed by the reader; without it the
            // text "7" after \b would read as \b7.
            if (!words.isEmpty())
                out += words + ' ';
            current = a;
            // Everything up to the end of the run or the paragraph goes out in one piece.
            qsizetype end = run.text.indexOf(u'\n', i);
            // Takes the newline along: "ab\ncd" goes out as 0 to 3, then 3 to 5.
            end = end < 0 ? run.text.size() : end + 1;
            appendEscaped(out, run.text.mid(i, end - i));
            paragraphStart = run.text.at(end - 1) == u'\n';
            i = end - 1;
        }
    }
    out += "}";
    return out;
}
