// The XML reader's UTF-8: bytes the reader has checked (or made itself) turned into the UTF-16
// of the tree, and characters appended as bytes. A three-byte form also carries a lone
// surrogate, so that a text given as a string with one reads back with it.
#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string>
#include <string_view>

namespace zqxml
{

// The length of the sequence that begins with this byte.
inline int sequenceLength(unsigned char lead)
{
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The character whose sequence begins at p, with its length in bytes; a sequence cut short by
// the end counts what is there.
inline char32_t characterAt(const char *p, qsizetype available, int &length)
{
    const auto lead = static_cast<unsigned char>(p[0]);
    length = std::min<qsizetype>(sequenceLength(lead), available);
    if (length == 1)
        return lead;
    char32_t c = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i)
        c = (c << 6) | (static_cast<unsigned char>(p[i]) & 0x3F);
    return c;
}

inline void appendCharacter(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        const char bytes[] = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        out.append(bytes, 2);
    } else if (c < 0x10000) {
        const char bytes[] = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)),
                              char(0x80 | (c & 0x3F))};
        out.append(bytes, 3);
    } else {
        const char bytes[] = {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)),
                              char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
        out.append(bytes, 4);
    }
}

// Whole characters of UTF-16 text, a lone surrogate in its three-byte form.
inline void appendText(std::string &out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        appendCharacter(out, c);
    }
}

// Decodes the bytes into out, which has room for as many units as there are bytes; answers
// the units written.
inline qsizetype decode(std::string_view in, char16_t *out)
{
    const char *p = in.data();
    const qsizetype n = qsizetype(in.size());
    qsizetype i = 0, o = 0;
    while (i < n) {
        // Plain ASCII, eight bytes at a time.
        if (i + 8 <= n) {
            quint64 chunk;
            std::memcpy(&chunk, p + i, sizeof chunk);
            if (!(chunk & 0x8080808080808080ull)) {
#if defined(__SSE2__)
                const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + i));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + o),
                                 _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
#else
                for (int k = 0; k < 8; ++k)
                    out[o + k] = static_cast<unsigned char>(p[i + k]);
#endif
                i += 8;
                o += 8;
                continue;
            }
        }
        // The short tail of a plain text, a unit a byte.
        if (const auto b = static_cast<unsigned char>(p[i]); b < 0x80) {
            out[o++] = b;
            ++i;
            continue;
        }
        int length = 1;
        const char32_t c = characterAt(p + i, n - i, length);
        i += length;
        if (c > 0xFFFF) {
            out[o++] = QChar::highSurrogate(c);
            out[o++] = QChar::lowSurrogate(c);
        } else {
            out[o++] = char16_t(c);
        }
    }
    return o;
}

inline QString toQString(std::string_view in)
{
    QString text(qsizetype(in.size()), Qt::Uninitialized);
    text.resize(decode(in, reinterpret_cast<char16_t *>(text.data())));
    return text;
}

// Byte equality, inline: names are compared for nearly every tag.
inline bool sameBytes(std::string_view a, std::string_view b)
{
    const size_t n = a.size();
    if (n != b.size())
        return false;
    const char *x = a.data(), *y = b.data();
    // Pieces of fixed size, the last overlapping the one before.
    auto same = [](const char *u, const char *v, auto piece) {
        decltype(piece) s, t;
        std::memcpy(&s, u, sizeof s);
        std::memcpy(&t, v, sizeof t);
        return s == t;
    };
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8) {
            if (!same(x + i, y + i, quint64()))
                return false;
        }
        return same(x + n - 8, y + n - 8, quint64());
    }
    if (n >= 4)
        return same(x, y, quint32()) && same(x + n - 4, y + n - 4, quint32());
    for (size_t i = 0; i < n; ++i) {
        if (x[i] != y[i])
            return false;
    }
    return true;
}

// Whether the bytes are UTF-8 as the platform's decoder takes it: no overlong form, no
// surrogate, nothing beyond U+10FFFF and no sequence cut short.
inline bool isUtf8(std::string_view bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        // ASCII, sixteen bytes at a time where the processor allows.
#if defined(__SSE2__)
        if (i + 16 <= n && !_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i)))) {
            i += 16;
            continue;
        }
#endif
        if (i + 8 <= n) {
            quint64 chunk;
            std::memcpy(&chunk, p + i, sizeof chunk);
            if (!(chunk & 0x8080808080808080ull)) {
                i += 8;
                continue;
            }
        }
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                              : lead >= 0xE0 && lead <= 0xEF ? 3
                              : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                             : 0;
        if (!length || i + length > n)
            return false;
        char32_t c = lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        if ((length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
            (length == 4 && (c < 0x10000 || c > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}

// The UTF-16 units the bytes decode to.
inline qsizetype utf16Length(std::string_view in)
{
    qsizetype units = 0;
    for (const char c : in) {
        const auto b = static_cast<unsigned char>(c);
        units += (b < 0x80 || b >= 0xC0) + (b >= 0xF0);
    }
    return units;
}

} // namespace zqxml
