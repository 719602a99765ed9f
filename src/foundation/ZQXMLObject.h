#pragma once

#include "platform/StyledText.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QClipboard;
class ZQXMLObject;
using ZQXMLObjectPtr = std::shared_ptr<ZQXMLObject>;
using ZQXMLObjectList = std::vector<ZQXMLObjectPtr>;

// A node of the in-house XML tree: identifier, optional text, attribute flag, a weak link to
// the parent and the owned, ordered children. Nodes are shared: a query result or any other
// holder keeps a node alive after it leaves its parent.
//
// A tree belongs to one thread at a time; queries walk it without changing it.
class ZQXMLObject : public std::enable_shared_from_this<ZQXMLObject>
{
public:
    ZQXMLObject() = default;
    explicit ZQXMLObject(const QString &ident) : m_ident(ident) {}
    ZQXMLObject(const ZQXMLObjectPtr &parent, const QString &ident);
    ~ZQXMLObject();
    ZQXMLObject(const ZQXMLObject &) = delete;
    ZQXMLObject &operator=(const ZQXMLObject &) = delete;

    // Construction
    static ZQXMLObjectPtr objectWithIdent(const QString &ident);
    static ZQXMLObjectPtr objectWithParent(const ZQXMLObjectPtr &parent, const QString &ident);
    static ZQXMLObjectPtr rootWithData(const QByteArray &data);
    static ZQXMLObjectPtr rootWithString(const QString &text);
    static ZQXMLObjectPtr rootFromFilename(const QString &path);
    static ZQXMLObjectPtr rootFromPasteboard(const QClipboard *pasteboard);

    // Accessors
    ZQXMLObjectPtr parent() const { return m_parent.lock(); }
    void setParent(const ZQXMLObjectPtr &parent) { m_parent = parent; }
    const QString &ident() const { return m_ident; }
    void setIdent(const QString &ident) { m_ident = ident; }
    std::optional<QString> data() const { return m_hasData ? std::optional(m_text) : std::nullopt; }
    void setData(const std::optional<QString> &data)
    {
        m_text = data.value_or(QString());
        m_hasData = data.has_value();
    }
    bool isAttribute() const { return m_isAttribute; }
    void setIsAttribute(bool isAttribute) { m_isAttribute = isAttribute; }
    const ZQXMLObjectList &children() const { return m_children; }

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
    bool replaceChildWithIdent(const QString &ident, const ZQXMLObjectPtr &replacement);
    void resetChildern();
    ZQXMLObjectPtr childAtIndex(quint64 index) const;
    quint64 numberOfChildren() const { return m_children.size(); }
    bool compareIdent(const std::optional<QString> &ident) const { return ident && *ident == m_ident; }
    bool dataContainsNLCR() const;

    // Queries by tag path, e.g. "<qvplot><layers>", whose first tag is this node's own.
    QString getPedigree() const;
    ZQXMLObjectPtr oneForQuery(const QString &query) const;
    ZQXMLObjectList allForQuery(const QString &query) const;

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
    QByteArray nsdataWithDocType(const std::optional<QString> &docType) const;
    QString xmlString() const;
    bool writeToFile(const QString &path, const std::optional<QString> &docType) const;
    bool writeXMLStringToFile(const QString &path) const;
    void copyToSystemClipboardWithDocType(const std::optional<QString> &docType) const;

    // The write-error path. The application installs its error alert here; without one the
    // error goes to the system log.
    using BasicErrorAlertHandler = std::function<void(const QString &error, const QString &message)>;
    static void setBasicErrorAlertHandler(BasicErrorAlertHandler handler);
    void showBasicErrorAlert(const QString &error, const QString &message) const;

private:
    friend class ZQXMLParser;
    ZQXMLObjectPtr appendNewChild(const QString &ident, bool isAttribute, std::optional<QString> data);
    bool writeText(const QString &path, const QString &text) const;
    template <typename Visit> void walkQuery(const QString &query, Visit visit) const;

    std::weak_ptr<ZQXMLObject> m_parent;
    ZQXMLObjectList m_children;
    QString m_ident;
    void assignText(QString text)
    {
        m_text = std::move(text);
        m_hasData = true;
    }

    // Packed: a plot holds tens of thousands of nodes.
    QString m_text;
    quint32 m_currentChild = 0;
    bool m_hasData = false;
    bool m_isAttribute = false;
};
