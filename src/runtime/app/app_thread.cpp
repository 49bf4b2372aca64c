#include "runtime/app/app_thread.h"

#include "core/fault.h"
#include "core/tree.h"
#include "runtime/app_modules.h"
#include "runtime/data_writes.h"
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

// Offers the row writes to the runtime module as __zorv_host.insert, .update and .remove.
zorv_core::Result<void, ScriptError> expose_writes(Engine& engine, std::shared_ptr<data_writes::Writer> writer) {
    using Write = data_writes::Answer (*)(data_writes::Writer&, data_writes::Arguments const&);
    std::pair<char const*, Write> const writes[] = {
        {"insert", data_writes::insert}, {"update", data_writes::update}, {"remove", data_writes::remove}};
    for (auto [name, write] : writes)
        ZORV_TRY(engine.expose(name, [writer, write](std::vector<zorv_core::json::Value> arguments) {
            return write(*writer, arguments);
        }));
    return {};
}

// Hands the settled requests among the waiting letters to the runtime module's deliver.
void deliver_letters(AppThread& app, Engine& engine, Meter& meter, app_modules::AppModules const& modules) {
    zorv_core::json::Array settlements;
    for (auto const& letter : app.mailbox.take())
        if (auto const* settle = std::get_if<answers::letter::Settle>(&letter))
            settlements.push_back(answers::settlement(*settle));
    if (settlements.empty())
        return;
    meter.start_call();
    if (auto delivered = engine.call("zorv:runtime", "deliver", {zorv_core::json::Value(std::move(settlements))}); !delivered)
        report(app, meter.explained(delivered.error()), modules, std::nullopt);
}

}

void run(AppThread& app) {
    auto modules = app_modules::AppModules::screen(app.folder, app.manifest, app.services.compiler);
    // Compiling ahead keeps compile time out of the import's time budget.
    modules->prepare();
    auto meter = std::make_shared<Meter>(app.options.budget, app.stop, app.services.clock);
    auto engine = quickjs::open(modules, quickjs::app_stack_size);
    if (!engine) {
        auto error = ScriptError::engine("tallowin could not start the app's script engine: " + engine.error().message);
        report(app, error, *modules, std::nullopt);
    } else {
        (*engine)->set_memory_limit(app.options.memory);
        auto writer = std::make_shared<data_writes::Writer>(
            data_writes::Writer{app.manifest.id, app.services.data, app.mailbox, 0});
        if (auto exposed = expose_writes(**engine, writer); !exposed)
            report(app, exposed.error(), *modules, std::nullopt);
        (*engine)->set_interrupt_handler([meter] { return meter->should_interrupt(); });
        meter->start_call();
        std::string const entry = "v1/@entry";
        if (auto imported = (*engine)->import(entry); !imported)
            report(app, meter->explained(imported.error()), *modules, modules->unloadable(entry));
    }
    while (auto command = app.commands->receive()) {
        if (std::holds_alternative<command::Stop>(*command))
            return;
        if (!std::holds_alternative<command::Wake>(*command))
            continue;
        if (engine)
            deliver_letters(app, **engine, *meter, *modules);
        else
            (void)app.mailbox.take();  // no script to answer
    }
}

}
