// log/file: the log file in the log folder. zorv.log holds lines of
// "<timestamp> <message>\n"; before a line would take it past size_limit bytes it is
// renamed to zorv.1.log (replacing the previous one), and the line starts a new zorv.log.
// The file is opened and closed for every line: no handle is kept.
#pragma once

#include "core/result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace zorv_mac::log {

inline constexpr std::uintmax_t size_limit = 262144;

// The time in UTC as RFC 3339 with a "Z": "2026-03-05T09:07:00Z", with a fraction of the
// second only when it is not whole, without trailing zeros ("…:00.25Z").
std::string timestamp(std::chrono::system_clock::time_point at);

// Appends `line` to zorv.log in `folder`, making the folder and its missing parents first
// and rotating when the line would not fit. Fails with what could not be done.
zorv_core::Result<void> append(std::filesystem::path const& folder, std::string_view line);

}
