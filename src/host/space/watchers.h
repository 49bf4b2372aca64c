// watchers: the live queries of a space's running apps. Each is one Watcher, answered once
// when it subscribes and again whenever notify() finds that a change touches a table its
// last answer read (or may touch everything). Answers of one watcher never overlap: each
// is given under the watcher's answer lock.
// Lock order: the list's mutex, then a watcher's tables mutex (notify() reads the tables
// while it picks); the answer lock is never taken with either held.
#pragma once

#include "core/host.h"
#include "host/space.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zorv_host::space {

struct Watcher {
    std::optional<std::uint64_t> code_version;  // the app's code version when it subscribed
    std::string app;
    zorv_core::host::Query query;
    zorv_core::host::OnAnswer on_answer;
    std::uint64_t id = 0;

    std::mutex tables_mutex;          // guards tables
    std::vector<std::string> tables;  // base-36 ids of the tables the last good answer read
    std::mutex answer_mutex;          // held while the watcher is answered
    std::atomic<bool> stopped{false};
};

struct Subscriptions {
    std::mutex mutex;  // guards watchers
    std::vector<std::shared_ptr<Watcher>> watchers;
    std::atomic<std::uint64_t> next{0};
};

// Registers a watcher, answers it once before returning, and gives the function that ends
// it (call it once). The ending function holds the space weakly.
std::function<void()> subscribe_to(Space const& space, std::string app, zorv_core::host::Query query,
                                   zorv_core::host::OnAnswer on_answer);

// Runs the watcher's query now for the person and hands the answer to its callback; a
// stopped watcher is not answered. A failure is a Problem answer, and the watcher then
// reads no table until a change of everything answers it again.
void answer(Space const& space, Watcher& watcher);

// The watchers now registered, in subscription order.
std::vector<std::shared_ptr<Watcher>> watchers(Space const& space);

}
