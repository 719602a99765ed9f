#pragma once

#include "dmx/QVDeviceChannels.h"
#include "platform/Archivable.h"

#include <QList>
#include <QSet>
#include <QString>

#include <limits>
#include <optional>

class QVDeviceKeyNames;
class QVDeviceObject;

// The instrument type that holds a profile. It sits above the profiles, so it answers through
// this interface (QVKeyEntry adopts it): its key's full colour names, for the value tables.
class QVDeviceInfoOwner
{
public:
    virtual ~QVDeviceInfoOwner() = default;
    // None while the type is in no key.
    virtual const QVDMXColorNames *colorNamesForDevice() const = 0;
    // The field schema of the type's key; none while the type is in no key.
    virtual const QVDeviceKeyNames *keyNamesForDevice() const { return nullptr; }
};

// The device profile of a multi-parameter instrument type: its list of channels, read from and
// written to <device><dchans>, archived under "dchans". What the model does not hold of a read
// element is written back in its place.
class QVDeviceInfo : public Archivable
{
public:
    static inline const QString DeviceTag = QStringLiteral("device");
    static inline const QString ClassName = QStringLiteral("QVDeviceInfo");
    static inline const QString &ChannelsTag = QVDeviceChannels::ChannelsTag;
    static inline const QString &ChannelsKey = QVDeviceChannels::ChannelsTag;
    // The archive form of earlier versions: the <device> element as text.
    static inline const QString XMLKey = QStringLiteral("xml");

    QVDeviceInfo();
    QVDeviceInfo(const QVDeviceInfo &) = delete;
    QVDeviceInfo &operator=(const QVDeviceInfo &) = delete;
    ~QVDeviceInfo() override;
    static std::shared_ptr<QVDeviceInfo> deviceInfo() { return std::make_shared<QVDeviceInfo>(); }
    static std::shared_ptr<QVDeviceInfo> deviceInfoWithXMLObject(const ZQXMLObject &device);
    void initWithXMLObject(const ZQXMLObject &device);
    ZQXMLObjectPtr xmlObject() const;
    // A copy of the list and no owner.
    std::shared_ptr<QVDeviceInfo> copy() const;
    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    // The classes a stored profile may name.
    static QSet<QString> archiveClassNames();

    QVDeviceInfoOwner *owner() const { return m_owner; }
    void setOwner(QVDeviceInfoOwner *owner) { m_owner = owner; }

    const std::shared_ptr<QVDeviceChannels> &deviceChannels() const { return m_channels; }
    // Takes the list (none gives an empty one) and becomes its owner.
    void setDeviceChannels(const std::shared_ptr<QVDeviceChannels> &channels);
    const QList<QVDeviceChannelPtr> &deviceChannelArray() const { return m_channels->channels(); }
    qint64 numberOfDeviceChannels() const { return m_channels->numberOfChannels(); }
    // The first channel with the key (and fine flag), or none.
    QVDeviceChannel *deviceChannelForKey(const QString &key) const { return m_channels->deviceChannelForKey(key); }
    QVDeviceChannel *deviceChannelForKey(const QString &key, bool fine) const
    {
        return m_channels->deviceChannelForKey(key, fine);
    }
    // The index of the first channel with the key, or NotFound.
    qint64 indexOfKey(const QString &key) const { return m_channels->indexOfKey(key); }
    // The key of a parameter name: the colour frame's title gives "color", then the schema's
    // light-info and sub-channel names; the text itself when none matches.
    QString keyForHumanKey(const QString &humanKey, const QVDeviceKeyNames *names) const;
    // The device's level of the parameter in percent; -1 when the device stores no value for it
    // or no channel has the key.
    double getDevicePercentForKey(const QVDeviceObject &device, const QString &key) const;
    // The device's console channel of the parameter, or none.
    std::optional<QString> getDeviceChannelForKey(const QVDeviceObject &device, const QString &key) const;
    // The level of a defined value (a gel name, say) of the parameter; none when no channel has
    // the key or its table is empty, -1 when the value is not defined.
    std::optional<float> levelForDefinedValue(const QString &value, const QString &key) const;

    // Parameters by index, for the instruments' channels, patch and purposes
    // (QVDeviceInfoParameters.cpp). Names come from the field schema when one is given.
    static constexpr qint64 NotFound = QVDeviceChannels::NotFound;
    QVDeviceChannel *deviceChannelAtIndex(qint64 index) const { return m_channels->deviceChannelAtIndex(index); }
    // None beyond the list or for a channel without a key.
    std::optional<QString> keyForIndex(qint64 index) const;
    // NotFound beyond the list.
    qint64 offsetForIndex(qint64 index) const;
    // The console sub-channel of a parameter: its own subindex, else the default one; the index
    // + 50 beyond the list.
    qint64 subIndexForDeviceChannelIndex(qint64 index, const QVDeviceKeyNames *names) const;
    qint64 defaultSubindexForDeviceChannel(qint64 index, const QVDeviceKeyNames *names) const;
    // The parameter's name (" (fine)" added to a fine one); null beyond the list or without a key.
    QString humanKeyForIndex(qint64 index, const QVDeviceKeyNames *names) const;
    // Profile editing: the parameter names of the field schema for a combo box (none without a
    // schema), and one item per parameter, in order, appended to the menu; answers the place of
    // the last added item titled as the previous title, -1 for none.
    qint64 numberOfItemsInComboBox() const;
    QString comboBoxObjectValueForItemAtIndex(qint64 index) const;
    qint64 comboBoxIndexOfItemWithStringValue(const QString &text) const;
    qint64 addChannelsToMenu(QList<QVDeviceMenuItem> &menu, const QString &previousSelectedTitle,
                             const QString &action) const;
    // The same, with the names of the given provider.
    QString useStringForIndex(qint64 index, const QVDeviceKeyNames *provider) const;
    // The parameter's defined values; none when the table is empty or beyond the list.
    QVDMXTablePtr dmxTableForIndex(qint64 index) const;
    // The address of a parameter for an instrument's first dimmer text: the dimmer's address plus
    // the parameter's offset, in universe notation only when the dimmer was written so and
    // resolveUniverse is off. None for no positive address or no such parameter.
    std::optional<QString> patchStringForDimmer(const QString &dimmer, qint64 index, bool resolveUniverse) const;
    // "2.17@50" → "529@50"; a text without the separator in its address part comes back unchanged.
    static QString resolveUniverseNotation(const QString &text);
    // 513 → "2.1" when encoding; the plain number otherwise.
    static QString encodeUniverseNotation(qint64 address, bool shouldEncode);
    // Whether clearing a device's colour must clear its colour parameters too.
    bool shouldClearDeviceColors() const;
    // Every parameter of the device to what level 0 gives, in channel order.
    void clearDevice(QVDeviceObject &device) const;
    void setDevice(QVDeviceObject &device, const std::optional<QString> &channel, qint64 index, float level,
                   UndoManager *undo) const
    {
        m_channels->setDevice(device, channel, index, level, undo);
    }
    qint64 getDeviceHexLevelForKey(const QVDeviceObject &device, const QString &key) const
    {
        return m_channels->getDeviceHexLevelForKey(device, key);
    }

private:
    QVDeviceInfoOwner *m_owner = nullptr;
    std::shared_ptr<QVDeviceChannels> m_channels;
    // The element as read, for the children that are not the channel list.
    QVXMLReadLayout::Layout m_layout;
};
