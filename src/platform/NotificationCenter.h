#pragma once

#include <QString>
#include <QVariantMap>

#include <QtGlobal>
#include <functional>
#include <memory>

// A change event: a plain-string name, the object it is about (compared by identity only) and
// optional details.
struct Notification {
    QString name;
    const void *object = nullptr;
    QVariantMap userInfo;

    // The sender as the type the observer knows it to be.
    template <class T> T *objectAs() const { return static_cast<T *>(const_cast<void *>(object)); }
};

// Identifies one registration; a default token names none.
struct ObserverToken {
    quint64 id = 0;
    bool isValid() const { return id != 0; }
};

// Delivers a posted notification at once, on the posting thread, to every observer whose name
// and sender match, in the order they registered.
class NotificationCenter
{
public:
    using Handler = std::function<void(const Notification &)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    static NotificationCenter &defaultCenter();

    // An empty name matches every name, a null sender every sender. The observer is only a key
    // for removeObserver(observer) and may be null.
    ObserverToken addObserver(const void *observer, const QString &name, const void *sender, Handler handler);
    ObserverToken addObserverForName(const QString &name, const void *sender, Handler handler)
    {
        return addObserver(nullptr, name, sender, std::move(handler));
    }

    // A removed registration is not called again, also not by a post already under way.
    void removeObserver(ObserverToken token);
    void removeObserver(const void *observer);
    // Only the observer's registrations for that name and sender; empty or null match any.
    void removeObserver(const void *observer, const QString &name, const void *sender);
    // Every registration; tests start each case with none.
    void removeAllObservers();

    void post(const Notification &notification);
    void post(const QString &name, const void *sender = nullptr, const QVariantMap &userInfo = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
