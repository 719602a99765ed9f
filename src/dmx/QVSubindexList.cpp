/*
 * Keeps the list of sub-channel references and carries it to and from files, XML, ASCII text, a
 * pop-up menu and a table. Additions from code meet in addSubindexRefLocked, which merges titles,
 * while the file and XML readers append to _refs themselves and keep their own record of the
 * numbers present. Order in _refs is the row order seen by the menu and the table, and it changes
 * only where sort is called. The mutex is not recursive, so a method that holds it calls the
 * Locked variants and never the public ones that take it again.
 */
#include "dmx/QVSubindexList.h"

#include "foundation/ZQCountMessage.h"
#include "foundation/ZQDelimitedDataParser.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/BoundedRead.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace
{
// Shown on the status line; not an alert.
constexpr quint64 StatusLevel = 5;
// The rows a sub-channel file left out, by why.
const ZQCountMessage UnreadableRowsMessage{
    QStringLiteral("%1 row of the sub-channel file skipped: a row holds a number and a title"),
    QStringLiteral("%1 rows of the sub-channel file skipped: a row holds a number and a title")};
const ZQCountMessage RepeatedRowsMessage{
    QStringLiteral("%1 row of the sub-channel file skipped: its number was given before"),
    QStringLiteral("%1 rows of the sub-channel file skipped: their number was given before")};

// The order given here is the order in which a ready-made list receives the numbers, as nothing
// sorts it afterwards. An empty result is how callers recognise a word that names no group.
QList<qint64> numbersForMode(const QString &mode)
{
    if (mode == QLatin1String("intensity"))
        return {0};
    if (mode == QLatin1String("position"))
        return {2, 502, 4, 504};
    if (mode == QLatin1String("color")) {
        QList<qint64> numbers{1};
        for (qint64 n = 18; n <= 32; ++n)
            numbers.append(n);
        return numbers;
    }
    if (mode == QLatin1String("beam"))
        return {6, 7, 8, 9, 12};
    return {};
}
} // namespace

QVSubindexList::QVSubindexList()
{
    _refs.append(QVSubindexRef(0, 0, IntensityTitle));
}

std::shared_ptr<QVSubindexList> QVSubindexList::emptyList()
{
    // The constructor taking Empty is private, out of reach of std::make_shared, hence the plain
    // new.
    return std::shared_ptr<QVSubindexList>(new QVSubindexList(Empty{}));
}

std::shared_ptr<QVSubindexList> QVSubindexList::copy() const
{
    // The new list starts with the titled intensity, so a copy has subindex 0 even when this list
    // lacks it. A 0 titled "Dimmer" here becomes "intensity, Dimmer" in the copy.
    auto list = subindexList();
    list->addSubindicesFromSubindexList(*this);
    return list;
}

// ---- Look-ups

const QVSubindexRef *QVSubindexList::subindexRefAtIndex(qint64 position) const
{
    // The pointer leads into the list's own storage, so it must not be kept across an addition, a
    // removal or a sort.
    return position >= 0 && position < _refs.size() ? &_refs.at(position) : nullptr;
}

qint64 QVSubindexList::subindexAtIndex(qint64 position) const
{
    const QVSubindexRef *ref = subindexRefAtIndex(position);
    return ref ? ref->subindex() : 0;
}

std::optional<QString> QVSubindexList::keyAtIndex(qint64 position) const
{
    const QVSubindexRef *ref = subindexRefAtIndex(position);
    return ref ? ref->key() : std::nullopt;
}

const QVSubindexRef *QVSubindexList::subindexRefForSubindex(qint64 subindex) const
{
    return const_cast<QVSubindexList *>(this)->refForSubindex(subindex);
}

QVSubindexRef *QVSubindexList::refForSubindex(qint64 subindex)
{
    const auto found = std::find_if(_refs.begin(), _refs.end(),
                                    [subindex](const QVSubindexRef &ref) { return ref.subindex() == subindex; });
    return found == _refs.end() ? nullptr : &*found;
}

std::optional<QString> QVSubindexList::titleForSubindex(qint64 subindex) const
{
    const QVSubindexRef *ref = subindexRefForSubindex(subindex);
    return ref ? ref->key() : std::nullopt;
}

