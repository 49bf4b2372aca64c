/*
 * Runs script-engine jobs one at a time on a dedicated thread. A caller pushes a job that carries
 * a promise and waits on its future, at once for a call, later for a syntax check. The serving
 * loop makes the engine at the first job and loads TypeScript at the first job that asks for it.
 * The mutex guards the queue and the stop flag, and jobs run outside it.
 */
#include "runtime/compile/worker.h"

#include "core/whole_file.h"
#include "runtime/quickjs/context.h"
#include "runtime/thread.h"

#include <fmt/format.h>

#include <atomic>
#include <future>

namespace zorv_runtime::compile {

namespace json = zorv_core::json;
using Answer = zorv_core::Result<json::Value, std::string>;

namespace {

// TypeScript's parser recurses deeply on nested code; the thread gets room for it.
constexpr std::size_t worker_thread_stack = 64 * 1024 * 1024;
// Kept 16 MiB below the thread's own stack, which leaves room for the native frames around the
// engine.
constexpr std::size_t worker_engine_stack = 48 * 1024 * 1024;

// Refuses every import, so code in this engine can use only what is loaded into it directly.
class NoModules final : public Modules {
public:
    zorv_core::Result<std::string, std::string> resolve(std::string_view, std::string_view name) override {
        return tl::make_unexpected(std::string(name) + " is not available to the compiler");
    }
    zorv_core::Result<std::string, std::string> source(std::string_view name) override {
        return tl::make_unexpected(std::string(name) + " is not available to the compiler");
    }
};

struct Job {
    std::function<Answer(quickjs::QuickJs&)> work;
    std::promise<Answer> answer;
    bool needs_typescript = false;
};

}

struct Worker::Shared {
    std::mutex mutex;  // guards jobs and stopping
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    std::atomic<bool> loaded = false;
    std::optional<thread::Joined> thread;
};

namespace {

using Engine = zorv_core::Result<std::unique_ptr<quickjs::QuickJs>, std::string>;

std::atomic<std::size_t> typescript_loads = 0;

zorv_core::Result<void, std::string> load_typescript(quickjs::QuickJs& engine, std::filesystem::path const& bytecode) {
    auto const bytes = zorv_core::whole_file::read(bytecode);
    if (!bytes && !bytes.error().absent())
        return tl::make_unexpected(fmt::format("could not read {}", bytecode.string()));
    // An absent file passes the check above and shares this message with an empty one.
    if (!bytes || bytes->empty())
        return tl::make_unexpected(fmt::format("{} is empty or missing", bytecode.string()));
    if (auto ran = engine.run_bytecode(*bytes); !ran)
        return tl::make_unexpected("TypeScript did not load: " + ran.error().message);
    return {};
}

void serve(Worker::Shared& shared, std::filesystem::path const& bytecode) {
    // Both outcomes are kept, failures included: a failed engine or TypeScript load is not tried
    // again, and later jobs that need it get the same message.
    std::optional<Engine> engine;
    std::optional<zorv_core::Result<void, std::string>> typescript;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(shared.mutex);
            shared.wake.wait(lock, [&] { return shared.stopping || !shared.jobs.empty(); });
            // Tests the queue and not the stop flag, so jobs queued before the stop are still
            // answered before the thread ends.
            if (shared.jobs.empty())
                return;
            job = std::move(shared.jobs.front());
            shared.jobs.pop_front();
        }
        if (!engine) {
            auto made = quickjs::QuickJs::make(std::make_shared<NoModules>(), worker_engine_stack);
            engine = made ? Engine(std::move(*made)) : Engine(tl::make_unexpected(made.error().message));
        }
        if (!*engine) {
            job.answer.set_value(tl::make_unexpected((*engine).error()));
            continue;
        }
        if (job.needs_typescript && !typescript) {
            // Set before the load, so that a failed try counts as well.
            shared.loaded = true;
            ++typescript_loads;
            typescript = load_typescript(***engine, bytecode);
        }
        if (job.needs_typescript && !*typescript) {
            job.answer.set_value(tl::make_unexpected(typescript->error()));
            continue;
        }
        job.answer.set_value(job.work(***engine));
    }
}

}

Worker::Worker(std::filesystem::path typescript_bytecode) : m_shared(std::make_shared<Shared>()) {
    // The thread holds the shared state and not the Worker, so a Worker can be moved while the
    // thread runs.
    auto shared = m_shared;
    auto started = thread::Joined::spawn("zorv-compile", worker_thread_stack,
                                         [shared, bytecode = std::move(typescript_bytecode)] { serve(*shared, bytecode); });
    if (started)
        m_shared->thread.emplace(std::move(*started));
}

Worker::Worker(Worker&&) noexcept = default;

bool Worker::loaded() const { return m_shared->loaded; }

std::size_t Worker::loads_in_process() { return typescript_loads; }

Worker::~Worker() {
    // A moved-from Worker has no state and nothing to stop.
    if (!m_shared)
        return;
    {
        // Under the lock the flag cannot change between the waiting thread's check and its sleep,
        // which would lose the wake-up.
        std::scoped_lock lock(m_shared->mutex);
        m_shared->stopping = true;
    }
    m_shared->wake.notify_all();
    m_shared->thread.reset();  // joins after the queued jobs are answered
}

namespace {

std::future<Answer> enqueue(Worker::Shared& shared, std::function<Answer(quickjs::QuickJs&)> work, bool needs_typescript) {
    Job job{std::move(work), {}, needs_typescript};
    // The future must be taken before the job, and its promise with it, moves into the queue.
    auto answer = job.answer.get_future();
    // Without a thread nothing would take the job and the caller would wait forever, so it is
    // answered here.
    if (!shared.thread) {
        job.answer.set_value(tl::make_unexpected(std::string("the compile thread could not start")));
        return answer;
    }
    {
        std::scoped_lock lock(shared.mutex);
        shared.jobs.push_back(std::move(job));
    }
    shared.wake.notify_one();
    return answer;
}

Answer queue(Worker::Shared& shared, std::function<Answer(quickjs::QuickJs&)> work, bool needs_typescript) {
    return enqueue(shared, std::move(work), needs_typescript).get();
}

}

Answer Worker::call(std::string function, std::vector<json::Value> arguments) {
    return queue(*m_shared, [function = std::move(function), arguments = std::move(arguments)](quickjs::QuickJs& engine) -> Answer {
        auto result = engine.call_global(function.c_str(), arguments);
        if (!result)
            return tl::make_unexpected(result.error().name + ": " + result.error().message);
        return std::move(*result);
    }, true);
}

Worker::SyntaxCheck Worker::start_syntax_check(std::string code) {
    return SyntaxCheck(enqueue(*m_shared, [code = std::move(code)](quickjs::QuickJs& engine) -> Answer {
        auto error = engine.module_syntax_error(code, "<compiled>");
        // Null stands for no error; an error travels as an array of message and line, which
        // `refusal` takes apart.
        if (!error)
            return json::Value(nullptr);
        return json::Value(json::Array{json::Value(error->first), json::Value(error->second)});
    }, false));
}

Worker::Refusal Worker::SyntaxCheck::refusal() {
    auto answer = m_answer.get();
    auto const* pair = answer ? answer->array() : nullptr;
    // An error answer, such as an engine that could not be made, also ends here as no refusal.
    if (!pair || pair->size() != 2 || !(*pair)[0].string())
        return std::nullopt;
    auto const* line = std::get_if<std::uint64_t>(&(*pair)[1].data);
    return std::pair<std::string, std::uint32_t>(*(*pair)[0].string(), line ? static_cast<std::uint32_t>(*line) : 1);
}

}
