// Readable failure messages for styled text in tests.
#pragma once

#include "platform/StyledText.h"

#include <ostream>

// Prints attributes and styled text in readable form when a GoogleTest comparison fails;
// GoogleTest finds these overloads by the argument's type. The text overload puts each run on its
// own line and passes its attributes to the other overload.
inline void PrintTo(const TextAttributes &a, std::ostream *os)
{
    *os << a.fontFamily.toStdString() << " " << a.fontSize << (a.bold ? " bold" : "")
        << (a.italic ? " italic" : "");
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
