/*
 * Keeps one process-wide list of reset functions, each paired with the address that identifies it,
 * and runs them from the back of the list. Every access to the list takes the same mutex, but
 * resetAll runs each reset outside it.
 */
#include "platform/SharedState.h"

#include <mutex>
#include <utility>
#include <vector>

namespace
{

struct Resets {
    std::mutex mutex;
    std::vector<std::pair<const void *, std::function<void()>>> list;
};

Resets &resets()
{
    // Built on first use, so a static initialiser in another source file can already register.
    static Resets state;
    return state;
}

} // namespace

void SharedState::addReset(const void *key, std::function<void()> reset)
{
    std::lock_guard<std::mutex> lock(resets().mutex);
    for (auto &entry : resets().list) {
        if (entry.first == key) {
            entry.second = std::move(reset);
            return;
        }
    }
    resets().list.emplace_back(key, std::move(reset));
}

void SharedState::removeReset(const void *key)
{
    std::lock_guard<std::mutex> lock(resets().mutex);
    std::erase_if(resets().list, [key](const auto &entry) { return entry.first == key; });
}

void SharedState::resetAll()
{
    // A reset may register or remove others (a manager releasing what it holds), so each round
    // takes the list as it stands.
    for (;;) {
        std::pair<const void *, std::function<void()>> last;
        {
            std::lock_guard<std::mutex> lock(resets().mutex);
            if (resets().list.empty())
                return;
            last = std::move(resets().list.back());
            resets().list.pop_back();
        }
        // The mutex is not recursive, so a reset that calls addReset or removeReset would lock it
        // twice if it were still held here.
        last.second();
    }
}
