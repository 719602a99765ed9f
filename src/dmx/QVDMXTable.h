// QVDMXTable: the defined values of one DMX parameter, as a device channel's <dmxtable> holds
// them: which level selects which colour of a scroller, which gobo of a wheel. Rows keep their
// order, which is also the tie-break of every look-up. Tables and rows are shared objects, so
// that undo steps reach them weakly.
#pragma once

#include "foundation/ZQXMLObjectFwd.h"
#include "libraries/QVColorEntryFinder.h"
#include "platform/Archivable.h"
#include "platform/TableDataSource.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QVDeviceChannel;
class QVDMXTableEntry;
class UndoManager;

using QVDMXTableEntryPtr = std::shared_ptr<QVDMXTableEntry>;

class QVDMXTableEntry : public Archivable, public std::enable_shared_from_this<QVDMXTableEntry>
{
public:
    static inline const QString ClassName = QStringLiteral("QVDMXTableEntry");
    static inline const QString EntryTag = QStringLiteral("dmxentry");
    static inline const QString LevelTag = QStringLiteral("lv");
    static inline const QString ValueTag = QStringLiteral("v");
    static inline const QString LabelTag = QStringLiteral("lbl");
    static inline const QString LevelKey = QStringLiteral("lv");
    static inline const QString ValueKey = QStringLiteral("v");
    static inline const QString LabelKey = QStringLiteral("lbl");

    QVDMXTableEntry() = default;
    QVDMXTableEntry(float level, QString value, std::optional<QString> label = std::nullopt)
        : level(level), value(std::move(value)), label(std::move(label))
    {
    }

    static QVDMXTableEntryPtr DMXTableEntry() { return std::make_shared<QVDMXTableEntry>(); }
    static QVDMXTableEntryPtr DMXTableEntry(float level, const QString &value,
                                            const std::optional<QString> &label = std::nullopt)
    {
        return std::make_shared<QVDMXTableEntry>(level, value, label);
    }
    // Starts as a new entry and takes what the <dmxentry> holds; the first <lbl> is the label.
    static QVDMXTableEntryPtr DMXTableEntryWithXMLObject(const ZQXMLObject &element);
    QVDMXTableEntryPtr copy() const { return DMXTableEntry(level, value, label); }

    float level = 0;
    // Null only for an archived entry stored without one; the exports skip such rows.
    QString value = QStringLiteral("");
    std::optional<QString> label;

    // The value, followed by the label when there is one.
    QString titleForMenu() const;
    // By level alone: -1, 0 or 1.
    int compare(const QVDMXTableEntry &other) const;
    bool operator==(const QVDMXTableEntry &other) const
    {
        return level == other.level && value == other.value && label == other.label;
    }

    // <lv>, <v> and, with a label, <lbl>.
    ZQXMLObjectPtr xmlObject() const;

    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
};

// A menu item as the menus of a profile and its tables are filled: a title and the action it
// sends (menus are data here; the window that shows one builds it).
struct QVDeviceMenuItem {
    QString title;
    QString action;
    bool operator==(const QVDeviceMenuItem &) const = default;
};

// What shows a table: told to reload after every edit, with the row to select.
class QVDMXTableView
{
public:
    virtual ~QVDMXTableView() = default;
    virtual void refreshDMXTableSelectingRow(qsizetype row) = 0;
};

// The document key's full colour names, which a table reaches through its owning channel's
// instrument type; the key sits above and adopts this.
class QVDMXColorNames
{
public:
    virtual ~QVDMXColorNames() = default;
    virtual std::optional<QString> fullNameForColorName(const QString &name) const = 0;
};

