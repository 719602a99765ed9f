/*
 * Keeps two index-aligned lists, addresses and broadcast addresses, up to date with the system and
 * searches them. A change wakes the socket notifier on the main loop, which drains the store and
 * calls networkIPv4ChangeCallback; that rebuilds the lists of the shared watcher and then posts
 * the notification. The static look-ups work on copies taken under m_listsMutex, so they may run
 * while a rebuild replaces the lists. The store and its notifier are installed and removed on the
 * main thread, whichever thread asks for it.
 */
#include "network/QVNetworkIPv4Notifier.h"
#include "network/QVNetworkAddresses.h"

#include "foundation/ZQStringUtilities.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/SharedInstance.h"

#include <QCoreApplication>
#include <QSocketNotifier>

namespace
{

using Shared = SharedInstance<QVNetworkIPv4Notifier>;

// On the main thread the work is called directly, because a blocking queued call to one's own
// thread would deadlock. Without an application object there is no target to queue it to, so it
// runs in place too. Callers capture locals by reference, which holds only because this waits for
// the work to end.
void runOnMainAndWait(const std::function<void()> &work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || RunLoop::isMainThread())
        work();
    else
        QMetaObject::invokeMethod(app, work, Qt::BlockingQueuedConnection);
}

void networkIPv4ChangeCallback(void *)
{
    // The lists are rebuilt before the post, so an observer that looks up an address in response
    // finds the new ones.
    if (QVNetworkIPv4Notifier *notifier = QVNetworkIPv4Notifier::sharedQVNetworkIPv4Notifier())
        notifier->getIPv4InterfaceAddresses();
    NotificationCenter::defaultCenter().post(QVNetworkIPv4Notifier::ConfigurationChangedNotification);
}

QStringList dottedParts(const QString &address)
{
    return substringsUsingSeperator(address, QStringLiteral("."));
}

} // namespace

// Answers -1 for a missing callback or output, and also for an output that is already filled, so a
// running store is never replaced here. The outputs are assigned only after every step has
// succeeded; until then the locals own the store and the notifier and free them on an early
// return.
int CreateIPAddressListChangeCallbackSCF(QVIPv4ChangeCallback callback, void *context,
                                         std::unique_ptr<QVIPv4AddressSource::ChangeStore> *storeRef,
                                         std::unique_ptr<QSocketNotifier> *sourceRef)
{
    if (!callback || !storeRef || !sourceRef || *storeRef || *sourceRef)
        return -1;
    std::unique_ptr<QVIPv4AddressSource::ChangeStore> store;
    if (const int error = QVIPv4AddressSource::current()->openChangeStore(store))
        return error;
    if (!store || store->descriptor() < 0)
        return 1001;
    auto source = std::make_unique<QSocketNotifier>(store->descriptor(), QSocketNotifier::Read);
    if (!source->isValid())
        return 1001;
    // The source goes before the store it reads (removeCallback, the member order).
    QObject::connect(source.get(), &QSocketNotifier::activated, source.get(),
                     [store = store.get(), callback = std::move(callback), context] {
                         // One wake-up may drain many datagrams and still gives one callback, or
                         // none when they held no IPv4 address change.
                         if (store->readChanges())
                             callback(context);
                     });
    *storeRef = std::move(store);
    *sourceRef = std::move(source);
    return 0;
}

QVNetworkIPv4Notifier::QVNetworkIPv4Notifier() = default;

QVNetworkIPv4Notifier::~QVNetworkIPv4Notifier()
{
    removeCallback();
}

void QVNetworkIPv4Notifier::createSharedQVNetworkIPv4Notifier()
{
    // An earlier one stops listening on the main thread before it goes.
    releaseSharedQVNetworkIPv4Notifier();
    // The watcher becomes the shared one before its callback is installed, since the callback
    // finds it through the shared instance.
    auto notifier = std::make_shared<QVNetworkIPv4Notifier>();
    Shared::set(notifier);
    runOnMainAndWait([&notifier] { notifier->initChangeCallbackWithContext(nullptr); });
    // Read after the install: a change that falls between the two steps is already in this read or
    // still waits on the socket. In the opposite order it would be missed.
    notifier->getIPv4InterfaceAddresses();
}

