#pragma once

#include <QFont>
#include <QString>

#include <optional>

// Fonts and numbers as field definitions write and read them. The platform's label font is
// fontconfig's default sans face, and fonts are looked up by their exact family name.
namespace FieldFormat
{

// Sizes read from files are brought into 0.5 to 10,000 points, so that a stored 1e30 neither
// reaches text measuring nor grows without bound under repeated scaling; zero, negative and
// non-numeric sizes leave the family's default size.
inline constexpr double kMinimumFontSize = 0.5;
inline constexpr double kMaximumFontSize = 10000;
// A positive size brought into the range; zero, negative and NaN unchanged.
double clampedFontSize(double pointSize);
QFont labelFontOfSize(double pointSize);
// The font of that exact family name at the size, or none when the machine has no such font.
std::optional<QFont> fontWithName(const QString &name, double pointSize);
// Numbers as plain decimals: up to 16 significant digits, no exponent, no trailing zeros or point.
QString plainDecimal(double value);
// Lets fonts travel in keyed archives; safe to call more than once.
void registerFontArchiving();

} // namespace FieldFormat
