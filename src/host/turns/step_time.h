// step_time: the time one step of a coding agent's turn took (the working copy, the app
// rules, the type check, the landing), written as a debug record "zorv-host: turn step
// <step> took <ms> ms" when debug records are written, for finding where a turn's time goes.
#pragma once

#include "core/log.h"
#include "core/format/digits.h"

#include <chrono>
#include <string>
#include <string_view>

namespace zorv_host::turns {

inline void log_step_time(std::string_view step, std::chrono::steady_clock::time_point began) {
    if (!zorv_core::log::is_enabled(zorv_core::log::Level::Debug))
        return;
    auto const ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    zorv_core::log::debug("zorv-host: turn step " + std::string(step) + " took " + zorv_core::format::fixed_digits(ms, 1) + " ms");
}

}
