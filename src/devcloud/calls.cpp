/*
 * Runs one offered function on a thread of its own and turns the outcome into a CallNews. Calls
 * that can't start are refused first; then a provider is built whose data host, CalledData, passes
 * reads and writes to the call's store for the called app and the asking member. Events gather in
 * CalledData while the function runs and are taken after the thread is joined. They go back only
 * with a returned value: a failed run answers without them, and its earlier writes are not undone
 * here.
 */
#include "devcloud/calls.h"

#include "core/author.h"
#include "core/clock.h"
#include "core/utf8.h"
#include "core/white_space.h"
#include "runtime/provider.h"
#include "runtime/thread.h"

#include <mutex>
#include <optional>
#include <vector>

namespace zorv_devcloud::calls {

namespace protocol = zorv_core::protocol;
namespace host = zorv_core::host;
namespace json = zorv_core::json;
namespace author = zorv_core::author;
using host::Message;
using zorv_core::Result;

namespace {

constexpr std::chrono::seconds answer_wait{30};

Message not_here(std::string_view what) { return std::string(what) + " isn't reached from an offered function in the local cloud."; }

// Tells wall time through the caller's function, while time since the start comes from the steady
// clock, which does not jump when the system time is changed. The start is the moment this object
// is made, so it counts from the run's own beginning.
class Clock final : public zorv_core::Clock {
public:
    explicit Clock(std::function<std::int64_t()> now_ms) : m_now_ms(std::move(now_ms)) {}
    std::int64_t now_ms() const override { return m_now_ms(); }
    std::chrono::nanoseconds since_start() const override { return std::chrono::steady_clock::now() - m_start; }

private:
    std::function<std::int64_t()> m_now_ms;
    std::chrono::steady_clock::time_point const m_start = std::chrono::steady_clock::now();
};

// The called app's data host in the cloud: its own queries and writes on the store, as
// the app asked by its caller, narrowed to nothing the member may not read.
class CalledData final : public host::DataHost {
public:
    CalledData(Call const& call, protocol::CallAsk const& ask) : m_call(call), m_ask(ask) {}

    // Answers through on_answer before it returns, with either the rows or one Problem. The query
    // must name the called app itself, and the member's id goes along with the read.
    host::Subscribed subscribe(host::Query query, host::OnAnswer on_answer) override {
        if (query.app != m_ask.app) {
            on_answer(host::Problem{m_ask.app + " reads through its own queries, not those of " + query.app});
            return {};
        }
        auto rows = m_call.store->read_query(query, m_call.member.id);
        if (!rows)
            on_answer(host::Problem{rows.error().to_string()});
        else
            on_answer(host::Rows{std::move(rows->rows)});
        return {};  // the run keeps nothing: one answer serves
    }

    // Calls reply exactly once on each path, before returning. A failed write is reported through
    // reply and not thrown.
    void write(host::Write write, host::CommitReply reply) override {
        if (write.app != m_ask.app) {
            reply(tl::make_unexpected(m_ask.app + " writes through its own queries, not those of " + write.app));
            return;
        }
        auto intent = std::string(zorv_core::white_space::trimmed(write.intent));
        // A blank intent gets a general one, so the stamp is not made with an empty text: two
        // spaces from app tasks become "Change data in tasks".
        if (intent.empty())
            intent = "Change data in " + m_ask.app;
        // The author is the called app with its asker inside. Undoing an outside client's change
        // relies on this: it looks for the client in the asker when the author is an app.
        auto stamp = zorv_data::store::Stamp::make(author::text(author::App{m_ask.app, asker()}), intent)
                         .asked_by_member(m_call.member.id);
        stamp.asked_from_outside = true;  // the app's own code, for its caller
        auto written = m_call.store->write_edits(stamp, write.app, write.edits);
        if (!written) {
            reply(tl::make_unexpected(written.error().to_string()));
            return;
        }
        reply(host::Commit{written->commit, written->rows});
    }