void QVSubindexList::setKeyForSubindex(const std::optional<QString> &key, qint64 subindex)
{
    if (QVSubindexRef *ref = refForSubindex(subindex))
        ref->setKey(key);
}

qint64 QVSubindexList::indexForSubindex(qint64 subindex) const
{
    QList<QVSubindexRef> snapshot;
    {
        // The lock is held only while the list is copied, which is cheap as QList shares its data;
        // the search then runs on the snapshot without blocking an adder.
        const std::lock_guard<std::mutex> guard(_lock);
        snapshot = _refs;
    }
    for (qsizetype i = 0; i < snapshot.size(); ++i)
        if (snapshot.at(i).subindex() == subindex)
            return i;
    return NotFound;
}

qint64 QVSubindexList::subindexForTitle(const QString &text) const
{
    const qint64 number = leadingInteger(text);
    for (const QVSubindexRef &ref : _refs) {
        // An empty title counts as untitled here, so such a reference is found by its number. A
        // titled one is passed over when the text is its number: "50" does not match a 50 titled
        // "Zoom" in the loop, but still gives 50 through the fallback below. "0" with a titled
        // intensity gives NotFound, since the fallback starts at 1.
        const bool untitled = !ref.key() || ref.key()->isEmpty();
        if (untitled ? number == ref.subindex() : text.compare(*ref.key(), Qt::CaseInsensitive) == 0)
            return ref.subindex();
    }
    return number >= 1 ? number : NotFound;
}

qint64 QVSubindexList::nextAvailableCustomSubindex() const
{
    for (qint64 n = 50; n <= 99; ++n)
        if (!subindexRefForSubindex(n))
            return n;
    return -1;
}

// ---- Adding, removing, sorting

void QVSubindexList::addSubindexRef(const QVSubindexRef &ref)
{
    const std::lock_guard<std::mutex> guard(_lock);
    addSubindexRefLocked(ref);
}

// The caller holds _lock. The title test looks for the new title anywhere in the present one,
// ignoring case: "Zoom" merged with "Iris" gives "Zoom, Iris", and a later "iris" changes nothing.
// An existing reference keeps its index and offset whatever the merged one says.
void QVSubindexList::addSubindexRefLocked(const QVSubindexRef &ref)
{
    QVSubindexRef *present = refForSubindex(ref.subindex());
    if (!present) {
        QVSubindexRef added = ref;
        if (!added.key())
            added.setKey(QString());
        _refs.append(added);
        return;
    }
    if (!ref.key())
        return;
    const QString title = present->key().value_or(QString());
    if (title.isEmpty())
        present->setKey(ref.key());
    else if (!ref.key()->isEmpty() && !title.toLower().contains(ref.key()->toLower()))
        present->setKey(QStringLiteral("%1, %2").arg(title, *ref.key()));
}

void QVSubindexList::addSubindexRefWithSubindex(qint64 subindex, qint64 index, const std::optional<QString> &key)
{
    // The look-up and the addition share one lock, so two callers adding the same subindex cannot
    // both find it absent.
    const std::lock_guard<std::mutex> guard(_lock);
    if (!refForSubindex(subindex))
        addSubindexRefLocked(QVSubindexRef(subindex, index, key));
}

void QVSubindexList::addNewSubindexRefWithSubindex(qint64 subindex, const std::optional<QString> &key)
{
    // The addition releases the lock before sort takes it again; holding it across both calls
    // would deadlock.
    addSubindexRefWithSubindex(subindex, 0, key);
    sort();
}

void QVSubindexList::addSubindicesFromSubindexList(const QVSubindexList &other)
{
    const QList<QVSubindexRef> refs = other._refs; // the other may be this list
    for (const QVSubindexRef &ref : refs)
        addSubindexRef(ref);
}

void QVSubindexList::deleteSubindexRefAtIndex(qint64 position)
{
    if (position >= 0 && position < _refs.size())
        _refs.removeAt(position);
}

void QVSubindexList::resetList()
{
    // The name handler stays set, as only the references are replaced.
    const std::lock_guard<std::mutex> guard(_lock);
    _refs.clear();
    _refs.append(QVSubindexRef(0, 0, IntensityTitle));
}

void QVSubindexList::sort()
{
    const std::lock_guard<std::mutex> guard(_lock);
    sortLocked();
}

