/*
 * Holds an ordered list of level, value and label entries, finds them by index, name or nearest
 * level, and reads and writes them as XML, delimited text or an archive, with HTML for output
 * only. A file goes through DMXTableFromFilename() for its ending and size, then
 * DMXTableFromData() for its format, then the builder for that format. Undoable edits register
 * their inverse before changing anything and end by telling the table view, if there is one, which
 * row to select. Full colour names are reached through the owner, so a table without an owner has
 * none.
 */
#include "dmx/QVDMXTable.h"

#include "dmx/QVDeviceChannel.h"
#include "dmx/QVDeviceInfo.h"
#include "foundation/ZQDelimitedDataParser.h"
#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/ArchiveRegistry.h"
#include "platform/BoundedRead.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/SharedState.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace
{

// One setting for all tables, not one per table; setLevel() reads it after an edit.
bool keepSorted = false;

// An element without text holds the empty text, not none.
QString textOf(const ZQXMLObjectPtr &node)
{
    return node->data().value_or(QStringLiteral(""));
}

bool cellTooLong(const QString &text)
{
    return text.size() > QVDMXTable::MaximumCellLength;
}

// A cell that would split its row or line is quoted as the delimited reader expects.
QString delimitedCell(const QString &text, const QString &delimiter)
{
    // With a comma as delimiter, the cell a,"b becomes "a,""b". An empty delimiter is tested first
    // because any text contains the empty string, which would quote every cell.
    const bool plain = !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
                       !text.contains(QLatin1Char('\r')) && (delimiter.isEmpty() || !text.contains(delimiter));
    if (plain)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Registers the inverse of an edit of one entry; the step reaches the entry weakly, as the
// table, and does nothing once either has gone.
void registerOnEntry(QVDMXTable &table, UndoManager *undo, const QVDMXTableEntryPtr &entry,
                     std::function<void(QVDMXTable &, QVDMXTableEntryPtr)> restore)
{
    if (!undo)
        return;
    // The weak pointer keeps this step from holding the entry. A deleted entry lives on in the
    // step that can bring it back, so once the deletion is undone the older steps reach the same
    // object again.
    undo->registerUndoWithObject<QVDMXTable>(
        table, [weak = std::weak_ptr<QVDMXTableEntry>(entry), restore = std::move(restore)](QVDMXTable &owner) {
            if (auto alive = weak.lock())
                restore(owner, std::move(alive));
        });
}

} // namespace

// ---- Entries

QVDMXTableEntryPtr QVDMXTableEntry::DMXTableEntryWithXMLObject(const ZQXMLObject &element)
{
    // A child that is missing leaves the new entry's default in place. No label child therefore
    // means no label, while a label child without text means an empty label.
    auto entry = DMXTableEntry();
    if (const auto level = element.childWithIdent(LevelTag))
        entry->level = float(fileNumber(textOf(level)));
    if (const auto value = element.childWithIdent(ValueTag))
        entry->value = textOf(value);
    if (const auto label = element.childWithIdent(LabelTag))
        entry->label = textOf(label);
    return entry;
}

QString QVDMXTableEntry::titleForMenu() const
{
    // Value 12 with label Red gives "12 Red". Both texts go into one arg() call, so a value that
    // contains %2 is not filled with the label.
    return label ? QStringLiteral("%1 %2").arg(value, *label) : value;
}

int QVDMXTableEntry::compare(const QVDMXTableEntry &other) const
{
    return level < other.level ? -1 : other.level < level ? 1 : 0;
}

ZQXMLObjectPtr QVDMXTableEntry::xmlObject() const
{
    ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(EntryTag);
    element->addChildWithIdent(LevelTag, float2str(level));
    element->addChildWithIdent(ValueTag, value);
    if (label)
        element->addChildWithIdent(LabelTag, *label);
    return element;
}

void QVDMXTableEntry::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeFloat(level, LevelKey);
    // A null value is not written, and initWithCoder() turns the missing key back into null, so
    // null and empty text stay distinct.
    if (!value.isNull())
        coder.encodeObject(QVariant(value), ValueKey);
    if (label)
        coder.encodeObject(QVariant(*label), LabelKey);
}

