#pragma once

#include "foundation/ZQXMLObjectFwd.h"
#include "platform/StyledText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QClipboard;
class QMimeData;
class ZQXMLNodeArena;

// What a node needs on every reference it gains or loses of the parse that carved it. Until any
// node of the parse changes, the parse counts the references held to its nodes from outside its
// own tree (the parser's share included), and when the last of them goes, it frees every node at
// once: a released plot does not walk its hundreds of thousands of nodes. A change to any of its
// nodes ("touched") hands the nodes back to counting one by one.
class ZQXMLParseCount
{
public:
    bool untouched() const { return m_untouched; }
    void touch() { m_untouched = false; }
    void gained()
    {
        if (m_untouched)
            ++m_outside;
    }
    // True when that was the last outside reference: the parse is to be freed.
    bool lost() { return m_untouched && --m_outside == 0; }

protected:
    // A parse and its untouched nodes belong to one thread at a time, so the counts are plain.
    bool m_untouched = true;
    quint64 m_outside = 1; // the parser's share
};

// The ordered children of a node. A parse hands each element its children in one exact-size
// array carved from its arena; the first change moves them to an array of the node's own.
class ZQXMLChildren
{
public:
    using value_type = ZQXMLObjectPtr;
    using size_type = size_t;
    using const_iterator = const ZQXMLObjectPtr *;
    using iterator = const_iterator;

    ZQXMLChildren() = default;
    ZQXMLChildren(const ZQXMLChildren &) = delete;
    ZQXMLChildren &operator=(const ZQXMLChildren &) = delete;
    ~ZQXMLChildren() { clear(); }

    const ZQXMLObjectPtr *begin() const { return m_data; }
    const ZQXMLObjectPtr *end() const { return m_data + m_size; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const ZQXMLObjectPtr &operator[](size_t index) const { return m_data[index]; }
    const ZQXMLObjectPtr &front() const { return m_data[0]; }
    const ZQXMLObjectPtr &back() const { return m_data[m_size - 1]; }
    ZQXMLObjectList toList() const { return ZQXMLObjectList(begin(), end()); }

private:
    friend class ZQXMLObject;
    friend class ZQXMLParser;
    friend class ZQXMLNodeArena;

    ZQXMLObjectPtr *data() { return m_data; }
    void push_back(ZQXMLObjectPtr child);
    // Takes out every child for which removed(child) holds; a carved array shrinks in place, as it
    // still belongs to this list alone.
    template <typename Removed> void removeIf(Removed removed)
    {
        quint32 kept = 0;
        for (quint32 i = 0; i < m_size; ++i) {
            if (!removed(m_data[i]))
                m_data[kept++] = std::move(m_data[i]);
        }
        for (quint32 i = kept; i < m_size; ++i)
            m_data[i].~ZQXMLObjectPtr();
        m_size = kept;
    }
    void clear() noexcept;
    // Takes an array of size references carved elsewhere; this list must be empty.
    void adoptCarved(ZQXMLObjectPtr *data, quint32 size)
    {
        m_data = data;
        m_size = size;
        m_capacity = 0;
    }
    // Gives up the elements without releasing them; the caller has taken their references.
    void forgetElements() noexcept
    {
        if (m_capacity)
            ::operator delete(m_data);
        m_data = nullptr;
        m_size = 0;
        m_capacity = 0;
    }

    ZQXMLObjectPtr *m_data = nullptr;
    quint32 m_size = 0;
    quint32 m_capacity = 0; // 0 with elements: the array is carved, not owned
};

// A node of the in-house XML tree: identifier, optional text, attribute flag, a weak link to
// the parent and the owned, ordered children. Nodes are shared: a query result or any other
// holder keeps a node alive after it leaves its parent.
//
// A tree belongs to one thread at a time; queries walk it without changing it. Nodes are made
// only by the factories below and held by ZQXMLObjectPtr.
class ZQXMLObject
{
public:
    ZQXMLObject(const ZQXMLObject &) = delete;
    ZQXMLObject &operator=(const ZQXMLObject &) = delete;

