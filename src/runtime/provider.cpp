/*
 * Runs one offered function to its end on the calling thread, in an engine opened for this run.
 * After the offers module is imported and the call started, a loop delivers the answers that
 * arrived, asks the runtime for the outcome, and sleeps only while the function is still waiting.
 * The mailbox's callback wakes that sleep. A value, an error, a failed step or a wait without an
 * answer ends the run.
 */
#include "runtime/provider.h"

#include "runtime/app/loop.h"
#include "runtime/app_modules.h"

#include <fmt/format.h>

namespace zorv_runtime::provider {

namespace json = zorv_core::json;

namespace {

using Outcome = zorv_core::Result<json::Value, std::string>;

// Shared between the run and the mailbox's callback, which holds its own reference, so a wake-up
// that comes after the run has returned still finds it alive.
struct Wakes {
    std::mutex mutex;  // guards woken only
    std::condition_variable arrived;
    bool woken = false;
};

std::string never_settles(std::string const& name, std::string const& app) {
    return fmt::format("{} in {} awaits something that never settles: a function in functions.ts awaits only db, "
                       "since timers don't run there", name, app);
}

// Waits for a wake-up; false when the wait passed first.
bool wait_for_wake(Wakes& wakes, std::chrono::nanoseconds wait) {
    std::unique_lock lock(wakes.mutex);
    // The flag keeps a wake-up that came before the wait began, and the predicate ignores spurious
    // ones. Clearing it under the lock makes the next wait need a new wake-up.
    bool woken = wakes.arrived.wait_for(lock, wait, [&] { return wakes.woken; });
    wakes.woken = false;
    return woken;
}

}

Outcome run(Provider const& provider, std::string const& name, std::vector<json::Value> arguments) {
    auto wakes = std::make_shared<Wakes>();
    answers::Mailbox mailbox([wakes] {
        {
            std::scoped_lock lock(wakes->mutex);
            wakes->woken = true;
        }
        wakes->arrived.notify_all();
    });
    auto modules = app_modules::AppModules::offers(provider.app, provider.files, provider.compiler);
    auto [batches, unseen] = channel::make<zorv_core::tree::Batch>();
    { auto dropped = std::move(unseen); }  // a function has no screen
    app::Setup setup{provider.app, modules, provider.data, provider.clock, mailbox, provider.stop, std::move(batches),
                     InterruptChecks{interrupt_checks}, memory_limit, provider.compiler,
                     provider.zone, provider.locale, provider.weeks_on};
    setup.screen = false;
    auto opened = app::open(std::move(setup));
    if (!opened)
        return tl::make_unexpected(opened.error().message);
    auto& loop = **opened;
    // The budget is the whole run's: its steps call the module without starting the
    // budget again, and without the loop's recovery, since a failed step ends the run.
    auto step = [&](char const* function, std::vector<json::Value> step_arguments) {
        return loop.engine->call("zorv:runtime", function, step_arguments);
    };
    // A spent budget explains the failure, also when the interruption came inside the
    // function's own promise jobs and reached it as a rejection.
    auto explained = [&](std::string message) {
        // Meter::explained words only duration budgets, so a spent count is put into words here. A
        // stop by the flag does not mark the budget as spent and keeps the engine's message.
        if (loop.meter->spent())
            return fmt::format("{} in {} ran too long and was stopped; is there a loop that never ends?", name, provider.app);
        return message;
    };
    auto text_of = [&](ScriptError const& error) { return explained(error.message); };
    loop.meter->start_call();
    if (auto imported = loop.engine->import("v1/@offers"); !imported) {
        auto text = text_of(imported.error());
        // When the modules know which source could not be loaded, its position goes in front of
        // the message.
        if (auto place = modules->unloadable("v1/@offers"))
            return tl::make_unexpected(fmt::format("{}:{}:{}: {}", place->module, place->line, place->column, text));
        return tl::make_unexpected(text);
    }
    auto started = step("callOffered", {json::Value(provider.app), json::Value(name), json::Value(std::move(arguments))});
    if (!started)
        return tl::make_unexpected(text_of(started.error()));
    for (;;) {
        // The answers that have arrived go to the script in one deliver call, before the outcome
        // is asked for, so the outcome already reflects them. Other kinds of letter are dropped.
        json::Array settlements;
        for (auto const& letter : mailbox.take())
            if (auto const* settle = std::get_if<answers::letter::Settle>(&letter))
                settlements.push_back(answers::settlement(*settle));
        if (!settlements.empty())
            if (auto delivered = step("deliver", {json::Value(std::move(settlements))}); !delivered)
                return tl::make_unexpected(text_of(delivered.error()));
        auto answer = step("offeredOutcome", {});
        if (!answer)
            return tl::make_unexpected(text_of(answer.error()));
        auto const* object = answer->object();
        if (object && object->find("value"))
            return *object->find("value");
        if (auto const* error = object ? object->find("error") : nullptr; error && error->string())
            return tl::make_unexpected(explained(*error->string()));
        auto const* waiting = object ? object->find("waiting") : nullptr;
        // Neither settled nor waiting for an answer means that nothing can still settle the
        // promise, so the run ends without sleeping.
        if (!waiting || *waiting != json::Value(true))
            return tl::make_unexpected(never_settles(name, provider.app));
        // Letters may have arrived while the steps ran; they are handled at once instead of
        // waiting.
        if (mailbox.has_letters())
            continue;
        // The limit applies to each wait, not to the whole run. A wake-up left over from letters
        // already taken costs one extra round, which then waits again.
        if (!provider.wait || !wait_for_wake(*wakes, *provider.wait))
            return tl::make_unexpected(never_settles(name, provider.app));
    }
}

}
