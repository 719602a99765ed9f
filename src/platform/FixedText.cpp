#include "platform/FixedText.h"

#include "platform/FileNumbers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

char *FixedText::write(char *out, double value)
{
    // Negative zero keeps its sign, as "%f" of the C library writes it: files hold "-0.000000"
    // (a small negative number written before, or another program's zero), which reads back as
    // negative zero and must be written as it was read.
    value = FileNumbers::finiteOrZero(value);
    char *const end = out + MaxChars;
    // The C library's rounding: exact, half to even.
    char *written = std::to_chars(out, end, value, std::chars_format::fixed, 6).ptr;
    // A value halfway between two sixth places is an odd multiple of 1/128 (a seventh place of
    // 5 and nothing after it), which the files' own formatting rounds away from zero. From 2^53
    // on every double is an even integer.
    const double scaled = value * 128;
    if (std::fabs(value) >= 0x1p53 || scaled != std::trunc(scaled) || std::fmod(scaled, 2) == 0)
        return written;
    // Seven places are exact here. The last, a 5, goes and the sixth counts up: the fraction of
    // an odd multiple of 1/128 never has a 9 in its sixth place, so nothing carries.
    written = std::to_chars(out, end, value, std::chars_format::fixed, 7).ptr - 1;
    ++written[-1];
    return written;
}

QString FixedText::text(double value)
{
    char text[MaxChars];
    return QString::fromLatin1(text, write(text, value) - text);
}

QString FixedText::joined(std::initializer_list<double> values, const char *separator)
{
    const size_t gap = std::strlen(separator);
    // Colours and points stay on the stack; the heap only for longer lists.
    char small[4 * (MaxChars + 4)];
    std::vector<char> large;
    char *text = small;
    if (values.size() * (MaxChars + gap) > sizeof small) {
        large.resize(values.size() * (MaxChars + gap));
        text = large.data();
    }
    char *out = text;
    for (const double value : values) {
        if (out != text) {
            std::memcpy(out, separator, gap);
            out += gap;
        }
        out = write(out, value);
    }
    return QString::fromLatin1(text, out - text);
}
