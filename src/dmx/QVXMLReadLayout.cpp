#include "dmx/QVXMLReadLayout.h"

#include "foundation/ZQStatusReporter.h"
#include "libraries/QVOpaqueXMLLibrary.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace
{
// The reader takes names the writer cannot write back as read; a kept child must be made of XML
// names (with the blank the reader leaves in an empty element's name), or the saved plot would
// not read.
bool writableName(QStringView name)
{
    if (name.endsWith(u' '))
        name.chop(1);
    if (name.isEmpty() || !(name.front().isLetter() || name.front() == u'_' || name.front() == u':'))
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == u'_' || c == u':' || c == u'-' || c == u'.';
    });
}

bool writableTree(const ZQXMLObject &node)
{
    return writableName(node.ident()) &&
           std::all_of(node.children().begin(), node.children().end(),
                       [](const ZQXMLObjectPtr &child) { return writableTree(*child); });
}

// Shown on the status line; not an alert.
constexpr quint64 StatusLevel = 5;

// A kept child is archived as its parts, [name, has text, text, is attribute, [children]]: XML
// text would not bring back every name and text a parse can hold.
QVariant nodeParts(const ZQXMLObject &node)
{
    QVariantList children;
    for (const ZQXMLObjectPtr &child : node.children())
        children.append(nodeParts(*child));
    const std::optional<QString> text = node.data();
    return QVariantList{node.ident(), text.has_value(), text.value_or(QString()), node.isAttribute(),
                        children};
}

// None for parts that are not a node, or nested deeper than any parse gives.
ZQXMLObjectPtr nodeFromParts(const QVariant &value, int depth = 0)
{
    if (depth > 256 || value.typeId() != QMetaType::QVariantList)
        return nullptr;
    const QVariantList parts = value.toList();
    if (parts.size() != 5 || parts.at(0).typeId() != QMetaType::QString ||
        parts.at(1).typeId() != QMetaType::Bool || parts.at(2).typeId() != QMetaType::QString ||
        parts.at(3).typeId() != QMetaType::Bool || parts.at(4).typeId() != QMetaType::QVariantList)
        return nullptr;
    ZQXMLObjectPtr node = ZQXMLObject::objectWithIdent(parts.at(0).toString());
    if (parts.at(1).toBool())
        node->setData(parts.at(2).toString());
    node->setIsAttribute(parts.at(3).toBool());
    for (const QVariant &child : parts.at(4).toList()) {
        ZQXMLObjectPtr read = nodeFromParts(child, depth + 1);
        if (!read)
            return nullptr;
        node->adoptChild(read);
    }
    return node;
}
} // namespace

QVXMLReadLayout::Layout QVXMLReadLayout::layoutOfElement(const ZQXMLObject &element,
                                                         const QStringList &single, const QString &repeated)
{
    auto layout = std::make_shared<QVXMLReadLayout>();
    QSet<QString> named;
    for (const ZQXMLObjectPtr &child : element.children())
        named.insert(child->ident());
    QSet<QString> seen;
    qsizetype unwritable = 0;
    for (const ZQXMLObjectPtr &child : element.children()) {
        QString tag = child->ident();
        // The reader keeps the blank of an empty element's " />" in its name, and the model
        // writes its empty elements so: such a child stands for the tag the model reads (as
        // empty) unless the element names the tag itself.
        if (tag.endsWith(QLatin1Char(' ')) && child->children().empty() && !child->data() &&
            single.contains(tag.chopped(1)) && !named.contains(tag.chopped(1)))
            tag.chop(1);
        if (tag == repeated && !repeated.isEmpty())
            layout->m_entries.append({repeated, {}});
        else if (single.contains(tag) && !seen.contains(tag)) {
            seen.insert(tag);
            layout->m_entries.append({tag, {}});
        } else if (writableTree(*child))
            layout->m_entries.append({{}, copyXMLTree(*child)});
        else
            ++unwritable;
    }
    if (unwritable > 0)
        ZQStatusReporter::reportStatus(UnwritableChildrenMessage.arg(unwritable, element.ident()),
                                       StatusLevel);
    return layout;
}

void QVXMLReadLayout::encode(KeyedArchiver &coder) const
{
    QVariantList entries;
    entries.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        entries.append(entry.kept ? nodeParts(*entry.kept) : QVariant(entry.tag));
    coder.encodeObject(QVariant(entries), ArchiveKey);
}

bool QVXMLReadLayout::decode(KeyedUnarchiver &coder, Layout &layout)
{
    layout.reset();
    if (!coder.containsValueForKey(ArchiveKey))
        return true;
    const std::optional<QVariantList> entries = coder.decodeArrayForKey(ArchiveKey);
    if (coder.failed())
        return false;
    auto read = std::make_shared<QVXMLReadLayout>();
    for (const QVariant &value : entries.value_or(QVariantList())) {
        if (value.typeId() == QMetaType::QString && !value.toString().isEmpty()) {
            read->m_entries.append({value.toString(), {}});
            continue;
        }
        ZQXMLObjectPtr kept = nodeFromParts(value);
        if (!kept || !writableTree(*kept)) {
            coder.failWithError(QStringLiteral("The stored layout of a device profile cannot be read."));
            return false;
        }
        read->m_entries.append({{}, std::move(kept)});
    }
    layout = std::move(read);
    return true;
}

bool QVXMLReadLayout::wasRead(const QString &tag) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [&tag](const Entry &entry) { return entry.tag == tag; });
}

void QVXMLReadLayout::writeChildren(ZQXMLObject &element, const QVXMLReadLayout *layout,
                                    const QStringList &order, const CountForTag &count, const WriteTag &write)
{
    QHash<QString, qsizetype> counts;
    for (const QString &tag : order)
        counts.insert(tag, count(tag));
    const auto writeFrom = [&](const QString &tag, qsizetype from) {
        for (qsizetype i = from; i < counts.value(tag); ++i)
            write(tag, i);
    };
    if (!layout) {
        for (const QString &tag : order)
            writeFrom(tag, 0);
        return;
    }

    const QList<Entry> &entries = layout->m_entries;
    QHash<QString, qsizetype> places;
    qsizetype lastModelled = -1;
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries.at(i).kept == nullptr) {
            ++places[entries.at(i).tag];
            lastModelled = i;
        }
    // Where each tag read nowhere that the model now writes goes: before entry `at`.
    QList<std::pair<qsizetype, QString>> added;
    for (qsizetype k = 0; k < order.size(); ++k) {
        const QString &tag = order.at(k);
        if (places.contains(tag) || counts.value(tag) == 0)
            continue;
        qsizetype at = lastModelled >= 0 ? lastModelled + 1 : entries.size();
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (entries.at(i).kept == nullptr && order.indexOf(entries.at(i).tag) > k) {
                at = i;
                break;
            }
        added.append({at, tag});
    }

    QHash<QString, qsizetype> used;
    for (qsizetype i = 0; i <= entries.size(); ++i) {
        for (const auto &[at, tag] : added)
            if (at == i)
                writeFrom(tag, 0);
        if (i == entries.size())
            break;
        const Entry &entry = entries.at(i);
        if (entry.kept) {
            element.adoptChild(copyXMLTree(*entry.kept));
            continue;
        }
        const qsizetype n = used[entry.tag]++;
        if (n + 1 == places.value(entry.tag))
            writeFrom(entry.tag, n);
        else if (n < counts.value(entry.tag))
            write(entry.tag, n);
    }
}
