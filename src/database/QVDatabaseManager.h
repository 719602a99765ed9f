#pragma once

#include "database/QVInfoPropertyFields.h"
#include "database/QVKindList.h"
#include "database/QVPropertyFields.h"
#include "database/QVSubindexFields.h"
#include "dmx/QVDeviceKeyNames.h"
#include "foundation/ZQXMLObject.h"
#include "platform/Archivable.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QMenu;
class QObject;

class QVDatabaseManager;
using QVDatabaseManagerPtr = std::shared_ptr<QVDatabaseManager>;

// The field schema: which fields exist, in which order, and what they are called. One shared
// instance is read from the resources at start-up; every key holds its own copy, brought up to
// date by merging the shared one into it, and all field questions of a document go to that copy.
class QVDatabaseManager : public Archivable, public QVDeviceKeyNames
{
public:
    static constexpr qint64 NotFound = ::NotFound;
    // The <qvdatabase> element and the archived dictionary: the lists are one word in both
    // forms, in the order they are written; the categories are <c> children in XML.
    static inline const QString DatabaseTag = QStringLiteral("qvdatabase");
    static inline const QString DictionaryKey = QStringLiteral("dict");
    static inline const QString VersionTag = QStringLiteral("v");
    static inline const QString GraphicTag = QStringLiteral("graphic_fields");
    static inline const QString ReportTag = QStringLiteral("report_fields");
    static inline const QString KeyTag = QStringLiteral("key_fields");
    static inline const QString KindsTag = QStringLiteral("kinds");
    static inline const QString CategoriesTag = QStringLiteral("categories");
    static inline const QString CategoryTag = QStringLiteral("c");
    static inline const QString SubindicesTag = QStringLiteral("subindices");
    static inline const QString LightInfoTag = QStringLiteral("lt_info_fields");
    static inline const QString PositionInfoTag = QStringLiteral("pos_info_fields");
    // File name of the standard schema in the resources folder.
    static inline const QString StandardFileName = QStringLiteral("qvfields.qvfields");
    static inline const QString LocalFieldNamesFileName = QStringLiteral("local field names.txt");
    static inline const QString LocalFieldDefaultsFileName = QStringLiteral("local field defaults.txt");

    // The classes a stored database may create.
    static QSet<QString> archiveClassNames();

    // An empty database whose version is the shared instance's (0 without one).
    QVDatabaseManager();

    // Reads the archive form (a keyed archive whose root is the dictionary). No data leaves the
    // database empty and answers true; unreadable data leaves it empty and answers false.
    bool initWithData(const std::optional<QByteArray> &data, QString *error = nullptr);
    // Reads a <qvdatabase> element; element order does not matter.
    void initWithXMLObject(const ZQXMLObject &qvdatabase);
    // A new <qvdatabase> element.
    ZQXMLObjectPtr xmlobject() const;
    // The archive form: version under "v", each list under its own key.
    QVariantMap dictionary() const;

    static inline const QString ClassName = QStringLiteral("QVDatabaseManager");

    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

    // A deep copy: its lists, fields and names are its own.
    QVDatabaseManagerPtr copy() const;
    // Brings the other database's fields and categories in. Missing fields are added as copies,
    // so that the two databases never share a field; replaceExisting makes the other's
    // properties win, update lets kinds take the other's field arrays. The version never drops.
    void mergeDatabase(const QVDatabaseManager *other, bool replaceExisting, bool update);
    void updateVersion();
    void updateKinds();

    double version() const { return m_version; }
    void setVersion(double version) { m_version = version; }
    const QVPropertyFields &graphicFields() const { return *m_graphicFields; }
    QVPropertyFields &graphicFields() { return *m_graphicFields; }
    void setGraphicFields(std::shared_ptr<QVPropertyFields> fields);
    const QVPropertyFields &reportFields() const { return *m_reportFields; }
    QVPropertyFields &reportFields() { return *m_reportFields; }
    void setReportFields(std::shared_ptr<QVPropertyFields> fields);
    const QVPropertyFields &keyFields() const { return *m_keyFields; }
    QVPropertyFields &keyFields() { return *m_keyFields; }
    void setKeyFields(std::shared_ptr<QVPropertyFields> fields);
    const QVKindList &kinds() const { return *m_kinds; }
    QVKindList &kinds() { return *m_kinds; }
    void setKinds(std::shared_ptr<QVKindList> kinds);
    const QStringList &categories() const { return m_categories; }
    void setCategories(const QStringList &categories) { m_categories = categories; }
    const QVSubindexFields &subindexFields() const { return *m_subindexFields; }
    QVSubindexFields &subindexFields() { return *m_subindexFields; }
    void setSubindexFields(std::shared_ptr<QVSubindexFields> fields);
    const QVInfoPropertyFields &lightInfoFields() const { return *m_lightInfoFields; }
    QVInfoPropertyFields &lightInfoFields() { return *m_lightInfoFields; }
    void setLightInfoFields(std::shared_ptr<QVInfoPropertyFields> fields);
    const QVInfoPropertyFields &positionInfoFields() const { return *m_positionInfoFields; }
    QVInfoPropertyFields &positionInfoFields() { return *m_positionInfoFields; }
    void setPositionInfoFields(std::shared_ptr<QVInfoPropertyFields> fields);

    // The shared instance: the standard schema from the resources, then the localisation files
    // of the resources and of the user folder, the user's last. A missing or unreadable
    // standard schema is reported to the user and leaves an empty shared instance; the answer
    // is false then.
    static bool initSharedQVDatabaseManagerWithStandardFile();
    static bool initSharedQVDatabaseManagerWithFile(const QString &path);
    static QVDatabaseManagerPtr sharedQVDatabaseManager();
    static void releaseSharedQVDatabaseManager();

