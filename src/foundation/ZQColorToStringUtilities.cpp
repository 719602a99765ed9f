/*
 * Writes colours as comma-separated numbers and reads them back. Both readers split off red and
 * green through splitComponents, then look for a third comma in the remainder: colorWithString
 * takes alpha from behind it, qvglColor drops that part. The three-number text from
 * stringWithGLColor therefore reads in either one.
 */
#include "foundation/ZQColorToStringUtilities.h"

#include "foundation/ZQStringUtilities.h"
#include "platform/FixedText.h"

namespace
{

// Views into the caller's text, which must outlive them.
struct Components {
    QStringView red, green, rest;
};

// Red and green before the first two commas, and what follows them.
std::optional<Components> splitComponents(QStringView text)
{
    const qsizetype first = text.indexOf(QLatin1Char(','));
    if (first < 0)
        return std::nullopt;
    const qsizetype second = text.indexOf(QLatin1Char(','), first + 1);
    if (second < 0)
        return std::nullopt;
    return Components{text.first(first), text.sliced(first + 1, second - first - 1), text.sliced(second + 1)};
}

// Colour texts are stored in files: a component that is no finite number reads as 0.
float componentOf(QStringView text)
{
    return float(fileNumber(text));
}

} // namespace

QString ZQColorToStringUtilities::stringWithColor(const Color &color)
{
    // Converted first, so that the red, green and blue read below belong to the same colour space
    // that colorWithString builds its colour in.
    const Color rgb = color.colorUsingCalibratedRGB();
    return FixedText::joined({rgb.redComponent(), rgb.greenComponent(), rgb.blueComponent(), rgb.alphaComponent()},
                             " , ");
}

std::optional<Color> ZQColorToStringUtilities::colorWithString(const QString &text)
{
    const std::optional<Components> parts = splitComponents(text);
    if (!parts)
        return std::nullopt;
    // For "1 , 0.5 , 0 , 0.25" the rest is " 0 , 0.25", so blue is " 0 " and alpha " 0.25". Alpha
    // defaults to 1 only when the third comma is missing; an empty text after it goes through
    // componentOf instead.
    const qsizetype third = parts->rest.indexOf(QLatin1Char(','));
    const QStringView blue = third < 0 ? parts->rest : parts->rest.first(third);
    const float alpha = third < 0 ? 1.0f : componentOf(parts->rest.sliced(third + 1));
    return Color::colorWithCalibratedRed(componentOf(parts->red), componentOf(parts->green),
                                         componentOf(blue), alpha);
}

void ZQColorToStringUtilities::qvglColor(GLColor &color, const QString &text)
{
    const std::optional<Components> parts = splitComponents(text);
    if (!parts)
        return;
    // Blue must stop at the third comma, if there is one, to keep alpha text out of it.
    const qsizetype third = parts->rest.indexOf(QLatin1Char(','));
    color = {componentOf(parts->red), componentOf(parts->green),
             componentOf(third < 0 ? parts->rest : parts->rest.first(third))};
}

QString ZQColorToStringUtilities::stringWithGLColor(const GLColor &color)
{
    return FixedText::joined({double(color[0]), double(color[1]), double(color[2])}, " , ");
}
