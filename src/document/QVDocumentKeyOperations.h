// The document's operations on its instrument key: replacing it with undo, taking over a
// library key, adding instrument types, counting and finding the instruments of a type, and
// the gobo and iris accessory types. QVDocument derives from it and supplies the hooks.
#pragma once

#include "database/QVKey.h"

#include <QString>

#include <memory>
#include <optional>

class QVDeviceInfo;
class QObject;
class QVDocumentInfo;
class QVLayerManager;
class UndoManager;

class QVDocumentKeyOperations
{
public:
    // Accessory types of keyIDForAccessoryType.
    enum AccessoryType { SelectedTypeAccessory = 0, GoboAccessory = 1, IrisAccessory = 2 };
    // The resource key file the accessory types come from.
    static inline const QString GoboIrisKeyFile = QStringLiteral("goboiris.qvkey");
    // The key IDs of the accessory types.
    static inline const QString GoboKeyID = QStringLiteral("GOBO");
    static inline const QString GoboTemplateKeyID = QStringLiteral("GOBOT");
    static inline const QString IrisKeyID = QStringLiteral("IRIS");
    static inline const QString GoboIrisKeyID = QStringLiteral("goboiris");

    virtual ~QVDocumentKeyOperations() = default;

    virtual const QVKeyPtr &key() const = 0;
    // Stores the key and makes the document its owner.
    virtual void setKey(const QVKeyPtr &key) = 0;

    void setKeyWithUndo(const QVKeyPtr &newKey);
    // One undo step in all: the types no instrument uses go when deleteUnused is set, then the
    // given types are added with the replace option (0 ask, 1 keep, 2 replace), and the
    // instruments of each replaced type take its new values.
    void addKeyEntriesFrmArray(const QVKeyEntryList &entries, bool deleteUnused, int replaceOption);
    // Takes over a key of the key library: its fields, its types (by the preference
    // "keyentry_replacement_option") and its lamp and frame lists.
    void setNewKey(const QVKeyPtr &libraryKey);
    // A title of the key library menu; its import item asks for a key file. A library that
    // cannot be read is refused with an alert that says why, the key left as it was.
    void selectKey(const QString &menuItemTitle);
    qint64 searchKey(const QString &string) const;
    // Counts the instruments of each type on the shown layers.
    void refreshKeyCounts();
    // Whether an instrument on any layer, hidden ones included, is of the type (the document's
    // answer as the key's owner).
    bool includesKeyID(const QString &keyID) const;
    // 0: the selected type; 1: "GOBOT", else "GOBO"; other values: "IRIS". Else "goboiris",
    // else a type added from the resource key file (one undo step). None when there is none.
    std::optional<QString> keyIDForAccessoryType(int accessoryType);
    std::optional<QString> keyIDForEntryWithName(const QString &name) const;
    bool keepKeyEntryInKey() const;
    // The type open in the key-entry editor, else the key's selected type.
    std::shared_ptr<QVDeviceInfo> selectedDeviceInfo() const;

protected:
    virtual UndoManager *undoManager() const = 0;
    virtual const std::shared_ptr<QVLayerManager> &layerManager() const = 0;
    virtual const QVDocumentInfo *documentInfo() const = 0;
    virtual void documentChange() = 0;
    // The window side.
    virtual QVKeyEntryPtr keyEntryWizardEntry() const { return nullptr; }
    virtual void importSetupFile() {}
    // The window the key menu's alerts are modal to; none for the application.
    virtual QObject *keyAlertWindow() const { return nullptr; }
};
