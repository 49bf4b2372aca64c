// options: the run settings of one app, taken by value when it starts.
#pragma once

#include "core/json.h"
#include "core/pages/link.h"
#include "core/pages.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace zorv_runtime {

enum class Locale { English, Japanese };

// How long one script call may run: a duration, or a count of the engine's interrupt
// checks (which needs no clock).
struct InterruptChecks {
    std::uint64_t count = 0;
    bool operator==(InterruptChecks const&) const = default;
};
using Budget = std::variant<std::chrono::nanoseconds, InterruptChecks>;

struct Options {
    zorv_core::json::Object values;                    // pushed into the app before it runs
    std::optional<zorv_core::pages::PageHistory> history;  // a page history to restore
    std::optional<zorv_core::pages::PageLink> page;        // a page link to open first
    Budget budget = std::chrono::seconds(2);
    std::string zone = system_zone();
    std::size_t memory = 268435456;                    // 256 MiB
    Locale locale = Locale::English;
    std::uint8_t weeks_on = 7;                         // 1 Monday .. 7 Sunday

    // The system's IANA time zone name; "Etc/Unknown" when it cannot be determined.
    static std::string system_zone();
};

}
