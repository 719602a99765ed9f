// A test's record of one notification name: every posting while it lives, with its object.
#pragma once

#include "platform/NotificationCenter.h"

#include <QList>
#include <QString>

class NotificationRecorder
{
public:
    explicit NotificationRecorder(const QString &name)
    {
        token = NotificationCenter::defaultCenter().addObserverForName(
            name, nullptr, [this](const Notification &n) { objects.append(n.object); });
    }
    ~NotificationRecorder() { NotificationCenter::defaultCenter().removeObserver(token); }
    qsizetype count() const { return objects.size(); }
    qsizetype countFor(const void *object) const { return objects.count(object); }

    QList<const void *> objects;

private:
    ObserverToken token;
};
