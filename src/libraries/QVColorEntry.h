#pragma once

#include "foundation/QVPoint3d.h"
#include "foundation/ZQXMLObject.h"
#include "platform/Archivable.h"
#include "platform/Color.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// One colour filter (gel): the short name instruments carry in "color", a descriptive name, the
// colour shown on screen, the total transmission in percent and the transmission at ten
// wavelengths from 340 to 700 nm.
class QVColorEntry : public Archivable
{
public:
    // The <color> element of a colour library file.
    static inline const QString ColorTag = QStringLiteral("color");
    static inline const QString NameTag = QStringLiteral("cname");
    static inline const QString FullNameTag = QStringLiteral("full_cname");
    static inline const QString ScreenColorTag = QStringLiteral("fcolor");
    // "trans" in both forms.
    static inline const QString TransmissionKey = QStringLiteral("trans");
    static inline const QString SpectrumTag = QStringLiteral("spectrum");
    static inline const QString SampleTag = QStringLiteral("t");
    // Older files: 16-bit components, or fractions.
    static inline const QString RedTag = QStringLiteral("red");
    static inline const QString GreenTag = QStringLiteral("green");
    static inline const QString BlueTag = QStringLiteral("blue");
    static inline const QString FractionRedTag = QStringLiteral("fred");
    static inline const QString FractionGreenTag = QStringLiteral("fgreen");
    static inline const QString FractionBlueTag = QStringLiteral("fblue");
    // Archive keys.
    static inline const QString NameKey = QStringLiteral("name");
    static inline const QString FullNameKey = QStringLiteral("fname");
    static inline const QString ColorKey = QStringLiteral("color");
    static inline const QString SpectrumKey = QStringLiteral("transvs");

    static constexpr int SpectrumSamples = 10;

    // "????", "untitled", opaque white, 100 %, a flat spectrum of 100 %.
    QVColorEntry();
    static std::shared_ptr<QVColorEntry> colorEntry() { return std::make_shared<QVColorEntry>(); }

    // Reads a <color> element; what it lacks stays empty (no screen colour, no transmission, no
    // spectrum), so only the elements present count.
    void initWithXMLObject(const ZQXMLObject &color);
    static std::shared_ptr<QVColorEntry> colorEntryWithXMLObject(const ZQXMLObject &color);
    ZQXMLObjectPtr xmlObject() const;

    static inline const QString ClassName = QStringLiteral("QVColorEntry");

    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

    const QString &name() const { return m_name; }
    void setName(const QString &name);
    const QString &fullName() const { return m_fullname; }
    void setFullName(const QString &fullName) { m_fullname = fullName; }
    const std::optional<Color> &color() const { return m_color; }
    void setColor(const std::optional<Color> &color) { m_color = color; }
    const std::optional<double> &transmission() const { return m_transmission; }
    void setTransmission(const std::optional<double> &transmission) { m_transmission = transmission; }
    const QList<double> &transmissionValues() const { return m_transValues; }
    void setTransmissionValues(const QList<double> &values) { m_transValues = values; }

    // None for an index outside the spectrum.
    std::optional<double> transmissionValueAtIndex(qsizetype index) const;
    // An index outside the spectrum changes nothing.
    void setTransmissionValue(double value, qsizetype index);
    // 340 + 40 × index nm for index 0..9.
    static std::optional<int> transmissionWavelengthForIndex(qsizetype index);

    // The colour the spectrum gives on screen; none when the spectrum lacks samples 1 to 8.
    std::optional<Color> colorWithTransmissionValues() const;
    void setScreenColorWithTransmissionValues() { m_color = colorWithTransmissionValues(); }

    // Name and full name: the entry's line in choosers and title lists.
    QString titleString() const;

    // Orderings answering -1, 0 or 1. Each is a strict weak order, so sorts may use them.
    int compareByName(const QVColorEntry &other) const;
    int compareByFullName(const QVColorEntry &other) const;
    int compareByColor(const QVColorEntry &other) const;

    // The colour in the hue/saturation/brightness cylinder: hue is the bearing, twice the
    // saturation the radius, brightness the height. No colour is the origin.
    static QVPoint3d pointFromColor(const std::optional<Color> &color);
    // Distance from a point of pointFromColor to this entry's colour.
    double differenceWithColor(const QVPoint3d &point) const;

    // The search of typed colour names (QVColorLibrarySearch.cpp). A prefix list of none
    // accepts every entry; "##" stands for names that begin with a digit.
    bool matchedPrefix(const QStringList &prefixes) const;
    bool matchesString(const QString &s, const std::optional<QStringList> &prefixes) const;

    // "%f , %f , %f , %f"; empty for no colour.
    static QString stringWithColor(const std::optional<Color> &color);
    static std::optional<Color> colorWithString(const QString &text);

    // Bumped by every rename anywhere, so that name indexes know when to rebuild.
    static quint64 nameGeneration();

private:
    QString m_name;
    QString m_fullname;
    std::optional<Color> m_color;
    std::optional<double> m_transmission;
    QList<double> m_transValues;
};

using QVColorEntryPtr = std::shared_ptr<QVColorEntry>;
using QVColorEntryList = QList<QVColorEntryPtr>;
