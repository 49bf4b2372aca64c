/*
 * Runs one app on the calling thread, from preparing its modules to stopping its loop. Once the
 * loop is open it receives the start values, is mounted, and then handles commands and due timers
 * in turn. A failure before mounting is logged, sent as a fault batch and ends the run.
 */
#include "runtime/app/app_thread.h"

#include "core/fault.h"
#include "core/log.h"
#include "core/tree.h"
#include "runtime/app/loop.h"
#include "runtime/app_modules.h"
#include "runtime/fault.h"

namespace zorv_runtime::app {

namespace tree = zorv_core::tree;

namespace {

void send_start_failure(AppThread& app, ScriptError const& error) {
    auto text = "tallowin could not start the app's script engine: " + error.message;
    zorv_core::log::warn("zorv-runtime: " + text);
    zorv_core::fault::Fault fault{.at = std::nullopt, .kind = zorv_core::fault::FaultKind::Engine};
    app.batches.send(tree::Batch{tree::op::Fault{std::move(text), fault}});
}

// Waits for the next command, firing timers whenever one falls due first.
std::optional<Command> next_command(AppThread& app, Loop& loop) {
    for (;;) {
        auto due = loop.shared->timers.next_due();
        if (!due)
            return app.commands->receive();
        auto now = app.services.clock->since_start();
        // An overdue timer gives a wait of zero, not a negative one: due at 50 ms and now 80 ms
        // leaves 0. A command received in that wait is handled before the timer fires.
        auto left = *due > now ? *due - now : std::chrono::nanoseconds{};
        if (auto command = app.commands->receive_for(left))
            return command;
        // No command means that the time ran out or the channel closed. Without this check, a
        // closed channel would keep the loop going for as long as timers remain.
        if (app.commands->closed())
            return std::nullopt;
        fire_timers(loop);
    }
}

}

void run(AppThread& app) {
    auto modules = app_modules::AppModules::screen(app.folder, app.manifest, app.services.compiler);
    // Compiling ahead keeps compile time out of the import's time budget.
    modules->prepare();
    // These values are matched by position, so their order must follow Setup's.
    Setup setup{app.manifest.id, modules,       app.services.data, app.services.clock, app.mailbox, app.stop,
                app.batches,     app.options.budget, app.options.memory, app.services.compiler,
                app.options.zone, app.options.locale, app.options.weeks_on};
    setup.actions = app.actions;
    setup.requests = app.requests;
    auto loop = open(std::move(setup));
    if (!loop) {
        send_start_failure(app, loop.error());
        return;
    }
    (*loop)->pages = app_pages::Pages::starting_at(app.options.history, app.options.page);
    // The values go in before mount(), so the script has them by then; the first one refused ends
    // the run unmounted.
    for (auto const& member : app.options.values.members) {
        if (auto received = call(**loop, "receive", {zorv_core::json::Value(member.key), member.value}); !received) {
            send_start_failure(app, received.error());
            return;
        }
    }
    mount(**loop, false);
    while (auto command = next_command(app, **loop))
        if (!handle(**loop, std::move(*command)))
            break;
    stop(**loop);
}

}
