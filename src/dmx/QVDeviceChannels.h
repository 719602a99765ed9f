// The ordered parameters of a device profile. Owns its channels; index 0 is the first parameter.
// Edits of the list are undoable and each ends by posting ReloadChannelsTableNotification.
#pragma once

#include "dmx/QVDeviceChannel.h"
#include "dmx/QVDeviceObject.h"
#include "platform/Archivable.h"
#include "platform/TableDataSource.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <limits>
#include <memory>
#include <optional>

class QVDeviceInfo;
class QVDeviceKeyNames;
class UndoManager;

using QVDeviceChannelPtr = std::shared_ptr<QVDeviceChannel>;

// Answers the device-object queries neutrally: a list stores no values and has no console channels.
// It is the data source of a profile editor's channel table (QVDeviceChannelsTable.cpp), which no
// window of the program shows yet.
class QVDeviceChannels : public Archivable,
                         public QVDeviceObject,
                         public TableDataSource,
                         public std::enable_shared_from_this<QVDeviceChannels>
{
public:
    // The channel table's columns and its row drag.
    static inline const QString OffsetColumn = QStringLiteral("offset");
    static inline const QString SubindexColumn = QStringLiteral("ext");
    static inline const QString KeyColumn = QStringLiteral("key");
    static inline const QString FineColumn = QStringLiteral("fine");
    static inline const QString MinColumn = QStringLiteral("min");
    static inline const QString MaxColumn = QStringLiteral("max");
    static inline const QString RowDragType = QStringLiteral("devicechan_tabledrag");

    static inline const QString ClassName = QStringLiteral("QVDeviceChannels");
    static inline const QString ChannelsTag = QStringLiteral("dchans");
    static inline const QString ChannelsKey = QStringLiteral("chans");
    static inline const QString ReloadChannelsTableNotification = QStringLiteral("reload_channels_table");
    static inline const QString AutoAssignOffsetsPreference = QStringLiteral("auto_assign_device_dmx");
    static constexpr qint64 NotFound = std::numeric_limits<qint64>::max();

    QVDeviceChannels() = default;
    QVDeviceChannels(const QVDeviceChannels &) = delete;
    QVDeviceChannels &operator=(const QVDeviceChannels &) = delete;
    ~QVDeviceChannels() override;

    static std::shared_ptr<QVDeviceChannels> deviceChannels() { return std::make_shared<QVDeviceChannels>(); }
    // Every <devicechan> of a <dchans> element, in document order; other children are kept.
    static std::shared_ptr<QVDeviceChannels> deviceChannelsWithXMLObject(const ZQXMLObject &element);
    // <dchans> with one <devicechan> per channel.
    ZQXMLObjectPtr xmlObject() const;
    // Copies of the channels, owned by the copy; no owner.
    std::shared_ptr<QVDeviceChannels> copy() const;
    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

    const QList<QVDeviceChannelPtr> &channels() const { return _channels; }
    // Takes the channels and becomes the owner of each.
    void setChannels(const QList<QVDeviceChannelPtr> &channels);
    qint64 numberOfChannels() const { return _channels.size(); }
    QVDeviceInfo *owner() const { return _owner; }
    void setOwner(QVDeviceInfo *owner) { _owner = owner; }
    // The field schema for names and schema sub-channel numbers; none while no key holds the type.
    const QVDeviceKeyNames *keyNames() const;

    // Look-ups; "not found" is NotFound.
    QVDeviceChannel *deviceChannelAtIndex(qint64 index) const;
    qint64 offsetForIndex(qint64 index) const;
    qint64 indexOfOffset(qint64 offset) const;
    qint64 indexOfSubindex(qint64 subindex) const;
    qint64 indexOfKey(const QString &key) const;
    // The first channel of the key, fine or not: the same answer as indexOfKey.
    qint64 indexOfChannelForKey(const QString &key) const { return indexOfKey(key); }
    qint64 indexOfChannelForKey(const QString &key, bool fine) const;
    std::optional<QString> keyForIndex(qint64 index) const;
    QVDeviceChannel *deviceChannelForKey(const QString &key) const;
    QVDeviceChannel *deviceChannelForKey(const QString &key, bool fine) const;

    // The console sub-channel a channel gets without its own: the schema number of its key,
    // the number of the first channel with its key, its own (50 or more), else by position.
    qint64 defaultSubindexForDeviceChannel(const QVDeviceChannel &channel,
                                           const QVDeviceKeyNames *names) const;
    // With "auto_assign_device_dmx" on, every channel's offset becomes its index.
    void autoAssignOffsets();

    // Undoable edits: each registers its inverse with the manager given (which may be none).
    void addNewDeviceChannelWithUndo(UndoManager *undo);
    // Inserts a channel given its index as offset.
    void addDeviceChannel(QVDeviceChannelPtr channel, qint64 index, UndoManager *undo);
    void deleteDeviceChannelAtIndex(qint64 index, UndoManager *undo);
    // Drag reordering: the channel at `from` moves before the one now at `to`.
    void moveDeviceChannel(qint64 from, qint64 to, UndoManager *undo);
    void setOffset(const QVariant &offset, QVDeviceChannelPtr channel, UndoManager *undo);
    // Below 50 a number selects the schema's parameter of that number; 50 and above sets the
    // sub-channel; an empty text removes it.
    void setSubindex(const QString &subindex, QVDeviceChannelPtr channel, UndoManager *undo);
    void setKey(const std::optional<QString> &key, QVDeviceChannelPtr channel, UndoManager *undo);
    void setFine(bool fine, QVDeviceChannelPtr channel, UndoManager *undo);
    void setMin(const QString &min, QVDeviceChannelPtr channel, UndoManager *undo);
    void setMax(const QString &max, QVDeviceChannelPtr channel, UndoManager *undo);

    // Device levels. The channel at the index (within the list) stores the value of the level on
    // the device, paired with its partner of the same key: a fine channel takes the range of the
    // first coarse one (0 to 0 without one), a coarse channel the offset of the first fine one.
    void setDevice(QVDeviceObject &device, const std::optional<QString> &channel, qint64 index, float level,
                   UndoManager *undo);
    // Every parameter to what level 0 gives, in list order, nothing sent.
    void clearDevice(QVDeviceObject &device);
    // The stored level of the key on 0-255; -1 without a stored value or a channel of the key.
    qint64 getDeviceHexLevelForKey(const QVDeviceObject &device, const QString &key) const;

    // The channel table. Cell edits go through the undoable edits with the table's undo manager
    // (none until set); a cleared "ext" stores the default sub-channel. A dropped row moves the
    // first dragged channel before the row, without undo or reload notice; the dragged rows are
    // read as plain numbers (no class is created) and checked against the list.
    void setTableUndoManager(UndoManager *undo) { _tableUndo = undo; }
    qint64 numberOfRows(const TableDataSourceModel &table) const override { return numberOfChannels(); }
    QVariant objectValue(const TableDataSourceModel &table, const QString &column, qint64 row) const override;
    bool isEditable(const TableDataSourceModel &table, const QString &column, qint64 row) const override;
    void setObjectValue(TableDataSourceModel &table, const QVariant &value, const QString &column,
                        qint64 row) override;
    QStringList dragTypes(const TableDataSourceModel &table) const override { return {RowDragType}; }
    QMimeData *writeRows(const TableDataSourceModel &table, const QList<qint64> &rows) const override;
    bool validateDrop(const TableDataSourceModel &table, const QMimeData *data, qint64 row) const override;
    bool acceptDrop(TableDataSourceModel &table, const QMimeData *data, qint64 row) override;
    // The dragged rows of a table drag of the type, ascending; none when the data does not read.
    static std::optional<QList<qint64>> draggedRows(const QMimeData *data, const QString &type);
    static QMimeData *rowDragData(const QList<qint64> &rows, const QString &type);

    // Neutral device-object answers.
    QVariant deviceValueForKey(const QString &) const override { return {}; }
    std::optional<QStringList> arrayOfChannels() const override { return std::nullopt; }

private:
    void reloadChannelsTable() const;
    // Inserts a channel as it is: undoing a delete must keep the offset it had.
    void insertDeviceChannel(QVDeviceChannelPtr channel, qint64 index, UndoManager *undo);
    // Undoing a sub-channel edit puts the number back as it was: typed again, a number below 50
    // would select a parameter instead.
    void putSubindex(std::optional<qint64> subindex, QVDeviceChannelPtr channel, UndoManager *undo);
    // The same for a range end: a read range may hold more than single precision.
    void putRange(bool isMax, double value, QVDeviceChannelPtr channel, UndoManager *undo);

    QList<QVDeviceChannelPtr> _channels;
    QVDeviceInfo *_owner = nullptr;
    UndoManager *_tableUndo = nullptr;
    // The element as read, for the children that are not channels.
    QVXMLReadLayout::Layout _layout;
};
