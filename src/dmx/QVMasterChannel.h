// One console channel as the plot sees it: group, purposes, colour, defined values, home and
// park levels, a hilite mark for the channels of the instruments being registered, and its patch.
#pragma once

#include "dmx/QVDeviceChannel.h"
#include "dmx/QVPatchableElement.h"

#include "foundation/ZQXMLObjectFwd.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QVMasterChannel : public QVPatchableElement
{
public:
    std::shared_ptr<QVPatchableElement> copy() const override;

    const std::optional<QString> &group() const { return _group; }
    void setGroup(const std::optional<QString> &group) { _group = group; }
    const std::optional<QString> &use() const { return _use; }
    void setUse(const std::optional<QString> &use) { _use = use; }
    // Adds a purpose not yet contained in the use text, after ", ".
    void addUse(const QString &use);
    const std::optional<QString> &color() const { return _color; }
    void setColor(const std::optional<QString> &color) { _color = color; }
    // None when the channel has no defined values; a table here has no owning channel.
    const QVDMXTablePtr &definedValues() const { return _definedValues; }
    void setDefinedValues(const QVDMXTablePtr &values) { _definedValues = values; }
    // The table read from a value file; a file that gives none keeps the old table. True when
    // a table was read.
    bool importValuesFromFilename(const QString &path);
    float home() const { return _home; }
    void setHome(float home) { _home = home; }
    // Below 0: not parked.
    float park() const { return _park; }
    void setPark(float park) { _park = park; }
    bool hilite() const { return _hilite; }
    void setHilite(bool hilite) { _hilite = hilite; }
    qint64 intensityIndex() const { return _intensityIndex; }
    void setIntensityIndex(qint64 index) { _intensityIndex = index; }

    // "FL" for a full home level, else the rounded level.
    QString homeString() const;
    // The rounded park level; the empty text when not parked.
    QString parkString() const;
    // "grp", "use", "color", "patch", "home" and "INPUT" (an empty HTML entry field); none for
    // any other key.
    virtual std::optional<QString> infoForKey(const QString &key) const;
    // Patched at the text's address, else group, colour or use containing it, ignoring case.
    bool matchesSearchString(const QString &text) const;

    // Levels as the USITT ASCII text writes them: "Hff" and "H80" in hex, else "100" and "50".
    static QString stringWithLevel(float level, bool hexFormat);
    static QString levelOnlyWithPatchElement(const QVPatchElement &entry, bool hexFormat);
    // For each patched address a within both lists, slot a - 1 takes the channel text ("12", or
    // "12.3" for sub-index 3) and the entry's level text; other addresses are skipped.
    virtual void addPatchToArray(QStringList &channels, QStringList &levels, qint64 channel, qint64 subindex,
                                 bool hexFormat) const;
    // Slot a - 1 of every patched address within the list takes the park level when parked,
    // else the level given; entry levels are not applied.
    void setLevel(double level, QList<double> &levels) const;
    // Output on the 0-255 scale into a buffer of `size` bytes, byte a - 1 for address a: the
    // park level when parked, else the level given, times each entry's level, clamped to
    // 0-255. Addresses above the limit or the buffer are skipped; maxAddress rises to the
    // highest address written.
    void setLevel(double level, unsigned char *dmx, qint64 size, qint64 &maxAddress, qint64 limit) const;

    // The defined values forward to the table; without one: none, -1 for levels by name, 0,
    // "0" and "-0".
    std::optional<QStringList> arrayOfDefinedValues() const;
    double levelForDefinedValue(const QString &name) const;
    // The same look-up as levelForDefinedValue, labels searched too.
    double levelForEntryWithDefinedValue(const QString &name) const { return levelForDefinedValue(name); }
    qsizetype indexForDefinedValueAtLevel(double level) const;
    std::optional<QString> valueForDefinedValueAtLevel(double level) const;
    std::optional<QString> titleForDefinedValueAtLevel(double level) const;
    float levelForDefinedValueAtIndex(qsizetype index) const;
    // Every field and the patch into another channel.
    void copyChannelTo(QVMasterChannel &channel) const;

    // Channel summary files (QVMasterChannelFiles.cpp): the <chan> element numbered n, and one
    // delimited row (channel text, group, use, colour, patch; " " for a value that is none).
    static inline const QString ChanTag = QStringLiteral("chan");
    virtual ZQXMLObjectPtr xmlObjectWithNumber(qint64 number) const;
    virtual void addToMutableString(QString &text, const QString &channel, const QString &delimiter) const;

    // A dump to standard output for debugging: "     <description> <use> <home>", then each
    // patched address on one line.
    virtual void printChannel() const;

protected:
    // The object as the dump names it: its class and address, "<QVMasterChannel: 0x...>".
    virtual QString description() const;

private:
    std::optional<QString> _group;
    std::optional<QString> _use;
    std::optional<QString> _color;
    QVDMXTablePtr _definedValues;
    float _home = 0;
    float _park = -1;
    bool _hilite = false;
    qint64 _intensityIndex = 0;
};
