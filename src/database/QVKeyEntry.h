#pragma once

#include "database/QVKind.h"
#include "dmx/QVDeviceInfo.h"
#include "foundation/ZQXMLObject.h"
#include "platform/Archivable.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class QVDatabaseManager;
class QVDeviceInfo;
class QVKey;
class QVKeyDistanceConverter;
class QVSymbol;

class QVKeyEntry;
using QVKeyEntryPtr = std::shared_ptr<QVKeyEntry>;

// An instrument type of a plot's key: its kind, the values shared by all its instruments, its
// symbol and its device profile. Instruments name it by its key ID ("id").
class QVKeyEntry : public Archivable, public QVDeviceInfoOwner
{
public:
    // The <kentry> element and the archive: the custom symbol, the device profile and the keep
    // flag are one word in both forms; the kind is <kind> in XML and "knid" in the archive, the
    // values are children by key in XML and "dict" in the archive.
    static inline const QString KeyEntryTag = QStringLiteral("kentry");
    static inline const QString KindTag = QStringLiteral("kind");
    static inline const QString KindKey = QStringLiteral("knid");
    static inline const QString DictionaryKey = QStringLiteral("dict");
    static inline const QString CustomSymbolKey = QStringLiteral("custom");
    static inline const QString &DeviceKey = QVDeviceInfo::DeviceTag;
    static inline const QString KeepKey = QStringLiteral("keep");
    // Information keys the type itself reads.
    static inline const QString IDKey = QStringLiteral("id");
    static inline const QString NameKey = QStringLiteral("name");
    static inline const QString FullNameKey = QStringLiteral("fname");
    static inline const QString SymbolIDKey = QStringLiteral("sid");
    static inline const QString LampKey = QStringLiteral("lamp");
    static inline const QString WattsKey = QStringLiteral("watts");
    static inline const QString ScrollKey = QStringLiteral("scroll");
    static inline const QString ClassName = QStringLiteral("QVKeyEntry");

    QVKeyEntry() = default;
    ~QVKeyEntry() override;
    QVKeyEntry(const QVKeyEntry &) = delete;
    QVKeyEntry &operator=(const QVKeyEntry &) = delete;

    void initWithKind(const std::shared_ptr<QVKind> &kind);
    static QVKeyEntryPtr entryWithKind(const std::shared_ptr<QVKind> &kind);
    // An unknown or missing <kind> reads as "misc", silently.
    void initWithXMLObject(const ZQXMLObject &kentry, const QVDatabaseManager &database);
    static QVKeyEntryPtr entryWithXMLObject(const ZQXMLObject &kentry, const QVDatabaseManager &database);
    ZQXMLObjectPtr xmlObjectWithDistanceConverter(const QVKeyDistanceConverter *converter) const;
    QString xmlDataStringForKey(const QString &key, const QVKeyDistanceConverter *converter) const;

    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    // Leaves the kind unresolved until setKindWithDatabase().
    bool initWithCoder(KeyedUnarchiver &coder) override;
    // Whether a field of this name survives the XML form (its name becomes a tag).
    static bool isWritableFieldName(const QString &name);

    QVKeyEntryPtr copy() const;
    void setWithKeyEntry(const QVKeyEntry &other, const QVDatabaseManager &database);

    const std::shared_ptr<QVKind> &kind() const { return m_kind; }
    void setKind(const std::shared_ptr<QVKind> &kind) { m_kind = kind; }
    void setKindWithDatabase(const QVDatabaseManager &database);
    void convertToKind(const std::shared_ptr<QVKind> &kind);

    const QVariantMap &dictionary() const { return m_dictionary; }
    void setDictionary(const QVariantMap &dictionary);
    std::optional<QVariant> objectForKey(const QString &key) const;
    // Text of a value; the empty string when missing.
    QString stringForKey(const QString &key) const;
    void setObject(const QVariant &value, const QString &key);
    QString keyID() const { return stringForKey(IDKey); }
    void setLamp(const QString &lamp);
    void setCandela(const QString &candela, const QString &key);
    void setIllumination(double illumination, double distance, const QString &key);
    void setAngle(const QString &angle, const QString &key);

