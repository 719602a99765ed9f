/*
 * Holds one colour filter and carries it between memory, the XML of library files and keyed
 * archives, keeping "no colour" and "no transmission" distinct from zero values. Both readers
 * clear each field before filling it, so nothing of the constructor's defaults survives a read.
 * Names set after construction go through setName, which bumps a counter shared by all entries.
 * Colour ordering and colour distance both go through hsbOf, which replaces values that are not
 * finite.
 */
#include "libraries/QVColorEntry.h"

#include "foundation/ZQColorToStringUtilities.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/FileNumbers.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/VariantNumbers.h"

#include <QLocale>

#include <atomic>
#include <cmath>
#include <limits>

namespace
{
// Shared by all entries and atomic, so that renames on several threads are not lost. Readers need
// only see that it changed.
std::atomic<quint64> renames{0};

// The shortest decimal text that reads back as the same number, never in exponent form.
QString plainDecimal(double value)
{
    return QString::number(FileNumbers::finiteOrZero(value), 'f', QLocale::FloatingPointShortest);
}

// A missing element counts as 0, so a colour with a red element but no green or blue one is still
// built.
double numberOf(const ZQXMLObjectPtr &element)
{
    return element ? fileNumber(element->data().value_or(QString())) : 0.0;
}

// A number cut toward zero; what does not fit saturates and NaN counts as 0.
qint64 truncatedInteger(double value)
{
    if (std::isnan(value))
        return 0;
    // Just below 2^63 (about 9.22e18), so the clamped double still fits a qint64; converting a
    // larger one would be undefined.
    constexpr double limit = 9.2e18;
    return qint64(std::clamp(value, -limit, limit));
}

int sign(qint64 difference)
{
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

// Hue, saturation and brightness of a colour, 0 for no colour and for anything not a number
// (components read from files may be infinite), so orderings and distances stay defined.
struct HSB {
    double hue = 0, saturation = 0, brightness = 0;
};

HSB hsbOf(const std::optional<Color> &color)
{
    HSB hsb;
    if (color)
        color->getHue(&hsb.hue, &hsb.saturation, &hsb.brightness);
    // A NaN compares false both ways and would seem equal to every hue, which breaks the strict
    // weak order that sorts rely on.
    for (double *value : {&hsb.hue, &hsb.saturation, &hsb.brightness}) {
        if (!std::isfinite(*value))
            *value = 0;
    }
    return hsb;
}
} // namespace

// Sets the name directly, not through setName, so making an entry does not count as a rename.
QVColorEntry::QVColorEntry()
    : m_name(QStringLiteral("????")), m_fullname(QStringLiteral("untitled")), m_color(Color::whiteColor()),
      m_transmission(100.0), m_transValues(SpectrumSamples, 100.0)
{
}

// Counts even when the name stays the same; reading from XML or an archive comes through here too.
void QVColorEntry::setName(const QString &name)
{
    m_name = name;
    ++renames;
}

quint64 QVColorEntry::nameGeneration()
{
    return renames.load();
}

// Up to three forms of the colour may be present, and the later one read wins: 16-bit components,
// then fractions, then the screen colour text.
void QVColorEntry::initWithXMLObject(const ZQXMLObject &color)
{
    const QString root = QStringLiteral("<%1>").arg(color.ident());
    auto child = [&](const QString &tag) {
        return color.oneForQuery(QStringLiteral("%1<%2>").arg(root, tag));
    };
    auto text = [&](const QString &tag) {
        const auto element = child(tag);
        return element ? element->data().value_or(QString()) : QString();
    };

    setName(text(NameTag));
    m_fullname = text(FullNameTag);
    m_color.reset();
    // The red element alone decides whether this form is present. The division maps 65535 to 1.0
    // and 32768 to about 0.5.
    if (const auto red = child(RedTag)) {
        m_color = Color::colorWithCalibratedRed(numberOf(red) / 65535.0, numberOf(child(GreenTag)) / 65535.0,
                                                numberOf(child(BlueTag)) / 65535.0);
    }
    if (const auto red = child(FractionRedTag))
        m_color = Color::colorWithCalibratedRed(numberOf(red), numberOf(child(FractionGreenTag)),
                                                numberOf(child(FractionBlueTag)));
    if (const auto screen = child(ScreenColorTag)) {
        // Text that does not parse leaves the colour found in the older forms.
        if (const auto parsed = colorWithString(screen->data().value_or(QString())))
            m_color = parsed;
    }
    m_transmission.reset();
    if (const auto transmission = child(TransmissionKey))
        m_transmission = numberOf(transmission);
    m_transValues.clear();
    // Takes as many samples as the element holds, not necessarily ten, so readers by index must
    // check the real size.
    for (const auto &sample :
         color.allForQuery(QStringLiteral("%1<%2><%3>").arg(root, SpectrumTag, SampleTag)))
        m_transValues.append(numberOf(sample));
}

std::shared_ptr<QVColorEntry> QVColorEntry::colorEntryWithXMLObject(const ZQXMLObject &color)
{
    auto entry = std::make_shared<QVColorEntry>();
    entry->initWithXMLObject(color);
    return entry;
}

ZQXMLObjectPtr QVColorEntry::xmlObject() const
{
    auto color = ZQXMLObject::objectWithIdent(ColorTag);
    color->addChildWithIdent(NameTag, m_name);
    color->addChildWithIdent(FullNameTag, m_fullname);
    color->addChildWithIdent(ScreenColorTag, stringWithColor(m_color));
    // No transmission writes no element, so that it reads back as none rather than 0.
    if (m_transmission)
        color->addChildWithIdent(TransmissionKey, plainDecimal(*m_transmission));
    auto spectrum = color->addChildWithIdent(SpectrumTag);
    for (double sample : m_transValues)
        spectrum->addChildWithIdent(SampleTag, plainDecimal(sample));
    return color;
}

void QVColorEntry::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(QVariant(m_name), NameKey);
    coder.encodeObject(QVariant(m_fullname), FullNameKey);
    // An absent colour or transmission gets no key; initWithCoder takes the missing key as none.
    if (m_color)
        coder.encodeObject(QVariant::fromValue(*m_color), ColorKey);
    if (m_transmission)
        coder.encodeDouble(*m_transmission, TransmissionKey);
    QVariantList samples;
    for (double sample : m_transValues)
        samples.append(sample);
    coder.encodeObject(QVariant(samples), SpectrumKey);
}

