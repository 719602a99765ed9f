#include "dmx/QVXMLReadLayout.h"

#include "libraries/QVOpaqueXMLLibrary.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QHash>
#include <QSet>

#include <algorithm>

QVXMLReadLayout::Layout QVXMLReadLayout::layoutOfElement(const ZQXMLObject &element, const QStringList &single,
                                                         const QString &repeated)
{
    auto layout = std::make_shared<QVXMLReadLayout>();
    QSet<QString> named;
    for (const ZQXMLObjectPtr &child : element.children())
        named.insert(child->ident());
    QSet<QString> seen;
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
        } else
            layout->m_entries.append({{}, copyXMLTree(*child)});
    }
    return layout;
}

namespace
{
// A kept child is archived inside this element: an attribute child is written as its attribute.
const QString kKeptTag = QStringLiteral("kept");
} // namespace

void QVXMLReadLayout::encode(KeyedArchiver &coder) const
{
    QVariantList texts;
    texts.reserve(m_entries.size());
    for (const Entry &entry : m_entries) {
        if (!entry.kept) {
            texts.append(entry.tag);
            continue;
        }
        auto wrapper = ZQXMLObject::objectWithIdent(kKeptTag);
        wrapper->adoptChild(copyXMLTree(*entry.kept));
        texts.append(wrapper->xmlString());
    }
    coder.encodeObject(QVariant(texts), ArchiveKey);
}

bool QVXMLReadLayout::decode(KeyedUnarchiver &coder, Layout &layout)
{
    layout.reset();
    if (!coder.containsValueForKey(ArchiveKey))
        return true;
    const std::optional<QVariantList> texts = coder.decodeArrayForKey(ArchiveKey);
    if (coder.failed())
        return false;
    auto read = std::make_shared<QVXMLReadLayout>();
    for (const QVariant &value : texts.value_or(QVariantList())) {
        const QString text = value.toString();
        if (value.typeId() != QMetaType::QString || text.isEmpty()) {
            coder.failWithError(QStringLiteral("The stored layout of a device profile cannot be read."));
            return false;
        }
        if (!text.startsWith(QLatin1Char('<'))) {
            read->m_entries.append({text, {}});
            continue;
        }
        const ZQXMLObjectPtr wrapper = ZQXMLObject::rootWithString(text);
        if (!wrapper || wrapper->ident() != kKeptTag || wrapper->numberOfChildren() != 1) {
            coder.failWithError(QStringLiteral("The stored layout of a device profile cannot be read."));
            return false;
        }
        read->m_entries.append({{}, copyXMLTree(*wrapper->childAtIndex(0))});
    }
    layout = std::move(read);
    return true;
}

bool QVXMLReadLayout::wasRead(const QString &tag) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [&tag](const Entry &entry) { return entry.tag == tag; });
}

void QVXMLReadLayout::writeChildren(ZQXMLObject &element, const QVXMLReadLayout *layout, const QStringList &order,
                                    const CountForTag &count, const WriteTag &write)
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