    const std::shared_ptr<QVSymbol> &symbol() const { return m_symbol; }
    void setSymbol(const std::shared_ptr<QVSymbol> &symbol) { m_symbol = symbol; }
    bool hasCustomSymbol() const { return m_hasCustomSymbol; }
    void setHasCustomSymbol(bool custom) { m_hasCustomSymbol = custom; }
    QString symbolID() const { return stringForKey(SymbolIDKey); }
    void setSymbolID(const QString &identifier, const std::shared_ptr<QVSymbol> &customSymbol);

    const std::shared_ptr<QVDeviceInfo> &deviceInfo() const { return m_deviceInfo; }
    void setDeviceInfo(const std::shared_ptr<QVDeviceInfo> &info);
    void initDeviceInfo();

    QVKey *owner() const { return m_owner; }
    const QVDMXColorNames *colorNamesForDevice() const override;
    const QVDeviceKeyNames *keyNamesForDevice() const override;
    void setOwner(QVKey *owner) { m_owner = owner; }
    bool keepInKey() const { return m_keepInKey; }
    void setKeepInKey(bool keep) { m_keepInKey = keep; }
    qint64 count() const { return m_count; }
    void setCount(qint64 count) { m_count = count; }
    void incrementCount() { ++m_count; }

    QStringList lightInfoFields() const;
    bool hasLightField(const QString &key) const;
    QVariantMap lightInfoDictionaryWithDictionary(const QVariantMap *dictionary) const;
    bool hasKeyField(const QString &key) const { return m_kind && m_kind->hasKeyField(key); }

    QString labelText() const;
    QString nameWithUseCountStringShowingInventoryIfAvailable(bool showInventory) const;
    QString keyBlockLabel() const;
    bool containsString(const QString &string) const;

    bool beamIsFixed() const;
    bool beamIsOval() const;
    bool beamIsVariable() const;
    bool isStrip() const { return m_kind && m_kind->isStrip(); }
    bool isSoftEdged() const { return m_kind && m_kind->isSoftEdged(); }
    bool isFocusPoint() const { return m_kind && m_kind->isFocusPoint(); }
    bool isMisc() const { return m_kind && m_kind->isMisc(); }
    qint32 framesNeeded() const;

    // Keys find their entries by key ID through an index (QVKey). A key marks an entry it
    // indexes; whenever a marked entry's key ID changes, the count of such changes goes up, and
    // every index built before it is built again when next asked.
    void markIndexed() const { m_indexed = true; }
    static quint64 indexedKeyIDChanges();

private:
    // Counts a change of the key ID when the entry is indexed and the ID is another after the
    // scope than before it.
    class KeyIDWatch
    {
    public:
        explicit KeyIDWatch(const QVKeyEntry &entry);
        ~KeyIDWatch();
        KeyIDWatch(const KeyIDWatch &) = delete;
        KeyIDWatch &operator=(const KeyIDWatch &) = delete;

    private:
        const QVKeyEntry &m_entry;
        std::optional<QString> m_before;
    };

    std::optional<QString> mixType() const;
    bool kindKeyIsOneOf(std::initializer_list<const char *> keys) const;

    QVKey *m_owner = nullptr;
    std::shared_ptr<QVKind> m_kind;
    std::optional<QString> m_pendingKind;
    QVariantMap m_dictionary;
    std::shared_ptr<QVSymbol> m_symbol;
    bool m_hasCustomSymbol = false;
    std::shared_ptr<QVDeviceInfo> m_deviceInfo;
    bool m_keepInKey = false;
    qint64 m_count = 0;
    mutable bool m_indexed = false;
};
