#pragma once

#include "database/QVPropertyField.h"

#include <QStringList>
#include <QVariantMap>

#include <optional>

class QVPropertyFields;
class QVInfoPropertyFields;

// A kind of instrument ("ers", "fres", "strip", "rgb" …): which fields an instrument type of the
// kind holds for all its instruments, which information fields its instruments carry, and the
// colour-mix fields of its mix types.
class QVKind : public QVPropertyField
{
public:
    // The key fields and the light information fields: <fid> lists in XML, key lists in the
    // archive.
    static inline const QString KeyFieldsTag = QStringLiteral("keyfields");
    static inline const QString InfoFieldsTag = QStringLiteral("infofields");
    static inline const QString FieldIDTag = QStringLiteral("fid");
    static inline const QString KeyFieldsKey = QStringLiteral("kfs");
    static inline const QString InfoFieldsKey = QStringLiteral("lifs");
    static inline const QString ClassName = QStringLiteral("QVKind");

    using QVPropertyField::QVPropertyField;

    // Held by value: a kind's arrays are its own, however they were handed over.
    const QStringList &keyFields() const { return m_keyFields; }
    void setKeyFields(const QStringList &keys) { m_keyFields = keys; }
    const QStringList &lightInfoFields() const { return m_lightInfoFields; }
    void setLightInfoFields(const QStringList &keys) { m_lightInfoFields = keys; }

    std::shared_ptr<QVPropertyField> copy() const override;
    void mergeFieldProperties(const QVPropertyField &other) override;
    void updateFieldProperties(const QVPropertyField &other) override;

    void initWithXMLObject(const ZQXMLObject &pfield) override;
    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

    bool hasKeyField(const QString &key) const { return m_keyFields.contains(key); }
    bool hasLightField(const QString &key) const { return m_lightInfoFields.contains(key); }
    bool hasLightField(const QString &key, const std::optional<QString> &mixType) const;

    // A missing mix type (none) is not the empty one: an empty mix type is derived from the kind.
    std::optional<QStringList> mixFieldsForMixType(const std::optional<QString> &mixType) const;
    std::optional<QStringList> colorMixFieldsForMixType(const std::optional<QString> &mixType) const;
    static QString colorMixKeyForSubindex(int subindex);
    QStringList lightInfoFieldsForMixType(const std::optional<QString> &mixType) const;
    // A light's information reduced to the fields this kind defines; hidden optional user fields
    // are left out. Values are strings.
    QVariantMap lightInfoDictionaryWithDictionary(const QVariantMap *dictionary,
                                                  const std::optional<QString> &mixType,
                                                  const QVInfoPropertyFields *fields) const;
    QVariantMap keyDictionary() const;

    void sortLightInfoUsingFields(const QVPropertyFields &master);
    void sortKeyFieldsUsingFields(const QVPropertyFields &master);

    bool beamIsFixed() const { return hasKeyField(QStringLiteral("beam")); }
    bool beamIsOval() const { return hasKeyField(QStringLiteral("bm_x")); }
    bool beamIsVariable() const { return hasKeyField(QStringLiteral("bm_t")); }
    bool beamCapable() const;
    bool isStrip() const { return hasKeyField(QStringLiteral("lpc")); }
    bool isSoftEdged() const;
    bool isFocusPoint() const { return key() == QLatin1String("focus"); }
    bool isMisc() const { return key() == QLatin1String("misc"); }

protected:
    void addXMLChildren(ZQXMLObject &pfield) const override;

private:
    // The last reduced dictionary of empty values with the keys it holds: every light of a kind
    // shares it, and a light's own values are laid over it in one ordered walk.
    struct BlankInfo {
        QStringList keys;
        QVariantMap blank;
    };
    // What the keys were worked out from: the kind's own lists and key (shared copies, so that
    // any change shows), the mix type and the user fields at a definition revision.
    struct KeysSource {
        QStringList lightInfoFields;
        QStringList keyFields;
        QString kind;
        std::optional<QString> mixType;
        const QVInfoPropertyFields *fields = nullptr;
        quint64 revision = 0;
        bool valid = false;
    };
    QStringList lightInfoKeys(const std::optional<QString> &mixType, const QVInfoPropertyFields *fields) const;

    QStringList m_keyFields;
    QStringList m_lightInfoFields;
    mutable BlankInfo m_blankInfo;
    mutable KeysSource m_keysSource;
};

// Orders two field keys by their positions in a master list; keys the list lacks come last.
int compareFieldsUsingMaster(const QString &a, const QString &b, const QVPropertyFields &master);
