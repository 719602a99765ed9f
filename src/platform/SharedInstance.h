// SharedInstance: the one shared object of a class, behind its class operations (initShared…,
// shared…, releaseShared…). Setting it registers its release with SharedState, so that each
// test starts without it and nothing is kept alive by accident. The holder may be any type that
// tests as a bool and whose default is empty: a smart pointer, a std::function, a raw pointer.
#pragma once

#include "platform/SharedState.h"

#include <memory>
#include <utility>

template <class T, class Holder = std::shared_ptr<T>> class SharedInstance
{
public:
    static const Holder &get() { return holder(); }
    static void set(Holder value)
    {
        holder() = std::move(value);
        if (holder())
            SharedState::addReset(&holder(), [] { holder() = Holder(); });
        else
            SharedState::removeReset(&holder());
    }
    static void release() { set(Holder()); }

private:
    static Holder &holder()
    {
        static Holder shared;
        return shared;
    }
};
