// QVDMXTable: the defined values of one DMX parameter, as a device channel's <dmxtable> holds
// them: which level selects which colour of a scroller, which gobo of a wheel. Rows keep their
// order, which is also the tie-break of every look-up.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QVDMXTableEntry
{
public:
    float level = 0;
    QString value;
    std::optional<QString> label;

    // The value, followed by the label when there is one.
    QString titleForMenu() const;
};

class QVDMXTable
{
public:
    // The full name of a colour name, as the document's key knows it.
    using FullColorName = std::function<std::optional<QString>(const QString &name)>;

    const QList<QVDMXTableEntry> &entries() const { return _entries; }
    void setEntries(const QList<QVDMXTableEntry> &entries) { _entries = entries; }
    void addEntry(const QVDMXTableEntry &entry) { _entries.append(entry); }

    // One text per row: with full names, the value and the colour's full name when the lookup
    // knows it (else the value alone); without, the row's title for menus.
    QStringList arrayOfDefinedValues(bool withFullNames, const FullColorName &fullColorName = {}) const;
    // The level of the first row whose title (findTitle) or value is the name, else of the row
    // whose value is the name in double quotes; -1 when none is.
    double levelForDefinedValue(const QString &name, bool findTitle) const;

private:
    QList<QVDMXTableEntry> _entries;
};
