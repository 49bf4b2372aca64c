#include "runtime/app/calls.h"

#include "core/overloaded.h"
#include "runtime/provider.h"
#include "runtime/thread.h"

#include <fmt/format.h>

#include <filesystem>

namespace zorv_runtime::calls {

namespace host = zorv_core::host;
namespace json = zorv_core::json;

namespace {

constexpr std::chrono::seconds answer_wait{30};

}

Calls::Calls(std::shared_ptr<host::DataHost> data, answers::Mailbox mailbox, std::shared_ptr<zorv_core::Clock const> clock,
             std::shared_ptr<compile::CompileService> compiler, std::shared_ptr<std::atomic<bool>> stopped)
    : m_data(std::move(data)), m_mailbox(std::move(mailbox)), m_clock(std::move(clock)), m_compiler(std::move(compiler)),
      m_stopped(std::move(stopped)) {}

void Calls::start(std::uint64_t request, std::string app, std::string name, std::vector<json::Value> arguments) {
    auto post = [mailbox = m_mailbox, request](zorv_core::Result<json::Value, std::string> outcome) {
        answers::Outcome settled = outcome ? answers::Outcome(std::move(*outcome)) : answers::Outcome(std::move(outcome).error());
        mailbox.post(answers::letter::Settle{request, std::move(settled)});
    };
    auto offering = m_data->offering(app);
    if (!offering)
        return post(tl::make_unexpected(offering.error()));
    if (auto const* remote = std::get_if<host::RemoteOffering>(&*offering))
        return remote->offered->call(name, std::move(arguments), post);
    auto const& local = std::get<host::LocalOffering>(*offering);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(local.folder / "functions.ts", ec))
        return post(tl::make_unexpected(app + " offers no functions"));
    provider::Provider provider{app_files::Files{local.folder}, app, answer_wait, local.host, m_stopped, m_clock, m_compiler};
    auto stopped = m_stopped;
    auto failed = submit(thread::thread_name("call", app),
           [provider = std::move(provider), name, arguments = std::move(arguments), post, stopped] {
               if (stopped->load())
                   return;  // the calling app is gone: nobody waits for this answer
               auto outcome = provider::run(provider, name, arguments);
               if (!stopped->load())
                   post(std::move(outcome));
           });
    if (failed)
        post(tl::make_unexpected(fmt::format("{} could not run {}: {}", app, name, failed->message())));
}

std::optional<std::error_code> Calls::submit(std::string thread_name, Job job) {
    {
        std::scoped_lock lock(m_queue->mutex);
        if (m_queue->running >= limit) {
            m_queue->waiting.emplace_back(std::move(thread_name), std::move(job));
            return std::nullopt;
        }
        ++m_queue->running;
    }
    // The thread runs its job, then the waiting ones in order, until none is left.
    auto body = [queue = m_queue, first = std::move(job)]() mutable {
        Job next = std::move(first);
        while (next) {
            next();
            std::scoped_lock lock(queue->mutex);
            if (queue->waiting.empty()) {
                --queue->running;
                return;
            }
            next = std::move(queue->waiting.front().second);
            queue->waiting.pop_front();
        }
    };
    auto started = thread::spawn(thread_name, thread::app_thread_stack, body);
    if (started)
        return std::nullopt;
    std::scoped_lock lock(m_queue->mutex);
    --m_queue->running;
    return started.error();
}

}
