// The OSC receiver's class side. Nothing in the program creates a receiver, so resetting its
// address has no effect unless one was set.
#pragma once

#include "platform/SharedInstance.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QVOSCInterface
{
public:
    virtual ~QVOSCInterface() = default;
    // Binds the receiver to the address (none: every interface) and port.
    virtual void rebind(const std::optional<QString> &address, int port) = 0;

    static QVOSCInterface *sharedInterface() { return Shared::get().get(); }
    static void setSharedInterface(std::shared_ptr<QVOSCInterface> interface)
    {
        Shared::set(std::move(interface));
    }
    static void resetAddress(const std::optional<QString> &address, int port)
    {
        if (const auto shared = Shared::get())
            shared->rebind(address, port);
    }

private:
    using Shared = SharedInstance<QVOSCInterface>;
};

// What the receiver tells its delegate (the application delegate).
class QVOSCInterfaceDelegate
{
public:
    virtual ~QVOSCInterfaceDelegate() = default;
    virtual void oscMessageReceived(const QVariant &message) = 0;
    virtual void oscInterfaceError(const QString &text, int level) = 0;
};
