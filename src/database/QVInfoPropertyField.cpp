#include "database/QVInfoPropertyField.h"

#include "database/FieldFormat.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

namespace
{
constexpr double kDefaultLabelPointSize = 12;
// A field decoded from an archive without a font gets a smaller label font than a new one.
constexpr double kDecodedLabelPointSize = 10;

bool flagChild(const ZQXMLObject &pfield, const char *tag)
{
    const auto child = pfield.oneForQuery(QStringLiteral("<pfield><%1>").arg(QLatin1String(tag)));
    return child && child->boolData();
}

} // namespace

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
    if (auto font = FieldFormat::fontWithName(pieces.at(3), fileNumber(pieces.at(4))))
        m_font = *font;
}

void QVInfoPropertyField::setFieldDefaultsWithString(const QString &text)
{
    const QStringList pieces = substringsUsingSeperator(text, QStringLiteral(","));
    if (pieces.size() != 5)
        return;
    m_inner = pieces.at(0) == QLatin1String("y");
    m_angle = float(fileNumber(pieces.at(1)));
    m_distance = float(fileNumber(pieces.at(2)));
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

void QVInfoPropertyField::initWithXMLObject(const ZQXMLObject &pfield)
{
    QVSubindexField::initWithXMLObject(pfield);
    m_single = flagChild(pfield, "single");
    m_inner = flagChild(pfield, "inner");
    m_numeric = flagChild(pfield, "numeric");
    m_control = flagChild(pfield, "control");
    if (const auto angle = pfield.oneForQuery(QStringLiteral("<pfield><angle>")))
        m_angle = angle->cgfloatData();
    if (const auto dist = pfield.oneForQuery(QStringLiteral("<pfield><dist>")))
        m_distance = dist->cgfloatData();
    if (const auto category = pfield.oneForQuery(QStringLiteral("<pfield><category>")))
        m_category = category->integerData();
    setFontFromXMLRoot(pfield);
    // The older hide flag hides whatever it says.
    if (pfield.oneForQuery(QStringLiteral("<pfield><hide>")))
        m_category = 0;
}

void QVInfoPropertyField::setFontFromXMLRoot(const ZQXMLObject &pfield)
{
    const auto name = pfield.oneForQuery(QStringLiteral("<pfield><font_name>"));
    const auto size = pfield.oneForQuery(QStringLiteral("<pfield><font_size>"));
    if (!name || !size)
        return;
    const double pointSize = size->floatData();
    m_font = FieldFormat::fontWithName(name->data().value_or(QString()), pointSize)
                 .value_or(FieldFormat::labelFontOfSize(pointSize));
}

void QVInfoPropertyField::addFontToXMLRoot(ZQXMLObject &pfield) const
{
    if (!m_font)
        return;
    pfield.addChildWithIdent(QStringLiteral("font_name"), m_font->family());
    pfield.addChildWithIdent(QStringLiteral("font_size"), double(m_font->pointSizeF()));
}

void QVInfoPropertyField::addXMLChildren(ZQXMLObject &pfield) const
{
    QVSubindexField::addXMLChildren(pfield);
    if (m_single)
        pfield.addChildWithIdent(QStringLiteral("single"), true);
    if (m_inner)
        pfield.addChildWithIdent(QStringLiteral("inner"), true);
    if (m_numeric)
        pfield.addChildWithIdent(QStringLiteral("numeric"), true);
    if (m_control)
        pfield.addChildWithIdent(QStringLiteral("control"), true);
    pfield.addChildWithIdent(QStringLiteral("angle"), FieldFormat::plainDecimal(m_angle));
    pfield.addChildWithIdent(QStringLiteral("dist"), FieldFormat::plainDecimal(m_distance));
    pfield.addChildWithIdent(QStringLiteral("category"), qint32(m_category));
    addFontToXMLRoot(pfield);
}

void QVInfoPropertyField::encodeWithCoder(KeyedArchiver &coder) const
{
    QVSubindexField::encodeWithCoder(coder);
    FieldFormat::registerFontArchiving();
    coder.encodeBool(m_single, QStringLiteral("single"));
    coder.encodeBool(m_inner, QStringLiteral("inner"));
    coder.encodeBool(m_numeric, QStringLiteral("numeric"));
    coder.encodeBool(m_control, QStringLiteral("control"));
    coder.encodeDouble(m_angle, QStringLiteral("angle"));
    coder.encodeDouble(m_distance, QStringLiteral("distance"));
    coder.encodeInt32(qint32(m_category), QStringLiteral("category"));
    coder.encodeObject(m_font ? QVariant(*m_font) : QVariant(), QStringLiteral("font"));
}

bool QVInfoPropertyField::initWithCoder(KeyedUnarchiver &coder)
{
    QVSubindexField::initWithCoder(coder);
    m_single = coder.decodeBoolForKey(QStringLiteral("single"));
    m_inner = coder.decodeBoolForKey(QStringLiteral("inner"));
    m_numeric = coder.decodeBoolForKey(QStringLiteral("numeric"));
    m_control = coder.decodeBoolForKey(QStringLiteral("control"));
    m_angle = coder.decodeFloatForKey(QStringLiteral("angle"));
    m_distance = coder.decodeFloatForKey(QStringLiteral("distance"));
    m_category = coder.decodeInt32ForKey(QStringLiteral("category"));
    const QVariant font = coder.decodeObjectForKey(QStringLiteral("font"));
    if (font.metaType() == QMetaType::fromType<QFont>())
        m_font = font.value<QFont>();
    else if (font.isValid())
        coder.failWithError(QStringLiteral("The font of an information field is not a font."));
    else
        m_font = FieldFormat::labelFontOfSize(kDecodedLabelPointSize);
    if (coder.decodeBoolForKey(QStringLiteral("hide")))
        m_category = 0;
    return !coder.failed();
}