class QVDMXTable : public Archivable,
                   public TableDataSource,
                   public QVColorEntryFinderDelegate,
                   public std::enable_shared_from_this<QVDMXTable>
{
public:
    // The value table's columns and its row drag (QVDMXTableEditing.cpp).
    static inline const QString LevelColumn = QStringLiteral("level");
    static inline const QString ValueColumn = QStringLiteral("value");
    static inline const QString LabelColumn = QStringLiteral("label");
    static inline const QString RowDragType = QStringLiteral("definedvaluetabledrag");
    static inline const QString ClassName = QStringLiteral("QVDMXTable");
    static inline const QString TableTag = QStringLiteral("dmxtable");
    static inline const QString EntriesKey = QStringLiteral("entries");
    static inline const QString ColorKey = QStringLiteral("color");
    static inline const QString UsesDMXLevelsPreference = QStringLiteral("dmx_table_uses_dmx_levels");
    static inline const QString ExportHeadersPreference = QStringLiteral("exportReportHeaders");
    static inline const QString ExportPopupPreference = QStringLiteral("export_device_value_popup");
    static inline const QString PopupUsesLevelPreference = QStringLiteral("use_level_for_device_value_popup");
    // Value files are outside input: larger files, more rows or longer cells are refused.
    static constexpr qint64 MaximumFileBytes = qint64(1) << 20;
    static constexpr qsizetype MaximumEntries = 4096;
    static constexpr qsizetype MaximumCellLength = 4096;

    // The full name of a colour name, as the document's key knows it.
    using FullColorName = std::function<std::optional<QString>(const QString &name)>;

    static std::shared_ptr<QVDMXTable> DMXTableWithOwner(QVDeviceChannel *owner);
    // Every <dmxentry> of the <dmxtable>, in order.
    static std::shared_ptr<QVDMXTable> DMXTableWithXMLObject(const ZQXMLObject &element,
                                                             QVDeviceChannel *owner);
    // The first row is a heading; every further row of at least 2 fields is level, value and,
    // for exactly 3 fields, label. None past the limits.
    static std::shared_ptr<QVDMXTable> DMXTableWithDataArray(const QList<QStringList> &rows,
                                                             QVDeviceChannel *owner);
    // "dmxvalues" is XML with a <dmxtable> root, "txt" tab- and "csv" comma-delimited text,
    // endings compared exactly; none for anything else, an unreadable file or fewer than 2 rows.
    static std::shared_ptr<QVDMXTable> DMXTableFromFilename(const QString &path, QVDeviceChannel *owner);
    // The same from a file's bytes, the ending naming the kind.
    static std::shared_ptr<QVDMXTable> DMXTableFromData(const QByteArray &bytes, const QString &ending,
                                                        QVDeviceChannel *owner);
    // Copies of every entry; no owner.
    std::shared_ptr<QVDMXTable> copy() const;

    // Entries
    const QList<QVDMXTableEntryPtr> &entries() const { return _entries; }
    void setEntries(const QList<QVDMXTableEntryPtr> &entries) { _entries = entries; }
    void addEntry(const QVDMXTableEntryPtr &entry) { _entries.append(entry); }
    qsizetype count() const { return _entries.size(); }
    bool isEmpty() const { return _entries.isEmpty(); }
    // Same rows in the same order.
    bool isEqualToTable(const QVDMXTable &other) const;

    QVDeviceChannel *owner() const { return _owner; }
    void setOwner(QVDeviceChannel *owner) { _owner = owner; }
    QVDMXTableView *tableview() const { return _tableview; }
    void setTableview(QVDMXTableView *view) { _tableview = view; }
    // The key of the owner's instrument type; none without an owner.
    const QVDMXColorNames *qvkey() const;
    static bool shouldKeepSorted();
    static void setShouldKeepSorted(bool keep);

    // Look-ups by index answer none, 0 or the empty text beyond the rows.
    QVDMXTableEntryPtr dmxTableEntryAtIndex(qsizetype index) const;
    std::optional<float> levelForIndex(qsizetype index) const;
    QString valueForIndex(qsizetype index) const;
    // With the flag, the full colour name of the value when the key knows one; else the label.
    std::optional<QString> labelForIndex(qsizetype index, bool forColor) const;
    QVDMXTableEntryPtr entryForValue(const QString &value) const;
    QVDMXTableEntryPtr entryForLabel(const QString &label) const;
    // The value at the level, else the nearest closer than 100 (the earlier of two as near).
    std::optional<QString> valueForLevel(double level) const;
    // The first entry at the level rounded half away from zero, else the nearest as above; 0.
    qsizetype indexForDefinedValueAtLevel(double level) const;
    std::optional<QString> valueForDefinedValueAtLevel(double level) const;
    std::optional<QString> titleForDefinedValueAtLevel(double level) const;
    float levelForDefinedValueAtIndex(qsizetype index) const;
    std::optional<QString> fullColorNameForName(const QString &name) const;
    // One text per row: with full names, the value and the colour's full name when the lookup
    // knows it (else the value alone); without, the row's title for menus. The lookup defaults
    // to the key's.
    QStringList arrayOfDefinedValues(bool withFullNames = false,
                                     const FullColorName &fullColorName = {}) const;
    // The level of the first row whose title (findTitle) or value is the name, else of the row
    // whose value is the name in double quotes; -1 when none is.
    double levelForDefinedValue(const QString &name, bool findTitle) const;
    static bool dmxLevelDisplay();

    // Plain edits, not undoable.
    void sortEntries();
    void removeAllLabels();
    // The entry goes to to - 1 when it moves down, else to to; nothing for an index outside.
    void moveEntryAtIndex(qsizetype from, qsizetype to);

    // Undoable edits: each registers its inverse with the manager given (which may be none) and
    // refreshes the table view. Entries are taken by value: a caller may pass the table's own
    // row, which a sort or an insertion moves.
    void addNewDMXTableEntryWithUndo(UndoManager *undo);
    void addDMXTableEntry(QVDMXTableEntryPtr entry, qsizetype index, UndoManager *undo);
    void deleteDMXTableEntryAtIndex(qsizetype index, UndoManager *undo);
    void setValue(const QString &value, QVDMXTableEntryPtr entry, UndoManager *undo);
    void setLabel(const std::optional<QString> &label, QVDMXTableEntryPtr entry, UndoManager *undo);
    // The text as a level: "h"/"H" hexadecimal and "d"/"D" decimal on the 0..255 scale, else percent.
    void setLevel(const QString &levelText, QVDMXTableEntryPtr entry, UndoManager *undo);

    // Profile editing (QVDMXTableEditing.cpp). The table's cells: "level" on 0..255 with DMX
    // levels, else "100", "FL" or the rounded percent; a typed number with DMX levels reads on
    // 0..255. A label typed into a colour table is looked up as a colour once the commit is over
    // (a queued call; the table must be held by a shared pointer): one match sets the value, none
    // sets the value to three spaces and the label to the text, several let the user choose.
    // Edits use the table's undo manager (none until set). A dropped row moves the first
    // dragged entry, without undo; dragged rows are read as plain numbers and checked.
    void setTableUndoManager(UndoManager *undo) { _tableUndo = undo; }
    qint64 numberOfRows(const TableDataSourceModel &table) const override { return _entries.size(); }
    QVariant objectValue(const TableDataSourceModel &table, const QString &column, qint64 row) const override;
    bool isEditable(const TableDataSourceModel &table, const QString &column, qint64 row) const override;
    void setObjectValue(TableDataSourceModel &table, const QVariant &value, const QString &column,
                        qint64 row) override;
    QStringList dragTypes(const TableDataSourceModel &table) const override { return {RowDragType}; }
    QMimeData *writeRows(const TableDataSourceModel &table, const QList<qint64> &rows) const override;
    bool validateDrop(const TableDataSourceModel &table, const QMimeData *data, qint64 row) const override;
    bool acceptDrop(TableDataSourceModel &table, const QMimeData *data, qint64 row) override;
    std::shared_ptr<QVColorLibrary> colorsForColorEntryFinder(QVColorEntryFinder &finder) override;
    void resultReturnedFromQVColorEntryFinder(QVColorEntryFinder &finder) override;
    // Menus: one item per entry with a title ("definedValueSelected:"), or numbered "%i %@" with
    // the action; addValuesToMenu titles "value label" when a label (or colour name) is known.
    QList<QVDeviceMenuItem> menuOfDefinedValues() const;
    QList<QVDeviceMenuItem> menuOfDefinedValuesWithSelector(const QString &action) const;
    void addValuesToMenu(QList<QVDeviceMenuItem> &menu, bool isColor, const QString &action) const;

    // Files and exports
    // With the flag, a colour table adds each value's full colour name as a second <lbl>.
    ZQXMLObjectPtr xmlObjectIncludingAutoLabels(bool autoLabels) const;
    // Rows with a value; a cell holding the delimiter, a quote or a line end is quoted.
    QString stringWithDelimiter(const QString &delimiter) const;
    QString htmlStringWithTitle(const QString &title) const;

    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    static QSet<QString> archiveClassNames();
    static void registerArchiveClasses();

private:
    bool isColorTable() const;
    // The colour search of a label typed into the entry's row.
    void findColorForLabel(const QVDMXTableEntryPtr &entry, const QString &text);
    // The full colour name of a colour table's value, for the exports.
    std::optional<QString> colorLabelForValue(const QString &value) const;
    void refreshSelectingRow(qsizetype row) const;

    QList<QVDMXTableEntryPtr> _entries;
    QVDeviceChannel *_owner = nullptr;
    QVDMXTableView *_tableview = nullptr;
    UndoManager *_tableUndo = nullptr;
    // The entry a colour chooser was opened for.
    QVDMXTableEntryPtr _finderEntry;
};

using QVDMXTablePtr = std::shared_ptr<QVDMXTable>;
