#include "runtime/app/app_thread.h"

#include "core/json.h"
#include "runtime/app_modules.h"
#include "runtime/fault.h"
#include "runtime/quickjs.h"

#include <spdlog/spdlog.h>

namespace zorv_runtime::app {

namespace json = zorv_core::json;

namespace {

std::string_view kind_name(std::optional<FaultKind> kind) {
    if (!kind)
        return "";
    return *kind == FaultKind::Engine ? "engine" : "thrown";
}

// Logs a fault and sends it to the view as a batch of its own.
void report(AppThread& app, ScriptError const& error, app_modules::AppModules const& modules,
            std::optional<app_modules::Place> const& fallback) {
    auto text = fault::describe(error, {}, modules, fallback);
    auto at = fault::reported(error, modules, fallback);
    spdlog::warn("zorv-runtime app fault: {}", text);
    json::Value place = nullptr;
    if (at.at)
        place = json::Object{}.add("file", at.at->module).add("line", at.at->line).add("column", at.at->column);
    json::Value kind = at.kind ? json::Value(std::string(kind_name(at.kind))) : json::Value(nullptr);
    app.batches.send(Batch{json::Object{}.add("op", "fault").add("text", text).add("at", place).add("kind", kind)});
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
