/*
 * Converts colours between red, green and blue components and hue, cyan or QColor forms, and also
 * blends, compares and archives them. The conversions out to cyan and QColor and the luminance
 * clamp components to 0..1 and take NaN as 0, while the hue conversion and blending use them as
 * stored. readableOn searches along blends using contrastRatio, which rests on relativeLuminance.
 * The archive type is registered during static initialisation.
 */
#include "platform/Color.h"

#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <algorithm>
#include <cmath>

Color Color::colorWithHue(double hue, double saturation, double brightness, double alpha)
{
    // A grey has no hue, so the hue is not even looked at here.
    if (saturation == 0)
        return Color(brightness, brightness, brightness, alpha);
    double h = (hue - std::floor(hue)) * 6.0; // 1.0 wraps to red like 0.0
    // An infinite or NaN hue leaves NaN here, and converting that to int would be undefined; it
    // becomes red instead.
    if (!std::isfinite(h))
        h = 0;
    // A tiny negative hue such as -1e-20 rounds to 1.0 after the floor is subtracted, giving h =
    // 6. Capped to sector 5 with f = 1, it still comes out red.
    const int sector = std::min(5, static_cast<int>(h));
    const double f = h - sector;
    const double v = brightness;
    // p is the lowest component, q falls and t rises across a sector. Hue 1/12 at full saturation
    // and brightness gives h = 0.5, sector 0, t = 0.5 and p = 0: the orange (1, 0.5, 0).
    const double p = v * (1 - saturation);
    const double q = v * (1 - saturation * f);
    const double t = v * (1 - saturation * (1 - f));
    switch (sector) {
    case 0:
        return Color(v, t, p, alpha);
    case 1:
        return Color(q, v, p, alpha);
    case 2:
        return Color(p, v, t, alpha);
    case 3:
        return Color(p, q, v, alpha);
    case 4:
        return Color(t, p, v, alpha);
    default:
        return Color(v, p, q, alpha);
    }
}

Color Color::colorWithDeviceCyan(double cyan, double magenta, double yellow, double black, double alpha)
{
    return Color((1 - cyan) * (1 - black), (1 - magenta) * (1 - black), (1 - yellow) * (1 - black), alpha);
}

void Color::getCyan(double *cyan, double *magenta, double *yellow, double *black, double *alpha) const
{
    const auto unit = [](double c) { return std::isnan(c) ? 0.0 : std::clamp(c, 0.0, 1.0); };
    const double r = unit(m_red), g = unit(m_green), b = unit(m_blue);
    // As much as possible goes into black, and the other inks are shares of what remains. For
    // (0.5, 0.25, 0), k is 0.5 and cyan, magenta and yellow are 0, 0.5 and 1, which
    // colorWithDeviceCyan turns back into the same colour.
    const double k = 1 - std::max({r, g, b});
    // Black alone: nothing is left for the other three.
    const double rest = 1 - k;
    const auto part = [&](double c) { return rest > 0 ? (rest - c) / rest : 0.0; };
    if (cyan)
        *cyan = part(r);
    if (magenta)
        *magenta = part(g);
    if (yellow)
        *yellow = part(b);
    if (black)
        *black = k;
    if (alpha)
        *alpha = m_alpha;
}

void Color::getHue(double *hue, double *saturation, double *brightness, double *alpha) const
{
    const double maxC = std::max({m_red, m_green, m_blue});
    const double minC = std::min({m_red, m_green, m_blue});
    const double delta = maxC - minC;
    double h = 0;
    // Equal components keep hue 0 and avoid a division by zero.
    if (delta > 0) {
        // The largest component picks the base, 0, 2 or 4 sixths of the circle, and the other two
        // shift it by at most one sixth. (1, 0, 0.5) gives -0.5, then -1/12, and wraps to 11/12.
        if (maxC == m_red)
            h = (m_green - m_blue) / delta;
        else if (maxC == m_green)
            h = 2 + (m_blue - m_red) / delta;
        else
            h = 4 + (m_red - m_green) / delta;
        h /= 6;
        if (h < 0)
            h += 1;
        // Adding 1 to a tiny negative hue can round to exactly 1, which is brought back to 0 so
        // the result stays below 1.
        if (h >= 1)
            h -= 1;
    }
    if (hue)
        *hue = h;
    if (saturation)
        *saturation = maxC > 0 ? delta / maxC : 0;
    if (brightness)
        *brightness = maxC;
    if (alpha)
        *alpha = m_alpha;
}

double Color::hueComponent() const
{
    double h = 0;
    getHue(&h, nullptr, nullptr);
    return h;
}

