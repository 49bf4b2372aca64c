// The bridge's functions called directly from tests: a loop made as the app's thread
// makes it, with the whole bridge installed, but whose engine only records what is
// installed on it, so each function can be called with any JSON arguments.
#pragma once

#include "runtime/app/loop.h"
#include "fake_host.h"

#include <map>
#include <memory>
#include <string>

namespace zorv_runtime_tests {

// A clock whose wall time and monotonic time the test sets.
class SetClock final : public zorv_core::Clock {
public:
    std::int64_t now_ms() const override { return now; }
    std::chrono::nanoseconds since_start() const override { return elapsed; }
    std::int64_t now = 1'700'000'000'000;
    std::chrono::nanoseconds elapsed{};
};

class BridgeFunctions {
public:
    struct Settings {
        std::string zone = "UTC";
        zorv_runtime::Locale locale = zorv_runtime::Locale::English;
        std::uint8_t weeks_on = 7;
    };
    explicit BridgeFunctions(Settings settings);
    BridgeFunctions() : BridgeFunctions(Settings{}) {}

    // Calls the installed function `name` with the arguments written as a JSON array.
    zorv_core::Result<zorv_core::json::Value, std::string> call(std::string const& name, std::string const& arguments);
    // The answer as compact JSON, or "error: " and the message.
    std::string answer(std::string const& name, std::string const& arguments);

    zorv_runtime::app::Loop& loop() { return *m_loop; }
    FakeDataHost& data() { return *m_data; }
    SetClock& clock() { return *m_clock; }
    // The letters posted since the last look, oldest first.
    std::vector<zorv_runtime::answers::Letter> letters() { return m_mailbox.take(); }

private:
    std::shared_ptr<FakeDataHost> m_data = std::make_shared<FakeDataHost>();
    std::shared_ptr<SetClock> m_clock = std::make_shared<SetClock>();
    zorv_runtime::answers::Mailbox m_mailbox{[] {}};
    std::shared_ptr<std::map<std::string, zorv_runtime::HostFunction>> m_functions;
    std::unique_ptr<zorv_runtime::app::Loop> m_loop;
};

}
