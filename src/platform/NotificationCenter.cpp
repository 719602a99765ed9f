/*
 * Keeps a mutex-guarded list of registrations and calls those that match a posted notification. A
 * post works in two passes: it collects the matching entries under the lock, then calls their
 * handlers with the lock released. The collected pointers share ownership, so an entry erased
 * meanwhile, even by its own handler, stays alive until the post ends.
 */
#include "platform/NotificationCenter.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace
{

struct Registration {
    quint64 id;
    const void *observer;
    QString name;
    const void *sender;
    NotificationCenter::Handler handler;
    // Atomic because removeIf sets it under the lock while post reads it without.
    std::atomic<bool> removed{false};

    bool matches(const Notification &n) const
    {
        return (name.isEmpty() || name == n.name) && (!sender || sender == n.object);
    }
};

} // namespace

struct NotificationCenter::Impl {
    std::mutex mutex;
    quint64 lastId = 0;
    std::vector<std::shared_ptr<Registration>> registrations;

    template <class Pred> void removeIf(Pred pred)
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::erase_if(registrations, [&](const std::shared_ptr<Registration> &r) {
            if (!pred(*r))
                return false;
            r->removed = true;
            return true;
        });
    }
};

NotificationCenter::NotificationCenter() : d(std::make_unique<Impl>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

ObserverToken NotificationCenter::addObserver(const void *observer, const QString &name, const void *sender,
                                              Handler handler)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    auto registration = std::make_shared<Registration>();
    // Counting starts at 1, so 0 stays free for the invalid token.
    registration->id = ++d->lastId;
    registration->observer = observer;
    registration->name = name;
    registration->sender = sender;
    registration->handler = std::move(handler);
    d->registrations.push_back(registration);
    return ObserverToken{registration->id};
}

void NotificationCenter::removeObserver(ObserverToken token)
{
    if (token.isValid())
        d->removeIf([&](const Registration &r) { return r.id == token.id; });
}

void NotificationCenter::removeAllObservers()
{
    d->removeIf([](const Registration &) { return true; });
}

void NotificationCenter::removeObserver(const void *observer)
{
    // Registrations from addObserverForName have a null observer; a null argument must not remove
    // them all.
    if (observer)
        d->removeIf([&](const Registration &r) { return r.observer == observer; });
}

void NotificationCenter::removeObserver(const void *observer, const QString &name, const void *sender)
{
    if (!observer)
        return;
    d->removeIf([&](const Registration &r) {
        // The wildcards here are the arguments, not the stored fields: a registration made with an
        // empty name stays when "A" is given.
        return r.observer == observer && (name.isEmpty() || r.name == name) &&
               (!sender || r.sender == sender);
    });
}

void NotificationCenter::post(const Notification &notification)
{
    // Handlers run outside the lock: they may post, observe and remove observers themselves.
    std::vector<std::shared_ptr<Registration>> targets;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // A handler that registers during this post adds to the list, not to targets, so it first
        // hears the next post.
        for (const auto &r : d->registrations) {
            if (r->matches(notification))
                targets.push_back(r);
        }
    }
    for (const auto &r : targets) {
        // Tested just before each call, since an earlier handler in this loop may have removed a
        // later target.
        if (!r->removed)
            r->handler(notification);
    }
}

void NotificationCenter::post(const QString &name, const void *sender, const QVariantMap &userInfo)
{
    post(Notification{name, sender, userInfo});
}
