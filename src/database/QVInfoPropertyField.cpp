/*
 * Extends the subindex field with the way its label is shown: flags, angle, distance, category and
 * font. The values are reached by property name, and stored in a one-line text form, XML and keyed
 * archives; apart from the text form, each route runs the base class's part as well. The forms
 * treat missing values differently: XML mostly keeps what the field already holds, while an
 * archive replaces it. In both, an old hide flag is applied last and overrides the category.
 */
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
    // An empty converter changes nothing. A field without a font hands the converter the default
    // label font, and so ends up with a font of its own.
    if (converter)
        m_font = converter(m_font.value_or(FieldFormat::labelFontOfSize(kDefaultLabelPointSize)));
}

void QVInfoPropertyField::setFontFromStringArray(const QStringList &pieces)
{
    // Pieces 3 and 4 are the font name and size, so five are needed before they can be read. A
    // name that yields no font keeps the current one.
    if (pieces.size() < 5)
        return;
    if (auto font = FieldFormat::fontWithName(pieces.at(3), fileNumber(pieces.at(4))))
        m_font = *font;
}

// Reads the part of a defaults line after the "=". The text "y,45,20,Sans,12" sets m_inner to
// true, the angle to 45, the distance to 20 and the font to Sans at 12 points. Without exactly
// five pieces nothing changes, and a first piece other than "y" means false.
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
    // A single arg() call fills the places in one pass, so a "%1" inside the key or font family
    // stays as plain text.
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
    // The base part is merged for any kind of field; the rest needs another information field.
    // Those values are overwritten rather than combined, so an empty font in the other field
    // clears this one's.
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
    setCategoryValue(info->m_category);
    m_font = info->m_font;
}

QVariant QVInfoPropertyField::valueForKey(const QString &name) const
{
    if (name == SingleKey)
        return m_single;
    if (name == InnerKey)
        return m_inner;
    if (name == NumericKey)
        return m_numeric;
    if (name == ControlKey)
        return m_control;
    if (name == AngleKey)
        return m_angle;
    if (name == DistanceKey)
        return m_distance;
    if (name == CategoryKey)
        return m_category;
    // Computed by hidden() rather than stored. setValueForKey() has no branch for this name and
    // passes it on to the base class.
    if (name == HiddenProperty)
        return hidden();
    if (name == FontKey)
        return m_font ? QVariant(*m_font) : QVariant();
    // Names not handled above belong to the base class, so a new property needs a branch here and
    // one in setValueForKey().
    return QVSubindexField::valueForKey(name);
}

bool QVInfoPropertyField::setValueForKey(const QString &name, const QVariant &value)
{
    if (name == SingleKey)
        m_single = value.toBool();
    else if (name == InnerKey)
        m_inner = value.toBool();
    else if (name == NumericKey)
        m_numeric = value.toBool();
    else if (name == ControlKey)
        m_control = value.toBool();
    else if (name == AngleKey)
        setAngle(value);
    else if (name == DistanceKey)
        setDistance(value);
    else if (name == CategoryKey)
        setCategory(value);
    else if (name == FontKey && value.canConvert<QFont>())
        m_font = value.value<QFont>();
    else
        return QVSubindexField::setValueForKey(name, value);
    return true;
}

void QVInfoPropertyField::initWithXMLObject(const ZQXMLObject &pfield)
{
    QVSubindexField::initWithXMLObject(pfield);
    // A missing flag reads as false, which is why addXMLChildren() can leave out the flags that
    // are not set.
    auto flagChild = [&pfield](const QString &tag) {
        const auto child = fieldChild(pfield, tag);
        return child && child->boolData();
    };
    m_single = flagChild(SingleKey);
    m_inner = flagChild(InnerKey);
    m_numeric = flagChild(NumericKey);
    m_control = flagChild(ControlKey);
    if (const auto angle = fieldChild(pfield, AngleKey))
        m_angle = angle->cgfloatData();
    // XML names the distance by DistanceTag, while the archive and the property access use
    // DistanceKey; keep the two apart. A missing angle, distance or category keeps its current
    // value.
    if (const auto dist = fieldChild(pfield, DistanceTag))
        m_distance = dist->cgfloatData();
    if (const auto category = fieldChild(pfield, CategoryKey))
        setCategoryValue(category->integerData());
    setFontFromXMLRoot(pfield);
    // The older hide flag hides whatever it says.
    if (fieldChild(pfield, HideKey))
        setCategoryValue(0);
}

