// An address source a test fills: the records it lists and the changes it announces. A change
// reaches the watcher through the main loop as the system's do (a readable descriptor), so the
// test drains it with RunLoop::runUntilIdle(). Install it with
// QVIPv4AddressSource::setCurrentForTesting; the next test starts with the system's again.
#pragma once

#include "network/QVIPv4AddressSource.h"

#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

class FakeIPv4AddressSource : public QVIPv4AddressSource
{
public:
    // None: the records cannot be read.
    std::optional<QList<Record>> records = QList<Record>{};
    // Not 0: opening a change store fails with it.
    int openError = 0;
    int storesOpened = 0;

    std::optional<QList<Record>> interfaceAddressRecords() override { return records; }

    int openChangeStore(std::unique_ptr<ChangeStore> &store) override
    {
        if (openError)
            return openError;
        auto opened = std::make_unique<Store>();
        if (!opened->isOpen())
            return 1001;
        m_pipe = opened->pipe;
        ++storesOpened;
        store = std::move(opened);
        return 0;
    }

    // Whether a store is open (a watcher is listening).
    bool isWatched() const { return !m_pipe.expired(); }
    // Announces a change to the open store, if any.
    void change()
    {
        if (const std::shared_ptr<Pipe> pipe = m_pipe.lock()) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t written = ::write(pipe->ends[1], &byte, 1);
        }
    }

private:
    struct Pipe {
        int ends[2] = {-1, -1};
        Pipe()
        {
            if (::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0)
                ends[0] = ends[1] = -1;
        }
        ~Pipe()
        {
            for (int end : ends) {
                if (end >= 0)
                    ::close(end);
            }
        }
    };
    struct Store : ChangeStore {
        std::shared_ptr<Pipe> pipe = std::make_shared<Pipe>();
        bool isOpen() const { return pipe->ends[0] >= 0; }
        int descriptor() const override { return pipe->ends[0]; }
        bool readChanges() override
        {
            bool changed = false;
            char byte;
            while (::read(pipe->ends[0], &byte, 1) == 1)
                changed = true;
            return changed;
        }
    };
    std::weak_ptr<Pipe> m_pipe;
};