void QVSubindexList::sortLocked()
{
    // Fine numbers compare as their coarse one plus 0.1, so 502, 4, 2, 500, 0 becomes 0, 500, 2,
    // 502, 4. Being stable, the sort leaves references with equal numbers in their former order.
    std::stable_sort(_refs.begin(), _refs.end());
}

// ---- Ready-made lists

bool QVSubindexList::addToSubindexListForMode(QVSubindexList &list, const QString &mode)
{
    const QList<qint64> numbers = numbersForMode(mode);
    for (qint64 n : numbers)
        list.addSubindexRefWithSubindex(n, 0, std::nullopt);
    // True tells that the word names a group, even when the list already held all its numbers and
    // nothing was added.
    return !numbers.isEmpty();
}

std::shared_ptr<QVSubindexList> QVSubindexList::subindexListForModes(const QStringList &modes)
{
    auto list = emptyList();
    for (const QString &mode : modes)
        addToSubindexListForMode(*list, mode);
    return list;
}

std::shared_ptr<QVSubindexList> QVSubindexList::subindexListForMode(const QString &mode)
{
    // The joined form is tested first and gives a list whatever its words are: an unknown word
    // adds nothing, so two unknown words give an empty list, not none. "position-beam" gives 2,
    // 502, 4, 504, 6, 7, 8, 9, 12.
    if (mode.contains(QLatin1Char('-')))
        return subindexListForModes(substringsUsingSeperator(mode, QStringLiteral("-")));
    // Handled apart from the other words because the general path below would leave subindex 0
    // untitled.
    if (mode == QLatin1String("intensity"))
        return subindexList();
    if (numbersForMode(mode).isEmpty())
        return nullptr;
    auto list = emptyList();
    addToSubindexListForMode(*list, mode);
    return list;
}

// ---- The tab-delimited file

std::shared_ptr<QVSubindexList> QVSubindexList::subindexListWithContentsOfFile(const QString &path)
{
    const std::unique_ptr<QFile> file = openRegularFile(path, nullptr);
    if (!file) {
        const QString refusal = notAFileReason(path);
        ZQStatusReporter::reportStatus(QStringLiteral("The sub-channel file \"%1\" cannot be read").arg(path) +
                                           (refusal.isEmpty() ? QString() : QStringLiteral(": ") + refusal),
                                       StatusLevel);
        return subindexList();
    }
    // One byte past the limit is asked for, so that a file of 1048577 bytes or more comes back
    // over the limit and is refused by subindexListWithData, instead of being cut short and read
    // as if whole.
    const QByteArray bytes = readAtMost(*file, MaximumFileBytes + 1);
    // Checked before parsing, as a read that failed midway may have returned part of the rows.
    if (file->error() != QFileDevice::NoError) {
        ZQStatusReporter::reportStatus(QStringLiteral("The sub-channel file \"%1\" cannot be read").arg(path), StatusLevel);
        return subindexList();
    }
    return subindexListWithData(bytes);
}

std::shared_ptr<QVSubindexList> QVSubindexList::subindexListWithData(const QByteArray &bytes)
{
    auto list = subindexList();
    if (bytes.size() > MaximumFileBytes) {
        ZQStatusReporter::reportStatus(
            QStringLiteral("The sub-channel file is larger than %1 bytes and was not read").arg(MaximumFileBytes),
            StatusLevel);
        return list;
    }
    const std::optional<ZQDelimitedDataParser::Lines> rows =
        ZQDelimitedDataParser::parseString(QString::fromUtf8(bytes), QLatin1Char('\t'));
    if (!rows) {
        ZQStatusReporter::reportStatus(QStringLiteral("The sub-channel file is not tab-delimited text"), StatusLevel);
        return list;
    }
    // Sorted once at the end, as sorting after each row would give: the order does not depend on
    // when a reference came. A set keeps the first row of a number in one look-up.
    QSet<qint64> present{0};
    qsizetype skipped = 0;
    qsizetype repeated = 0;
    for (const QStringList &row : *rows) {
        if (row.size() != 2) {
            ++skipped;
            continue;
        }
        const qint64 subindex = leadingInteger(row.at(0));
        if (present.contains(subindex)) {
            ++repeated;
            continue;
        }
        present.insert(subindex);
        // Appended without the lock, as no other code has this list yet, and without
        // addSubindexRef, which would search the whole list for every row and merge titles.
        list->_refs.append(QVSubindexRef(subindex, 0, row.at(1)));
    }
    list->sort();
    if (skipped > 0)
        ZQStatusReporter::reportStatus(UnreadableRowsMessage.arg(skipped), StatusLevel);
    if (repeated > 0)
        ZQStatusReporter::reportStatus(RepeatedRowsMessage.arg(repeated), StatusLevel);
    return list;
}