// Returns false once the coder has failed, even from an earlier read. The entry may then be half
// filled and should be discarded.
bool QVColorEntry::initWithCoder(KeyedUnarchiver &coder)
{
    setName(coder.decodeStringForKey(NameKey));
    m_fullname = coder.decodeStringForKey(FullNameKey);
    m_color.reset();
    const QVariant color = coder.decodeObjectForKey(ColorKey);
    // Three cases: a stored Color is taken, a missing value means no colour, and a value of
    // another type fails the read.
    if (color.metaType() == QMetaType::fromType<Color>())
        m_color = color.value<Color>();
    else if (color.isValid())
        coder.failWithError(QStringLiteral("The colour of a colour filter cannot be read."));
    m_transmission.reset();
    if (coder.containsValueForKey(TransmissionKey))
        m_transmission = coder.decodeDoubleForKey(TransmissionKey);
    m_transValues.clear();
    // A missing spectrum reads as an empty one and is no failure.
    for (const QVariant &sample : coder.decodeArrayForKey(SpectrumKey).value_or(QVariantList())) {
        if (!isNumberVariant(sample)) {
            coder.failWithError(QStringLiteral("The spectrum of a colour filter cannot be read."));
            break;
        }
        m_transValues.append(sample.toDouble());
    }
    return !coder.failed();
}

std::optional<double> QVColorEntry::transmissionValueAtIndex(qsizetype index) const
{
    if (index < 0 || index >= m_transValues.size())
        return std::nullopt;
    return m_transValues.at(index);
}

void QVColorEntry::setTransmissionValue(double value, qsizetype index)
{
    if (index >= 0 && index < m_transValues.size())
        m_transValues[index] = value;
}

