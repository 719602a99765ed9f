#pragma once

#include "database/QVSubindexField.h"

#include <QFont>
#include <QStringList>

#include <functional>

// An information field: a field whose values instruments and positions carry and show as labels,
// with how the system treats it (hidden, single selection only, numeric, device-controllable)
// and where and in which font a new label for it is placed.
class QVInfoPropertyField : public QVSubindexField
{
public:
    // One word in the element, the archive and the by-name properties, unless named apart: the
    // distance is <dist> in XML, the hide flag is "hidden" as a property, the font two children
    // in XML.
    static inline const QString SingleKey = QStringLiteral("single");
    static inline const QString InnerKey = QStringLiteral("inner");
    static inline const QString NumericKey = QStringLiteral("numeric");
    static inline const QString ControlKey = QStringLiteral("control");
    static inline const QString AngleKey = QStringLiteral("angle");
    static inline const QString DistanceKey = QStringLiteral("distance");
    static inline const QString DistanceTag = QStringLiteral("dist");
    static inline const QString CategoryKey = QStringLiteral("category");
    static inline const QString FontKey = QStringLiteral("font");
    static inline const QString FontNameTag = QStringLiteral("font_name");
    static inline const QString FontSizeTag = QStringLiteral("font_size");
    // Older files: hides the field whatever it says.
    static inline const QString HideKey = QStringLiteral("hide");
    static inline const QString HiddenProperty = QStringLiteral("hidden");
    static inline const QString ClassName = QStringLiteral("QVInfoPropertyField");

    // Converts the current font into the chosen one, as a font panel does.
    using FontConverter = std::function<QFont(const QFont &)>;

    QVInfoPropertyField();
    QVInfoPropertyField(const QString &key, const QString &humanKey, qint64 category = 0);

    bool singleBoolValue() const { return m_single; }
    void setSingleBoolValue(bool v) { m_single = v; }
    bool innerBoolValue() const { return m_inner; }
    void setInnerBoolValue(bool v) { m_inner = v; }
    bool numericBoolValue() const { return m_numeric; }
    void setNumericBoolValue(bool v) { m_numeric = v; }
    bool controlBoolValue() const { return m_control; }
    void setControlBoolValue(bool v) { m_control = v; }

    double angleFloatValue() const { return m_angle; }
    void setAngleFloatValue(double v) { m_angle = v; }
    double distanceFloatValue() const { return m_distance; }
    void setDistanceFloatValue(double v) { m_distance = v; }
    // The number forms store single precision, as the table hands them over.
    void setAngle(const QVariant &number) { m_angle = number.toFloat(); }
    void setDistance(const QVariant &number) { m_distance = number.toFloat(); }

    qint64 categoryIntValue() const { return m_category; }
    void setCategoryIntValue(qint64 v) { setCategoryValue(v); }
    void setCategory(const QVariant &number) { setCategoryValue(qint32(number.toLongLong())); }
    // Category 0 is the hidden category.
    bool hidden() const { return m_category == 0; }

    // No font only after decoding an archive that stored none.
    const std::optional<QFont> &font() const { return m_font; }
    void setFont(const std::optional<QFont> &font) { m_font = font; }
    void setDefaultFontOfSize(double pointSize);
    void changeFont(const FontConverter &converter);
    // Pieces of the defaults text: piece 3 names the font, piece 4 its size; unknown fonts change nothing.
    void setFontFromStringArray(const QStringList &pieces);
    // "inner,angle,distance,font name,font size"; anything but five pieces changes nothing.
    void setFieldDefaultsWithString(const QString &text);
    // One line of the defaults listing, without the line feed: "!key=y,45,20,Font,9".
    QString defaultsLine() const;

    std::shared_ptr<QVPropertyField> copy() const override;
    void mergeFieldProperties(const QVPropertyField &other) override;
    QVariant valueForKey(const QString &name) const override;
    bool setValueForKey(const QString &name, const QVariant &value) override;

    void initWithXMLObject(const ZQXMLObject &pfield) override;
    // The font from <font_name> and <font_size>; both must be there.
    void setFontFromXMLRoot(const ZQXMLObject &pfield);
    void addFontToXMLRoot(ZQXMLObject &pfield) const;
    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

protected:
    void addXMLChildren(ZQXMLObject &pfield) const override;

private:
    bool m_single = false;
    bool m_inner = false;
    bool m_numeric = false;
    bool m_control = false;
    double m_angle = 0;
    double m_distance = 0;
    qint64 m_category = 0;
    void setCategoryValue(qint64 category)
    {
        m_category = category;
        definitionsChanged();
    }
    std::optional<QFont> m_font;
};
