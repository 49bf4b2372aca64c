#include "runtime/app/app_thread.h"

#include "core/fault.h"
#include "core/tree.h"
#include "runtime/app_modules.h"
#include "runtime/fault.h"
#include "runtime/quickjs.h"

#include <spdlog/spdlog.h>

namespace zorv_runtime::app {

namespace tree = zorv_core::tree;

namespace {

// Logs a fault and sends it to the view as a batch of its own. A kind the engine did
// not decide is derived from the error's name and message.
void report(AppThread& app, ScriptError const& error, app_modules::AppModules const& modules,
            std::optional<app_modules::Place> const& fallback) {
    auto text = fault::describe(error, {}, modules, fallback);
    auto reported = fault::reported(error, modules, fallback);
    spdlog::warn("zorv-runtime app fault: {}", text);
    zorv_core::fault::Fault fault{.at = std::nullopt,
                                  .kind = reported.kind.value_or(zorv_core::fault::kind_of_thrown(error.name, error.message))};
    if (reported.at)
        fault.at = zorv_core::fault::source_at(reported.at->module, reported.at->line, reported.at->column);
    app.batches.send(tree::Batch{tree::op::Fault{std::move(text), fault}});
}

}

void run(AppThread& app) {
    auto modules = app_modules::AppModules::screen(app.folder, app.manifest, app.services.compiler);
    // Compiling ahead keeps compile time out of the import's time budget.
    modules->prepare();
    auto engine = quickjs::open(modules, quickjs::app_stack_size);
    if (!engine) {
        auto error = ScriptError::engine("tallowin could not start the app's script engine: " + engine.error().message);
        report(app, error, *modules, std::nullopt);
    } else {
        (*engine)->set_memory_limit(app.options.memory);
        auto meter = std::make_shared<Meter>(app.options.budget, app.stop, app.services.clock);
        (*engine)->set_interrupt_handler([meter] { return meter->should_interrupt(); });
        meter->start_call();
        std::string const entry = "v1/@entry";
        if (auto imported = (*engine)->import(entry); !imported)
            report(app, meter->explained(imported.error()), *modules, modules->unloadable(entry));
    }
    while (auto command = app.commands->receive()) {
        if (std::holds_alternative<command::Stop>(*command))
            return;
        if (std::holds_alternative<command::Wake>(*command))
            (void)app.mailbox.take();  // the app loop that answers letters comes with the runtime module
    }
}

}