// Goes by the nominal ten samples, not by what an entry holds: index 9 gives 700 even if some
// entry's spectrum is shorter.
std::optional<int> QVColorEntry::transmissionWavelengthForIndex(qsizetype index)
{
    if (index < 0 || index >= SpectrumSamples)
        return std::nullopt;
    return 340 + 40 * int(index);
}

std::optional<Color> QVColorEntry::colorWithTransmissionValues() const
{
    // Samples 1 to 8 (380 to 660 nm) make the colour; an entry read without them has none.
    if (m_transValues.size() < 9)
        return std::nullopt;
    const auto t = [this](int i) { return m_transValues.at(i); };
    const auto capped = [](double c) { return std::isnan(c) || c > 1 ? 1.0 : c; };
    // Each component weighs three neighbouring samples 1-2-1, and sample 6 (580 nm) counts for
    // both red and green. The weights add up to 4 but the divisor is 300, so percentages of 50,
    // 50, 50 give 200 / 300 = 0.67, and an even 75 already gives 1. Higher results and NaN become
    // 1.
    return Color::colorWithCalibratedRed(capped((t(6) + 2 * t(7) + t(8)) / 300),
                                         capped((t(4) + 2 * t(5) + t(6)) / 300),
                                         capped((t(1) + 2 * t(2) + t(3)) / 300));
}

QString QVColorEntry::titleString() const
{
    return QStringLiteral("%1 %2").arg(m_name, m_fullname);
}

// The first character decides if it differs, by its code unit; only names that share it go on to
// length and number. A result of 0 does not mean equal names: R14 and R14A tie.
int QVColorEntry::compareByName(const QVColorEntry &other) const
{
    const QString &a = m_name;
    const QString &b = other.m_name;
    // An empty name counts as character 0 and so sorts before other names.
    const ushort a0 = a.isEmpty() ? 0 : a.at(0).unicode();
    const ushort b0 = b.isEmpty() ? 0 : b.at(0).unicode();
    if (a0 != b0)
        return a0 < b0 ? -1 : 1;
    // With the same first character, a name of one character comes before longer ones: R before
    // R2.
    if (a.size() < 2)
        return b.size() < 2 ? 0 : -1;
    if (b.size() < 2)
        return 1;
    // Numbers compare whole; names with a letter compare by the number after it, so R2 < R14.
    if (isNumberCharacter(a.at(0)))
        return sign(truncatedInteger(leadingDouble(a)) - truncatedInteger(leadingDouble(b)));
    // Widened to 64 bits first, since the difference of two ints may overflow an int.
    return sign(qint64(leadingInt(a.mid(1))) - qint64(leadingInt(b.mid(1))));
}

int QVColorEntry::compareByFullName(const QVColorEntry &other) const
{
    const int order = m_fullname.compare(other.m_fullname);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Only the hue counts, so a dark and a light red tie, and an entry without a colour sorts at hue
// 0.
int QVColorEntry::compareByColor(const QVColorEntry &other) const
{
    const double a = hsbOf(m_color).hue;
    const double b = hsbOf(other.m_color).hue;
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Hue is a fraction of a turn: hue 0.5 and saturation 0.5 give bearing 180 and radius 1. On a
// circle, hues 0.99 and 0.01 lie close together. Black and no colour both land on the origin.
QVPoint3d QVColorEntry::pointFromColor(const std::optional<Color> &color)
{
    const HSB hsb = hsbOf(color);
    const QPointF plane = pointFromStartWithLengthDirection(QPointF(0, 0), 2 * hsb.saturation, 360 * hsb.hue);
    return QVPoint3d(plane.x(), plane.y(), hsb.brightness);
}

// Takes a point rather than a colour, so a search can convert its target once and measure many
// entries against it.
double QVColorEntry::differenceWithColor(const QVPoint3d &point) const
{
    return QVPoint3d::distancePoint(point, pointFromColor(m_color));
}

QString QVColorEntry::stringWithColor(const std::optional<Color> &color)
{
    return color ? ZQColorToStringUtilities::stringWithColor(*color) : QString();
}

std::optional<Color> QVColorEntry::colorWithString(const QString &text)
{
    return ZQColorToStringUtilities::colorWithString(text);
}
