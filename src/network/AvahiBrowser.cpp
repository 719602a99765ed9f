/*
 * Searches for DNS-SD services through Avahi and resolves the names found to addresses. browse()
 * connects and starts the search, which collects instances on the poll thread; resolve() copies
 * those of one name and starts a resolver for each. PollLock guards the instance list the two
 * threads share, and results return through postIfLive(), which drops them once their owner has
 * stopped. The search and each resolution have a `live` flag of their own, so stopping the search
 * leaves running resolutions alone.
 */
#include "network/AvahiBrowser.h"

#include "platform/RunLoop.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QTimer>

#include <arpa/inet.h>

#include <atomic>
#include <vector>

namespace {

// Avahi objects are touched from the main thread only while the poll thread is held.
class PollLock
{
public:
    // A null poll makes the lock do nothing, as for a resolution without a client.
    explicit PollLock(AvahiThreadedPoll *poll) : m_poll(poll)
    {
        if (m_poll)
            avahi_threaded_poll_lock(m_poll);
    }
    ~PollLock()
    {
        if (m_poll)
            avahi_threaded_poll_unlock(m_poll);
    }
    PollLock(const PollLock &) = delete;
    PollLock &operator=(const PollLock &) = delete;

private:
    AvahiThreadedPoll *m_poll;
};

// Hands a callback to the main thread, where `live` tells whether its owner still wants it.
void postIfLive(const std::shared_ptr<std::atomic<bool>> &live, std::function<void()> call)
{
    // `live` is read when the call runs, not when it is posted, so a result already queued at
    // stop() is dropped.
    RunLoop::performOnMain([live, call = std::move(call)] {
        if (live->load())
            call();
    });
}

} // namespace

// The daemon connection; freed once the search and every resolution have let it go.
struct AvahiBrowser::Client {
    AvahiThreadedPoll *poll = nullptr;
    // Null means no connection, with the reason in `failure`; the poll may still exist.
    AvahiClient *client = nullptr;
    QString failure;

    Client()
    {
        poll = avahi_threaded_poll_new();
        int error = 0;
        // With no flags set, avahi_client_new() fails when the daemon is not running instead of
        // waiting for it.
        if (poll)
            client = avahi_client_new(avahi_threaded_poll_get(poll), AvahiClientFlags(0), nullptr, nullptr, &error);
        if (!client || avahi_threaded_poll_start(poll) < 0) {
            failure = QString::fromUtf8(avahi_strerror(error));
            if (client)
                avahi_client_free(client);
            client = nullptr;
        }
    }
    ~Client()
    {
        // A client left here means the poll thread was started. It must end before the client is
        // freed, and the poll goes last because the client uses it. Stopping waits for the thread,
        // so the last holder must let go on another thread and without the lock.
        if (poll && client)
            avahi_threaded_poll_stop(poll);
        // Freeing the client frees the browsers and resolvers left on it.
        if (client)
            avahi_client_free(client);
        if (poll)
            avahi_threaded_poll_free(poll);
    }
};

// One search; its state is read on the poll thread, and on the main thread under the poll lock.
struct AvahiBrowser::Search {
    // One sighting of a service: a name seen on two interfaces over both IPv4 and IPv6 gives four.
    // The texts are copies, since Avahi's own last only for the callback.
    struct Instance {
        AvahiIfIndex interface;
        AvahiProtocol protocol;
        QByteArray name;
        QByteArray type;
        QByteArray domain;
    };
    AvahiBrowser::Callbacks callbacks;
    std::shared_ptr<std::atomic<bool>> live = std::make_shared<std::atomic<bool>>(true);
    ::AvahiServiceBrowser *browser = nullptr;
    std::vector<Instance> instances;
    // Found since the daemon last said it had told everything.
    QStringList waiting;
    // Stays set once set: names found later are announced at once, each with `more` false.
    bool toldAll = false;

