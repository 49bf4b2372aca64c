// watching: the watchers that hear of every commit and every change of people, and what
// they are told.
#pragma once

#include "data/catalog.h"
#include "data/store/stamp.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorv_data::store {

// What one commit or one change of people changed, handed to every watcher.
struct Changed {
    std::optional<ChangeId> change;
    std::vector<catalog::TableId> tables;
    std::vector<std::string> apps;
    bool catalog = false;
    bool space = false;
    bool members = false;
    bool operator==(Changed const&) const = default;
};

using Watcher = std::function<void(Changed const&)>;

// A watcher's registration: dropping it removes the watcher, once. Its action does
// nothing when the store is already gone.
class Watch {
public:
    Watch() = default;
    explicit Watch(std::function<void()> remove) : m_remove(std::move(remove)) {}
    Watch(Watch&& other) noexcept : m_remove(std::exchange(other.m_remove, nullptr)) {}
    Watch& operator=(Watch&& other) noexcept;
    Watch(Watch const&) = delete;
    Watch& operator=(Watch const&) = delete;
    ~Watch();

private:
    std::function<void()> m_remove;
};

class Watching {
public:
    virtual ~Watching();

    // Watchers are told after a change, on the changing thread, with no lock of the store
    // held. Never fails.
    virtual Watch watch(Watcher watcher) = 0;
};

}
