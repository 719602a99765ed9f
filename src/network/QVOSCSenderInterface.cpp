/*
 * Sends light levels as OSC datagrams through one UDP socket. The target is a fixed address, or
 * comes from a service search that resolves a name, keeps the IPv4 results and lets the user pick
 * among several. An edit then calls begin, add and end in that order: begin opens m_channels, the
 * add methods fill it, and end passes it to sendCollection() and closes it. Given an undo manager,
 * these steps register their counterparts, so an undo replays the sequence with the earlier
 * levels. Failures are reported through the status reporter, the delegate or both.
 */
#include "network/QVOSCSenderInterface.h"

#include "foundation/QVStringUtilities.h"
#include "foundation/ZQStatusReporter.h"
#include "network/QVOSCMessage.h"
#include "platform/Dialogs.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/Strings.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

constexpr quint64 ConnectedStatusLevel = 19;
constexpr quint64 NoSocketStatusLevel = 33;
constexpr quint64 ErrorStatusLevel = 1;
constexpr int DMXUniverseSize = 512;

} // namespace

// An existing shared sender is kept and the new arguments are ignored; to change the target, close
// the shared sender first.
void QVOSCSenderInterface::initSharedOSCSenderInterfaceWithAddress(const QString &address, qint64 port,
                                                                   qint64 commandType)
{
    if (!Shared::get())
        Shared::set(createWithAddress(address, port, commandType));
}

void QVOSCSenderInterface::initSharedOSCSenderInterfaceWithDesiredService(const QString &name, qint64 commandType)
{
    if (!Shared::get())
        Shared::set(createWithDesiredService(name, commandType));
}

void QVOSCSenderInterface::closeSharedOSCSenderInterface()
{
    const std::shared_ptr<QVOSCSenderInterface> shared = Shared::get();
    if (!shared)
        return;
    // The socket closes at once although the object lives on for a while, so a send through a
    // pointer still held ends as "socket not open."
    shared->closeSendSocket();
    Shared::release();
    // The sender may be the caller (a failed send, a cancelled chooser): it goes after this event.
    RunLoop::performOnMain([shared] {});
}

void QVOSCSenderInterface::sendOSCMessage(const QString &address, float value)
{
    if (QVOSCSenderInterface *shared = sharedOSCSenderInterface())
        shared->sendMessage(address, value);
}

bool QVOSCSenderInterface::sharedHasGoodConnection()
{
    const QVOSCSenderInterface *shared = sharedOSCSenderInterface();
    return shared && shared->hasGoodConnection();
}

void QVOSCSenderInterface::registerAsSharedSender()
{
    // The finder looks the shared sender up on each call, so a sender made or closed after this
    // registration is still seen correctly.
    QVLevelSender::setSharedSenderFinder([]() -> QVLevelSender * { return sharedOSCSenderInterface(); });
}

QVOSCSenderInterface::QVOSCSenderInterface(qint64 commandType) : m_commandType(commandType)
{
    observeUndoManagers();
}

std::shared_ptr<QVOSCSenderInterface> QVOSCSenderInterface::createWithAddress(const QString &address, qint64 port,
                                                                             qint64 commandType)
{
    // The socket is opened before the caller can set a delegate, so a failure here shows only in
    // the status reports and in hasGoodConnection().
    std::shared_ptr<QVOSCSenderInterface> sender(new QVOSCSenderInterface(commandType));
    sender->m_netaddress = address;
    sender->m_netport = port;
    sender->setCommandAddressFromCommandType();
    sender->createSendSocket();
    return sender;
}

std::shared_ptr<QVOSCSenderInterface> QVOSCSenderInterface::createWithDesiredService(const QString &name,
                                                                                    qint64 commandType)
{
    // The search must start after construction: weak_from_this() gives an empty pointer until a
    // shared_ptr owns the sender, and the callbacks would then do nothing.
    std::shared_ptr<QVOSCSenderInterface> sender(new QVOSCSenderInterface(commandType));
    if (!name.isEmpty())
        sender->findSenderConnectionForName(name);
    sender->m_beginUndoAdded = false;
    return sender;
}

QVOSCSenderInterface::~QVOSCSenderInterface()
{
    // By now the weak pointers held by the browser, resolution and undo callbacks have expired, so
    // a late callback finds no sender and returns.
    stopBrowser();
    dropService();
    // The undo observers capture a plain this, so they must be gone before the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
    // The socket is closed by closeSharedOSCSenderInterface; a sender made on its own closes its own.
    closeSendSocket();
    // Posted from inside the destructor: an observer may compare the pointer but must not keep it.
    NotificationCenter::defaultCenter().post(StoppedNotification, this);
}