    void announce(const QStringList &names)
    {
        // Three names give `more` as true, true, false. An empty list posts nothing, so a search
        // without results makes no didFind call.
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString name = names[i];
            const bool more = i + 1 < names.size();
            postIfLive(live, [callbacks = callbacks, name, more] {
                if (callbacks.didFind)
                    callbacks.didFind(name, more);
            });
        }
    }

    // Avahi calls this with the poll lock held, so it uses the fields directly and must not take
    // PollLock itself.
    static void callback(::AvahiServiceBrowser *, AvahiIfIndex interface, AvahiProtocol protocol,
                         AvahiBrowserEvent event, const char *name, const char *type, const char *domain,
                         AvahiLookupResultFlags, void *userdata)
    {
        auto *self = static_cast<Search *>(userdata);
        switch (event) {
        case AVAHI_BROWSER_NEW: {
            const QString text = QString::fromUtf8(name);
            // Looked up before the instance is added, or the new one would find itself and no name
            // would be announced.
            const bool known = std::any_of(self->instances.begin(), self->instances.end(),
                                           [&](const Instance &i) { return i.name == name; });
            self->instances.push_back({interface, protocol, name, type, domain});
            if (known)
                break;
            if (self->toldAll)
                self->announce({text});
            else
                self->waiting.append(text);
            break;
        }
        case AVAHI_BROWSER_REMOVE:
            // Only the sighting on this interface and protocol goes; the name stays known while
            // another is left. After the last has gone, the same name counts as new again.
            std::erase_if(self->instances, [&](const Instance &i) {
                return i.name == name && i.interface == interface && i.protocol == protocol;
            });
            break;
        case AVAHI_BROWSER_ALL_FOR_NOW:
            self->toldAll = true;
            self->announce(self->waiting);
            self->waiting.clear();
            break;
        case AVAHI_BROWSER_FAILURE: {
            const QString reason = QString::fromUtf8(avahi_strerror(
                self->browser ? avahi_client_errno(avahi_service_browser_get_client(self->browser)) : AVAHI_ERR_FAILURE));
            postIfLive(self->live, [callbacks = self->callbacks, reason] {
                if (callbacks.unavailable)
                    callbacks.unavailable(reason);
            });
            break;
        }
        default:
            break;
        }
    }
};

namespace {

// One resolution: a resolver for each instance of the name; done when all have answered.
class AvahiResolution : public ServiceBrowser::Resolution
{
public:
    AvahiResolution(std::shared_ptr<AvahiBrowser::Client> client, ServiceBrowser::ResolveCallbacks callbacks)
        : m_client(std::move(client)), m_callbacks(std::move(callbacks))
    {
    }
    ~AvahiResolution() override { stop(); }

    void start(const std::vector<AvahiBrowser::Search::Instance> &instances, int timeoutMilliseconds)
    {
        if (m_client && m_client->client) {
            // Held until m_pending is set: an answer handled earlier would count down from 0, and
            // the end would be missed.
            PollLock lock(m_client->poll);
            for (const auto &instance : instances) {
                AvahiServiceResolver *resolver = avahi_service_resolver_new(
                    m_client->client, instance.interface, instance.protocol, instance.name.constData(),
                    instance.type.constData(), instance.domain.constData(), AVAHI_PROTO_UNSPEC,
                    AvahiLookupFlags(0), &AvahiResolution::callback, this);
                // A resolver that could not be made will not answer, so it is not counted.
                if (resolver)
                    m_resolvers.push_back(resolver);
            }
            m_pending = int(m_resolvers.size());
        }
        // No instances, no connection or no resolver: the answer is "not found", without waiting
        // for the time limit.
        if (m_pending == 0) {
            finish();
            return;
        }
        // The timer is not tied to this object, so `this` may be gone when it fires. The lambda's
        // own share of `live` is checked first; the destructor clears it through stop().
        if (QCoreApplication::instance())
            QTimer::singleShot(timeoutMilliseconds, QCoreApplication::instance(), [live = m_live, this] {
                if (!live->load())
                    return;
                // The owner may drop this resolution when told: nothing of it is used after.
                const auto didNotResolve = m_callbacks.didNotResolve;
                // Ends the resolution before telling, so an answer still queued cannot follow the
                // timeout.
                stop();
                if (didNotResolve)
                    didNotResolve();
            });
    }

    void stop() override
    {
        m_live->store(false);
        // Under the lock no callback is running, and a freed resolver makes no more, so the object
        // may be destroyed afterwards. A second stop() finds the list empty.
        PollLock lock(m_client ? m_client->poll : nullptr);
        for (AvahiServiceResolver *resolver : m_resolvers)
            avahi_service_resolver_free(resolver);
        m_resolvers.clear();
    }

private:
    // On the poll thread.
    static void callback(AvahiServiceResolver *, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                         const char *, const char *, const char *, const char *, const AvahiAddress *address,
                         uint16_t port, AvahiStringList *, AvahiLookupResultFlags, void *userdata)
    {
        auto *self = static_cast<AvahiResolution *>(userdata);
        if (event == AVAHI_RESOLVER_FOUND && address) {
            char text[AVAHI_ADDRESS_STR_MAX] = {};
            avahi_address_snprint(text, sizeof text, address);
            self->m_addresses.append({QString::fromLatin1(text), port, address->proto == AVAHI_PROTO_INET});
        }
        // Found or failed, an answer takes one off. With two resolvers, one found and one failed,
        // the count goes 2, 1, 0 and one address is delivered.
        if (--self->m_pending == 0)
            self->finish();
    }

