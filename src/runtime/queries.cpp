/*
 * Keeps the live queries of an app, sharing one subscription among the slots that ask the same
 * query. An entry in m_watched is reached by key, by slot and by subscription number; the three
 * maps hold iterators to it, so they must change together with the list, whose iterators have to
 * survive other insertions and removals. watch adds or joins an entry, answered updates it, and
 * release retires it once its last slot has gone. Retired rows are kept for a while, so a query
 * asked again can show them at once.
 */
#include "runtime/queries.h"

#include "core/overloaded.h"

#include <algorithm>
#include <unordered_set>

namespace zorv_runtime::queries {

namespace json = zorv_core::json;
namespace host = zorv_core::host;

namespace {

// A problem replaces the rows: what the host could not answer is not shown as current.
Shown folded(host::QueryAnswer answer) {
    return std::visit(zorv_core::Overloaded{
                          [](host::Rows& rows) { return Shown{std::move(rows.rows), std::nullopt}; },
                          [](host::Problem& problem) { return Shown{{}, std::move(problem.text)}; }},
                      answer);
}

}

json::Value result_of(std::optional<Shown> const& shown) {
    // Nothing shown yet reads as loading. Once rows or a problem are there, loading is false, even
    // for an empty result.
    if (!shown)
        return json::Object{}.add("rows", json::Array{}).add("loading", true).add("error", nullptr);
    json::Array rows;
    rows.reserve(shown->rows.size());
    for (auto const& row : shown->rows)
        rows.emplace_back(row);
    json::Value error = shown->problem ? json::Value(*shown->problem) : json::Value(nullptr);
    return json::Object{}.add("rows", std::move(rows)).add("loading", false).add("error", std::move(error));
}

std::string key_of(host::Query const& query) {
    // The values stay a nested JSON array, so the values "a" and "b" give another key than the
    // single value "a,b".
    return json::compact(json::Array{json::Value(query.fingerprint.fmt()), json::Value(json::Array(query.values))});
}

Queries::Queries(std::shared_ptr<host::DataHost> data, answers::Mailbox mailbox)
    : m_data(std::move(data)), m_mailbox(std::move(mailbox)) {}

Watched Queries::subscribe(std::string key, host::Query query, std::vector<std::uint64_t> slots,
                           std::optional<Shown> shown) {
    // A new number for each subscription tells late answers to an old one apart from answers to
    // its successor.
    auto number = ++m_count;
    auto subscription = m_data->subscribe(query, m_mailbox.rows_for(number));
    // The host may have answered inside subscribe: those answers are shown at once.
    for (auto& answer : m_mailbox.take_rows(number))
        shown = folded(std::move(answer));
    return Watched{std::move(key), std::move(query), std::move(slots), std::move(shown), std::move(subscription), number};
}

json::Value Queries::watch(std::uint64_t slot, host::Query query) {
    auto key = key_of(query);
    // Asking the same query again from the same slot keeps its subscription and returns what is
    // shown now.
    if (auto used = m_by_slot.find(slot); used != m_by_slot.end() && used->second->key == key)
        return result_of(used->second->shown);
    // Frees the slot from its former query before it is tied to the new one; otherwise the old
    // entry would still list it.
    release({slot});
    if (auto found = m_by_key.find(key); found != m_by_key.end()) {
        found->second->slots.push_back(slot);
        m_by_slot[slot] = found->second;
        return result_of(found->second->shown);
    }
    std::optional<Shown> shown;
    auto recent = std::find_if(m_recent.begin(), m_recent.end(), [&](auto const& pair) { return pair.first == key; });
    if (recent != m_recent.end()) {
        // Remembered rows are shown as loaded until the host answers. They leave the recent list,
        // because the entry now owns them.
        shown = Shown{std::move(recent->second), std::nullopt};
        m_recent.erase(recent);
    }
    // The key is copied into the entry here, since the map below takes the original.
    auto entry = m_watched.insert(m_watched.end(), subscribe(key, std::move(query), {slot}, std::move(shown)));
    m_by_key.emplace(std::move(key), entry);
    m_by_number.emplace(entry->number, entry);
    m_by_slot[slot] = entry;
    return result_of(entry->shown);
}

// Expects an entry without slots, as m_by_slot is not touched here. The maps are cleared first,
// because their keys are read from the entry that the last step destroys.
void Queries::retire(Entry entry) {
    m_by_key.erase(entry->key);
    m_by_number.erase(entry->number);
    // Only good rows are remembered, not a problem. Removing the same key first keeps it single
    // and moves it to the back, so the oldest fall off the front.
    if (entry->shown && !entry->shown->problem) {
        std::erase_if(m_recent, [&](auto const& pair) { return pair.first == entry->key; });
        m_recent.emplace_back(entry->key, std::move(entry->shown->rows));
        while (m_recent.size() > recent_limit)
            m_recent.pop_front();
    }
    m_watched.erase(entry);  // ends its subscription
}

void Queries::release(std::vector<std::uint64_t> const& slots) {
    // The entries the slots used, in the order they were made, each once.
    std::unordered_set<std::uint64_t> leaving;
    std::vector<Entry> touched;
    for (auto slot : slots) {
        auto used = m_by_slot.find(slot);
        if (used == m_by_slot.end())
            continue;
        leaving.insert(slot);
        touched.push_back(used->second);
        m_by_slot.erase(used);
    }
    if (touched.empty())
        return;
    std::sort(touched.begin(), touched.end(), [](Entry a, Entry b) { return a->number < b->number; });
    // unique drops neighbours only, hence the sort. If slots 4 and 5 share an entry, it is touched
    // twice, and retiring it twice would use an erased iterator.
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (auto entry : touched) {
        std::erase_if(entry->slots, [&](std::uint64_t s) { return leaving.contains(s); });
        if (entry->slots.empty())
            retire(entry);
    }
}

std::optional<app::Changed> Queries::answered(std::uint64_t number, host::QueryAnswer answer) {
    // An unknown number belongs to a subscription that has ended or been replaced, and its answer
    // is dropped.
    auto found = m_by_number.find(number);
    if (found == m_by_number.end())
        return std::nullopt;
    auto& watched = *found->second;
    auto shown = folded(std::move(answer));
    // An answer equal to what is shown reports no change, so the slots are not updated for
    // nothing.
    if (watched.shown == shown)
        return std::nullopt;
    watched.shown = std::move(shown);
    return app::Changed{watched.slots, result_of(watched.shown)};
}

// Subscribes each entry again and reports those whose shown result changed during subscribing;
// later answers come through answered. Entries are replaced in place, so the iterators by key and
// by slot stay good, and only the numbers need indexing again.
std::vector<app::Changed> Queries::renew() {
    std::vector<app::Changed> changes;
    m_by_number.clear();
    for (auto& watched : m_watched) {
        // The present result is passed along, so it stays visible until the host answers anew.
        auto renewed = subscribe(watched.key, watched.query, watched.slots, watched.shown);
        if (renewed.shown != watched.shown)
            changes.push_back(app::Changed{renewed.slots, result_of(renewed.shown)});
        watched = std::move(renewed);  // ends the old subscription
    }
    for (auto entry = m_watched.begin(); entry != m_watched.end(); ++entry)
        m_by_number[entry->number] = entry;
    return changes;
}

// m_count is left as it is, so a late answer to a dropped subscription cannot match a newer one.
void Queries::drop_all() {
    m_by_key.clear();
    m_by_number.clear();
    m_by_slot.clear();
    m_watched.clear();
    m_recent.clear();
}

}