bool QVDMXTableEntry::initWithCoder(KeyedUnarchiver &coder)
{
    level = coder.decodeFloatForKey(LevelKey);
    value = coder.containsValueForKey(ValueKey) ? coder.decodeStringForKey(ValueKey) : QString();
    label = std::nullopt;
    if (coder.containsValueForKey(LabelKey))
        label = coder.decodeStringForKey(LabelKey);
    // Failure is asked for once, after all the reads, so the entry may be partly filled when this
    // returns false.
    return !coder.failed();
}

// ---- Construction

std::shared_ptr<QVDMXTable> QVDMXTable::DMXTableWithOwner(QVDeviceChannel *owner)
{
    // The owner may be null; qvkey() and isColorTable() both test for it.
    auto table = std::make_shared<QVDMXTable>();
    table->_owner = owner;
    return table;
}

std::shared_ptr<QVDMXTable> QVDMXTable::DMXTableWithXMLObject(const ZQXMLObject &element, QVDeviceChannel *owner)
{
    auto table = DMXTableWithOwner(owner);
    // The number of rows and the length of cells are not limited here. DMXTableFromData() checks
    // both on the finished table.
    const ZQXMLObjectList rows =
        element.allForQuery(QStringLiteral("<%1><%2>").arg(TableTag, QVDMXTableEntry::EntryTag));
    table->_entries.reserve(rows.size());
    for (const auto &row : rows)
        table->_entries.append(QVDMXTableEntry::DMXTableEntryWithXMLObject(*row));
    return table;
}

std::shared_ptr<QVDMXTable> QVDMXTable::DMXTableWithDataArray(const QList<QStringList> &rows, QVDeviceChannel *owner)
{
    // The extra row allowed is the heading, which the loop passes over by starting at 1.
    if (rows.size() > MaximumEntries + 1)
        return nullptr;
    auto table = DMXTableWithOwner(owner);
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QStringList &fields = rows.at(i);
        // A row without both level and value, such as a blank line, is passed over, whereas a cell
        // that is too long refuses the whole table.
        if (fields.size() < 2)
            continue;
        if (std::any_of(fields.begin(), fields.end(), cellTooLong))
            return nullptr;
        auto entry = QVDMXTableEntry::DMXTableEntry(float(fileNumber(fields.at(0))), fields.at(1));
        // Only a row of exactly three fields has a label: 12,Red,Warm gives level 12, value Red
        // and label Warm. Fields of a longer row after the second are ignored.
        if (fields.size() == 3)
            entry->label = fields.at(2);
        table->_entries.append(entry);
    }
    return table;
}

std::shared_ptr<QVDMXTable> QVDMXTable::DMXTableFromFilename(const QString &path, QVDeviceChannel *owner)
{
    if (path.isEmpty())
        return nullptr;
    // The ending is checked before the file is opened: other files are not ours to read.
    static const QStringList endings = {QStringLiteral("dmxvalues"), QStringLiteral("txt"), QStringLiteral("csv")};
    // Only the last letters are compared, and their case counts: a.csv is taken, a.CSV is not. The
    // ending found also chooses the parser.
    const auto ending = std::find_if(endings.begin(), endings.end(),
                                     [&](const QString &e) { return path.endsWith(e, Qt::CaseSensitive); });
    if (ending == endings.end())
        return nullptr;
    const std::unique_ptr<QFile> file = openRegularFile(path, nullptr);
    if (!file || file->size() > MaximumFileBytes)
        return nullptr;
    // Reading one byte past the limit exposes a file that grew after its size was checked: the
    // result is then too long and DMXTableFromData() refuses it.
    const QByteArray bytes = readAtMost(*file, MaximumFileBytes + 1);
    // A read that broke off would otherwise be parsed as a shorter table.
    if (file->error() != QFileDevice::NoError)
        return nullptr;
    return DMXTableFromData(bytes, *ending, owner);
}

