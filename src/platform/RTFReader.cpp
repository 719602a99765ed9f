/*
 * Turns RTF bytes into styled text in one forward pass. Braces save and restore the formatting
 * state, control words change it or produce characters, and all characters meet in one function
 * that sends them to the text, the font table or the colour table, or drops them. Text is gathered
 * flat, with an attribute index for each character and a list of paragraph ends; a last step joins
 * these into runs. The fonts, colours and code page belong to the whole document and are not
 * restored when a group closes.
 */
#include "platform/RTFReader.h"

#include "platform/TextEncoding.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

namespace
{

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Groups nested deeper than this keep their parent's formatting; no writer nests that far.
constexpr int kMaxGroupDepth = 1000;

// Where characters go at the moment. It is part of the group's state, so leaving a table or a
// skipped group restores the parent's destination by itself.
enum class Destination { Text, Skip, FontTable, ColorTable };

// What a group inherits from its parent and gives back at its closing brace. Sizes are in half
// points, so the default 24 is 12 points.
struct State {
    Destination destination = Destination::Text;
    int font = -1; // -1: the document's default font
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool hidden = false;
    int color = 0;
    TextAlignment alignment = TextAlignment::Natural;
    int unicodeSkip = 1;
};

// Destinations whose content is not part of the visible text.
const QSet<QByteArray> &skippedDestinations()
{
    static const QSet<QByteArray> words = {
        "stylesheet",
        "info",
        "pict",
        "object",
        "objdata",
        "header",
        "headerl",
        "headerr",
        "headerf",
        "footer",
        "footerl",
        "footerr",
        "footerf",
        "footnote",
        "annotation",
        "listtable",
        "listoverridetable",
        "rsidtbl",
        "revtbl",
        "themedata",
        "colorschememapping",
        "latentstyles",
        "datastore",
        "xmlnstbl",
        "filetbl",
        "generator",
        "fldinst",
        "bkmkstart",
        "bkmkend",
        "txe",
        "xe",
        "tc",
        "private",
        "userprops",
        "docvar",
        "ftnsep",
        "ftnsepc",
        "aftnsep",
        "aftnsepc",
        "nonshppict",
        "listpicture",
        "pgdsctbl",
        "mmathPr",
        "atnid",
        "atnauthor",
        "falt",
        "panose",
    };
    return words;
}

// Used for a single parse. The input must begin with the document's opening brace, since popGroup
// takes the first saved state to be the document's own.
class Parser
{
public:
    explicit Parser(QByteArray in) : m_in(std::move(in)) {}

    StyledText parse()
    {
        while (m_pos < m_in.size()) {
            const char c = m_in.at(m_pos);
            if (c == '{') {
                ++m_pos;
                m_skipFallback = 0;
                pushGroup();
            } else if (c == '}') {
                ++m_pos;
                m_skipFallback = 0;
                if (!popGroup())
                    break; // the document's own group closed: anything after it is not RTF
            } else if (c == '\\') {
                controlSequence();
            } else if (c == '\r' || c == '\n') {
                // Line breaks in the source only wrap it; paragraphs come from control words.
                ++m_pos;
            } else {
                ++m_pos;
                character(byteToChar(static_cast<unsigned char>(c)));
            }
        }
        return finish();
    }

private:
    char16_t byteToChar(unsigned char b) const
    {
        if (b < 0x80)
            return b;
        if (m_macRoman)
            return TextEncoding::fromMacRoman(QByteArray(1, char(b))).at(0).unicode();
        // Bytes from 0xA0 on equal their code points. Byte 0x93 takes entry 19 of the table, the
        // opening double quote 0x201C.
        return b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b);
    }

    void pushGroup()
    {
        if (m_stack.size() >= kMaxGroupDepth) {
            // Counted rather than saved, so that the closing braces of these groups are not taken
            // for those of saved ones.
            ++m_overflow;
            return;
        }
        m_stack.append(m_state);
    }

    // False when the outermost group closed.
    bool popGroup()
    {
        if (m_overflow > 0) {
            --m_overflow;
            return true;
        }
        // A font entry may be a group of its own, which inherits this destination. If its ';' was
        // read, nothing is pending and the call changes nothing.
        if (m_state.destination == Destination::FontTable)
            commitFont(); // some writers leave out the last ';'
        // The document's own group keeps its state: the last paragraph's alignment is read from it.
        if (m_stack.size() <= 1)
            return false;
        m_state = m_stack.takeLast();
        return true;
    }