void QVInfoPropertyField::setFontFromXMLRoot(const ZQXMLObject &pfield)
{
    const auto name = fieldChild(pfield, FontNameTag);
    const auto size = fieldChild(pfield, FontSizeTag);
    // Name and size count only as a pair; with one missing, the current font stays.
    if (!name || !size)
        return;
    const double pointSize = size->floatData();
    // An unknown font name still honours the stored size by using the label font, unlike
    // setFontFromStringArray(), which then keeps the old font.
    m_font = FieldFormat::fontWithName(name->data().value_or(QString()), pointSize)
                 .value_or(FieldFormat::labelFontOfSize(pointSize));
}

void QVInfoPropertyField::addFontToXMLRoot(ZQXMLObject &pfield) const
{
    if (!m_font)
        return;
    pfield.addChildWithIdent(FontNameTag, m_font->family());
    pfield.addChildWithIdent(FontSizeTag, double(m_font->pointSizeF()));
}

void QVInfoPropertyField::addXMLChildren(ZQXMLObject &pfield) const
{
    QVSubindexField::addXMLChildren(pfield);
    if (m_single)
        pfield.addChildWithIdent(SingleKey, true);
    if (m_inner)
        pfield.addChildWithIdent(InnerKey, true);
    if (m_numeric)
        pfield.addChildWithIdent(NumericKey, true);
    if (m_control)
        pfield.addChildWithIdent(ControlKey, true);
    // Written even when 0, because a reader keeps its own value when the child is missing.
    pfield.addChildWithIdent(AngleKey, FieldFormat::plainDecimal(m_angle));
    pfield.addChildWithIdent(DistanceTag, FieldFormat::plainDecimal(m_distance));
    pfield.addChildWithIdent(CategoryKey, qint32(m_category));
    addFontToXMLRoot(pfield);
}

void QVInfoPropertyField::encodeWithCoder(KeyedArchiver &coder) const
{
    QVSubindexField::encodeWithCoder(coder);
    // Comes before the font is handed to the coder at the end of this method.
    FieldFormat::registerFontArchiving();
    coder.encodeBool(m_single, SingleKey);
    coder.encodeBool(m_inner, InnerKey);
    coder.encodeBool(m_numeric, NumericKey);
    coder.encodeBool(m_control, ControlKey);
    coder.encodeDouble(m_angle, AngleKey);
    coder.encodeDouble(m_distance, DistanceKey);
    coder.encodeInt32(qint32(m_category), CategoryKey);
    coder.encodeObject(m_font ? QVariant(*m_font) : QVariant(), FontKey);
}

bool QVInfoPropertyField::initWithCoder(KeyedUnarchiver &coder)
{
    // The results of the single steps are not looked at here. Failures collect in the coder, whose
    // state decides the return value, so the remaining values are still read after an error.
    QVSubindexField::initWithCoder(coder);
    m_single = coder.decodeBoolForKey(SingleKey);
    m_inner = coder.decodeBoolForKey(InnerKey);
    m_numeric = coder.decodeBoolForKey(NumericKey);
    m_control = coder.decodeBoolForKey(ControlKey);
    m_angle = coder.decodeFloatForKey(AngleKey);
    m_distance = coder.decodeFloatForKey(DistanceKey);
    setCategoryValue(coder.decodeInt32ForKey(CategoryKey));
    // A stored font is used as it is, a value of another type fails the decode, and no value at
    // all gives the smaller label font.
    const QVariant font = coder.decodeObjectForKey(FontKey);
    if (font.metaType() == QMetaType::fromType<QFont>())
        m_font = font.value<QFont>();
    else if (font.isValid())
        coder.failWithError(QStringLiteral("The font of an information field is not a font."));
    else
        m_font = FieldFormat::labelFontOfSize(kDecodedLabelPointSize);
    // Here the flag's value counts, whereas in XML its mere presence does. It must follow the
    // category: a stored category of 3 with the flag set ends as 0.
    if (coder.decodeBoolForKey(HideKey))
        setCategoryValue(0);
    return !coder.failed();
}
