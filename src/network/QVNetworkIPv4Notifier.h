// The process's watcher of its own IPv4 addresses: it keeps the address list with the matching
// broadcast addresses, rebuilds both whenever the system's IPv4 configuration changes and then
// posts ConfigurationChangedNotification; and it answers look-ups over that list.
#pragma once

#include "network/QVIPv4AddressSource.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QSocketNotifier;

class QVNetworkIPv4Notifier
{
public:
    // Posted with no object after both lists were rebuilt.
    static inline const QString ConfigurationChangedNotification =
        QStringLiteral("kQVNetworkIPv4ConfigurationChanged");

    QVNetworkIPv4Notifier();
    ~QVNetworkIPv4Notifier();
    QVNetworkIPv4Notifier(const QVNetworkIPv4Notifier &) = delete;
    QVNetworkIPv4Notifier &operator=(const QVNetworkIPv4Notifier &) = delete;

    // Makes the shared watcher: installs its change callback on the main thread (waiting for
    // it), then reads the addresses. A failed install still reads them once.
    static void createSharedQVNetworkIPv4Notifier();
    // Removes the callback on the main thread (waiting for it) and lets the shared one go.
    static void releaseSharedQVNetworkIPv4Notifier();
    static QVNetworkIPv4Notifier *sharedQVNetworkIPv4Notifier();

    // Look-ups over the shared watcher's lists; none (or false) without one.
    static std::optional<QString> findIPv4InterfaceAddressWithPrefix(const QString &prefix);
    static bool hasIPv4InterfaceMatching(const QString &address);
    // In order: a prefix match ends the scan and wins; the preferred address becomes the
    // candidate; any other address not beginning with "127" the fallback (the last one).
    // The candidate, else the fallback.
    static std::optional<QString>
    findNonLocalIPv4InterfaceAddressWithPrefix(const QString &prefix,
                                               const std::optional<QString> &preferredAddress);
    // In order: the given address ends the scan and wins; a prefix match becomes the candidate
    // (the last one); any other address not beginning with "127" the fallback (the last one).
    // The candidate, else the fallback.
    static std::optional<QString> findNonLocalIPv4InterfaceAddress(const QString &address,
                                                                   const QString &alternatePrefix);
    // The address scoring highest (above 0, the first on ties) against a four-part dotted one.
    static std::optional<QString> findIPv4AddressBestMatching(const QString &address);
    // The same scoring; the broadcast address at the winner's index.
    static std::optional<QString> findBroadcastAddressBestMatching(const QString &address);
    // 0 when the address has not four parts, else how many leading parts equal the given ones.
    static int matchScoreForAddress(const QString &address, const QStringList &toParts);

    // Opens the change store and puts its source on the current (main) thread's loop.
    void initChangeCallbackWithContext(void *context);
    void removeCallback();
    bool callbackAdded() const { return _callback_added; }
    // Rebuilds both lists from the current address source.
    void getIPv4InterfaceAddresses();

    // Index-aligned: a record with no broadcast or destination address has "" in its place.
    QStringList ipv4Addresses() const;
    void setIpv4Addresses(const QStringList &addresses);
    QStringList broadcastAddresses() const;
    void setBroadcastAddresses(const QStringList &addresses);

private:
    // Both lists as one copy, taken under the lock.
    std::pair<QStringList, QStringList> lists() const;
    static std::optional<qsizetype> bestMatchIndex(const QStringList &addresses, const QString &address);

    std::unique_ptr<QVIPv4AddressSource::ChangeStore> storeRef;
    std::unique_ptr<QSocketNotifier> sourceRef;
    bool _callback_added = false;
    mutable std::mutex m_listsMutex;
    QStringList m_ipv4Addresses;
    QStringList m_broadcastAddresses;
};

// Called on the main thread for each change of the IPv4 configuration, with the context given.
using QVIPv4ChangeCallback = std::function<void(void *context)>;

// Opens the source's change store and its main-loop source that calls `callback` for each change.
// 0 exactly when both outputs are filled; else the failed step's error code and both stay empty.
int CreateIPAddressListChangeCallbackSCF(QVIPv4ChangeCallback callback, void *context,
                                         std::unique_ptr<QVIPv4AddressSource::ChangeStore> *storeRef,
                                         std::unique_ptr<QSocketNotifier> *sourceRef);