double Color::saturationComponent() const
{
    double s = 0;
    getHue(nullptr, &s, nullptr);
    return s;
}

double Color::brightnessComponent() const
{
    double b = 0;
    getHue(nullptr, nullptr, &b);
    return b;
}

Color Color::blendedColorWithFraction(double fraction, const Color &other) const
{
    // std::clamp would let NaN through, so a NaN fraction is made 0 and yields this colour
    // unchanged.
    const double f = std::clamp(std::isnan(fraction) ? 0.0 : fraction, 0.0, 1.0);
    const auto mix = [f](double a, double b) { return (1 - f) * a + f * b; };
    return Color(mix(m_red, other.m_red), mix(m_green, other.m_green), mix(m_blue, other.m_blue),
                 mix(m_alpha, other.m_alpha));
}

double Color::relativeLuminance() const
{
    // Undoes the sRGB curve, because the weights below apply to linear light. They add up to 1, so
    // white has luminance 1 and black 0.
    const auto linear = [](double c) {
        c = std::clamp(std::isnan(c) ? 0.0 : c, 0.0, 1.0);
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(m_red) + 0.7152 * linear(m_green) + 0.0722 * linear(m_blue);
}

double Color::contrastRatio(const Color &a, const Color &b)
{
    const double la = a.relativeLuminance(), lb = b.relativeLuminance();
    // Sorting the two makes the argument order irrelevant, and 0.05 keeps the divisor above zero.
    // Ratios run from 1 for equal luminance to 1.05 / 0.05 = 21 for black and white; alpha plays
    // no part.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color Color::readableOn(const Color &background, double minimumRatio) const
{
    if (contrastRatio(*this, background) >= minimumRatio)
        return *this;
    const Color black = blackColor().colorWithAlphaComponent(m_alpha);
    const Color white = whiteColor().colorWithAlphaComponent(m_alpha);
    // Stay on the colour's own side of the background when that side can reach the ratio, so a
    // light colour on a dark background gets lighter rather than passing through the background.
    const bool lighter = relativeLuminance() >= background.relativeLuminance();
    const Color &ownSide = lighter ? white : black;
    // On a background of luminance 0.5, white reaches only 1.05 / 0.55, about 1.9, while black
    // reaches 11. For a minimum of 4.5 a lighter colour therefore heads for black.
    const Color &target =
        contrastRatio(ownSide, background) >= minimumRatio ? ownSide : (lighter ? black : white);
    // Small steps from the original return the first blend that passes, so the colour changes
    // little more than needed. Step 256 would be the target itself, returned after the loop even
    // when the ratio is out of reach, such as one above 21.
    for (int step = 1; step < 256; ++step) {
        const Color blend = blendedColorWithFraction(step / 256.0, target);
        if (contrastRatio(blend, background) >= minimumRatio)
            return blend;
    }
    return target;
}

static float paintComponent(double c)
{
    return std::isnan(c) ? 0.0f : static_cast<float>(std::clamp(c, 0.0, 1.0));
}

QColor Color::toQColor() const
{
    return QColor::fromRgbF(paintComponent(m_red), paintComponent(m_green), paintComponent(m_blue),
                            paintComponent(m_alpha));
}

Color Color::fromQColor(const QColor &color)
{
    // The QColor may be held as HSV or CMYK, so it is converted before its components are read.
    const QColor rgb = color.toRgb();
    return Color(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

void Color::registerArchiveType()
{
    // Writer and reader must agree on these four keys; renaming one would cut off archives already
    // written. Components are stored as they are, without clamping.
    ArchiveRegistry::registerValueType(
        QMetaType::fromType<Color>(), QStringLiteral("Color"),
        [](const QVariant &value, KeyedArchiver &coder) {
            const Color c = value.value<Color>();
            coder.encodeDouble(c.m_red, QStringLiteral("r"));
            coder.encodeDouble(c.m_green, QStringLiteral("g"));
            coder.encodeDouble(c.m_blue, QStringLiteral("b"));
            coder.encodeDouble(c.m_alpha, QStringLiteral("a"));
        },
        [](KeyedUnarchiver &coder) {
            return QVariant::fromValue(Color(coder.decodeDoubleForKey(QStringLiteral("r")),
                                             coder.decodeDoubleForKey(QStringLiteral("g")),
                                             coder.decodeDoubleForKey(QStringLiteral("b")),
                                             coder.decodeDoubleForKey(QStringLiteral("a"))));
        });
}

namespace
{
// The constant exists only so that its initialiser runs the registration, which means the registry
// must be usable during static initialisation.
const bool colorArchiveTypeRegistered = [] {
    Color::registerArchiveType();
    return true;
}();
} // namespace