std::shared_ptr<QVDMXTable> QVDMXTable::DMXTableFromData(const QByteArray &bytes, const QString &ending,
                                                         QVDeviceChannel *owner)
{
    if (bytes.size() > MaximumFileBytes)
        return nullptr;
    if (ending == QLatin1String("dmxvalues")) {
        // The root must be the table element itself; a table nested in another document is
        // refused.
        const ZQXMLObjectPtr root = ZQXMLObject::rootWithData(bytes);
        if (!root || root->ident() != TableTag)
            return nullptr;
        auto table = DMXTableWithXMLObject(*root, owner);
        if (table->count() > MaximumEntries)
            return nullptr;
        for (const auto &entry : table->_entries)
            if (cellTooLong(entry->value) || (entry->label && cellTooLong(*entry->label)))
                return nullptr;
        return table;
    }
    QChar delimiter;
    if (ending == QLatin1String("txt"))
        delimiter = QLatin1Char('\t');
    else if (ending == QLatin1String("csv"))
        delimiter = QLatin1Char(',');
    else
        return nullptr;
    const std::optional<ZQDelimitedDataParser::Lines> rows =
        ZQDelimitedDataParser::parseString(QString::fromUtf8(bytes), delimiter);
    // One line is only a heading, so it counts as no table, just like text the parser could not
    // read.
    if (!rows || rows->size() < 2)
        return nullptr;
    return DMXTableWithDataArray(*rows, owner);
}

std::shared_ptr<QVDMXTable> QVDMXTable::copy() const
{
    // The copy has no owner and no table view, so it finds no full colour names until it is given
    // an owner. The entries are copied too, so that edits to one table do not show in the other.
    auto table = DMXTableWithOwner(nullptr);
    table->_entries.reserve(_entries.size());
    for (const auto &entry : _entries)
        table->_entries.append(entry->copy());
    return table;
}

bool QVDMXTable::isEqualToTable(const QVDMXTable &other) const
{
    // Both ends are given, so lists of different length are unequal instead of being read past the
    // shorter one. The order of entries counts; the owner does not.
    return std::equal(_entries.begin(), _entries.end(), other._entries.begin(), other._entries.end(),
                      [](const QVDMXTableEntryPtr &a, const QVDMXTableEntryPtr &b) { return *a == *b; });
}

// ---- Owner and settings

const QVDMXColorNames *QVDMXTable::qvkey() const
{
    // Any link from the owner to the colour names may be missing; null then means that
    // fullColorNameForName() finds no name.
    const QVDeviceInfo *profile = _owner ? _owner->profile() : nullptr;
    const QVDeviceInfoOwner *type = profile ? profile->owner() : nullptr;
    return type ? type->colorNamesForDevice() : nullptr;
}

bool QVDMXTable::shouldKeepSorted()
{
    return keepSorted;
}

void QVDMXTable::setShouldKeepSorted(bool keep)
{
    keepSorted = keep;
    // Only switching on needs a reset, as off is the starting state.
    if (keep)
        SharedState::addReset(&keepSorted, [] { keepSorted = false; });
}

bool QVDMXTable::dmxLevelDisplay()
{
    return UserDefaults::standard().boolForKey(UsesDMXLevelsPreference);
}

bool QVDMXTable::isColorTable() const
{
    return _owner && _owner->key() == ColorKey;
}

// ---- Look-ups

QVDMXTableEntryPtr QVDMXTable::dmxTableEntryAtIndex(qsizetype index) const
{
    // Negative indexes and those past the end give null. The other look-ups rely on this, above
    // all for an empty table, where indexForDefinedValueAtLevel() still answers 0.
    return index >= 0 && index < _entries.size() ? _entries.at(index) : nullptr;
}

std::optional<float> QVDMXTable::levelForIndex(qsizetype index) const
{
    const QVDMXTableEntryPtr entry = dmxTableEntryAtIndex(index);
    return entry ? std::optional<float>(entry->level) : std::nullopt;
}

QString QVDMXTable::valueForIndex(qsizetype index) const
{
    const QVDMXTableEntryPtr entry = dmxTableEntryAtIndex(index);
    return entry ? entry->value : QString();
}