    void finish()
    {
        // The call holds copies only, since the resolution may be gone when it runs. It clears
        // `live` first, so the timeout does not answer a second time.
        postIfLive(m_live, [live = m_live, callbacks = m_callbacks, addresses = m_addresses] {
            live->store(false);
            if (addresses.isEmpty()) {
                if (callbacks.didNotResolve)
                    callbacks.didNotResolve();
            } else if (callbacks.didResolve) {
                callbacks.didResolve(addresses);
            }
        });
    }

    // Keeps the connection open even after the browser that made it has gone.
    std::shared_ptr<AvahiBrowser::Client> m_client;
    ServiceBrowser::ResolveCallbacks m_callbacks;
    std::shared_ptr<std::atomic<bool>> m_live = std::make_shared<std::atomic<bool>>(true);
    std::vector<AvahiServiceResolver *> m_resolvers;
    QList<ServiceBrowser::Address> m_addresses;
    int m_pending = 0;
};

} // namespace

AvahiBrowser::AvahiBrowser() = default;

AvahiBrowser::~AvahiBrowser()
{
    stop();
}

void AvahiBrowser::browse(const QString &type, const QString &domain, Callbacks callbacks)
{
    // One search for each object: stop() keeps m_search, so a later browse() does nothing.
    if (m_search)
        return;
    m_search = std::make_shared<Search>();
    m_search->callbacks = std::move(callbacks);
    m_client = std::make_shared<Client>();
    if (!m_client->client) {
        postIfLive(m_search->live, [unavailable = m_search->callbacks.unavailable, reason = m_client->failure] {
            if (unavailable)
                unavailable(reason);
        });
        return;
    }
    // DNS-SD types and domains are written without the final dot here.
    const QByteArray typeText = (type.endsWith(QLatin1Char('.')) ? type.chopped(1) : type).toUtf8();
    // "local." goes to Avahi as "local", an empty domain as null, which means its default domain.
    const QByteArray domainText = (domain.endsWith(QLatin1Char('.')) ? domain.chopped(1) : domain).toUtf8();
    // Held until m_search->browser is assigned, so the poll thread's callback finds it set. Avahi
    // gets a bare pointer to the search, so the browser must be freed before m_search goes.
    PollLock lock(m_client->poll);
    m_search->browser = avahi_service_browser_new(m_client->client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                  typeText.constData(),
                                                  domainText.isEmpty() ? nullptr : domainText.constData(),
                                                  AvahiLookupFlags(0), &Search::callback, m_search.get());
    if (!m_search->browser) {
        const QString reason = QString::fromUtf8(avahi_strerror(avahi_client_errno(m_client->client)));
        postIfLive(m_search->live, [unavailable = m_search->callbacks.unavailable, reason] {
            if (unavailable)
                unavailable(reason);
        });
    }
}

void AvahiBrowser::stop()
{
    if (!m_search)
        return;
    m_search->live->store(false);
    // Only the search ends: the connection and the instances stay, so names already found can
    // still be resolved.
    if (m_client && m_search->browser) {
        PollLock lock(m_client->poll);
        avahi_service_browser_free(m_search->browser);
        m_search->browser = nullptr;
    }
}

std::unique_ptr<ServiceBrowser::Resolution> AvahiBrowser::resolve(const QString &name,
                                                                         int timeoutMilliseconds,
                                                                         ResolveCallbacks callbacks)
{
    std::vector<Search::Instance> instances;
    if (m_search && m_client && m_client->client) {
        // The poll thread changes the list, so the matches are copied out. This lock ends before
        // start() takes it again; the two must not nest.
        PollLock lock(m_client->poll);
        const QByteArray wanted = name.toUtf8();
        for (const Search::Instance &instance : m_search->instances)
            if (instance.name == wanted)
                instances.push_back(instance);
    }
    // Without a daemon nothing resolves: the resolution answers not found.
    auto resolution = std::make_unique<AvahiResolution>(m_client, std::move(callbacks));
    resolution->start(instances, timeoutMilliseconds);
    return resolution;
}
