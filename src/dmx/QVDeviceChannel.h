// One DMX parameter of a device profile: offset, console sub-channel, information key, fine
// flag, value range and its table of defined values. Owned by a QVDeviceChannels list.
#pragma once

#include "dmx/QVDMXTable.h"
#include "dmx/QVDeviceObject.h"
#include "dmx/QVXMLReadLayout.h"
#include "foundation/ZQXMLObjectFwd.h"
#include "platform/Archivable.h"

#include <QList>
#include <QString>

#include <optional>

class QVDeviceInfo;
class QVDeviceChannels;
class UndoManager;
class QVDeviceKeyNames;

// Answers the device-object queries neutrally: a channel stores no values.
class QVDeviceChannel : public Archivable, public QVDeviceObject, public std::enable_shared_from_this<QVDeviceChannel>
{
public:
    static inline const QString ClassName = QStringLiteral("QVDeviceChannel");
    static inline const QString ChannelTag = QStringLiteral("devicechan");
    static inline const QString OffsetTag = QStringLiteral("os");
    static inline const QString SubindexTag = QStringLiteral("si");
    static inline const QString KeyTag = QStringLiteral("key");
    static inline const QString FineTag = QStringLiteral("fine");
    static inline const QString MinTag = QStringLiteral("min");
    static inline const QString MaxTag = QStringLiteral("max");
    static inline const QString &TableTag = QVDMXTable::TableTag;

    // A new channel: offset 0, no subindex, not fine, range 0 to 100, key "color", an empty table.
    QVDeviceChannel();
    // A deep copy with its own table and no owner.
    QVDeviceChannel(const QVDeviceChannel &other);
    QVDeviceChannel &operator=(const QVDeviceChannel &) = delete;
    ~QVDeviceChannel() override;

    static std::shared_ptr<QVDeviceChannel> deviceChannelWithOwner(QVDeviceChannels *owner);
    // Starts from offset 0, no subindex, not fine, range 0 to 0, no key, an empty table, and
    // takes what the element holds; "fpan" and "ftilt" become the fine pan and tilt. Offsets
    // are kept within 32 bits, as they are written. Children it does not hold are kept.
    static std::shared_ptr<QVDeviceChannel> deviceChannelWithXMLObject(const ZQXMLObject &element,
                                                                      QVDeviceChannels *owner);
    // <devicechan>: <os>, <si> when set, <key> when set, <fine>, <min>, <max>, <dmxtable>. A read
    // channel writes its element's children in their order, the ones it does not hold among
    // them, and leaves out what the element left out while the value is what the absence reads as.
    ZQXMLObjectPtr xmlObject() const;
    std::shared_ptr<QVDeviceChannel> copy() const { return std::make_shared<QVDeviceChannel>(*this); }
    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

    qint64 offset() const { return _offset; }
    void setOffset(qint64 offset) { _offset = offset; }
    std::optional<qint64> subindex() const { return _subindex; }
    void setSubindex(std::optional<qint64> subindex) { _subindex = subindex; }
    bool fine() const { return _fine; }
    void setFine(bool fine) { _fine = fine; }
    double min() const { return _min; }
    void setMin(double min) { _min = min; }
    double max() const { return _max; }
    void setMax(double max) { _max = max; }
    const std::optional<QString> &key() const { return _key; }
    void setKey(const std::optional<QString> &key) { _key = key; }
    QVDeviceChannels *owner() const { return _owner; }
    void setOwner(QVDeviceChannels *owner) { _owner = owner; }
    // The profile whose channel this is, through the list; none until a listed profile holds it.
    const QVDeviceInfo *profile() const;
    // The field schema of the instrument type's key, through the owner chain; none when unheld.
    const QVDeviceKeyNames *keyNames() const;

    // Neutral device-object answers.
    QVariant deviceValueForKey(const QString &) const override { return {}; }