    // Construction
    static ZQXMLObjectPtr objectWithIdent(const QString &ident);
    static ZQXMLObjectPtr objectWithParent(const ZQXMLObjectPtr &parent, const QString &ident);
    // None when the text is not XML, with the parser's reason in `reason` ("too many
    // elements", "elements nested too deeply", "the file is too large").
    static ZQXMLObjectPtr rootWithData(const QByteArray &data, QString *reason = nullptr);
    static ZQXMLObjectPtr rootWithString(const QString &text, QString *reason = nullptr);
    // A file's root, read within the parser's bounds: a file over its size bound is refused from
    // its size ("the file is too large") and one whose first bytes can begin no document from
    // them (ZQXMLParser::NotXMLReason), before the rest is read; the rest is read in pieces, the
    // characters the parser drops dropped from each as it comes (ZQXMLFileText).
    static ZQXMLObjectPtr rootFromFilename(const QString &path, QString *reason = nullptr);
    // As above, for a file of a kind bounded below a plot: over maxBytes it is refused from its
    // size, and past ZQXMLParser::maxElementsOfFile(maxBytes) elements as they are read.
    static ZQXMLObjectPtr rootFromFilename(const QString &path, qint64 maxBytes, QString *reason = nullptr);
    // As above, for a file of a kind whose root is one of `roots`: XML with another root is none,
    // with "it is XML but not <kind>" ("a colour library") as the reason.
    static ZQXMLObjectPtr rootFromFilename(const QString &path, qint64 maxBytes, const QStringList &roots,
                                           const QString &kind, QString *reason = nullptr);
    // A library file: its root, read as the overload above reads it, handed to `read` while the
    // numbers `read` replaces are counted for one report on the file (ZQReplacedNumbersReport).
    // False, with why in reason and no report, when no root results.
    static bool readLibraryFile(const QString &path, qint64 maxBytes, const QStringList &roots,
                                const QString &kind, QString *reason,
                                const std::function<void(ZQXMLObject &root)> &read);
    static ZQXMLObjectPtr rootFromPasteboard(const QClipboard *pasteboard);
    // The plain text as UTF-8, parsed only when it begins with "<?xml".
    static ZQXMLObjectPtr rootFromPasteboard(const QMimeData *pasteboard);

    // Accessors
    // The parent while it lives; a parent released by every holder reads as none.
    ZQXMLObjectPtr parent() const
    {
        if (!m_parent || !m_parent->m_refs.retainIfLive())
            return nullptr;
        if (m_parent->m_parse)
            m_parent->m_parse->gained();
        return ZQXMLObjectPtr::adopt(m_parent);
    }
    void setParent(const ZQXMLObjectPtr &parent) { linkParent(parent.get()); }
    const QString &ident() const { return m_ident; }
    void setIdent(const QString &ident) { assignIdent(ident); }
    std::optional<QString> data() const { return m_hasData ? std::optional(m_text) : std::nullopt; }
    // Whether data() is a text that is not empty, without copying it.
    bool hasText() const { return m_hasData && !m_text.isEmpty(); }
    void setData(const std::optional<QString> &data)
    {
        assignText(data.value_or(QString()));
        m_hasData = data.has_value();
    }
    bool isAttribute() const { return m_isAttribute; }
    void setIsAttribute(bool isAttribute) { m_isAttribute = isAttribute; }
    const ZQXMLChildren &children() const { return m_children; }

    // Typed readers; a node without text reads as false or 0.
    bool boolData() const;
    qint32 intData() const;
    qint64 integerData() const;
    float floatData() const;
    double cgfloatData() const;
    // The text read as an RTF document, else the text itself unstyled.
    StyledText attributedData() const;

    // Typed writers. Integers keep all 64 bits; the not-found index is written as -1.
    void setIntegerData(qint64 value);
    void setFloatData(double value);
    void setAttributedData(const StyledText &text);