    Result<std::optional<json::Value>, Message> recall(std::string const&, std::string const&) override {
        return tl::make_unexpected(not_here("A kept value"));
    }
    Result<void, Message> remember(std::string const&, std::string const&, json::Value) override {
        return tl::make_unexpected(not_here("A kept value"));
    }
    std::optional<std::string> note() override { return std::nullopt; }
    std::optional<host::Member> member() override { return m_call.member; }
    host::HeldRoles roles() override {
        // Roles that can't be read count as no roles held, since this call has no way to return an
        // error.
        auto held = m_call.store->roles();
        if (!held)
            return {};
        return host::HeldRoles{held->held_by(m_call.member.id), held->role_of(m_call.member.id)};
    }
    Result<host::Offering, Message> offering(std::string const&) override {
        return tl::make_unexpected(not_here("Another app's function"));
    }
    Result<void, Message> emit(std::string const& name, json::Value value) override {
        std::scoped_lock lock(m_lock);
        m_emitted.push_back({name, std::move(value)});
        return {};
    }
    // Presence and sent messages are accepted and dropped, so a function that uses them carries
    // on, unlike the calls answered with not_here, which fail.
    Result<void, Message> presence(json::Value) override { return {}; }
    Result<void, Message> send(std::string const&, json::Value) override { return {}; }
    Result<std::vector<zorv_core::files::FileRef>, Message> keep_files(std::vector<std::filesystem::path>,
                                                                      std::vector<std::string>) override {
        return tl::make_unexpected(not_here("Keeping files"));
    }
    void take_back(std::string const&, std::uint64_t, bool, host::CommitReply reply) override {
        reply(tl::make_unexpected(not_here("Taking back a change")));
    }

    std::vector<protocol::Emitted> emitted() {
        std::scoped_lock lock(m_lock);
        return m_emitted;
    }

private:
    // The first match wins: an outside client, then an agent, then the calling app. An app calling
    // itself has no asker: from a to b gives App a, from b to b gives none.
    std::optional<author::Asker> asker() const {
        if (m_ask.client)
            return author::Asker{author::asker::Mcp{*m_ask.client}};
        if (m_ask.agent)
            return author::Asker{author::asker::Agent{*m_ask.agent}};
        if (m_ask.from != m_ask.app)
            return author::Asker{author::asker::App{m_ask.from}};
        return std::nullopt;
    }

    // Both are references to what run was given, so this object must not be used after run
    // returns.
    Call const& m_call;
    protocol::CallAsk const& m_ask;
    std::mutex m_lock;  // guards m_emitted
    std::vector<protocol::Emitted> m_emitted;
};

protocol::CallNews threw(protocol::CallAsk const& ask, std::string message) {
    return protocol::CallNews{ask.id, protocol::called::Threw{std::move(message)}, {}};
}

}

protocol::CallNews run(Call const& call, protocol::CallAsk const& ask) {
    // No sources at all means the app is gone. This comes before the test for functions.ts, which
    // would also fail then and give the wrong reason.
    if (call.sources.empty())
        return threw(ask, ask.app + " is not in this space anymore");
    if (!call.sources.contains("functions.ts"))
        return threw(ask, ask.app + " offers no functions");
    if (!call.compiler)
        return threw(ask, "the function could not start: this cloud has no compiler for app code");
    zorv_runtime::app_files::FileMap files;
    for (auto const& [path, bytes] : call.sources)
        files.emplace(path, zorv_core::utf8::repaired(bytes));
    // Kept here as well as in the provider, because the emitted events are read from it after the
    // run.
    auto data = std::make_shared<CalledData>(call, ask);
    zorv_runtime::provider::Provider provider;
    provider.files = zorv_runtime::app_files::Files{std::move(files)};
    provider.app = ask.app;
    provider.wait = answer_wait;
    provider.data = data;
    provider.stop = std::make_shared<std::atomic<bool>>(false);
    provider.clock = std::make_shared<Clock>(call.now_ms);
    provider.compiler = call.compiler;

    // Three outcomes: empty when the run broke off, an error when the function failed, a value
    // when it returned. It is declared outside the block below so that it outlives the thread that
    // fills it.
    std::optional<Result<json::Value, std::string>> answer;
    {
        // The thread's lambda uses this function's locals by reference. The inner block ends the
        // thread's life before they are read, so answer needs no lock, and an early return can't
        // leave the thread running on dead locals.
        auto started = zorv_runtime::thread::Joined::spawn(
            zorv_runtime::thread::thread_name("dcloud-call", ask.app), zorv_runtime::thread::app_thread_stack, [&] {
                // The caller is on another thread and could not catch what is thrown here, so a
                // break-off is passed on as an empty answer.
                try {
                    answer = zorv_runtime::provider::run(provider, ask.function, ask.args);
                } catch (...) {
                    answer.reset();  // a run that breaks off leaves no answer
                }
            });
        if (!started)
            return threw(ask, "the function could not start: " + started.error().message());
    }  // joined here
    if (!answer)
        return threw(ask, "the function stopped while it ran");
    if (!*answer)
        return threw(ask, std::move(answer->error()));
    return protocol::CallNews{ask.id, protocol::called::Returned{std::move(**answer)}, data->emitted()};
}

}
