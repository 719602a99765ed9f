/*
 * Publishes one service through Avahi and reports its progress on the main thread. publish()
 * stores the service and connects; once the client runs, clientCallback() has addService()
 * register it in an entry group, whose states groupCallback() turns into callbacks. `published`
 * decides how a later connection failure is reported. stop() silences the callbacks, ends the poll
 * thread and frees the connection.
 */
#include "network/AvahiServicePublisher.h"

#include "platform/RunLoop.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>

#include <QByteArray>

#include <atomic>

// Avahi calls back on its poll thread (or inside avahi_client_new on ours); each callback is
// handed to the main thread, where `live` tells whether the owner still wants it.
struct AvahiServicePublisher::State {
    AvahiThreadedPoll *poll = nullptr;
    AvahiClient *client = nullptr;
    AvahiEntryGroup *group = nullptr;
    QByteArray type;
    QByteArray name;
    // Empty: the default domain.
    QByteArray domain;
    quint16 port = 0;
    Callbacks callbacks;
    std::shared_ptr<std::atomic<bool>> live = std::make_shared<std::atomic<bool>>(true);
    bool published = false;

    void post(std::function<void(const Callbacks &)> call)
    {
        // The callbacks are copied, so the call does not touch State, which may be gone by then.
        RunLoop::performOnMain([live = live, callbacks = callbacks, call = std::move(call)] {
            if (live->load())
                call(callbacks);
        });
    }

    void addService(AvahiClient *c)
    {
        // Uses the client passed in: `client` is still null when Avahi calls back from within
        // avahi_client_new().
        if (!group)
            group = avahi_entry_group_new(c, &State::groupCallback, this);
        if (!group) {
            post([](const Callbacks &cb) { if (cb.didNotPublish) cb.didNotPublish(); });
            return;
        }
        // Announced on all interfaces over IPv4, under the machine's own host name. Nothing goes
        // out before the commit, which is skipped when adding fails; success is reported by
        // groupCallback(), not here.
        if (avahi_entry_group_add_service(group, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, AvahiPublishFlags(0),
                                          name.constData(), type.constData(),
                                          domain.isEmpty() ? nullptr : domain.constData(), nullptr, port,
                                          nullptr) < 0 ||
            avahi_entry_group_commit(group) < 0)
            post([](const Callbacks &cb) { if (cb.didNotPublish) cb.didNotPublish(); });
    }

    static void clientCallback(AvahiClient *c, AvahiClientState state, void *userdata)
    {
        auto *self = static_cast<State *>(userdata);
        switch (state) {
        case AVAHI_CLIENT_S_RUNNING:
            self->addService(c);
            break;
        case AVAHI_CLIENT_FAILURE:
            // An established service has stopped; one not established counts as not published.
            if (self->published)
                self->post([](const Callbacks &cb) { if (cb.didStop) cb.didStop(); });
            else
                self->post([](const Callbacks &cb) { if (cb.didNotPublish) cb.didNotPublish(); });
            self->published = false;
            break;
        default:
            break;
        }
    }

    static void groupCallback(AvahiEntryGroup *, AvahiEntryGroupState state, void *userdata)
    {
        auto *self = static_cast<State *>(userdata);
        switch (state) {
        case AVAHI_ENTRY_GROUP_ESTABLISHED:
            // Avahi gives this state once the service is registered, so willPublish comes after
            // that, not before.
            self->published = true;
            self->post([](const Callbacks &cb) { if (cb.willPublish) cb.willPublish(); });
            break;
        // A name already taken is not replaced by another here; it is reported like a failure.
        case AVAHI_ENTRY_GROUP_COLLISION:
        case AVAHI_ENTRY_GROUP_FAILURE:
            self->published = false;
            self->post([](const Callbacks &cb) { if (cb.didNotPublish) cb.didNotPublish(); });
            break;
        default:
            break;
        }
    }
};

AvahiServicePublisher::AvahiServicePublisher() : m_state(std::make_shared<State>()) {}

AvahiServicePublisher::~AvahiServicePublisher()
{
    stop();
}

void AvahiServicePublisher::publish(const QString &type, const QString &name, quint16 port, Callbacks callbacks)
{
    State &s = *m_state;
    // A poll means publish() is already in effect; a second call changes nothing.
    if (s.poll)
        return;
    // DNS-SD service types are written without the final dot here.
    s.type = (type.endsWith(QLatin1Char('.')) ? type.chopped(1) : type).toUtf8();
    s.name = name.toUtf8();
    s.domain = (domain().endsWith(QLatin1Char('.')) ? domain().chopped(1) : domain()).toUtf8();
    s.port = port;
    s.callbacks = std::move(callbacks);
    // The fields above must be set by now: avahi_client_new() may call back and add the service
    // before it returns.
    s.poll = avahi_threaded_poll_new();
    int error = 0;
    if (s.poll)
        s.client = avahi_client_new(avahi_threaded_poll_get(s.poll), AvahiClientFlags(0), &State::clientCallback,
                                    &s, &error);
    if (!s.client || avahi_threaded_poll_start(s.poll) < 0) {
        const QString reason = QString::fromUtf8(avahi_strerror(error));
        s.post([reason](const Callbacks &cb) { if (cb.unavailable) cb.unavailable(reason); });
        if (s.client)
            avahi_client_free(s.client);
        s.client = nullptr;
        if (s.poll)
            avahi_threaded_poll_free(s.poll);
        s.poll = nullptr;
    }
}

void AvahiServicePublisher::stop()
{
    State &s = *m_state;
    // Drops calls already queued; stop() itself reports nothing.
    s.live->store(false);
    if (!s.poll)
        return;
    // Waits for the poll thread, so it must not be called on that thread. After it no callback can
    // run, and the rest needs no lock.
    avahi_threaded_poll_stop(s.poll);
    // The poll thread has ended: freeing the client frees its group too.
    if (s.client)
        avahi_client_free(s.client);
    s.client = nullptr;
    s.group = nullptr;
    avahi_threaded_poll_free(s.poll);
    s.poll = nullptr;
}
