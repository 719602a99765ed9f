#include "foundation/ZQXMLFileText.h"

#include "foundation/ZQXMLParser.h"
#include "foundation/ZQXMLUtf8.h"
#include "platform/TextEncoding.h"

#include <algorithm>

qsizetype ZQXMLFileText::keep(char *piece, qsizetype size)
{
    if (size <= 0)
        return 0;
    // Whether the file is UTF-8 is a question about its bytes as they stand, so it is asked
    // before any is taken out; a character cut by the end of the last piece is checked whole.
    std::string_view bytes(piece, size_t(size));
    if (!m_cut.empty()) {
        const size_t wanted = size_t(zqxml::sequenceLength(static_cast<unsigned char>(m_cut.front())));
        const size_t taken = std::min(wanted - m_cut.size(), bytes.size());
        m_cut.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        if (m_cut.size() == wanted) {
            m_utf8 = m_utf8 && zqxml::isUtf8(m_cut);
            m_cut.clear();
        }
    }
    size_t whole = bytes.size();
    for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if (b < 0x80 || b >= 0xC0) {
            if (b >= 0xC0 && size_t(zqxml::sequenceLength(b)) > back)
                whole = bytes.size() - back;
            break;
        }
    }
    if (m_utf8 && !zqxml::isUtf8(bytes.substr(0, whole)))
        m_utf8 = false;
    if (m_cut.empty())
        m_cut.assign(bytes.substr(whole));
    else
        m_cut.append(bytes.substr(whole));

    // The file's first byte stays, whatever it is: whether the text begins with "<" or a
    // byte-order mark is the parser's to see, and the parser drops and counts it itself.
    const qsizetype first = m_started ? 0 : 1;
    m_started = true;
    const qsizetype kept = first + ZQXMLParser::removeDroppedCharacters(piece + first, size - first);
    m_dropped += size - kept;
    return kept;
}

void ZQXMLFileText::finish(QByteArray &kept) const
{
    if (m_utf8 && m_cut.empty())
        return;
    std::string text;
    text.reserve(size_t(kept.size()) * 2);
    zqxml::appendText(text, TextEncoding::fromMacRoman(kept));
    kept = QByteArray(text.data(), qsizetype(text.size()));
}