void QVOSCSenderInterface::observeUndoManagers()
{
    // Every undo manager: a new group, a closing one, an undo or a redo starts a fresh group for
    // the sender's closing action.
    for (const QString &name : {UndoManager::DidOpenUndoGroupNotification, UndoManager::WillCloseUndoGroupNotification,
                                UndoManager::DidUndoChangeNotification, UndoManager::DidRedoChangeNotification})
        NotificationCenter::defaultCenter().addObserver(this, name, nullptr,
                                                        [this](const Notification &) { resetBeginUndoAdded(); });
}

// Type 0 sends one command for the whole collection, the other types one message per channel. The
// channel text is appended directly to the address, so a container preference needs its own final
// slash: "/x/" and channel 7 give "/x/7".
void QVOSCSenderInterface::setCommandAddressFromCommandType()
{
    if (m_commandType == 0) {
        m_commandAddress = CommandAddress;
    } else if (m_commandType == 1) {
        m_commandAddress = ChannelAddress;
    } else {
        // An empty preference counts as none.
        const QString container = UserDefaults::standard().stringForKey(ContainerAddressDefault).value_or(QString());
        if (container.isEmpty()) {
            // Without a container the type itself changes too, because sendCollection() chooses
            // the message form by type and not by address.
            m_commandType = 0;
            m_commandAddress = CommandAddress;
        } else {
            m_commandAddress = container;
        }
    }
}

void QVOSCSenderInterface::findSenderConnectionForName(const QString &name)
{
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        // Four dotted pieces before the colon: a direct address (an empty last piece is not one).
        QStringList pieces = name.left(colon).split(QLatin1Char('.'));
        if (!pieces.isEmpty() && pieces.last().isEmpty())
            pieces.removeLast();
        if (pieces.size() == 4) {
            m_netaddress = name.left(colon);
            // Text that is no number gives port 0, which getSocketAddress() refuses.
            m_netport = name.mid(colon + 1).toLongLong();
            // createSendSocket() does nothing while a socket is open, so the old one must be
            // closed for the new address to take effect.
            closeSendSocket();
            createSendSocket();
            // A direct address is always driven per channel, whatever command type the sender was
            // created with.
            m_commandType = 1;
            setCommandAddressFromCommandType();
            return;
        }
    }
    // If a search is already running it goes on, and services found from now on are compared with
    // this new name.
    m_desiredName = name;
    if (m_browser)
        return;
    m_browser = ServiceBrowser::create();
    m_nameMatched = false;
    std::weak_ptr<QVOSCSenderInterface> weak = weak_from_this();
    ServiceBrowser::Callbacks callbacks;
    callbacks.didFind = [weak](const QString &found, bool moreComing) {
        if (const auto self = weak.lock())
            self->didFindService(found, moreComing);
    };
    // No way to look: as if nothing answered.
    callbacks.unavailable = [weak](const QString &) {
        if (const auto self = weak.lock())
            self->didNotResolve();
    };
    m_browser->browse(ServiceType, QString(), std::move(callbacks));
}

void QVOSCSenderInterface::stopBrowser()
{
    if (m_browser)
        m_browser->stop();
    m_browser.reset();
}

void QVOSCSenderInterface::dropService()
{
    if (m_service)
        m_service->stop();
    m_service.reset();
}

// Called for each service found. A match starts a resolution at once; the search ends with the
// first result that has no more coming, whether or not anything matched.
void QVOSCSenderInterface::didFindService(const QString &name, bool moreComing)
{
    // Without a browser there is nothing to resolve with, so a result that arrives after the
    // search has stopped is ignored.
    if (m_browser && (m_desiredName == QLatin1String("*") || name.contains(m_desiredName))) {
        // A later match replaces an earlier one.
        m_nameMatched = true;
        dropService();
        std::weak_ptr<QVOSCSenderInterface> weak = weak_from_this();
        ServiceBrowser::ResolveCallbacks callbacks;
        callbacks.didResolve = [weak](const QList<ServiceBrowser::Address> &addresses) {
            if (const auto self = weak.lock())
                self->didResolve(addresses);
        };
        callbacks.didNotResolve = [weak] {
            if (const auto self = weak.lock())
                self->didNotResolve();
        };
        m_service = m_browser->resolve(name, ResolveMilliseconds, std::move(callbacks));
    }
    // This must follow the resolve call above, which needs m_browser. Only the browser is dropped;
    // a resolution in progress stays in m_service.
    if (!moreComing) {
        stopBrowser();
        // Nothing of that name answered: say so rather than wait for ever.
        if (!m_nameMatched)
            didNotResolve();
    }
}