    // Children: each adder appends a new child whose parent is this node and returns it.
    ZQXMLObjectPtr addChildWithIdent(const QString &ident);
    ZQXMLObjectPtr addChildWithIdent(const QString &ident, const std::optional<QString> &data);
    ZQXMLObjectPtr addChildWithIdent(const QString &ident, const QString &data);
    ZQXMLObjectPtr addChildWithIdent(const QString &ident, const char *data);
    template <std::same_as<bool> B> ZQXMLObjectPtr addChildWithIdent(const QString &ident, B boolData)
    {
        return addChildWithIdent(ident, QString(boolData ? QStringLiteral("y") : QStringLiteral("n")));
    }
    ZQXMLObjectPtr addChildWithIdent(const QString &ident, qint32 intData);
    ZQXMLObjectPtr addChildWithIdent(const QString &ident, qint64 integerData);
    ZQXMLObjectPtr addChildWithIdent(const QString &ident, double floatData);

    ZQXMLObjectPtr addAttributeChildWithIdent(const QString &ident);
    ZQXMLObjectPtr addAttributeChildWithIdent(const QString &ident, const std::optional<QString> &data);
    ZQXMLObjectPtr addAttributeChildWithIdent(const QString &ident, const QString &data);
    ZQXMLObjectPtr addAttributeChildWithIdent(const QString &ident, const char *data);
    ZQXMLObjectPtr addAttributeChildWithIdent(const QString &ident, qint32 integerData);
    ZQXMLObjectPtr addAttributeChildWithIdent(const QString &ident, qint64 integerData);
    ZQXMLObjectPtr addAttributeChildWithIdent(const QString &ident, double floatData);

    void adoptChild(const ZQXMLObjectPtr &child);
    void removeChild(const ZQXMLObjectPtr &child);
    // removeChild for each of the nodes, in one pass over the children.
    void removeChildren(const ZQXMLObjectList &children);
    bool replaceChildWithIdent(const QString &ident, const ZQXMLObjectPtr &replacement);
    void resetChildern();
    ZQXMLObjectPtr childAtIndex(quint64 index) const;
    quint64 numberOfChildren() const { return m_children.size(); }
    bool compareIdent(const std::optional<QString> &ident) const { return ident && *ident == m_ident; }
    bool dataContainsNLCR() const;

    // Queries by tag path, e.g. "<qvplot><layers>", whose first tag is this node's own.
    QString getPedigree() const;
    ZQXMLObjectPtr oneForQuery(const QString &query) const;
    // What oneForQuery("<own><tag>") answers, without a query text to make and read: readers ask
    // it for every child of every object of a plot.
    ZQXMLObjectPtr childForQuery(QStringView own, QStringView tag) const;
    ZQXMLObjectList allForQuery(const QString &query) const;
    // The first child with the tag, as oneForQuery("<own tag><tag>") answers it: readers name
    // a child by its tag constant alone.
    ZQXMLObjectPtr childWithIdent(const QString &ident) const;

    // The walk cursor used by ZQXMLTreeIterator.
    void resetCurrent();
    void jumpToEnd() { m_currentChild = quint32(m_children.size()); }
    ZQXMLObjectPtr getChild();

    // Writing
    static QString &makeSafeXMLStringFrom(QString &text);
    QString safeIdent() const;
    QString safeData() const;
    QString &addXMLStringToString(QString &out, const std::optional<QString> &docType) const;
    QString &addXMLStringToMutableString(QString &out) const;
    QString stringWithDocType(const std::optional<QString> &docType) const;
    // What a reader meets in the text nsdataWithDocType writes: its elements, attributes
    // included, and how deep they nest (the top element at 1).
    struct WrittenExtent {
        qint64 elements = 0;
        qint64 depth = 0;
    };
    QByteArray nsdataWithDocType(const std::optional<QString> &docType,
                                 WrittenExtent *extent = nullptr) const;
    QString xmlString() const;
    bool writeToFile(const QString &path, const std::optional<QString> &docType) const;
    bool writeXMLStringToFile(const QString &path) const;
    void copyToSystemClipboardWithDocType(const std::optional<QString> &docType) const;