// ---- XML, ASCII and the adapters

ZQXMLObjectPtr QVSubindexList::xmlObject() const
{
    ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(RefsTag);
    for (const QVSubindexRef &ref : _refs)
        element->adoptChild(ref.xmlObject());
    return element;
}

void QVSubindexList::setupWithXMLObject(const ZQXMLObject &element)
{
    const std::lock_guard<std::mutex> guard(_lock);
    // Each subindex's position, so that a long list is read in one pass.
    QHash<qint64, qsizetype> positions;
    // Walked from the end because insert replaces an earlier value: with a subindex at positions 2
    // and 5, position 2 is what remains.
    for (qsizetype i = _refs.size() - 1; i >= 0; --i)
        positions.insert(_refs.at(i).subindex(), i);
    for (const ZQXMLObjectPtr &child : element.children()) {
        if (child->ident() != QVSubindexRef::RefTag)
            continue;
        const std::optional<QVSubindexRef> ref = QVSubindexRef::subindexRefWithXMLObject(*child);
        if (!ref)
            continue;
        if (const auto at = positions.constFind(ref->subindex()); at != positions.constEnd()) {
            // Only the title is taken over; the index and offset read with it are dropped. The
            // title is replaced and not merged, so of several elements for one subindex the last
            // one's title stays.
            _refs[*at].setKey(ref->key());
            continue;
        }
        // The size before the append is the new reference's position. Positions stay valid
        // throughout because the loop only appends.
        positions.insert(ref->subindex(), _refs.size());
        _refs.append(*ref);
    }
}

void QVSubindexList::addToAsciiString(QString &text) const
{
    // A reference titled empty is still written, its line ending in the blank after the number.
    for (const QVSubindexRef &ref : _refs)
        if (ref.key())
            text += QStringLiteral("$$subchannel %1 %2\n").arg(ref.subindex()).arg(*ref.key());
}

// Item i belongs to reference i, so a chosen item's position can be passed to subindexAtIndex.
QStringList QVSubindexList::popUpMenuTitles() const
{
    QStringList titles;
    titles.reserve(_refs.size());
    for (const QVSubindexRef &ref : _refs)
        titles.append(ref.key() && !ref.key()->isEmpty() ? *ref.key() : QString::number(ref.subindex()));
    return titles;
}

qint64 QVSubindexList::numberOfRows(const TableDataSourceModel &) const
{
    return _refs.size();
}

QVariant QVSubindexList::objectValue(const TableDataSourceModel &, const QString &column, qint64 row) const
{
    const QVSubindexRef *ref = subindexRefAtIndex(row);
    if (!ref)
        return {};
    if (column == SubchannelColumn)
        return QString::number(ref->subindex());
    if (column == NameColumn)
        return ZQStringUtilities::titleForSubindex(ref->subindex(), ref->key().value_or(QString()));
    return {};
}

bool QVSubindexList::isEditable(const TableDataSourceModel &, const QString &column, qint64 row) const
{
    return subindexRefAtIndex(row) && (column == SubchannelColumn || column == NameColumn);
}

void QVSubindexList::setObjectValue(TableDataSourceModel &, const QVariant &value, const QString &column, qint64 row)
{
    if (row < 0 || row >= _refs.size())
        return;
    const QString text = value.toString();
    if (column == NameColumn) {
        _refs[row].setKey(text);
        // Called after the title is stored, so a handler that reads the list sees the new one.
        if (_nameHandler)
            _nameHandler(text, _refs.at(row).subindex());
    } else if (column == SubchannelColumn) {
        _refs[row].changeSubindex(leadingInteger(text));
        // The edited reference may leave its row: in 2, 6, 12, changing 12 to 4 moves it between 2
        // and 6. Row numbers held from before the edit can then mean other references.
        sort();
    }
}