    void controlSequence()
    {
        ++m_pos; // the backslash
        if (m_pos >= m_in.size())
            return;
        const char c = m_in.at(m_pos);
        // The cast matters: a byte above 0x7F may be a negative char, for which isalpha is
        // undefined.
        if (std::isalpha(static_cast<unsigned char>(c))) {
            controlWord();
            return;
        }
        ++m_pos;
        switch (c) {
        case '\'': {
            const int hi = m_pos < m_in.size() ? hexDigit(m_in.at(m_pos)) : -1;
            const int lo = m_pos + 1 < m_in.size() ? hexDigit(m_in.at(m_pos + 1)) : -1;
            // Only the backslash and quote have been consumed by now, so what follows a malformed
            // escape is read as ordinary input.
            if (hi < 0 || lo < 0)
                return;
            // For \'e9 the digits 14 and 9 give byte 233, which then goes through the code page
            // like a raw byte.
            m_pos += 2;
            character(byteToChar(static_cast<unsigned char>(hi * 16 + lo)));
            return;
        }
        case '\\':
        case '{':
        case '}':
            character(char16_t(c));
            return;
        case '~':
            character(0x00A0);
            return;
        case '_':
            character(0x2011);
            return;
        case '*':
            // An optional destination: none we read is marked so.
            m_state.destination = Destination::Skip;
            return;
        case '\r':
        case '\n':
            // A backslash before a line break means the same as \par. With CR LF the LF is left to
            // parse(), which ignores it, so only one paragraph ends.
            character(u'\n');
            return;
        default:
            return; // \- and the rest: nothing visible
        }
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    void controlWord()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_in.size() && std::isalpha(static_cast<unsigned char>(m_in.at(m_pos))))
            ++m_pos;
        // The name is cut at 32 letters but the position has moved past all of them, so the rest
        // of an overlong word does not leak into the text.
        const QByteArray word = m_in.mid(start, std::min<qsizetype>(m_pos - start, 32));
        bool hasParam = false;
        bool negative = false;
        qint64 value = 0;
        if (m_pos < m_in.size() && m_in.at(m_pos) == '-') {
            negative = true;
            ++m_pos;
        }
        while (m_pos < m_in.size() && std::isdigit(static_cast<unsigned char>(m_in.at(m_pos)))) {
            hasParam = true;
            // Held at the largest int after each digit, so neither the next multiplication nor the
            // negation below can overflow.
            value = std::min<qint64>(value * 10 + (m_in.at(m_pos) - '0'), std::numeric_limits<int>::max());
            ++m_pos;
        }
        // One space belongs to the control word as its delimiter; a second one is text.
        if (m_pos < m_in.size() && m_in.at(m_pos) == ' ')
            ++m_pos;
        // Without digits this is 0, so words for which a missing number means something else look
        // at hasParam.
        const int param = int(negative ? -value : value);
        if (m_skipFallback > 0 && word != "u") {
            --m_skipFallback; // a control word stands for one fallback character
            return;
        }
        apply(word, hasParam, param);
    }

    void apply(const QByteArray &w, bool hasParam, int param)
    {
        State &s = m_state;
        // Switches are on when they stand alone or with a nonzero number: \b and \b1 turn bold on,
        // \b0 turns it off.
        const bool on = !hasParam || param != 0;
        if (w == "fonttbl") {
            s.destination = Destination::FontTable;
            m_fontId = -1;
            m_fontName.clear();
        } else if (w == "colortbl") {
            s.destination = Destination::ColorTable;
            m_red = m_green = m_blue = -1;
        } else if (skippedDestinations().contains(w)) {
            // Stays in force until the group closes. Control words inside are still applied, but
            // the characters they produce are dropped.
            s.destination = Destination::Skip;
        } else if (w == "f") {
            if (s.destination == Destination::FontTable) {
                // Within the table \f starts a new entry, so the one before it is stored first, in
                // case its ';' was missing.
                commitFont();
                m_fontId = param;
            } else {
                s.font = param;
            }
        } else if (w == "fs") {
            // Clamped to at least half a point, so \fs0 does not give a size of zero.
            s.halfPoints = hasParam ? std::clamp(param, 1, 32767) : 24;
        } else if (w == "b") {
            s.bold = on;
        } else if (w == "i") {
            s.italic = on;
        } else if (w == "v") {
            s.hidden = on;
        } else if (w == "cf") {
            // Never negative, so character() needs to check this index only against the upper end
            // of the colour table.
            s.color = std::max(param, 0);
        } else if (w == "plain") {
            // Resets character formatting only; the alignment stays until \pard or another
            // alignment word.
            s.font = -1;
            s.halfPoints = 24;
            s.bold = s.italic = s.hidden = false;
            s.color = 0;
        } else if (w == "pard") {
            s.alignment = TextAlignment::Natural;
        } else if (w == "ql") {
            s.alignment = TextAlignment::Left;
        } else if (w == "qc") {
            s.alignment = TextAlignment::Center;
        } else if (w == "qr") {
            s.alignment = TextAlignment::Right;
        } else if (w == "qj") {
            s.alignment = TextAlignment::Justified;
        } else if (w == "uc") {
            s.unicodeSkip = std::clamp(param, 0, 16);
        } else if (w == "u") {
            // Numbers are written as signed 16-bit values, so code units above 32767 arrive
            // negative: -4064 becomes 61472, or 0xF020.
            character(char16_t(param < 0 ? param + 65536 : param));
            m_skipFallback = s.unicodeSkip;
        } else if (w == "par" || w == "sect" || w == "page" || w == "row") {
            character(u'\n');
        } else if (w == "line") {
            // A line separator breaks the line without ending the paragraph, since only '\n' is
            // recorded as a paragraph end.
            character(0x2028);
        } else if (w == "tab" || w == "cell" || w == "nestcell") {
            character(u'\t');
        } else if (w == "emdash") {
            character(0x2014);
        } else if (w == "endash") {
            character(0x2013);
        } else if (w == "lquote") {
            character(0x2018);
        } else if (w == "rquote") {
            character(0x2019);
        } else if (w == "ldblquote") {
            character(0x201C);
        } else if (w == "rdblquote") {
            character(0x201D);
        } else if (w == "bullet") {
            character(0x2022);
        } else if (w == "emspace") {
            character(0x2003);
        } else if (w == "enspace") {
            character(0x2002);
        } else if (w == "mac") {
            m_macRoman = true;
        } else if (w == "ansi" || w == "pc" || w == "pca") {
            m_macRoman = false;
        } else if (w == "ansicpg") {
            // Code page 10000 is Mac Roman; every other number is read as Windows-1252.
            m_macRoman = param == 10000;
        } else if (w == "deff") {
            m_defaultFont = param;
        } else if (w == "red") {
            m_red = std::clamp(param, 0, 255);
        } else if (w == "green") {
            m_green = std::clamp(param, 0, 255);
        } else if (w == "blue") {
            m_blue = std::clamp(param, 0, 255);
        } else if (w == "bin") {
            // Raw bytes follow; they are never text.
            m_pos += std::clamp<qint64>(param, 0, m_in.size() - m_pos);
        }
    }

    void commitFont()
    {
        // The first definition of a number wins. An id of -1 means no entry is open, so committing
        // twice in a row does no harm.
        if (m_fontId >= 0 && !m_fonts.contains(m_fontId))
            m_fonts.insert(m_fontId, m_fontName.trimmed());
        m_fontId = -1;
        m_fontName.clear();
    }

    // Every visible character comes through here, raw, escaped or named, so fallback skipping,
    // destinations and hidden text are handled in one place.
    void character(char16_t c)
    {
        // Tested before the destination, so fallback characters are also used up in tables and
        // skipped groups.
        if (m_skipFallback > 0) {
            --m_skipFallback;
            return;
        }
        switch (m_state.destination) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            if (c == u';')
                commitFont();
            else if (m_fontName.size() < 256)
                m_fontName += QChar(c);
            return;
        case Destination::ColorTable:
            if (c == u';') {
                // An entry with no component set is the automatic colour and is stored as none. In
                // "\colortbl;\red255;" entry 0 is none and entry 1 is red, with the unset
                // components taken as 0.
                if (m_red < 0 && m_green < 0 && m_blue < 0)
                    m_colors.append(std::nullopt);
                else
                    m_colors.append(Color(std::max(m_red, 0) / 255.0, std::max(m_green, 0) / 255.0,
                                          std::max(m_blue, 0) / 255.0));
                m_red = m_green = m_blue = -1;
            }
            return;
        case Destination::Text:
            break;
        }
        // Hidden paragraph ends are dropped too, which joins the paragraphs on either side.
        if (m_state.hidden)
            return;
        const int font = m_state.font >= 0 ? m_state.font : m_defaultFont;
        // All that the attributes depend on besides the two tables. The tables only grow, so
        // comparing their sizes is enough to notice a font or colour defined since.
        const std::array<int, 5> key = {font, m_state.halfPoints, m_state.bold, m_state.italic,
                                        m_state.color};
        // Attributes are built again only when the formatting changed, which keeps long texts fast.
        if (m_attributes.isEmpty() || key != m_lastKey || m_fonts.size() != m_lastFontCount ||
            m_colors.size() != m_lastColorCount) {
            TextAttributes a;
            // A number missing from the table falls back to the default font's name; if that is
            // missing too, the family stays unset.
            const QString family = m_fonts.value(font, m_fonts.value(m_defaultFont));
            if (!family.isEmpty())
                a.fontFamily = family;
            a.fontSize = m_state.halfPoints / 2.0;
            a.bold = m_state.bold;
            a.italic = m_state.italic;
            // An index beyond the table leaves the colour unset instead of reading out of range.
            if (m_state.color < m_colors.size())
                a.color = m_colors.at(m_state.color);
            // A rebuild can give the same result as before, for instance after the colour table
            // grew; reusing the last entry keeps the run whole.
            if (m_attributes.isEmpty() || !(m_attributes.last() == a))
                m_attributes.append(a);
            m_lastKey = key;
            m_lastFontCount = m_fonts.size();
            m_lastColorCount = m_colors.size();
        }
        m_text += QChar(c);
        // One index for each UTF-16 unit, so this list always has the length of m_text.
        m_attributeOf.append(m_attributes.size() - 1);
        if (c == u'\n')
            m_paragraphs.append({m_text.size(), m_state.alignment});
    }

    // A paragraph's alignment is the one in force at its end.
    StyledText finish()
    {
        // Closes the last paragraph, which has no '\n' of its own. If the text ended with one, the
        // range is empty and adds no run.
        m_paragraphs.append({m_text.size(), m_state.alignment});
        StyledText out;
        qsizetype begin = 0;
        // Runs end where the attribute index changes and at each paragraph end. For "Hi there" and
        // a line break with a bold "Hi", the runs cover 0 to 2 and 2 to 9, both with that
        // paragraph's alignment.
        for (const auto &[end, alignment] : m_paragraphs) {
            qsizetype i = begin;
            while (i < end) {
                qsizetype j = i + 1;
                while (j < end && m_attributeOf[j] == m_attributeOf[i])
                    ++j;
                TextAttributes a = m_attributes[m_attributeOf[i]];
                a.alignment = alignment;
                out.append(m_text.mid(i, j - i), a);
                i = j;
            }
            begin = end;
        }
        return out;
    }

    const QByteArray m_in;
    qsizetype m_pos = 0;
    State m_state;
    // The states of the open groups, outermost first; m_state is the working copy of the
    // innermost.
    QList<State> m_stack;
    int m_overflow = 0;
    int m_skipFallback = 0;
    bool m_macRoman = false;
    int m_defaultFont = 0;
    QHash<int, QString> m_fonts;
    int m_fontId = -1;
    QString m_fontName;
    QList<std::optional<Color>> m_colors;
    // -1 marks a component not given, which tells an empty colour entry from black.
    int m_red = -1, m_green = -1, m_blue = -1;
    QString m_text;
    QList<qsizetype> m_attributeOf;
    QList<TextAttributes> m_attributes;
    // For each paragraph the offset just past its '\n', and its alignment.
    QList<std::pair<qsizetype, TextAlignment>> m_paragraphs;
    std::array<int, 5> m_lastKey = {};
    qsizetype m_lastFontCount = 0;
    qsizetype m_lastColorCount = 0;
};

} // namespace

bool RTFReader::looksLikeRTF(const QByteArray &bytes)
{
    // A byte order mark and leading white space are passed over; only the opening of the signature
    // is compared, not its version number.
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < bytes.size() && std::isspace(static_cast<unsigned char>(bytes.at(i))))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

std::optional<StyledText> RTFReader::read(const QByteArray &rtf)
{
    if (!looksLikeRTF(rtf))
        return std::nullopt;
    // Only a mark and white space can come before it, so the first brace is the document's own, as
    // Parser requires.
    const qsizetype start = rtf.indexOf('{');
    return Parser(rtf.mid(start)).parse();
}

StyledText RTFReader::readOrPlainText(const QString &text)
{
    if (auto styled = read(text.toUtf8()))
        return *styled;
    // Text without the RTF signature is taken literally, braces and backslashes included.
    return StyledText(text);
}