    // The write-error path. The application installs its error alert here; without one the
    // error goes to the system log.
    using BasicErrorAlertHandler = std::function<void(const QString &error, const QString &message)>;
    static void setBasicErrorAlertHandler(BasicErrorAlertHandler handler);
    void showBasicErrorAlert(const QString &error, const QString &message) const;

    // Reference counting for ZQXMLObjectPtr.
    void retainReference() const noexcept
    {
        m_refs.increment();
        if (m_parse)
            m_parse->gained();
    }
    void releaseReference() const noexcept
    {
        if (m_parse && m_parse->lost()) {
            releaseParse(m_parse);
            return;
        }
        if (m_refs.decrement() == 0)
            dispose(const_cast<ZQXMLObject *>(this));
    }
    quint32 referenceCount() const noexcept { return m_refs.value(); }

private:
    friend class ZQXMLParser;
    friend class ZQXMLNodeArena;

    // Plain counts: a tree, with every pointer into it, belongs to one thread at a time, and
    // atomic counts doubled the time to release a parsed plot.
    class Count
    {
    public:
        explicit Count(quint32 start) : m_value(start) {}
        void increment() const noexcept { ++m_value; }
        quint32 decrement() const noexcept { return --m_value; }
        quint32 value() const noexcept { return m_value; }
        bool retainIfLive() const noexcept { return m_value != 0 && ++m_value; }

    private:
        mutable quint32 m_value;
    };

    ZQXMLObject() = default;
    explicit ZQXMLObject(const QString &ident) : m_ident(ident) {}
    ~ZQXMLObject() = default;
    static ZQXMLObjectPtr make(const QString &ident);
    // Runs when the last holder lets go: releases children, texts and the parent link without
    // recursion, then frees every node no link still points at.
    static void dispose(ZQXMLObject *node) noexcept;
    // Frees an untouched parse whose nodes nothing outside it holds any more.
    static void releaseParse(ZQXMLParseCount *parse) noexcept;
    // Lets go of a reference held inside the node's own parse (a children array's).
    static void releaseWithinParse(ZQXMLObject *node) noexcept
    {
        if (node->m_refs.decrement() == 0)
            dispose(node);
    }
    // A change to a parsed node: its parse goes back to counting nodes one by one.
    void touchParse() const
    {
        if (m_parse)
            m_parse->touch();
    }
    class Freed;
    void linkParent(ZQXMLObject *parent) noexcept;

    ZQXMLObjectPtr appendNewChild(const QString &ident, bool isAttribute, std::optional<QString> data);
    bool writeText(const QString &path, const QString &text) const;
    template <typename Visit> void walkQuery(const QString &query, Visit visit) const;
    void assignText(QString text)
    {
        touchParse();
        if (m_textBorrowed)
            forget(m_text);
        m_textBorrowed = false;
        m_text = std::move(text);
        m_hasData = true;
    }
    void assignIdent(const QString &ident)
    {
        touchParse();
        if (m_identBorrowed)
            forget(m_ident);
        m_identBorrowed = false;
        m_ident = ident;
    }
    // Texts and identifiers of parsed nodes share strings that their arena holds, without a
    // reference of their own; they are let go of by this and never released.
    static void forget(QString &text) noexcept { new (&text) QString(); }

    // Holders; the node is disposed when this reaches zero.
    Count m_refs{1};
    // One while the node lives, plus one for each node whose parent link points here; the
    // memory goes when this reaches zero, so that a link never dangles.
    Count m_links{1};
    ZQXMLObject *m_parent = nullptr;
    // Packed, and what releasing a tree reads first: a plot holds tens of thousands of nodes.
    ZQXMLChildren m_children;
    bool m_hasData = false;
    bool m_isAttribute = false;
    bool m_identBorrowed = false;
    bool m_textBorrowed = false;
    quint32 m_currentChild = 0;
    ZQXMLParseCount *m_parse = nullptr; // the parse that carved this node, if any
    QString m_ident;
    QString m_text;
};
