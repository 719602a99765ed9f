// An ordered set of sub-channel references, one per subindex as its adders merge them: the
// parameters that several channels carry, with ready-made lists per parameter group, a
// tab-delimited file form, <srefs>, the "$$subchannel" lines of the ASCII text, and adapters for
// a pop-up menu (its item titles) and a two-column table ("schan", "sname"). Nothing in the
// program makes one yet; the channel summary will.
#pragma once

#include "dmx/QVSubindexRef.h"
#include "foundation/ZQXMLObjectFwd.h"
#include "platform/TableDataSource.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

class QVSubindexList : public TableDataSource
{
public:
    static constexpr qint64 NotFound = std::numeric_limits<qint64>::max();
    static inline const QString IntensityTitle = QStringLiteral("intensity");
    static inline const QString RefsTag = QStringLiteral("srefs");
    static inline const QString SubchannelColumn = QStringLiteral("schan");
    static inline const QString NameColumn = QStringLiteral("sname");
    // The largest sub-channel file read: a real one has a few dozen rows.
    static constexpr qint64 MaximumFileBytes = qint64(1) << 20;

    // The titled intensity reference (0, 0, "intensity") only.
    QVSubindexList();
    QVSubindexList(const QVSubindexList &) = delete;
    QVSubindexList &operator=(const QVSubindexList &) = delete;
    static std::shared_ptr<QVSubindexList> subindexList() { return std::make_shared<QVSubindexList>(); }
    static std::shared_ptr<QVSubindexList> emptyList();
    // A list made as new, into which every reference is merged: a subindex 0 of another title
    // carries both titles.
    std::shared_ptr<QVSubindexList> copy() const;

    const QList<QVSubindexRef> &references() const { return _refs; }
    qsizetype count() const { return _refs.size(); }
    bool hasSubchannels() const { return _refs.size() > 1; }
    // By position; outside the list: none, 0 and none.
    const QVSubindexRef *subindexRefAtIndex(qint64 position) const;
    qint64 subindexAtIndex(qint64 position) const;
    std::optional<QString> keyAtIndex(qint64 position) const;
    // By subindex: the first reference with it, or none.
    const QVSubindexRef *subindexRefForSubindex(qint64 subindex) const;
    std::optional<QString> titleForSubindex(qint64 subindex) const;
    void setKeyForSubindex(const std::optional<QString> &key, qint64 subindex);
    // The position of the subindex's first reference, or NotFound.
    qint64 indexForSubindex(qint64 subindex) const;
    // The subindex a text names: an untitled reference by its number, a titled one by its
    // title ignoring case; else the text's number when 1 or more, else NotFound.
    qint64 subindexForTitle(const QString &text) const;

    // Merges a reference: a new subindex is appended (untitled as ""); an existing one takes
    // the title when its own is empty, or adds it after ", " unless its title holds it already.
    void addSubindexRef(const QVSubindexRef &ref);
    // Adds a reference for a subindex the list lacks; nothing otherwise.
    void addSubindexRefWithSubindex(qint64 subindex, qint64 index, const std::optional<QString> &key);
    // The same at index 0, then sorted.
    void addNewSubindexRefWithSubindex(qint64 subindex, const std::optional<QString> &key);
    void addSubindicesFromSubindexList(const QVSubindexList &other);
    // Nothing for a position outside the list.
    void deleteSubindexRefAtIndex(qint64 position);
    // Back to the titled intensity reference only.
    void resetList();
    // In reference order (every fine parameter after its coarse one).
    void sort();
    // The smallest of 50 to 99 no reference uses; -1 when all are.
    qint64 nextAvailableCustomSubindex() const;

    // Ready-made lists: "intensity" (0 titled "intensity"), "position" (2, 502, 4, 504), "color"
    // (1, 18 to 32), "beam" (6, 7, 8, 9, 12), all untitled; words joined by "-" make one list of
    // their numbers in word order (0 untitled). None for any other text.
    static std::shared_ptr<QVSubindexList> subindexListForMode(const QString &mode);
    static std::shared_ptr<QVSubindexList> subindexListForModes(const QStringList &modes);
    // Adds the word's numbers the list lacks; false for a word that names no group.
    static bool addToSubindexListForMode(QVSubindexList &list, const QString &mode);

    // The tab-delimited file: rows of two fields (subindex, title) after the intensity; the
    // first row for a number wins, rows of other field counts are skipped, and the list ends
    // sorted. A file that cannot be read gives the intensity alone. Each failure and the rows
    // skipped are told in one status message.
    static std::shared_ptr<QVSubindexList> subindexListWithContentsOfFile(const QString &path);
    static std::shared_ptr<QVSubindexList> subindexListWithData(const QByteArray &bytes);

    // <srefs> with one <sref> per reference in list order. Reading merges every <sref> that
    // gives a reference: an existing subindex takes the read title (none too), a new one is
    // appended as read; the list is not sorted.
    ZQXMLObjectPtr xmlObject() const;
    void setupWithXMLObject(const ZQXMLObject &element);
    // "$$subchannel <subindex> <title>\n" for every titled reference, in list order.
    void addToAsciiString(QString &text) const;
    // The pop-up menu's items: each reference's title, or its number when untitled or empty.
    QStringList popUpMenuTitles() const;

    // The two-column table: "schan" the subindex, "sname" the title (fine titles say so).
    // Editing "schan" changes the subindex and sorts; editing "sname" sets the title and tells
    // the name handler. Rows outside the list are ignored.
    using NameHandler = std::function<void(const QString &title, qint64 subindex)>;
    void setNameHandler(NameHandler handler) { _nameHandler = std::move(handler); }
    qint64 numberOfRows(const TableDataSourceModel &table) const override;
    QVariant objectValue(const TableDataSourceModel &table, const QString &column, qint64 row) const override;
    bool isEditable(const TableDataSourceModel &table, const QString &column, qint64 row) const override;
    void setObjectValue(TableDataSourceModel &table, const QVariant &value, const QString &column, qint64 row) override;

private:
    struct Empty {};
    explicit QVSubindexList(Empty) {}
    QVSubindexRef *refForSubindex(qint64 subindex);
    void addSubindexRefLocked(const QVSubindexRef &ref);
    void sortLocked();

    QList<QVSubindexRef> _refs;
    // Guards adding, resetting, sorting and the snapshot indexForSubindex takes.
    mutable std::mutex _lock;
    NameHandler _nameHandler;
};
