#pragma once

#include "database/QVListSheetView.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QVListSheetOwner;

// The list sheet: edits a plain list of strings (for example an instrument's channel list) and,
// on OK, hands back the list as one ";"-separated string.
class QVListSheetController
{
public:
    // The identifiers of a sheet's columns: the key and the value of a pair, or the value alone.
    static inline const QString KeyColumn = QStringLiteral("key");
    static inline const QString ValueColumn = QStringLiteral("value");
    static constexpr int OKReturnCode = 1;
    static constexpr int CancelReturnCode = 0;

    explicit QVListSheetController(QVListSheetOwner *owner = nullptr);
    virtual ~QVListSheetController();

    QVListSheetController(const QVListSheetController &) = delete;
    QVListSheetController &operator=(const QVListSheetController &) = delete;

    // Called by the opener before setting the sheet up: resets the return string, asks for one
    // on OK, and tells the owner.
    void awakeFromNib();

    QVListSheetOwner *qvowner() const { return m_owner; }
    QVListSheetView *view() const { return m_view; }
    void setView(QVListSheetView *view) { m_view = view; }

    const QStringList &parameters() const { return m_parameters; }
    void setParameters(const QStringList &parameters) { m_parameters = parameters; }
    // What the window shows: its title and its column titles by identifier ("key", "value"). The
    // opener names what the list holds; where it names nothing the window uses its own words.
    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString columnTitle(const QString &column) const { return m_columnTitles.value(column); }
    void setColumnTitle(const QString &column, const QString &title) { m_columnTitles.insert(column, title); }

    const QVariant &context() const { return m_context; }
    void setContext(const QVariant &context) { m_context = context; }
    bool createsReturnString() const { return m_createsReturnString; }
    void setCreatesStringOnOK(bool creates) { m_createsReturnString = creates; }
    // Set by OK when a return string is wanted; unset after Cancel.
    const std::optional<QString> &returnString() const { return m_returnString; }

    virtual void setParametersFromString(const QString &string);

    void okClicked();
    void cancelClicked();
    void addClicked();
    void deleteClicked();

    // Table data source. Columns are named by identifier ("key", "value"); the plain list
    // shows its entry in every column.
    virtual int numberOfRows(QVListSheetTable table) const;
    virtual std::optional<QString> objectValue(QVListSheetTable table, const QString &column, int row) const;
    virtual void setObjectValue(QVListSheetTable table, const QString &value, const QString &column, int row);

    // Row reordering by drag within the edited table (the table refuses drags from elsewhere).
    static QString dragType();
    static QByteArray dragDataForRows(const QList<int> &rows);
    // The dragged rows, or nothing when the data is not a drag of rows.
    static std::optional<QList<int>> rowsFromDragData(const QByteArray &data);
    bool acceptDrop(const QByteArray &data, int row);

    // The ";"-joined text of a list of entries and the entries of such a text. A ";" or
    // backslash inside an entry is escaped with a backslash, so that an entry holding ";"
    // comes back as one entry.
    static QString joinedParameters(const QStringList &parameters);
    static QStringList parametersFromString(const QString &string);

protected:
    void endSheet(int returnCode);
    // The edited list as the subclasses hold it.
    virtual int numberOfEntries() const { return int(m_parameters.size()); }
    virtual void appendEmptyEntry() { m_parameters.append(QString()); }
    virtual void removeEntry(int row) { m_parameters.removeAt(row); }
    virtual void moveEntry(int from, int to) { m_parameters.move(from, to); }
    // The return string of the edited list.
    virtual QString listString() const { return joinedParameters(m_parameters); }

private:
    QVListSheetOwner *m_owner = nullptr;
    QVListSheetView *m_view = nullptr;
    QStringList m_parameters;
    std::optional<QString> m_returnString;
    bool m_createsReturnString = true;
    QVariant m_context;
    QString m_title;
    QHash<QString, QString> m_columnTitles;
};