    void localizeHumanKeysFromFile(const QString &path);
    void localizeInfoFieldDefaultsFromFile(const QString &path);
    void localizeHumanKey(const QString &humanKey, const QString &key);
    void localizeInfoFieldDefaults(const QString &defaults, const QString &key);

    // Lookups: a null string, 0 or false when no field has the key.
    QString humanKeyForGraphicKey(const QString &key) const { return m_graphicFields->humanKeyForKey(key); }
    QString humanKeyForReportKey(const QString &key) const { return m_reportFields->humanKeyForKey(key); }
    QString humanKeyForKeyFieldKey(const QString &key) const { return m_keyFields->humanKeyForKey(key); }
    QString humanKeyForSubindexKey(const QString &key) const override { return m_subindexFields->humanKeyForKey(key); }
    QString humanKeyForLightInfoKey(const QString &key) const override
    {
        return m_lightInfoFields->humanKeyForKey(key);
    }
    QString humanKeyForPositionInfoKey(const QString &key) const
    {
        return m_positionInfoFields->humanKeyForKey(key);
    }
    QString keyForLightInfoHumanKey(const QString &humanKey) const override;
    QString keyForPositionInfoHumanKey(const QString &humanKey) const;
    QString keyForSubindexHumanKey(const QString &humanKey) const override;
    std::shared_ptr<QVInfoPropertyField> fieldForLightInfoKey(const QString &key) const;
    std::shared_ptr<QVInfoPropertyField> fieldForPositionInfoKey(const QString &key) const;
    bool hiddenForLightInfoKey(const QString &key) const { return m_lightInfoFields->hiddenForKey(key); }
    bool singleForLightInfoKey(const QString &key) const { return m_lightInfoFields->singleForKey(key); }
    bool numericForLightInfoKey(const QString &key) const { return m_lightInfoFields->numericForKey(key); }
    bool hiddenForPositionInfoKey(const QString &key) const
    {
        return m_positionInfoFields->hiddenForKey(key);
    }
    bool singleForPositionInfoKey(const QString &key) const
    {
        return m_positionInfoFields->singleForKey(key);
    }
    // NotFound when the list has no such field.
    qint64 categoryForLightInfoKey(const QString &key) const
    {
        return m_lightInfoFields->categoryForKey(key);
    }
    qint64 categoryForPositionInfoKey(const QString &key) const
    {
        return m_positionInfoFields->categoryForKey(key);
    }
    std::shared_ptr<QVKind> kindForID(const QString &identifier) const
    {
        return m_kinds->kindForKey(identifier);
    }
    std::shared_ptr<QVKind> kindAtIndex(qint64 index) const;

    // Device parameter number plus one; 0 for none.
    qint64 subindexForKey(const QString &key) const override;
    // The key of the field for a device parameter number; a null string for none.
    QString keyForSubindex(qint64 parameter) const override;

    // Fields a device channel may control: the controllable light fields, then every subindex field.
    qint64 countOfControlableLightInfoFields() const override;
    QString humanKeyForControlableLightInfoIndex(qint64 index) const override;
    // -1 when no controllable field has the name.
    qint64 indexOfControlableLightInfoHumanKey(const QString &humanKey) const override;

    // The titles of the fields a report column may show, in the column chooser's order.
    QStringList reportKeyTitles() const;
    QString keyForReportKeyTitle(const QString &title) const;
    QString titleForReportColumnKey(const QString &key, bool inHeader) const;

    // Category c names the fields of category number c; the inspector's index is c - 1.
    qint64 numberOfCategories() const { return m_categories.size(); }
    QString categoryForCategoryIndex(qint64 index) const;
    // NotFound when no category has the name.
    qint64 categoryIndexForName(const QString &name) const;
    qint64 categoryIndexForKey(const QString &key) const;
    QString categoryNameForKey(const QString &key) const;

    // Every position information field (path-only ones when forPath) with the dictionary's
    // value, or "" when it has none; other keys of the dictionary are dropped.
    QVariantMap positionInfoDictionaryWithDictionary(const QVariantMap *dictionary, bool forPath) const;

    // Field menus, built on the widgets side (ui/QVDatabaseManagerMenus.cpp).
    void setupKindPopup(QComboBox *popup) const;
    // One action per kind, tagged (QAction::data) with the base tag plus the kind's position;
    // choosing one calls the handler with the action, in the target's context.
    void appendAddKindsToMenu(QMenu *menu, const QString &prefix, int basetag,
                              const std::function<void(QAction *)> &action, QObject *target) const;
    void setupKeysForFindPopup(QComboBox *popup) const;
    void setupLightInfoKeysForPopup(QComboBox *popup) const;
    void setupAutofillTitlesForPopup(QComboBox *popup) const;
    void setupReportKeysForPopup(QComboBox *popup) const;
    void setupCategoryPopup(QComboBox *popup) const;

    // The localisation-defaults template of both information-field lists.
    QString fieldNamesText() const;
    // Prints fieldNamesText() and a line feed to standard output.
    void writeFieldNames() const;

private:
    template <class List> static std::shared_ptr<List> listCopy(const List &list);
    void renameLegacyFields();

    double m_version = 0;
    std::shared_ptr<QVPropertyFields> m_graphicFields;
    std::shared_ptr<QVPropertyFields> m_reportFields;
    std::shared_ptr<QVPropertyFields> m_keyFields;
    std::shared_ptr<QVKindList> m_kinds;
    QStringList m_categories;
    std::shared_ptr<QVSubindexFields> m_subindexFields;
    std::shared_ptr<QVInfoPropertyFields> m_lightInfoFields;
    std::shared_ptr<QVInfoPropertyFields> m_positionInfoFields;
};
