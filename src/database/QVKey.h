#pragma once

#include "database/QVKeyEntry.h"
#include "foundation/ZQXMLObject.h"
#include "libraries/QVSymbolPaletteViewDataProvider.h"
#include "platform/Archivable.h"
#include "platform/BezierPath.h"
#include "platform/BoundedRead.h"
#include "platform/Color.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QSizeF>
#include <QStringList>

#include <memory>
#include <optional>

class QVColorLibrary;
class QVDatabaseManager;
class QVGoboEntry;
class QVGoboLibrary;
class QVKeyOwner;
class QVPropertyListLibrary;
class QVSymbol;
class UndoManager;

class QVKey;
using QVKeyPtr = std::shared_ptr<QVKey>;
using QVKeyEntryList = QList<QVKeyEntryPtr>;

// A plot's legend of instrument types, with its own copy of the field database and its own
// lamp, frame, colour and gobo lists. Keys are held by shared pointers: undo closures keep only
// a weak link to them. A key is the data provider of its document's symbol palette.
class QVKey : public Archivable,
              public QVDMXColorNames,
              public QVSymbolPaletteViewDataProvider,
              public std::enable_shared_from_this<QVKey>
{
public:
    static constexpr qint64 NotFound = -1;
    static inline const QString SymbolsChangedNotification = QStringLiteral("symbols_changed");
    static inline const QString SymbolShouldBeSelectedNotification =
        QStringLiteral("symbol_shouldbe_selected");

    // The <key> element and the archive: the database and the lists are one word in both forms;
    // the entries are <kentry> children in XML and "entries" in the archive. The document
    // dictionary stores its key under KeyTag too.
    static inline const QString KeyTag = QStringLiteral("key");
    static inline const QString DatabaseKey = QStringLiteral("qvdb");
    static inline const QString LampsKey = QStringLiteral("lamps");
    static inline const QString FramesKey = QStringLiteral("frames");
    static inline const QString ColorsKey = QStringLiteral("colors");
    static inline const QString GobosKey = QStringLiteral("gobos");
    static inline const QString FavoriteColorsKey = QStringLiteral("fav_colors");
    static inline const QString FavoriteColorTag = QStringLiteral("c");
    static inline const QString FileVersionTag = QStringLiteral("filevers");
    static inline const QString EntriesKey = QStringLiteral("entries");
    static inline const QString SelectedIndexKey = QStringLiteral("si");
    // The entries of an older library file: <pellomar_libraries><key_library><kentry>.
    static inline const QString LegacyKeyLibraryTag = QStringLiteral("key_library");
    // The largest key file read (a library or an import): its gobo list may carry pictures.
    static constexpr qint64 MaximumFileBytes = MaximumPictureFileBytes;

    QVKey();
    ~QVKey() override;
    QVKey(const QVKey &) = delete;
    QVKey &operator=(const QVKey &) = delete;

    // Reads a <key> element, or the entries of a legacy <pellomar_libraries> root.
    void initWithXMLObject(const ZQXMLObject &key);
    static QVKeyPtr keyWithXMLObject(const ZQXMLObject &key);
    ZQXMLObjectPtr xmlObjectIncludingDatabase(bool includingDatabase, bool includingLibraries) const;

    // The classes a stored key may create.
    static QSet<QString> archiveClassNames();
    static inline const QString ClassName = QStringLiteral("QVKey");
    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

    QVKeyPtr copy() const;

    const QVKeyEntryList &entries() const { return m_entries; }
    void setEntries(const QVKeyEntryList &entries);
    void setEntries(const QVKeyEntryList &entries, UndoManager *undo);
    void addEntry(const QVKeyEntryPtr &entry, qint64 index, UndoManager *undo);
    // Removing an entry before the selected one keeps that same type selected.
    void deleteEntryAtIndex(qint64 index, UndoManager *undo);
    QVKeyEntryList addEntriesFromArray(const QVKeyEntryList &entries, int replaceOption,
                                       qint64 insertIndex = -1);
    QVKeyEntryList addEntriesFromKey(const QVKey &key, int replaceOption);

    // Removals of types no instrument uses. With an undo manager each removal can be undone.
    bool deleteEntry(const QVKeyEntryPtr &entry, const QVKeyOwner *document, UndoManager *undo = nullptr);
    bool deleteEntryAtIndex(qint64 index, const QVKeyOwner *document, UndoManager *undo = nullptr);
    bool deleteSelectedEntryIfNotInUseByQVDocument(const QVKeyOwner *document, UndoManager *undo = nullptr);
    qint64 deleteEntries(const QVKeyEntryList &entries, const QVKeyOwner *document,
                         UndoManager *undo = nullptr);
    qint64 deleteEntrysAtIndices(const QList<qint64> &indexes, const QVKeyOwner *document,
                                 UndoManager *undo = nullptr);
    qint64 deleteEntriesNotInUseByQVDocument(const QVKeyOwner *document, UndoManager *undo = nullptr);

    qint64 indexOfSelectedEntry() const { return m_selectedIndex; }
    void setSelectedIndex(qint64 index) { m_selectedIndex = index; }
    QVKeyEntryPtr entryAtIndex(qint64 index) const;
    QVKeyEntryPtr selectedEntry() const { return entryAtIndex(m_selectedIndex); }
    QString keyIDForSelectedEntry() const;
    // The first entry in key order with that key ID, found through an index kept with the key
    // (by entry, not by place: places move as entries come and go). A merge of a key of tens of
    // thousands of types looks up each of them.
    QVKeyEntryPtr entryWithKeyID(const QString &keyID) const;
    qint64 indexOfEntryWithKeyID(const QString &keyID) const;
    void selectEntryWithKeyID(const QString &keyID);
    std::optional<QString> keyIDForEntryWithName(const QString &name) const;
    qint64 nextIndexOfEntryContainingString(const QString &string) const;
    qint64 listEntriesContainingString(const QString &string, const QString &foundIn) const;
    bool canConnectEntries() const { return !m_entries.isEmpty(); }
    void resetEntryCounts();
    void symbolsChanged() const;

    QVKeyOwner *owner() const { return m_owner; }
    void setOwner(QVKeyOwner *owner) { m_owner = owner; }
    const std::shared_ptr<QVDatabaseManager> &databaseManager() const { return m_database; }
    void setQVDatabaseManager(const std::shared_ptr<QVDatabaseManager> &database) { m_database = database; }
    const std::shared_ptr<QVPropertyListLibrary> &lamps() const { return m_lamps; }
    void setLamps(const std::shared_ptr<QVPropertyListLibrary> &lamps) { m_lamps = lamps; }
    const std::shared_ptr<QVPropertyListLibrary> &frames() const { return m_frames; }
    void setFrames(const std::shared_ptr<QVPropertyListLibrary> &frames) { m_frames = frames; }
    const std::shared_ptr<QVColorLibrary> &colors() const { return m_colors; }
    void setColors(const std::shared_ptr<QVColorLibrary> &colors) { m_colors = colors; }
    const std::shared_ptr<QVGoboLibrary> &gobos() const { return m_gobos; }
    void setGobos(const std::shared_ptr<QVGoboLibrary> &gobos) { m_gobos = gobos; }
    // The key's own gobo of that name or catalogue number, else the shared library's; none for "".
    std::shared_ptr<QVGoboEntry> goboEntryForID(const QString &identifier) const;
    const QStringList &favoriteColors() const { return m_favoriteColors; }
    void setFavoriteColors(const QStringList &colors) { m_favoriteColors = colors; }
    // Colour names are answered from the key's own colours first, then from the shared library.
    std::optional<Color> colorForColorName(const QString &name) const;
    std::optional<QString> fullNameForColorName(const QString &name) const override;
    // Percent; 100 when neither list knows the name.
    float transmissionForColorName(const QString &name) const;
    std::optional<Color> transmissionColorForName(const QString &name) const;

    std::optional<QString> wattsForLamp(const QString &lamp) const;
    float framesPerSheet(const QString &frame) const;
    void mergePropertyListLibrariesFromKey(const QVKey &key);
    QString humanKeyForLightInfoKey(const QString &key) const;
    QString humanKeyForKeyFieldKey(const QString &key) const;
    QString humanKeyForSubindexKey(const QString &key) const;
    std::shared_ptr<QVSymbol> customSymbolForID(const QString &identifier) const;
    void updateEntriesForDatabase(const QVDatabaseManager &database);
    void updateDatabase(bool merge);

    // What the symbol palette asks of its data provider.
    qint64 symbolCount() const { return m_entries.size(); }
    qint64 indexOfSelectedSymbol() const { return m_selectedIndex; }
    QString symbolToolTipStringForIndex(qint64 index) const override;
    // A type without a symbol leaves its cell empty.
    QList<BezierPath> symbolPathArrayAtPoint(QPointF origin, int width, QSizeF size, double preferredScale,
                                             int space) const override;

    // Key files (QVKeyFiles.cpp): export and import through the platform dialogs, modal to the
    // document window given; editing the lamp and frame lists in a list sheet.
    enum ExportFileType {
        ExportKey,
        ExportColors,
        ExportTemplates,
        ExportFrames,
        ExportLamps,
        ExportEntries
    };
    // The titles of the export pop-up, in item order.
    static QStringList exportFileTypeTitles();
    // The extension an export pop-up item writes: "qvkey" for items 0, 5 and any other index.
    static QString exportFileTypeForIndex(qint64 index);
    // A second request while the export panel is up does nothing.
    void showSaveKeySheetModalForWindow(QObject *window, const QString &defaultFileName);
    bool isExportPanelUp() const { return m_exportPanelUp; }
    // Writes by the path's extension; with "qvkey", exportIndex ExportEntries leaves out the
    // libraries. A failed write leaves the old file, alerts, and answers false.
    bool saveToFile(const QString &path, QObject *window, qint64 exportIndex = ExportKey);
    void showOpenKeySheetModalForWindow(QObject *window);
    // Brings a key, colour, gobo, frame or lamp file into this key, by its extension. A file
    // that cannot be read is reported and imports nothing.
    bool openKeyFile(const QString &path, QObject *window);
    // Edits the lamp list (lamps) or the frame list in a list sheet; OK replaces the list.
    void editPropertyLibrary(bool lamps, QObject *window);

private:
    void post(const QString &name) const;
    // The index from key ID to the first entry with it, built when asked after it was let go.
    const QHash<QString, QVKeyEntryPtr> &entriesByID() const;
    // Lets the index go, and with it the entries it holds.
    void forgetIndex()
    {
        m_indexBuilt = false;
        m_entriesByID.clear();
    }
    void insertEntry(const QVKeyEntryPtr &entry, qint64 index);
    void removeEntryAt(qint64 index, UndoManager *undo);
    void registerUndo(UndoManager *undo, std::function<void(QVKey &)> action);

    QVKeyOwner *m_owner = nullptr;
    std::shared_ptr<QVDatabaseManager> m_database;
    QVKeyEntryList m_entries;
    mutable QHash<QString, QVKeyEntryPtr> m_entriesByID;
    mutable bool m_indexBuilt = false;
    mutable bool m_indexHasRepeats = false;  // two entries share a key ID
    mutable quint64 m_indexKeyIDChanges = 0; // QVKeyEntry::indexedKeyIDChanges() when built
    qint64 m_selectedIndex = -1;
    std::shared_ptr<QVPropertyListLibrary> m_lamps;
    std::shared_ptr<QVPropertyListLibrary> m_frames;
    std::shared_ptr<QVColorLibrary> m_colors;
    std::shared_ptr<QVGoboLibrary> m_gobos;
    QStringList m_favoriteColors;
    // Transient: while a sheet is up.
    bool m_exportPanelUp = false;
    bool m_listSheetUp = false;
};