std::optional<QString> QVDMXTable::labelForIndex(qsizetype index, bool forColor) const
{
    const QVDMXTableEntryPtr entry = dmxTableEntryAtIndex(index);
    if (!entry)
        return std::nullopt;
    // For colours the full name comes first, and the entry's own label is used only when there is
    // none.
    if (forColor)
        if (std::optional<QString> full = fullColorNameForName(entry->value))
            return full;
    return entry->label;
}

QVDMXTableEntryPtr QVDMXTable::entryForValue(const QString &value) const
{
    // Qt treats a null string as equal to an empty one, so without this test a null name would
    // find the first entry with an empty value.
    if (value.isNull())
        return nullptr;
    for (const auto &entry : _entries)
        if (entry->value == value)
            return entry;
    return nullptr;
}

QVDMXTableEntryPtr QVDMXTable::entryForLabel(const QString &label) const
{
    // As with values, null would otherwise match an entry whose label is empty. An entry without a
    // label never matches.
    if (label.isNull())
        return nullptr;
    for (const auto &entry : _entries)
        if (entry->label == label)
            return entry;
    return nullptr;
}

std::optional<QString> QVDMXTable::valueForLevel(double level) const
{
    const QVDMXTableEntry *nearest = nullptr;
    // Only entries less than 100 away count, and the earlier one wins a tie. With levels 10 and
    // 20, level 15 finds 10; level 130 is 110 from the nearest and finds nothing.
    double best = 100;
    for (const auto &entry : _entries) {
        const double distance = std::fabs(level - double(entry->level));
        if (distance == 0)
            return entry->value;
        if (distance < best) {
            best = distance;
            nearest = entry.get();
        }
    }
    return nearest ? std::optional<QString>(nearest->value) : std::nullopt;
}

