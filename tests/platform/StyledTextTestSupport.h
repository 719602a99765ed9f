// Building attributes and readable failure messages for styled text in tests.
#pragma once

#include "platform/StyledText.h"

#include <optional>
#include <ostream>

// Builds a TextAttributes in one call and prints attributes and styled text for failed GoogleTest
// comparisons. Family and size must be given; left alone, the rest mean regular upright text with
// no colour and natural alignment.
inline TextAttributes attrs(const QString &family, double size, bool bold = false, bool italic = false,
                            std::optional<Color> color = std::nullopt,
                            TextAlignment alignment = TextAlignment::Natural)
{
    TextAttributes a;
    a.fontFamily = family;
    a.fontSize = size;
    a.bold = bold;
    a.italic = italic;
    a.color = color;
    a.alignment = alignment;
    return a;
}

inline void PrintTo(const TextAttributes &a, std::ostream *os)
{
    *os << a.fontFamily.toStdString() << " " << a.fontSize << (a.bold ? " bold" : "")
        << (a.italic ? " italic" : "");
    // An unset colour prints nothing, which tells it apart from an explicit black, printed as
    // rgb(0,0,0).
    if (a.color)
        *os << " rgb(" << a.color->redComponent() << "," << a.color->greenComponent() << ","
            << a.color->blueComponent() << ")";
    *os << " align " << int(a.alignment);
}

inline void PrintTo(const StyledText &text, std::ostream *os)
{
    for (const TextRun &run : text.runs()) {
        *os << "\n[" << run.text.toStdString() << "| ";
        PrintTo(run.attributes, os);
        *os << "]";
    }
}