void QVNetworkIPv4Notifier::releaseSharedQVNetworkIPv4Notifier()
{
    // The local shared_ptr keeps the watcher alive while the main thread takes its callback away.
    if (const std::shared_ptr<QVNetworkIPv4Notifier> notifier = Shared::get())
        runOnMainAndWait([&notifier] { notifier->removeCallback(); });
    Shared::release();
}

// The returned pointer does not own the watcher; it can be used only while the shared instance
// remains set.
QVNetworkIPv4Notifier *QVNetworkIPv4Notifier::sharedQVNetworkIPv4Notifier()
{
    return Shared::get().get();
}

// A second call while installed does nothing. After a failure the flag stays false and both
// outputs stay empty, so a later call can try again.
void QVNetworkIPv4Notifier::initChangeCallbackWithContext(void *context)
{
    if (_callback_added)
        return;
    if (CreateIPAddressListChangeCallbackSCF(&networkIPv4ChangeCallback, context, &storeRef, &sourceRef) == 0)
        _callback_added = true;
}

void QVNetworkIPv4Notifier::removeCallback()
{
    if (!_callback_added)
        return;
    // The notifier goes first, because its handler holds a bare pointer to the store and watches
    // the store's descriptor.
    sourceRef.reset();
    storeRef.reset();
    _callback_added = false;
}

// Reads the records without the lock and takes it only to swap in the results, so look-ups do not
// wait for the system. When the records cannot be read, both lists become empty.
void QVNetworkIPv4Notifier::getIPv4InterfaceAddresses()
{
    QStringList addresses;
    QStringList broadcasts;
    if (const auto records = QVIPv4AddressSource::current()->interfaceAddressRecords()) {
        for (const QVIPv4AddressSource::Record &record : *records) {
            const QString address = record.ipv4Text();
            // Skipping happens before either list grows, and each kept record adds one entry to
            // both, so index i means the same record in each.
            if (address.isEmpty() || address.contains(u':'))
                continue;
            addresses << address;
            broadcasts << record.broadcastText();
        }
    }
    std::lock_guard<std::mutex> lock(m_listsMutex);
    m_ipv4Addresses = addresses;
    m_broadcastAddresses = broadcasts;
}

QStringList QVNetworkIPv4Notifier::ipv4Addresses() const
{
    std::lock_guard<std::mutex> lock(m_listsMutex);
    return m_ipv4Addresses;
}

void QVNetworkIPv4Notifier::setIpv4Addresses(const QStringList &addresses)
{
    std::lock_guard<std::mutex> lock(m_listsMutex);
    m_ipv4Addresses = addresses;
}

QStringList QVNetworkIPv4Notifier::broadcastAddresses() const
{
    std::lock_guard<std::mutex> lock(m_listsMutex);
    return m_broadcastAddresses;
}

void QVNetworkIPv4Notifier::setBroadcastAddresses(const QStringList &addresses)
{
    std::lock_guard<std::mutex> lock(m_listsMutex);
    m_broadcastAddresses = addresses;
}

// One lock covers both copies; fetching them through the two getters could pair old addresses with
// new broadcasts when a rebuild falls between.
std::pair<QStringList, QStringList> QVNetworkIPv4Notifier::lists() const
{
    std::lock_guard<std::mutex> lock(m_listsMutex);
    return {m_ipv4Addresses, m_broadcastAddresses};
}

std::optional<QString> QVNetworkIPv4Notifier::findIPv4InterfaceAddressWithPrefix(const QString &prefix)
{
    const QVNetworkIPv4Notifier *notifier = sharedQVNetworkIPv4Notifier();
    if (!notifier)
        return std::nullopt;
    for (const QString &address : notifier->ipv4Addresses()) {
        if (address.startsWith(prefix))
            return address;
    }
    return std::nullopt;
}

