#pragma once

#include <QString>

#include <initializer_list>

// The text QString::asprintf("%f") gives a number written as FileNumbers::finiteOrZero does:
// six places, exact ties rounded away from zero; only negative zero differs, keeping its sign
// ("-0.000000", as C's "%f") so that it is written back as it was read. A plot file is mostly
// such numbers, and the formatting behind asprintf took a quarter of a save.
namespace FixedText
{

// Room write needs: the largest double has 309 digits before the point.
constexpr int MaxChars = 320;
// Writes the text at out, which has MaxChars of room; returns its end.
char *write(char *out, double value);
QString text(double value);
// The values' texts joined by the separator, as asprintf("%f<separator>%f…") gives them.
QString joined(std::initializer_list<double> values, const char *separator);

} // namespace FixedText
