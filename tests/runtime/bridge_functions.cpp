#include "bridge_functions.h"

#include "core/json/read.h"
#include "runtime/app/bridge_groups.h"

#include <gtest/gtest.h>

namespace zorv_runtime_tests {

namespace json = zorv_core::json;
using namespace zorv_runtime;

namespace {

class RecordingEngine final : public Engine {
public:
    explicit RecordingEngine(std::shared_ptr<std::map<std::string, HostFunction>> functions)
        : m_functions(std::move(functions)) {}
    // Exposing a name a second time replaces the earlier function.
    zorv_core::Result<void, ScriptError> expose(std::string const& name, HostFunction function) override {
        (*m_functions)[name] = std::move(function);
        return {};
    }
    zorv_core::Result<void, ScriptError> import(std::string const&) override { return {}; }
    zorv_core::Result<json::Value, ScriptError> call(std::string const&, std::string const&,
                                                     std::vector<json::Value> const&) override {
        return json::Value(nullptr);
    }
    void set_memory_limit(std::size_t) override {}
    void set_interrupt_handler(InterruptHandler) override {}

private:
    std::shared_ptr<std::map<std::string, HostFunction>> m_functions;
};

}

BridgeFunctions::BridgeFunctions(Settings settings)
    : m_functions(std::make_shared<std::map<std::string, HostFunction>>()) {
    // The receiver ends with this constructor, so no test can read tree batches from this loop.
    auto [sender, receiver] = channel::make<zorv_core::tree::Batch>();
    app::Setup setup{"board", nullptr, m_data, m_clock, m_mailbox,
                     std::make_shared<std::atomic<bool>>(false), std::move(sender), std::chrono::seconds(2),
                     std::size_t{268435456}, nullptr, settings.zone, settings.locale, settings.weeks_on};
    m_loop = std::make_unique<app::Loop>(std::move(setup));
    // What app::open gives the bridge, around an engine that only records it.
    auto& loop = *m_loop;
    // Read from the loop, because the local setup has been moved from by now.
    auto const& s = loop.setup;
    loop.meter = std::make_shared<Meter>(s.budget, s.stop, s.clock);
    loop.engine = std::make_unique<RecordingEngine>(m_functions);
    loop.shared = std::make_shared<app::Shared>();
    loop.queries = std::make_shared<queries::Queries>(s.data, s.mailbox);
    loop.writer = std::make_shared<data_writes::Writer>(data_writes::Writer{s.app, s.data, s.mailbox, 0});
    loop.calls = std::make_shared<app::Calls>(s.data, s.mailbox, s.clock, s.compiler, s.stop,
                                              app::CallFormats{s.zone, s.locale, s.weeks_on});
    // ASSERT macros cannot be used in a constructor, so a failed installation is recorded and
    // construction goes on.
    EXPECT_TRUE(app::expose_bridge(loop).has_value());
}

// An unknown name comes back only as an error, while arguments that are not a JSON list also fail
// the running test.
zorv_core::Result<json::Value, std::string> BridgeFunctions::call(std::string const& name, std::string const& arguments) {
    auto found = m_functions->find(name);
    if (found == m_functions->end())
        return tl::make_unexpected("no bridge function " + name);
    auto parsed = json::parse(arguments);
    EXPECT_TRUE(parsed && parsed->array()) << arguments;
    // EXPECT does not stop the function, so this check keeps a failed parse from being
    // dereferenced below.
    if (!parsed || !parsed->array())
        return tl::make_unexpected(std::string("arguments are not a list"));
    return found->second(*parsed->array());
}

std::string BridgeFunctions::answer(std::string const& name, std::string const& arguments) {
    auto answered = call(name, arguments);
    // A text answer begins with a quote in JSON, so it cannot be mistaken for an error.
    return answered ? json::compact(*answered) : "error: " + answered.error();
}

}