    // The defined values; an empty table when the element has none. Never none.
    const QVDMXTablePtr &dmxTable() const { return _table; }
    // Takes the table (none gives an empty one) and becomes its owner.
    void setDMXTable(const QVDMXTablePtr &table);
    const QList<QVDMXTableEntryPtr> &entries() const { return _table->entries(); }
    // The table read from a value file; a file that gives none keeps the old table. A colour
    // channel drops the labels, which its colours' names stand for. True when a table was read.
    bool importValuesFromFilename(const QString &path);

    // "color", "gobo", "wh1", "wh2", "fx1" and "fx2" select defined values; the others are numbers.
    bool setsLevelsForDeviceByString() const;
    // The value when it lies in the range (either way round), else 360 less.
    double normalizeDegreesForValue(double value) const;
    // Percent of the range; 0 for an empty or unreadable range.
    double levelPercentageForFloatValue(double value, bool invert) const;
    // The level of the first entry whose value is the name, else of the name in double quotes;
    // -1 when neither is there.
    double levelForDefinedValue(const QString &name) const;
    // The level that a stored value stands for.
    double getDevicePercentForValue(const QVDeviceObject &device, const QString &value) const;

    // Setting values from levels (QVDeviceChannelLevels.cpp).
    // A subindex made fine (3 and 5 are the old numbers of 502 and 504) or coarse.
    static std::optional<qint64> modifySubindex(std::optional<qint64> subindex, bool fine);
    // The subindex made to agree with the channel's own fine flag.
    void modifySubindexForFine() { _subindex = modifySubindex(_subindex, _fine); }
    void convertFinePanTiltIfNeeded();
    // The value of the entry at the level, else of the nearest entry closer than 100 (the first
    // of two as near); none for an empty table. Quotes around a value are dropped except for
    // colours and gobos, whose names may carry them.
    std::optional<QString> definedValueForLevel(double level) const;
    double valueForLevelPercent(double level, bool invert) const;
    // The 16-bit level of a value in a range; 0 for an empty or unreadable range.
    static qint64 doubleHexLevelForFloatValue(double value, double max, double min, bool invert);
    // The 8-bit level of a value in the channel's range, rounded half away from zero; 0 for an
    // empty or unreadable range.
    qint64 hexLevelForFloatValue(double value, bool invert) const;
    // The value of an 8-bit and of a 16-bit level in the channel's range.
    double valueForHexLevel(qint64 level, bool invert) const;
    double valueForDoubleHexLevel(qint64 level, bool invert) const;
    // The level of the device's stored value of the key; 0 when none is stored.
    double getDevicePercent(const QVDeviceObject &device) const;
    // The value of a 16-bit pair: this channel's byte of the level put into the current 16-bit
    // level (the low byte for a fine channel, the high byte otherwise).
    double valueForLevelPercent(double level, qint64 currentDoubleValue, double max, double min,
                                bool invert) const;
    // Stores the value a level gives on the device. fineOffset is the offset of the fine partner
    // of a coarse channel (-1 for none); max and min the range of the pair. With a console
    // channel text and a shared level sender, the level is sent first with the level before it:
    // to the channel (a 16-bit pair's low byte to its ".5xx" sub-channel) or, when the sender
    // sends to dimmers, to the device's "dim" text plus the offset.
    void setDevice(QVDeviceObject &device, const std::optional<QString> &channel, double level, qint64 fineOffset,
                   double max, double min, UndoManager *undo) const;

private:
    // What a read channel starts from.
    void resetForReading();
    // The children of <devicechan> in the order written.
    static const QStringList &elementOrder();

    qint64 _offset = 0;
    std::optional<qint64> _subindex;
    bool _fine = false;
    double _min = 0;
    double _max = 100;
    std::optional<QString> _key = QStringLiteral("color");
    QVDMXTablePtr _table;
    QVDeviceChannels *_owner = nullptr;
    // The element as read (archived with the channel); none for a channel made here.
    QVXMLReadLayout::Layout _layout;
};
