// QVModelDataText: the values of an instrument's beam-model data ("glr") and their text, without
// a sheet or a selection: shutter cuts on four sides, the shutter rotation, the pattern's
// rotation, use, negative and inset, and a high-shadow-bias switch.
//
// The text: empty, or "%;" and items separated by ";" in this order: l r t b (cuts, "%3.1f"),
// q (pattern rotation, its whole number as "%3.1f"), s (shutter rotation folded into [-45, 45]:
// a whole number "%i", zero nothing, else "%3.1f"), p or P (pattern, P for a negative, with the
// inset when not 0), w (high shadow bias, only after another item). Nothing but the bias on is
// the empty text; nothing at all is "%; ". Reading sets the values the items name (a number that
// is not one, or not finite, reads as 0) and leaves the others as they were.
#pragma once

#include <QString>

#include <array>

class QVModelDataText
{
public:
    enum Cut { Left, Right, Top, Bottom };
    static constexpr double RotationLimit = 45;

    // Reads the text's items into the values; the bias goes off first, and on for the empty text.
    void readString(const QString &text);
    // The text of the values.
    QString string() const;

    double cut(Cut side) const { return _cuts[side]; }
    void setCut(Cut side, double value);
    // The shutter rotation as typed; it shows and writes folded.
    double shutterRotation() const { return _shutterRotation; }
    void setShutterRotation(double value);
    QString shutterRotationText() const { return shutterRotationString(foldRotation(_shutterRotation)); }
    double shutterSlider() const { return foldRotation(_shutterRotation); }
    double patternRotation() const { return _patternRotation; }
    void setPatternRotation(double value);
    bool patternUsed() const { return _patternUsed; }
    void setPatternUsed(bool used) { _patternUsed = used; }
    bool patternNegative() const { return _patternNegative; }
    void setPatternNegative(bool negative) { _patternNegative = negative; }
    // A whole number, held to ±999 999 999.
    qint64 patternInset() const { return _patternInset; }
    void setPatternInset(double value);
    bool highShadowBias() const { return _highShadowBias; }
    void setHighShadowBias(bool on) { _highShadowBias = on; }

    // Into [-45, 45] by steps of 90, as a remainder; a value that is not finite is 0.
    static double foldRotation(double value);
    // A whole number "%i", zero nothing, any other value "%3.1f".
    static QString shutterRotationString(double value);

private:
    std::array<double, 4> _cuts{};
    double _shutterRotation = 0;
    double _patternRotation = 0;
    bool _patternUsed = false;
    bool _patternNegative = false;
    qint64 _patternInset = 0;
    bool _highShadowBias = false;
};
