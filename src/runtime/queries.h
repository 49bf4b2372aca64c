// queries: the live queries of one running app. Each distinct query (same template
// fingerprint, same values) has one subscription to the data host however many hook
// slots show it; a new slot over a known query is answered at once from what is shown.
// The host's answers come back as rows letters through the mailbox and are folded in
// here; only real changes are reported. The last rows of up to 32 recently released
// queries are kept, so a query that comes back at once (a component that re-mounts)
// shows its rows without loading.
//
// A query's key is the compact JSON of [fingerprint, values]. Values reach this module
// as JSON already, so every query has a key of its own and no two different queries
// share a subscription.
//
// Lives on the app's thread only.
#pragma once

#include "core/host.h"
#include "core/json.h"
#include "runtime/answers.h"
#include "runtime/app.h"

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zorv_runtime::queries {

struct Shown {
    std::vector<zorv_core::json::Object> rows;
    std::optional<std::string> problem;
    bool operator==(Shown const&) const = default;
};

struct Watched {
    std::string key;
    zorv_core::host::Query query;
    std::vector<std::uint64_t> slots;  // in the order they came
    std::optional<Shown> shown;        // none until the first answer
    zorv_core::host::Subscribed subscription;
    std::uint64_t number = 0;
};

// {"rows": [...], "loading": bool, "error": text or null}
zorv_core::json::Value result_of(std::optional<Shown> const& shown);
std::string key_of(zorv_core::host::Query const& query);

class Queries {
public:
    static constexpr std::size_t recent_limit = 32;

    Queries(std::shared_ptr<zorv_core::host::DataHost> data, answers::Mailbox mailbox);

    // The slot's result now; subscribes when no slot shows this query yet.
    zorv_core::json::Value watch(std::uint64_t slot, zorv_core::host::Query query);
    void release(std::vector<std::uint64_t> const& slots);
    // Folds in one answer of subscription `number`; the change for the script, if any.
    std::optional<app::Changed> answered(std::uint64_t number, zorv_core::host::QueryAnswer answer);
    // Subscribes every query again (after a reload); the changes it brought.
    std::vector<app::Changed> renew();
    // Ends every subscription without telling the script (the app stops).
    void drop_all();

    std::size_t watched_count() const { return m_watched.size(); }

private:
    Watched subscribe(std::string key, zorv_core::host::Query query, std::vector<std::uint64_t> slots,
                      std::optional<Shown> shown);

    using Entry = std::list<Watched>::iterator;

    // Takes a released entry out, keeping its rows among the recent ones.
    void retire(Entry entry);

    std::shared_ptr<zorv_core::host::DataHost> m_data;
    answers::Mailbox m_mailbox;
    std::list<Watched> m_watched;  // in the order they were made
    // Indexes into m_watched, so that an app with thousands of query hooks renders in
    // time proportional to them: by key, by subscription number, and each slot's entry.
    std::unordered_map<std::string, Entry> m_by_key;
    std::unordered_map<std::uint64_t, Entry> m_by_number;
    std::unordered_map<std::uint64_t, Entry> m_by_slot;
    std::deque<std::pair<std::string, std::vector<zorv_core::json::Object>>> m_recent;  // oldest first
    std::uint64_t m_count = 0;
};

}
