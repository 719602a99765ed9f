#include "database/QVInfoPropertyField.h"

#include "database/FieldFormat.h"

namespace
{
constexpr double kDefaultLabelPointSize = 12;
}

QVInfoPropertyField::QVInfoPropertyField() : m_font(FieldFormat::labelFontOfSize(kDefaultLabelPointSize)) {}

QVInfoPropertyField::QVInfoPropertyField(const QString &key, const QString &humanKey, qint64 category)
    : QVSubindexField(key, humanKey), m_category(category),
      m_font(FieldFormat::labelFontOfSize(kDefaultLabelPointSize))
{
}

void QVInfoPropertyField::setDefaultFontOfSize(double pointSize)
{
    m_font = FieldFormat::labelFontOfSize(pointSize);
}

void QVInfoPropertyField::changeFont(const FontConverter &converter)
{
    if (converter)
        m_font = converter(m_font.value_or(FieldFormat::labelFontOfSize(kDefaultLabelPointSize)));
}

void QVInfoPropertyField::setFontFromStringArray(const QStringList &pieces)
{
    if (pieces.size() < 5)
        return;
    if (auto font = FieldFormat::fontWithName(pieces.at(3), FieldFormat::leadingFloat(pieces.at(4))))
        m_font = *font;
}

void QVInfoPropertyField::setFieldDefaultsWithString(const QString &text)
{
    // Pieces between commas are kept even when empty; an empty piece after a final comma is not.
    QStringList pieces = text.split(QLatin1Char(','));
    if (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast();
    if (pieces.size() != 5)
        return;
    m_inner = pieces.at(0) == QLatin1String("y");
    m_angle = FieldFormat::leadingFloat(pieces.at(1));
    m_distance = FieldFormat::leadingFloat(pieces.at(2));
    setFontFromStringArray(pieces);
}

QString QVInfoPropertyField::defaultsLine() const
{
    const QFont font = m_font.value_or(FieldFormat::labelFontOfSize(kDefaultLabelPointSize));
    return QStringLiteral("!%1=%2,%3,%4,%5,%6")
        .arg(key(), m_inner ? QStringLiteral("y") : QStringLiteral("n"), FieldFormat::plainDecimal(m_angle),
             FieldFormat::plainDecimal(m_distance), font.family(),
             FieldFormat::plainDecimal(font.pointSizeF()));
}

std::shared_ptr<QVPropertyField> QVInfoPropertyField::copy() const
{
    return std::make_shared<QVInfoPropertyField>(*this);
}

void QVInfoPropertyField::mergeFieldProperties(const QVPropertyField &other)
{
    QVSubindexField::mergeFieldProperties(other);
    auto *info = dynamic_cast<const QVInfoPropertyField *>(&other);
    if (!info)
        return;
    m_single = info->m_single;
    m_inner = info->m_inner;
    m_numeric = info->m_numeric;
    m_control = info->m_control;
    m_angle = info->m_angle;
    m_distance = info->m_distance;
    m_category = info->m_category;
    m_font = info->m_font;
}

QVariant QVInfoPropertyField::valueForKey(const QString &name) const
{
    if (name == QLatin1String("single"))
        return m_single;
    if (name == QLatin1String("inner"))
        return m_inner;
    if (name == QLatin1String("numeric"))
        return m_numeric;
    if (name == QLatin1String("control"))
        return m_control;
    if (name == QLatin1String("angle"))
        return m_angle;
    if (name == QLatin1String("distance"))
        return m_distance;
    if (name == QLatin1String("category"))
        return m_category;
    if (name == QLatin1String("hidden"))
        return hidden();
    if (name == QLatin1String("font"))
        return m_font ? QVariant(*m_font) : QVariant();
    return QVSubindexField::valueForKey(name);
}

bool QVInfoPropertyField::setValueForKey(const QString &name, const QVariant &value)
{
    if (name == QLatin1String("single"))
        m_single = value.toBool();
    else if (name == QLatin1String("inner"))
        m_inner = value.toBool();
    else if (name == QLatin1String("numeric"))
        m_numeric = value.toBool();
    else if (name == QLatin1String("control"))
        m_control = value.toBool();
    else if (name == QLatin1String("angle"))
        setAngle(value);
    else if (name == QLatin1String("distance"))
        setDistance(value);
    else if (name == QLatin1String("category"))
        setCategory(value);
    else if (name == QLatin1String("font") && value.canConvert<QFont>())
        m_font = value.value<QFont>();
    else
        return QVSubindexField::setValueForKey(name, value);
    return true;
}
