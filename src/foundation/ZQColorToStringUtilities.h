#pragma once

#include "platform/Color.h"

#include <QString>

#include <array>
#include <optional>

// Colours in XML files: red, green, blue and alpha written "%f , %f , %f , %f" and read back
// leniently (each component its leading number, alpha 1 when absent).
class ZQColorToStringUtilities
{
public:
    using GLColor = std::array<float, 3>; // red, green, blue

    ZQColorToStringUtilities() = delete;

    static QString stringWithColor(const Color &color);
    // None when the text has fewer than two commas. Components are not clamped.
    static std::optional<Color> colorWithString(const QString &text);
    // Leaves the colour unchanged when the text has fewer than two commas.
    static void qvglColor(GLColor &color, const QString &text);
    static QString stringWithGLColor(const GLColor &color);
};
