// A colour of double components in calibrated RGB; converted to QColor only to paint.
#pragma once

#include <QColor>
#include <QMetaType>

// Components are kept exactly as given (not clamped), so "%f" texts of stored colours survive.
// Every constructor from another colour space converts into calibrated RGB at once.
class Color
{
public:
    // Opaque black.
    Color() = default;
    Color(double red, double green, double blue, double alpha = 1.0)
        : m_red(red), m_green(green), m_blue(blue), m_alpha(alpha)
    {
    }

    static Color colorWithCalibratedRed(double red, double green, double blue, double alpha = 1.0)
    {
        return Color(red, green, blue, alpha);
    }
    // Device RGB is taken as calibrated RGB: there is no colour management here.
    static Color colorWithDeviceRed(double red, double green, double blue, double alpha = 1.0)
    {
        return Color(red, green, blue, alpha);
    }
    static Color colorWithCalibratedWhite(double white, double alpha = 1.0)
    {
        return Color(white, white, white, alpha);
    }
    // Hue, saturation and brightness as fractions 0..1 (hue 1 is hue 0 again).
    static Color colorWithHue(double hue, double saturation, double brightness, double alpha = 1.0);
    static Color colorWithDeviceCyan(double cyan, double magenta, double yellow, double black,
                                     double alpha = 1.0);

    static Color blackColor() { return Color(0, 0, 0, 1); }
    static Color whiteColor() { return Color(1, 1, 1, 1); }
    static Color clearColor() { return Color(0, 0, 0, 0); }

    double redComponent() const { return m_red; }
    double greenComponent() const { return m_green; }
    double blueComponent() const { return m_blue; }
    double alphaComponent() const { return m_alpha; }

    // Hue in [0, 1) (0 for greys), saturation and brightness 0..1 for components 0..1.
    double hueComponent() const;
    double saturationComponent() const;
    double brightnessComponent() const;
    void getHue(double *hue, double *saturation, double *brightness, double *alpha = nullptr) const;
    // The device CMYK form that colorWithDeviceCyan turns back into this colour: black takes
    // what the three components share, 1 − the largest. Components are clamped to 0..1 first.
    void getCyan(double *cyan, double *magenta, double *yellow, double *black, double *alpha = nullptr) const;

    // The colour in calibrated RGB; every Color already is, so this is the colour itself.
    Color colorUsingCalibratedRGB() const { return *this; }
    Color colorWithAlphaComponent(double alpha) const { return Color(m_red, m_green, m_blue, alpha); }

    // Each component, alpha included, moved by the fraction (clamped to 0..1) toward other's.
    Color blendedColorWithFraction(double fraction, const Color &other) const;

    // Relative luminance of the colour taken as sRGB, 0 for black to 1 for white (alpha ignored).
    double relativeLuminance() const;
    // The contrast ratio of two opaque colours, 1 (none) to 21 (black on white).
    static double contrastRatio(const Color &a, const Color &b);
    // This colour when it already reaches the ratio against the background; otherwise the least
    // blend of it toward white or black that does (in 1/256 steps), keeping to its own side of
    // the background when that side can reach the ratio. Message colours use it with 4.5 (WCAG AA).
    Color readableOn(const Color &background, double minimumRatio = 4.5) const;

    // For painting only: QColor keeps 16 bits a channel. Components are clamped to 0..1, NaN to 0.
    QColor toQColor() const;
    static Color fromQColor(const QColor &color);

    bool operator==(const Color &other) const = default;

    // Archives travel Color inline under the value type name "Color" (keys "r", "g", "b", "a").
    // Registered when this file's code is linked; start-up lists may call it again safely.
    static void registerArchiveType();

private:
    double m_red = 0, m_green = 0, m_blue = 0, m_alpha = 1;
};

Q_DECLARE_METATYPE(Color)