// Common end of a failed search: no browsing possible, no matching name, no answer from the
// service, or no IPv4 address among its answers. Both steps are stopped before the delegate hears
// of it, so it may start a new search.
void QVOSCSenderInterface::didNotResolve()
{
    stopBrowser();
    dropService();
    oscError(QStringLiteral("No %1 service found").arg(m_desiredName));
}

void QVOSCSenderInterface::didResolve(const QList<ServiceBrowser::Address> &addresses)
{
    // The socket is made for AF_INET, so other address families cannot be used as a target.
    QList<ServiceBrowser::Address> ipv4;
    for (const ServiceBrowser::Address &address : addresses)
        if (address.isIPv4)
            ipv4.append(address);
    if (ipv4.size() > 1) {
        // The resolution has answered; the user chooses on the main thread, later.
        m_service.reset();
        std::weak_ptr<QVOSCSenderInterface> weak = weak_from_this();
        RunLoop::performOnMain([weak, ipv4] {
            if (const auto self = weak.lock())
                self->askUserToChooseConnection(ipv4);
        });
        return;
    }
    if (ipv4.size() == 1)
        setupConnectionWithAddress(ipv4.first());
    else
        didNotResolve();
}

// Unlike a direct address, a resolved service keeps the command type the sender was created with.
void QVOSCSenderInterface::setupConnectionWithAddress(const ServiceBrowser::Address &address)
{
    ZQStatusReporter::reportStatus(QStringLiteral("resolved to %1 port %2").arg(address.host).arg(address.port),
                                   ConnectedStatusLevel);
    m_netport = address.port;
    m_netaddress = address.host;
    closeSendSocket();
    createSendSocket();
    setCommandAddressFromCommandType();
    dropService();
}

void QVOSCSenderInterface::askUserToChooseConnection(const QList<ServiceBrowser::Address> &addresses)
{
    Alert alert;
    alert.messageText = Strings::localized(QStringLiteral("Choose connection for OSC:"));
    alert.informativeText =
        Strings::localized(QStringLiteral("The interface selected should match the one being used by Tramlite."));
    alert.buttons = {Strings::localized(QStringLiteral("ok")), Strings::localized(QStringLiteral("cancel"))};
    for (const ServiceBrowser::Address &address : addresses)
        alert.popUpItems.append(QStringLiteral("%1:%2").arg(address.host).arg(address.port));
    const AlertResponse response = Dialogs::shared().runAlert(alert);
    // The index is checked as well as the button, since it is used to pick from the list.
    if (response.button == 0 && response.popUpIndex >= 0 && response.popUpIndex < addresses.size()) {
        setupConnectionWithAddress(addresses[response.popUpIndex]);
        return;
    }
    dropService();
    // Cancelling, or confirming without a valid choice, gives up the console link altogether by
    // closing the shared sender.
    closeSharedOSCSenderInterface();
}

// Fills the address even when it returns false, so the result must be checked before the address
// is used.
bool QVOSCSenderInterface::getSocketAddress(sockaddr_in &address) const
{
    address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(m_netport));
    // Not a dotted address, or no port: nowhere to send (never the broadcast address by mistake).
    return m_netport > 0 && m_netport <= 65535 &&
           ::inet_pton(AF_INET, m_netaddress.toLatin1().constData(), &address.sin_addr) == 1;
}

void QVOSCSenderInterface::createSendSocket()
{
    // An open socket is kept together with its old target, so callers that change the address
    // close it first.
    if (m_bfd >= 0)
        return;
    m_bfd = createAndBindSendSocket();
    // No text tells the delegate that the socket could not be made; the reason has already gone to
    // the status reporter.
    if (m_bfd < 0)
        oscError(std::nullopt);
}