bool QVNetworkIPv4Notifier::hasIPv4InterfaceMatching(const QString &address)
{
    const QVNetworkIPv4Notifier *notifier = sharedQVNetworkIPv4Notifier();
    return notifier && notifier->ipv4Addresses().contains(address);
}

std::optional<QString> QVNetworkIPv4Notifier::findNonLocalIPv4InterfaceAddressWithPrefix(
    const QString &prefix, const std::optional<QString> &preferredAddress)
{
    const QVNetworkIPv4Notifier *notifier = sharedQVNetworkIPv4Notifier();
    if (!notifier)
        return std::nullopt;
    std::optional<QString> candidate;
    std::optional<QString> fallback;
    for (const QString &address : notifier->ipv4Addresses()) {
        if (address.startsWith(prefix))
            return address;
        // Tested before the loopback check, so a preferred loopback address is accepted.
        if (preferredAddress && address == *preferredAddress)
            candidate = address;
        else if (!isLoopbackIPv4Address(address))
            fallback = address;
    }
    return candidate ? candidate : fallback;
}

std::optional<QString> QVNetworkIPv4Notifier::findNonLocalIPv4InterfaceAddress(const QString &address,
                                                                               const QString &alternatePrefix)
{
    const QVNetworkIPv4Notifier *notifier = sharedQVNetworkIPv4Notifier();
    if (!notifier)
        return std::nullopt;
    std::optional<QString> candidate;
    std::optional<QString> fallback;
    for (const QString &listed : notifier->ipv4Addresses()) {
        if (listed == address)
            return listed;
        // A prefix match is not tested for loopback either: an alternate prefix of "127" can yield
        // a loopback address.
        if (listed.startsWith(alternatePrefix))
            candidate = listed;
        else if (!isLoopbackIPv4Address(listed))
            fallback = listed;
    }
    return candidate ? candidate : fallback;
}

std::optional<qsizetype> QVNetworkIPv4Notifier::bestMatchIndex(const QStringList &addresses,
                                                               const QString &address)
{
    const QStringList parts = dottedParts(address);
    if (parts.size() != 4)
        return std::nullopt;
    std::optional<qsizetype> best;
    int bestScore = 0;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const int score = matchScoreForAddress(addresses[i], parts);
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

std::optional<QString> QVNetworkIPv4Notifier::findIPv4AddressBestMatching(const QString &address)
{
    const QVNetworkIPv4Notifier *notifier = sharedQVNetworkIPv4Notifier();
    if (!notifier)
        return std::nullopt;
    // The index is good only for the list it was computed from, hence one copy for both the search
    // and the result.
    const QStringList addresses = notifier->ipv4Addresses();
    const std::optional<qsizetype> index = bestMatchIndex(addresses, address);
    return index ? std::optional(addresses[*index]) : std::nullopt;
}

std::optional<QString> QVNetworkIPv4Notifier::findBroadcastAddressBestMatching(const QString &address)
{
    const QVNetworkIPv4Notifier *notifier = sharedQVNetworkIPv4Notifier();
    if (!notifier)
        return std::nullopt;
    const auto [addresses, broadcasts] = notifier->lists();
    const std::optional<qsizetype> index = bestMatchIndex(addresses, address);
    // The setters may have left the lists apart; an index past the end finds nothing.
    if (!index || *index >= broadcasts.size())
        return std::nullopt;
    return broadcasts[*index];
}

int QVNetworkIPv4Notifier::matchScoreForAddress(const QString &address, const QStringList &toParts)
{
    const QStringList parts = dottedParts(address);
    if (parts.size() != 4)
        return 0;
    int score = 0;
    while (score < 4 && score < toParts.size() && parts[score] == toParts[score])
        ++score;
    return score;
}
