#include "database/FieldFormat.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include <charconv>
#include <cmath>

namespace FieldFormat
{

QFont labelFontOfSize(double pointSize)
{
    // Resolve the generic system face to the family fontconfig actually uses, so that the name
    // written to files names a real font.
    static const QString family = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
    QFont font(family);
    if (pointSize > 0 && std::isfinite(pointSize))
        font.setPointSizeF(pointSize);
    return font;
}

std::optional<QFont> fontWithName(const QString &name, double pointSize)
{
    if (name.isEmpty() || !QFontDatabase::families().contains(name))
        return std::nullopt;
    QFont font(name);
    if (pointSize > 0 && std::isfinite(pointSize))
        font.setPointSizeF(pointSize);
    return font;
}

QString plainDecimal(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 16);
    if (text.contains(QLatin1Char('e'))) {
        const int exponent = int(std::floor(std::log10(std::fabs(value))));
        text = QString::number(value, 'f', std::max(0, 15 - exponent));
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
    }
    return text;
}

double leadingDouble(const QString &text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    const char *begin = bytes.constData();
    const char *end = begin + bytes.size();
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc())
        return 0;
    return value;
}

double leadingFloat(const QString &text)
{
    return double(float(leadingDouble(text)));
}

} // namespace FieldFormat
