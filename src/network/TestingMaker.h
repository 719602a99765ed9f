// Where a network service's maker is replaced in tests (publishers, browsers): a maker set here
// wins over the system's until the next test starts or none is set again.
#pragma once

#include "platform/SharedState.h"

#include <functional>
#include <memory>

template <class T> class TestingMaker
{
public:
    using Maker = std::function<std::unique_ptr<T>()>;

    static const Maker &get() { return maker(); }
    static void set(Maker value)
    {
        maker() = std::move(value);
        if (maker())
            SharedState::addReset(&maker(), [] { set(nullptr); });
        else
            SharedState::removeReset(&maker());
    }

private:
    static Maker &maker()
    {
        static Maker made;
        return made;
    }
};