qsizetype QVDMXTable::indexForDefinedValueAtLevel(double level) const
{
    // An entry exactly at the rounded level wins over a nearer one: 12.4 finds level 12 even if
    // another entry lies at 12.4.
    const double rounded = std::round(level);
    for (qsizetype i = 0; i < _entries.size(); ++i)
        if (double(_entries.at(i)->level) == rounded)
            return i;
    // The second pass measures from the level as given. With entries at 10 and 13, level 12.4
    // rounds to 12, which neither has, and the distances 2.4 and 0.6 choose index 1. The result
    // stays 0 when the table is empty or nothing is less than 100 away, so callers must check that
    // the entry exists.
    qsizetype nearest = 0;
    double best = 100;
    for (qsizetype i = 0; i < _entries.size(); ++i) {
        const double distance = std::fabs(level - double(_entries.at(i)->level));
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

std::optional<QString> QVDMXTable::valueForDefinedValueAtLevel(double level) const
{
    const QVDMXTableEntryPtr entry = dmxTableEntryAtIndex(indexForDefinedValueAtLevel(level));
    return entry ? std::optional<QString>(entry->value) : std::nullopt;
}

std::optional<QString> QVDMXTable::titleForDefinedValueAtLevel(double level) const
{
    const QVDMXTableEntryPtr entry = dmxTableEntryAtIndex(indexForDefinedValueAtLevel(level));
    return entry ? std::optional<QString>(entry->titleForMenu()) : std::nullopt;
}

float QVDMXTable::levelForDefinedValueAtIndex(qsizetype index) const
{
    // An index outside the table reads as level 0 here; levelForIndex() tells the two apart.
    return levelForIndex(index).value_or(0);
}

std::optional<QString> QVDMXTable::fullColorNameForName(const QString &name) const
{
    const QVDMXColorNames *key = qvkey();
    return key ? key->fullNameForColorName(name) : std::nullopt;
}

QStringList QVDMXTable::arrayOfDefinedValues(bool withFullNames, const FullColorName &fullColorName) const
{
    QStringList titles;
    titles.reserve(_entries.size());
    for (const auto &entry : _entries) {
        if (!withFullNames) {
            titles.append(entry->titleForMenu());
            continue;
        }
        // A function passed in replaces the look-up through the owner. When it finds no name, the
        // bare value is used and the owner is not asked.
        const std::optional<QString> full =
            fullColorName ? fullColorName(entry->value) : fullColorNameForName(entry->value);
        titles.append(full ? QStringLiteral("%1 %2").arg(entry->value, *full) : entry->value);
    }
    return titles;
}

double QVDMXTable::levelForDefinedValue(const QString &name, bool findTitle) const
{
    // The first match in table order wins. With findTitle the name must be the whole menu title,
    // such as "12 Red".
    for (const auto &entry : _entries)
        if ((findTitle ? entry->titleForMenu() : entry->value) == name)
            return entry->level;
    // Values typed with their quotes still answer to the bare name.
    const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
    for (const auto &entry : _entries)
        if (entry->value == quoted)
            return entry->level;
    // -1 means not found, since 0 can be the level of an entry.
    return -1;
}

// ---- Plain edits

void QVDMXTable::sortEntries()
{
    // The sort is stable, so entries at the same level keep their order.
    std::stable_sort(_entries.begin(), _entries.end(),
                     [](const QVDMXTableEntryPtr &a, const QVDMXTableEntryPtr &b) { return a->compare(*b) < 0; });
}

void QVDMXTable::removeAllLabels()
{
    for (const auto &entry : _entries)
        entry->label = std::nullopt;
}

void QVDMXTable::moveEntryAtIndex(qsizetype from, qsizetype to)
{
    // The target is a gap counted before the entry is taken out, so it may equal the number of
    // entries.
    if (from < 0 || from >= _entries.size() || to < 0 || to > _entries.size())
        return;
    const QVDMXTableEntryPtr entry = _entries.takeAt(from);
    // Taking the entry out shifts later gaps down by one. Moving B in A B C D from 1 to 3 leaves A
    // C D, and inserting at 2 gives A C B D. Moving D from 3 to 1 needs no correction and gives A
    // D B C.
    _entries.insert(from < to ? to - 1 : to, entry);
}

// ---- Undoable edits

void QVDMXTable::refreshSelectingRow(qsizetype row) const
{
    if (_tableview)
        _tableview->refreshDMXTableSelectingRow(row);
}

void QVDMXTable::addNewDMXTableEntryWithUndo(UndoManager *undo)
{
    addDMXTableEntry(QVDMXTableEntry::DMXTableEntry(), _entries.size(), undo);
}

void QVDMXTable::addDMXTableEntry(QVDMXTableEntryPtr entry, qsizetype index, UndoManager *undo)
{
    if (!entry)
        return;
    // The index is clamped before the undo step captures it, so that the step deletes the row
    // where the entry really went.
    index = std::clamp<qsizetype>(index, 0, _entries.size());
    // When this step runs, the deletion registers its own inverse with the same manager, and that
    // becomes the redo.
    if (undo)
        undo->registerUndoWithObject<QVDMXTable>(
            *this, [index, undo](QVDMXTable &table) { table.deleteDMXTableEntryAtIndex(index, undo); });
    _entries.insert(index, entry);
    refreshSelectingRow(_entries.size() - 1);
}

void QVDMXTable::deleteDMXTableEntryAtIndex(qsizetype index, UndoManager *undo)
{
    if (index < 0 || index >= _entries.size())
        return;
    // The undo step holds the entry itself, not a copy, so undoing puts the same object back and
    // earlier steps on it work again.
    const QVDMXTableEntryPtr entry = _entries.at(index);
    if (undo)
        undo->registerUndoWithObject<QVDMXTable>(
            *this, [entry, index, undo](QVDMXTable &table) { table.addDMXTableEntry(entry, index, undo); });
    _entries.removeAt(index);
    // The row that moves up is selected. Deleting row 2 of three selects row 1, the new last one,
    // and deleting the only row gives -1.
    refreshSelectingRow(std::min(index, _entries.size() - 1));
}

void QVDMXTable::setValue(const QString &value, QVDMXTableEntryPtr entry, UndoManager *undo)
{
    if (!entry)
        return;
    // The old value is captured before the assignment below. Undoing calls setValue() again, which
    // registers the redo.
    registerOnEntry(*this, undo, entry, [old = entry->value, undo](QVDMXTable &table, QVDMXTableEntryPtr alive) {
        table.setValue(old, std::move(alive), undo);
    });
    entry->value = value;
    // Entries are compared by pointer, so two with equal contents are not confused; an entry no
    // longer in the table gives -1.
    refreshSelectingRow(_entries.indexOf(entry));
}

void QVDMXTable::setLabel(const std::optional<QString> &label, QVDMXTableEntryPtr entry, UndoManager *undo)
{
    if (!entry)
        return;
    // The old label is kept as an optional, so undoing can bring back "no label" as well as an
    // empty one.
    registerOnEntry(*this, undo, entry, [old = entry->label, undo](QVDMXTable &table, QVDMXTableEntryPtr alive) {
        table.setLabel(old, std::move(alive), undo);
    });
    entry->label = label;
    refreshSelectingRow(_entries.indexOf(entry));
}

void QVDMXTable::setLevel(const QString &levelText, QVDMXTableEntryPtr entry, UndoManager *undo)
{
    if (!entry)
        return;
    registerOnEntry(*this, undo, entry,
                    [old = float2str(entry->level), undo](QVDMXTable &table, QVDMXTableEntryPtr alive) {
                        table.setLevel(old, std::move(alive), undo);
                    });
    // The old level was saved as text above because this method takes text, so undo goes through
    // the same decoding as typed input.
    entry->level = decodeLevelString(levelText);
    // Sorting must come before the row is looked up, as the entry may move. With 10, 20, 30,
    // setting the first to 25 gives 20, 25, 30, and row 1 is selected.
    if (keepSorted)
        sortEntries();
    // The row is found by level, not by entry, so among entries at the same level the first is
    // selected.
    refreshSelectingRow(indexForDefinedValueAtLevel(entry->level));
}

// ---- Files and exports

ZQXMLObjectPtr QVDMXTable::xmlObjectIncludingAutoLabels(bool autoLabels) const
{
    ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(TableTag);
    // Full names are added only on request and only for a colour table.
    const bool addNames = autoLabels && isColorTable();
    for (const auto &entry : _entries) {
        ZQXMLObjectPtr row = entry->xmlObject();
        if (addNames)
            if (const std::optional<QString> full = fullColorNameForName(entry->value))
                row->addChildWithIdent(QVDMXTableEntry::LabelTag, *full);
        element->adoptChild(row);
    }
    return element;
}

std::optional<QString> QVDMXTable::colorLabelForValue(const QString &value) const
{
    return isColorTable() ? fullColorNameForName(value) : std::nullopt;
}

QString QVDMXTable::stringWithDelimiter(const QString &delimiter) const
{
    QString text;
    if (UserDefaults::standard().boolForKey(ExportHeadersPreference))
        text = QStringLiteral("Level%1Value%1Label\n").arg(delimiter);
    for (const auto &entry : _entries) {
        // An entry with a null value is left out; one with an empty value is written.
        if (entry->value.isNull())
            continue;
        // A colour table prefers the full name and falls back to the entry's own label.
        std::optional<QString> label = isColorTable() ? colorLabelForValue(entry->value) : std::nullopt;
        if (!label)
            label = entry->label;
        // The delimiter after the value is written even without a label, so a line keeps its three
        // columns.
        text += float2str(entry->level) + delimiter + delimitedCell(entry->value, delimiter) + delimiter;
        if (label)
            text += delimitedCell(*label, delimiter);
        text += QLatin1Char('\n');
    }
    return text;
}

QString QVDMXTable::htmlStringWithTitle(const QString &title) const
{
    const QString safeTitle = HTMLSafeString(title);
    QString html = QStringLiteral("<html>\n<head>\n<title>") + safeTitle +
                   QStringLiteral("</title>\n</head>\n<body>\n<h3>") + safeTitle +
                   QStringLiteral("</h3>\n<table>\n<tr><td>Level</td><td>Value</td></tr>\n");
    const bool color = isColorTable();
    // Unlike the delimited export, a colour table here shows only the full name, without falling
    // back to the entry's own label.
    const auto labelPart = [&](const QVDMXTableEntry &entry) {
        return color ? colorLabelForValue(entry.value) : entry.label;
    };
    // Casting a float beyond the integer's range is undefined in C++, so the level is clamped
    // first, and infinity or NaN becomes 0. The fraction is cut off: 12.9 gives 12.
    const auto truncated = [](float level) {
        return std::isfinite(level) ? qint64(std::clamp(double(level), -1e15, 1e15)) : qint64(0);
    };
    int row = 1;
    for (const auto &entry : _entries) {
        if (entry->value.isNull())
            continue;
        // The value is filled in last, so a % sign with a digit in it is not taken for a
        // placeholder. The row number counts only the entries shown and so has no gaps.
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3 ")
                    .arg(row)
                    .arg(truncated(entry->level))
                    .arg(HTMLSafeString(entry->value));
        if (const std::optional<QString> label = labelPart(*entry))
            html += HTMLSafeString(*label);
        html += QStringLiteral("</td></tr>\n");
        ++row;
    }
    html += QStringLiteral("</table>\n");
    if (UserDefaults::standard().boolForKey(ExportPopupPreference)) {
        const bool byLevel = UserDefaults::standard().boolForKey(PopupUsesLevelPreference);
        html += QStringLiteral("<select>\n");
        html += byLevel ? QStringLiteral("<option value=0>Select Color</option>\n")
                        : QStringLiteral("<option value=0>Select Frame</option>\n");
        // Counting starts at 1 because the prompt above uses 0. Levels 10 and 20 give the options
        // 10 and 20 by level, otherwise 1 and 2.
        qint64 counter = 1;
        for (const auto &entry : _entries) {
            if (entry->value.isNull())
                continue;
            const qint64 option = byLevel ? truncated(entry->level) : counter;
            // The two texts go into one arg() call, so a placeholder inside the value is not
            // replaced by the label.
            if (const std::optional<QString> label = labelPart(*entry))
                html += QStringLiteral("<option value=%1> %2 %3</option>\n")
                            .arg(option)
                            .arg(HTMLSafeString(entry->value), HTMLSafeString(*label));
            else
                html += QStringLiteral("<option value=%1> %2</option>\n").arg(option).arg(HTMLSafeString(entry->value));
            ++counter;
        }
        html += QStringLiteral("</select>\n");
    }
    html += QStringLiteral("</body>\n</html>");
    return html;
}

// ---- Archive

void QVDMXTable::encodeWithCoder(KeyedArchiver &coder) const
{
    QVariantList entries;
    entries.reserve(_entries.size());
    for (const auto &entry : _entries)
        entries.append(archivableVariant(entry));
    // Only the entries are archived; the owner and the table view are not, and have to be set
    // again after reading.
    coder.encodeObject(QVariant(entries), EntriesKey);
}

bool QVDMXTable::initWithCoder(KeyedUnarchiver &coder)
{
    _entries.clear();
    // A missing key that is not a failure gives an empty table.
    const std::optional<QVariantList> entries = coder.decodeArrayForKey(EntriesKey);
    if (coder.failed())
        return false;
    for (const QVariant &value : entries.value_or(QVariantList())) {
        const auto entry = archivableCast<QVDMXTableEntry>(value);
        // One item of another type refuses the whole archive; the entries read before it stay in
        // the table, so a failed table should be dropped.
        if (!entry)
            return false;
        _entries.append(entry);
    }
    return true;
}

void QVDMXTable::registerArchiveClasses()
{
    // Both classes are registered together, so finding the first stands for both and repeated
    // calls do nothing.
    if (ArchiveRegistry::isRegistered(ClassName))
        return;
    ArchiveRegistry::registerClass<QVDMXTable>(ClassName);
    ArchiveRegistry::registerClass<QVDMXTableEntry>(QVDMXTableEntry::ClassName);
}

QSet<QString> QVDMXTable::archiveClassNames()
{
    // Registering first means that the names returned are known to the registry by the time a
    // caller uses them.
    registerArchiveClasses();
    return {ClassName, QVDMXTableEntry::ClassName};
}
