// Fakes of the core's host interfaces for the runtime's tests: a clock the test moves,
// and a data host that keeps what the app asked of it.
#pragma once

#include "core/clock.h"
#include "core/host.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zorv_runtime_tests {

// Monotonic time moves only by `step` on each look, so a test decides when a budget runs out.
class FakeClock final : public zorv_core::Clock {
public:
    explicit FakeClock(std::chrono::nanoseconds step = {}) : m_step(step) {}
    std::int64_t now_ms() const override { return 1'700'000'000'000; }
    std::chrono::nanoseconds since_start() const override { return std::chrono::nanoseconds(m_now += m_step.count()); }

private:
    std::chrono::nanoseconds m_step;
    mutable std::atomic<std::int64_t> m_now{0};
};

// Keeps queries and writes; a write is answered at once with commit `next_commit`, or
// with `refusal` when one is set. It holds one table of rows: every query is answered
// with them at once and again after each write; an insert adds a row with the next id, an
// update sets the columns of the row with its id.
class FakeDataHost final : public zorv_core::host::DataHost {
public:
    zorv_core::host::Subscribed subscribe(zorv_core::host::Query query, zorv_core::host::OnAnswer on_answer) override;
    void write(zorv_core::host::Write write, zorv_core::host::CommitReply reply) override;
    zorv_core::Result<std::optional<zorv_core::json::Value>, zorv_core::host::Message> recall(std::string const&, std::string const&) override;
    zorv_core::Result<void, zorv_core::host::Message> remember(std::string const&, std::string const&, zorv_core::json::Value) override;
    std::optional<std::string> note() override { return std::nullopt; }
    std::optional<zorv_core::host::Member> member() override { return asking; }
    zorv_core::host::HeldRoles roles() override { return held; }
    zorv_core::Result<zorv_core::host::Offering, zorv_core::host::Message> offering(std::string const& app) override;
    zorv_core::Result<void, zorv_core::host::Message> emit(std::string const&, zorv_core::json::Value) override;
    zorv_core::Result<void, zorv_core::host::Message> presence(zorv_core::json::Value) override;
    zorv_core::Result<void, zorv_core::host::Message> send(std::string const&, zorv_core::json::Value) override;
    zorv_core::Result<std::vector<zorv_core::files::FileRef>, zorv_core::host::Message> keep_files(
        std::vector<std::filesystem::path>, std::vector<std::string>) override;
    void take_back(std::string const&, std::uint64_t, bool, zorv_core::host::CommitReply reply) override;

    std::vector<zorv_core::host::Write> writes() const;
    // The writes once there are at least `count`, or after ten seconds what there is.
    std::vector<zorv_core::host::Write> wait_for_writes(std::size_t count) const;
    std::vector<zorv_core::host::Query> queries() const;
    // Subscriptions not yet ended.
    std::size_t live_subscriptions() const;
    void set_rows(std::vector<zorv_core::json::Object> rows);

    std::uint64_t next_commit = 1;
    bool answers_at_once = true;
    // Apps whose functions run from a folder here, each with a data host of its own.
    std::map<std::string, std::filesystem::path> offered;
    // Apps not in `offered` run elsewhere, reached through this caller, when it is set.
    std::shared_ptr<zorv_core::host::Offered> remote;  // a query's first answer comes inside subscribe
    std::optional<std::string> refusal;
    // keep_files keeps one file per path (named after it), or refuses with this text;
    // the accepted kinds of each call are kept in order.
    std::optional<std::string> keep_refusal;
    std::vector<std::vector<std::string>> kept_kinds;
    // Each take-back asked, (commit, redo); answered at once with commit `next_commit`,
    // or with this refusal.
    std::vector<std::pair<std::uint64_t, bool>> take_backs;
    std::optional<std::string> take_back_refusal;

    // The people side: who asks, what they hold, and what the app told the host. With
    // `people_refusal` set, recall, remember, emit, presence and send refuse with it.
    std::optional<zorv_core::host::Member> asking;
    zorv_core::host::HeldRoles held;
    std::optional<std::string> people_refusal;
    struct Told {
        std::string what;  // "emit", "presence", "send" or "remember"
        std::string name;  // the event name, channel, or stored key
        zorv_core::json::Value value;
    };
    std::vector<Told> told() const;
    void store(std::string const& app, std::string const& key, zorv_core::json::Value value);

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_written;
    std::vector<zorv_core::host::Write> m_writes;
    std::vector<zorv_core::host::Query> m_queries;
    std::vector<zorv_core::json::Object> m_rows;
    std::int64_t m_last_row = 0;
    std::uint64_t m_last_subscription = 0;
    std::map<std::uint64_t, zorv_core::host::OnAnswer> m_listeners;
    std::vector<Told> m_told;
    std::map<std::pair<std::string, std::string>, zorv_core::json::Value> m_stored;  // (app, key)
    zorv_core::Result<void, zorv_core::host::Message> tell(std::string what, std::string name, zorv_core::json::Value value);
};

}
