#include "runtime/queries.h"

#include "core/overloaded.h"

#include <algorithm>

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
    return json::compact(json::Array{json::Value(query.fingerprint.fmt()), json::Value(json::Array(query.values))});
}

Queries::Queries(std::shared_ptr<host::DataHost> data, answers::Mailbox mailbox)
    : m_data(std::move(data)), m_mailbox(std::move(mailbox)) {}

Watched Queries::subscribe(std::string key, host::Query query, std::vector<std::uint64_t> slots,
                           std::optional<Shown> shown) {
    auto number = ++m_count;
    auto subscription = m_data->subscribe(query, m_mailbox.rows_for(number));
    // The host may have answered inside subscribe: those answers are shown at once.
    for (auto& answer : m_mailbox.take_rows(number))
        shown = folded(std::move(answer));
    return Watched{std::move(key), std::move(query), std::move(slots), std::move(shown), std::move(subscription), number};
}

json::Value Queries::watch(std::uint64_t slot, host::Query query) {
    auto key = key_of(query);
    auto same_key = [&](Watched const& w) { return w.key == key; };
    auto found = std::find_if(m_watched.begin(), m_watched.end(), same_key);
    if (found != m_watched.end() && std::find(found->slots.begin(), found->slots.end(), slot) != found->slots.end())
        return result_of(found->shown);
    release({slot});
    found = std::find_if(m_watched.begin(), m_watched.end(), same_key);
    if (found != m_watched.end()) {
        found->slots.push_back(slot);
        return result_of(found->shown);
    }
    std::optional<Shown> shown;
    auto recent = std::find_if(m_recent.begin(), m_recent.end(), [&](auto const& pair) { return pair.first == key; });
    if (recent != m_recent.end()) {
        shown = Shown{std::move(recent->second), std::nullopt};
        m_recent.erase(recent);
    }
    m_watched.push_back(subscribe(std::move(key), std::move(query), {slot}, std::move(shown)));
    return result_of(m_watched.back().shown);
}

void Queries::release(std::vector<std::uint64_t> const& slots) {
    std::vector<Watched> kept;
    for (auto& watched : m_watched) {
        std::erase_if(watched.slots, [&](std::uint64_t s) { return std::find(slots.begin(), slots.end(), s) != slots.end(); });
        if (!watched.slots.empty()) {
            kept.push_back(std::move(watched));
            continue;
        }
        if (!watched.shown || watched.shown->problem)
            continue;
        std::erase_if(m_recent, [&](auto const& pair) { return pair.first == watched.key; });
        m_recent.emplace_back(watched.key, std::move(watched.shown->rows));
        while (m_recent.size() > recent_limit)
            m_recent.pop_front();
    }
    m_watched = std::move(kept);  // dropping the others ends their subscriptions
}

std::optional<app::Changed> Queries::answered(std::uint64_t number, host::QueryAnswer answer) {
    auto found = std::find_if(m_watched.begin(), m_watched.end(), [&](Watched const& w) { return w.number == number; });
    if (found == m_watched.end())
        return std::nullopt;
    auto shown = folded(std::move(answer));
    if (found->shown == shown)
        return std::nullopt;
    found->shown = std::move(shown);
    return app::Changed{found->slots, result_of(found->shown)};
}

std::vector<app::Changed> Queries::renew() {
    std::vector<app::Changed> changes;
    auto old = std::move(m_watched);
    m_watched.clear();
    for (auto& watched : old) {
        auto renewed = subscribe(watched.key, watched.query, watched.slots, watched.shown);
        if (renewed.shown != watched.shown)
            changes.push_back(app::Changed{renewed.slots, result_of(renewed.shown)});
        { auto ended = std::move(watched.subscription); }
        m_watched.push_back(std::move(renewed));
    }
    return changes;
}

void Queries::drop_all() {
    m_watched.clear();
    m_recent.clear();
}

}