int QVOSCSenderInterface::createAndBindSendSocket()
{
    if (!getSocketAddress(m_sendAddress)) {
        ZQStatusReporter::reportStatus(QStringLiteral("Failed to create output socket."), NoSocketStatusLevel);
        ZQStatusReporter::reportStatus(
            QStringLiteral("\"%1\" port %2 is no IPv4 address and port.").arg(m_netaddress).arg(m_netport),
            ErrorStatusLevel);
        ZQStatusReporter::alertUserIfNeeded();
        return -1;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Descriptor 0 counts as a failure because hasGoodConnection() and closeSendSocket() accept
    // only positive numbers; it is closed again here so that it does not leak.
    if (fd <= 0) {
        // Read errno before any other call can overwrite it.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        if (fd == 0)
            ::close(fd);
        ZQStatusReporter::reportStatus(QStringLiteral("Failed to create output socket."), NoSocketStatusLevel);
        ZQStatusReporter::reportStatus(reason, ErrorStatusLevel);
        ZQStatusReporter::alertUserIfNeeded();
        return -1;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    // Stored before the delegate is told, so that a delegate which sends from its callback finds
    // the connection open.
    m_bfd = fd;
    oscSocketCreated();
    return fd;
}

void QVOSCSenderInterface::oscSocketCreated()
{
    ZQStatusReporter::reportStatus(QStringLiteral("OSC connected to %1 port %2").arg(m_netaddress).arg(m_netport),
                                   ConnectedStatusLevel);
    if (m_delegate)
        m_delegate->oscSocketCreated();
}

void QVOSCSenderInterface::oscError(const std::optional<QString> &text)
{
    if (m_delegate)
        m_delegate->oscError(text);
}

// May be called repeatedly: the descriptor is set to -1, so a second call closes nothing and
// createSendSocket() can open a new one.
void QVOSCSenderInterface::closeSendSocket()
{
    if (m_bfd > 0)
        ::close(m_bfd);
    m_bfd = -1;
}

bool QVOSCSenderInterface::connectionSetForWrite()
{
    // The deadline is fixed once, so waits interrupted by signals do not add up to more than the
    // limit.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(WriteWaitMilliseconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd entry{m_bfd, POLLOUT, 0};
        // Clamped at 0 because a negative timeout would make poll() wait without end.
        const int ready = ::poll(&entry, 1, int(std::max<qint64>(0, left.count())));
        // Ready may also mean an error on the descriptor, so only POLLOUT counts as writable.
        if (ready > 0)
            return (entry.revents & POLLOUT) != 0;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Sends one message with one float argument. A message the encoder refuses is only reported, while
// connection and send failures go through sendingFailure() and so reach the delegate as well.
void QVOSCSenderInterface::sendMessage(const QString &address, float value)
{
    const QVOSCSendMessage message = QVOSCSendMessage::messageWith(address, value);
    // Refused by the encoder (the address is too long for one message): nothing to send.
    if (message.length() == 0) {
        ZQStatusReporter::reportStatus(
            QStringLiteral("OSC message not sent: its address of %1 characters is too long.").arg(address.size()),
            ErrorStatusLevel);
        return;
    }
    if (!hasGoodConnection()) {
        sendingFailure(QStringLiteral("socket not open."));
        return;
    }
    if (!connectionSetForWrite()) {
        sendingFailure(QStringLiteral("socket not ready for writing."));
        return;
    }
    if (::sendto(m_bfd, message.bytes(), size_t(message.length()), 0, reinterpret_cast<const sockaddr *>(&m_sendAddress),
                 sizeof m_sendAddress) < 0) {
        std::fprintf(stderr, "osc send: %s\n", std::strerror(errno));
        char dotted[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &m_sendAddress.sin_addr, dotted, sizeof dotted);
        sendingFailure(QStringLiteral("sendto() %1").arg(QLatin1String(dotted)));
    }
}

void QVOSCSenderInterface::sendingFailure(const QString &text)
{
    ZQStatusReporter::alertUserToStatus(QStringLiteral("OSC sending failure."), ErrorStatusLevel);
    oscError(text);
}

// Opens an empty collection and drops one left open. The closing action is registered here, before
// the levels, because undo runs the newest action first: the begin registered by the end method,
// then the levels, then this closing action, which sends them.
void QVOSCSenderInterface::beginCollectingChannelsWithUndo(UndoManager *undo)
{
    // The flag keeps a second begin in the same undo group from registering another closing
    // action; resetBeginUndoAdded() clears it when a group opens or closes.
    if (!m_beginUndoAdded && undo) {
        std::weak_ptr<QVOSCSenderInterface> weak = weak_from_this();
        undo->registerUndoWithTarget(this, [weak, undo] {
            if (const auto self = weak.lock())
                self->endCollectingChannelsAndSendCommandWithUndo(undo);
        });
        m_beginUndoAdded = true;
    }
    m_channels = QList<QVOSCChannelLevel>();
}

void QVOSCSenderInterface::addChannel(const QString &channel, double level, double undoLevel, UndoManager *undo)
{
    // Levels that arrive while no collection is open are dropped, and no undo is registered for
    // them.
    if (channel.isEmpty() || !m_channels)
        return;
    if (undo) {
        std::weak_ptr<QVOSCSenderInterface> weak = weak_from_this();
        undo->registerUndoWithTarget(this, [weak, channel, level, undoLevel, undo] {
            // The two levels change places. For a change from 20 to 80, undo adds 20 and registers
            // the way back to 80, which serves redo.
            if (const auto self = weak.lock())
                self->addChannel(channel, undoLevel, level, undo);
        });
    }
    const QString key = QStringLiteral("chan");
    // "3&5" becomes two entries with the same level. Entries are matched by decoded number and not
    // by text; a repeated channel keeps its place in the list and takes the latest level.
    for (const QString &piece : channel.split(QLatin1Char('&'))) {
        const double number = QVStringUtilities::decodeNumericProperty(piece, key);
        auto same = std::find_if(m_channels->begin(), m_channels->end(), [&](const QVOSCChannelLevel &entry) {
            return QVStringUtilities::decodeNumericProperty(entry.channel(), key) == number;
        });
        if (same != m_channels->end())
            same->setLevel(float(level));
        else
            m_channels->append({piece, float(level)});
    }
}

void QVOSCSenderInterface::addDimmer(qint64 dimmer, double level, double undoLevel, UndoManager *undo)
{
    addChannel(QString::number(dimmer), level, undoLevel, undo);
}

void QVOSCSenderInterface::addDimmerString(const QString &dimmer, double level, double undoLevel, UndoManager *undo)
{
    addDimmerString(dimmer, 0, level, undoLevel, undo);
}

void QVOSCSenderInterface::addDimmerString(const QString &dimmer, qint64 offset, double level, double undoLevel,
                                           UndoManager *undo)
{
    // The offset reaches a device's further addresses: a decoded address of 10 with offset 2 is
    // collected as "12".
    const auto address = qint64(QVStringUtilities::decodeNumericProperty(dimmer, QStringLiteral("dim")));
    // An unpatched device has no address: its offset must not land on another light's.
    if (address < 1)
        return;
    addDimmer(address + offset, level, undoLevel, undo);
}

void QVOSCSenderInterface::endCollectingChannelsAndSendCommandWithUndo(UndoManager *undo)
{
    if (undo) {
        std::weak_ptr<QVOSCSenderInterface> weak = weak_from_this();
        undo->registerUndoWithTarget(this, [weak, undo] {
            if (const auto self = weak.lock())
                self->beginCollectingChannelsWithUndo(undo);
        });
        // With no group open, the next begin belongs to another edit and must register its own
        // closing action.
        if (undo->groupingLevel() == 0)
            m_beginUndoAdded = false;
    }
    // A disabled sender still registers its undo step and closes the collection; only the sending
    // is left out.
    if (m_enabled)
        sendCollection();
    // Back to no collection, which is what makes addChannel() ignore levels until the next begin.
    m_channels.reset();
}

void QVOSCSenderInterface::sendCollection()
{
    if (!m_channels || m_channels->isEmpty())
        return;
    if (m_commandType == 0) {
        // One console command: the channels at each level, levels in order of first appearance.
        QList<float> levels;
        for (const QVOSCChannelLevel &entry : *m_channels)
            if (!levels.contains(entry.level()))
                levels.append(entry.level());
        QStringList groups;
        for (float level : levels) {
            QStringList channels;
            for (const QVOSCChannelLevel &entry : *m_channels)
                if (entry.level() == level)
                    channels.append(entry.channel());
            groups.append(channels.join(QLatin1Char('&')) + QLatin1Char('@') + QString::asprintf("%3.2f", double(level)));
        }
        sendMessage(m_commandAddress + groups.join(QLatin1Char(';')), 0.0f);
        return;
    }
    for (const QVOSCChannelLevel &entry : *m_channels) {
        if (!m_sendingDimmers) {
            // Levels are collected in percent and sent as a fraction: 50 goes out as 0.5.
            sendMessage(m_commandAddress + entry.channel(), entry.level() / 100.0f);
            continue;
        }
        // An entry that is no DMX address (an unpatched light) has no message.
        const qint64 dimmer = entry.channel().toLongLong();
        if (dimmer < 1)
            continue;
        // Universe and slot both count from 0: address 1 is "/0/dmx/0", 512 is "/0/dmx/511" and
        // 513 is "/1/dmx/0".
        sendMessage(QStringLiteral("/%1/dmx/%2").arg((dimmer - 1) / DMXUniverseSize).arg((dimmer - 1) % DMXUniverseSize),
                    entry.level() / 100.0f);
    }
}
