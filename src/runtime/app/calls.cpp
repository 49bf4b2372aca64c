/*
 * Runs calls from one app to functions of another, holding the number under way to a limit. A
 * call's offering decides its path: a remote one is asked directly, a local one runs functions.ts
 * on a thread of its own. Either way the work first passes through enter, which starts it or
 * queues it, and its done callback must be called to free the place for the next. Outcomes go back
 * as Settle letters in the mailbox, under the request number. Places is shared by the threads and
 * guarded by its mutex, and the stopped flag silences calls whose app is gone.
 */
#include "runtime/app/calls.h"

#include "core/overloaded.h"
#include "runtime/provider.h"
#include "runtime/thread.h"

#include <fmt/format.h>

#include <filesystem>

namespace zorv_runtime::app {

namespace host = zorv_core::host;
namespace json = zorv_core::json;

namespace {

constexpr std::chrono::seconds answer_wait{30};

using Post = std::function<void(zorv_core::Result<json::Value, std::string>)>;

// The starts this thread is running now: a start made while one runs waits here
// instead of nesting, so calls that answer at once never grow the stack.
thread_local std::deque<Places::Start>* running_starts = nullptr;

// Declared ahead because run and leave call each other.
void leave(std::shared_ptr<Places> const& places);

// Expects the start to hold a place already. If a start calls done at once, leave calls run again
// on this thread; that inner call only queues the next start and returns, and the loop below picks
// it up.
void run(std::shared_ptr<Places> const& places, Places::Start start) {
    if (running_starts) {
        running_starts->push_back(std::move(start));
        return;
    }
    std::deque<Places::Start> starts;
    starts.push_back(std::move(start));
    running_starts = &starts;
    while (!starts.empty()) {
        auto next = std::move(starts.front());
        starts.pop_front();
        // Called at most once, whatever the call does with it.
        auto left = std::make_shared<std::atomic<bool>>(false);
        // done may be called later and from another thread, so the flag is shared and atomic. A
        // second call must do nothing, or one start would give up two places.
        next([places, left] {
            if (!left->exchange(true))
                leave(places);
        });
    }
    // Cleared before starts is destroyed, or the next run on this thread would push into a dead
    // queue.
    running_starts = nullptr;
}

// With starts waiting, the place is handed over and running stays as it was: at a limit of 2 with
// one waiting, the count remains 2. It drops only when the queue is empty.
void leave(std::shared_ptr<Places> const& places) {
    Places::Start next;
    {
        std::scoped_lock lock(places->mutex);
        if (places->waiting.empty()) {
            --places->running;
            return;
        }
        next = std::move(places->waiting.front());
        places->waiting.pop_front();
    }
    // Outside the lock, because the start may finish at once and come back to leave, which takes
    // the same mutex.
    run(places, std::move(next));
}

}

void enter(std::shared_ptr<Places> const& places, Places::Start start) {
    {
        // The check and the increment share one lock, so two threads cannot both take the last
        // place. Starts that find no room wait in order of arrival.
        std::scoped_lock lock(places->mutex);
        if (places->running >= places->limit) {
            places->waiting.push_back(std::move(start));
            return;
        }
        ++places->running;
    }
    run(places, std::move(start));
}

Calls::Calls(std::shared_ptr<host::DataHost> data, answers::Mailbox mailbox, std::shared_ptr<zorv_core::Clock const> clock,
             std::shared_ptr<compile::CompileService> compiler, std::shared_ptr<std::atomic<bool>> stopped, CallFormats formats)
    : m_data(std::move(data)), m_mailbox(std::move(mailbox)), m_clock(std::move(clock)), m_compiler(std::move(compiler)),
      m_stopped(std::move(stopped)), m_formats(std::move(formats)) {
    m_places->limit = limit;
}

void Calls::start(std::uint64_t request, std::string app, std::string name, std::vector<json::Value> arguments) {
    // An app that cannot be reached is settled at once with the error and takes no place.
    auto offering = m_data->offering(app);
    if (!offering)
        return m_mailbox.post(answers::letter::Settle{request, answers::Outcome(std::string(offering.error()))});
    if (auto const* local = std::get_if<host::LocalOffering>(&*offering))
        return start_local(request, std::move(app), std::move(name), std::move(arguments), *local);
    auto offered = std::get<host::RemoteOffering>(*offering).offered;
    // The work may begin long after start has returned, so everything it needs is captured by
    // value. It is mutable so that the arguments can be moved out.
    enter(m_places, [offered, name = std::move(name), arguments = std::move(arguments), mailbox = m_mailbox, request,
                     stopped = m_stopped](std::function<void()> done) mutable {
        if (stopped->load())
            return done();  // the calling app is gone: nobody waits for this answer
        // The flag is read again when the answer arrives, since the app may stop in between. done
        // is called in either case, so that the place is freed.
        offered->call(name, std::move(arguments), [mailbox, request, stopped, done](auto outcome) {
            if (!stopped->load()) {
                answers::Outcome settled = outcome ? answers::Outcome(std::move(*outcome)) : answers::Outcome(std::string(outcome.error()));
                mailbox.post(answers::letter::Settle{request, std::move(settled)});
            }
            done();
        });
    });
}

void Calls::start_local(std::uint64_t request, std::string app, std::string name, std::vector<json::Value> arguments,
                        host::LocalOffering const& local) {
    Post post = [mailbox = m_mailbox, request](zorv_core::Result<json::Value, std::string> outcome) {
        answers::Outcome settled = outcome ? answers::Outcome(std::move(*outcome)) : answers::Outcome(std::move(outcome).error());
        mailbox.post(answers::letter::Settle{request, std::move(settled)});
    };
    std::error_code ec;
    // The error code form does not throw, so a folder that cannot be read is answered like one
    // without the file.
    if (!std::filesystem::is_regular_file(local.folder / "functions.ts", ec))
        return post(tl::make_unexpected(app + " offers no functions"));
    provider::Provider provider{app_files::Files{local.folder}, app, answer_wait, local.host, m_stopped, m_clock, m_compiler,
                                m_formats.zone, m_formats.locale, m_formats.weeks_on};
    enter(m_places, [provider = std::move(provider), app, name, arguments = std::move(arguments), post,
                     stopped = m_stopped](std::function<void()> done) {
        if (stopped->load())
            return done();  // the calling app is gone: nobody waits for this answer
        // When the thread finishes, done runs on it, so the next waiting start begins there and
        // not on the thread that made the call.
        auto started = thread::spawn(thread::thread_name("call", app), thread::app_thread_stack,
                                     [provider, name, arguments, post, stopped, done] {
                                         auto outcome = provider::run(provider, name, arguments);
                                         if (!stopped->load())
                                             post(std::move(outcome));
                                         done();
                                     });
        // No thread exists to report or to free the place, so both are done here.
        if (!started) {
            post(tl::make_unexpected(fmt::format("{} could not run {}: {}", app, name, started.error().message())));
            done();
        }
    });
}

}
