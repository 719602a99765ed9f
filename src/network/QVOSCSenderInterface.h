// The console link that sends the plot's levels over OSC on UDP: to a fixed IPv4 address and
// port, or to an "_osc._udp." service found by name. The levels one edit changes (one undo group)
// are collected and sent as one console command, or one message per channel or per DMX address;
// undo and redo send the earlier or later levels again. Nothing in the program creates the shared
// sender, so callers (through QVLevelSender) skip the console link.
#pragma once

#include "dmx/QVLevelSender.h"
#include "network/ServiceBrowser.h"
#include "platform/SharedInstance.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include <netinet/in.h>

// Told when the socket opens and when the link fails (no text: the socket could not be made).
class QVOSCSenderDelegate
{
public:
    virtual ~QVOSCSenderDelegate() = default;
    virtual void oscSocketCreated() = 0;
    virtual void oscError(const std::optional<QString> &text) = 0;
};

// One collected channel (or absolute DMX address in decimal) with its level in percent.
class QVOSCChannelLevel
{
public:
    QVOSCChannelLevel(const QString &channel, float level) : m_channel(channel), m_level(level) {}
    static QVOSCChannelLevel channelLevelWithChannel(const QString &channel, float level) { return {channel, level}; }
    const QString &channel() const { return m_channel; }
    void setChannel(const QString &channel) { m_channel = channel; }
    float level() const { return m_level; }
    void setLevel(float level) { m_level = level; }

private:
    QString m_channel;
    float m_level = 0;
};

class QVOSCSenderInterface : public QVLevelSender, public std::enable_shared_from_this<QVOSCSenderInterface>
{
public:
    static inline const QString ServiceType = QStringLiteral("_osc._udp.");
    static inline const QString StoppedNotification = QStringLiteral("OSCSenderStopped");
    static inline const QString ContainerAddressDefault = QStringLiteral("osc_container_address");
    static inline const QString CommandAddress = QStringLiteral("/cmd.tramlite/");
    static inline const QString ChannelAddress = QStringLiteral("/qvchannel/");
    static constexpr int ResolveMilliseconds = 5000;
    // How long a send waits for the socket to take a datagram before it is a failure.
    static constexpr int WriteWaitMilliseconds = 1000;

    // Shared sender: made unless one exists.
    static void initSharedOSCSenderInterfaceWithAddress(const QString &address, qint64 port, qint64 commandType);
    static void initSharedOSCSenderInterfaceWithDesiredService(const QString &name, qint64 commandType);
    static QVOSCSenderInterface *sharedOSCSenderInterface() { return Shared::get().get(); }
    // Closes the socket and lets the sender go once the current event has ended.
    static void closeSharedOSCSenderInterface();
    static void sendOSCMessage(const QString &address, float value);
    // The shared sender's hasGoodConnection; no without one.
    static bool sharedHasGoodConnection();
    // Makes the level senders of instruments and devices ask for the shared sender.
    static void registerAsSharedSender();

    static std::shared_ptr<QVOSCSenderInterface> createWithAddress(const QString &address, qint64 port,
                                                                  qint64 commandType);
    // name: a service name (or part of one, "*" any), or "a.b.c.d:port" for a direct address.
    static std::shared_ptr<QVOSCSenderInterface> createWithDesiredService(const QString &name, qint64 commandType);
    ~QVOSCSenderInterface() override;
    QVOSCSenderInterface(const QVOSCSenderInterface &) = delete;
    QVOSCSenderInterface &operator=(const QVOSCSenderInterface &) = delete;

    void findSenderConnectionForName(const QString &name);
    void setCommandAddressFromCommandType();

    // Socket and sending.
    bool hasGoodConnection() const { return m_bfd > 0; }
    void createSendSocket();
    void closeSendSocket();
    void sendMessage(const QString &address, float value);
    void sendingFailure(const QString &text);

    // Collecting the levels of one undo group.
    void beginCollectingChannelsWithUndo(UndoManager *undo) override;
    void addChannel(const QString &channel, double level, double undoLevel, UndoManager *undo) override;
    void addDimmer(qint64 dimmer, double level, double undoLevel, UndoManager *undo);
    void addDimmerString(const QString &dimmer, double level, double undoLevel, UndoManager *undo);
    void addDimmerString(const QString &dimmer, qint64 offset, double level, double undoLevel,
                         UndoManager *undo) override;
    void endCollectingChannelsAndSendCommandWithUndo(UndoManager *undo) override;
    bool sendingDimmers() const override { return m_sendingDimmers; }
    void setSendingDimmers(bool on) { m_sendingDimmers = on; }
    void resetBeginUndoAdded() { m_beginUndoAdded = false; }

    bool enabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    const QString &netaddress() const { return m_netaddress; }
    qint64 netport() const { return m_netport; }
    const QString &desiredName() const { return m_desiredName; }
    qint64 commandType() const { return m_commandType; }
    const QString &commandAddress() const { return m_commandAddress; }
    // None while no collection is open.
    const std::optional<QList<QVOSCChannelLevel>> &channels() const { return m_channels; }
    QVOSCSenderDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVOSCSenderDelegate *delegate) { m_delegate = delegate; }
    bool isBrowsing() const { return m_browser != nullptr; }
    bool isResolving() const { return m_service != nullptr; }

    // Tests put their own sender in place.
    static void setSharedInterface(std::shared_ptr<QVOSCSenderInterface> sender) { Shared::set(std::move(sender)); }

private:
    using Shared = SharedInstance<QVOSCSenderInterface>;

    explicit QVOSCSenderInterface(qint64 commandType);
    void observeUndoManagers();
    int createAndBindSendSocket();
    bool getSocketAddress(sockaddr_in &address) const;
    void oscSocketCreated();
    void oscError(const std::optional<QString> &text);
    bool connectionSetForWrite();
    void sendCollection();

    // Finding the console.
    void stopBrowser();
    void dropService();
    void didFindService(const QString &name, bool moreComing);
    void didResolve(const QList<ServiceBrowser::Address> &addresses);
    void didNotResolve();
    void setupConnectionWithAddress(const ServiceBrowser::Address &address);
    void askUserToChooseConnection(const QList<ServiceBrowser::Address> &addresses);

    qint64 m_netport = 0;
    QString m_netaddress;
    sockaddr_in m_sendAddress{};
    QString m_desiredName;
    std::unique_ptr<ServiceBrowser> m_browser;
    bool m_nameMatched = false;
    std::unique_ptr<ServiceBrowser::Resolution> m_service;
    qint64 m_commandType = 0;
    bool m_sendingDimmers = false;
    QString m_commandAddress;
    std::optional<QList<QVOSCChannelLevel>> m_channels;
    int m_bfd = -1;
    bool m_beginUndoAdded = false;
    bool m_enabled = true;
    QVOSCSenderDelegate *m_delegate = nullptr;
};
