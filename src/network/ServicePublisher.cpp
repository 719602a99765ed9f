/*
 * Hands out the service publisher, a test's maker before Avahi, and gives NullServicePublisher its
 * answer.
 */
#include "network/ServicePublisher.h"

#include "network/AvahiServicePublisher.h"
#include "network/TestingMaker.h"
#include "platform/RunLoop.h"

namespace {
using Testing = TestingMaker<ServicePublisher>;
} // namespace

std::unique_ptr<ServicePublisher> ServicePublisher::create()
{
    if (Testing::get())
        return Testing::get()();
    return std::make_unique<AvahiServicePublisher>();
}

void ServicePublisher::setMakerForTesting(Maker maker)
{
    Testing::set(std::move(maker));
}

void NullServicePublisher::publish(const QString &, const QString &, quint16, Callbacks callbacks)
{
    // The posted task carries its own copy of this one callback, so it does not need the publisher
    // to exist still.
    if (callbacks.unavailable)
        RunLoop::performOnMain([unavailable = callbacks.unavailable] {
            unavailable(QStringLiteral("no announcement service"));
        });
}
