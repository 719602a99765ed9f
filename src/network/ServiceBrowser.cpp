/*
 * Hands out the browser for network services: a maker set by a test is used first, otherwise a new
 * AvahiBrowser.
 */
#include "network/ServiceBrowser.h"

#include "network/AvahiBrowser.h"
#include "network/TestingMaker.h"

namespace {
using Testing = TestingMaker<ServiceBrowser>;
} // namespace

std::unique_ptr<ServiceBrowser> ServiceBrowser::create()
{
    if (Testing::get())
        return Testing::get()();
    return std::make_unique<AvahiBrowser>();
}

void ServiceBrowser::setMakerForTesting(Maker maker)
{
    Testing::set(std::move(maker));
}
