// provider: one run of an app's offered function (an export of its functions.ts), in a
// script engine made for that run alone, with the offering app's own data host. The run
// keeps nothing afterwards. The function may await its data host's answers; each wait
// is bounded, and a function that awaits what nothing in flight can settle ends with an
// error at once.
#pragma once

#include "core/clock.h"
#include "core/host.h"
#include "core/json.h"
#include "core/result.h"
#include "runtime/app_files.h"
#include "runtime/options.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorv_runtime::compile {
class CompileService;
}

namespace zorv_runtime::provider {

struct Provider {
    app_files::Files files;
    std::string app;
    std::optional<std::chrono::nanoseconds> wait;  // per awaited answer; none: never wait
    std::shared_ptr<zorv_core::host::DataHost> data;
    std::shared_ptr<std::atomic<bool>> stop;        // interrupts the run when set
    std::shared_ptr<zorv_core::Clock const> clock;
    std::shared_ptr<compile::CompileService> compiler;
    // How the function formats dates and numbers: the calling app's settings for a call
    // from an app on this computer, UTC, English and weeks from Sunday otherwise.
    std::string zone = "UTC";
    Locale locale = Locale::English;
    std::uint8_t weeks_on = 7;  // 1 Monday .. 7 Sunday
};

inline constexpr std::size_t memory_limit = 67108864;
inline constexpr std::uint64_t interrupt_checks = 20000;

// The function's result, or an error text.
zorv_core::Result<zorv_core::json::Value, std::string> run(Provider const& provider, std::string const& name,
                                                           std::vector<zorv_core::json::Value> arguments);

}
