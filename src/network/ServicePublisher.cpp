#include "network/ServicePublisher.h"

#include "network/AvahiServicePublisher.h"
#include "platform/RunLoop.h"
#include "platform/SharedState.h"

namespace {
ServicePublisher::Maker &testingMaker()
{
    static ServicePublisher::Maker maker;
    return maker;
}
} // namespace

std::unique_ptr<ServicePublisher> ServicePublisher::create()
{
    if (testingMaker())
        return testingMaker()();
    return std::make_unique<AvahiServicePublisher>();
}

void ServicePublisher::setMakerForTesting(Maker maker)
{
    testingMaker() = std::move(maker);
    if (testingMaker())
        SharedState::addReset(&testingMaker(), [] { setMakerForTesting(nullptr); });
    else
        SharedState::removeReset(&testingMaker());
}

void NullServicePublisher::publish(const QString &, const QString &, quint16, Callbacks callbacks)
{
    if (callbacks.unavailable)
        RunLoop::performOnMain([unavailable = callbacks.unavailable] {
            unavailable(QStringLiteral("no announcement service"));
        });
}
