// moment_parse: the date texts Moment::from_json reads (private to format/).
#pragma once

#include "core/format/moment.h"

#include <optional>
#include <string_view>

namespace zorv_core::format {

// The first form that reads the whole text: "YYYY-MM-DD" (a calendar date); an RFC 3339
// timestamp with its offset; "YYYY-MM-DD HH:MM", "YYYY-MM-DD HH:MM:SS[.f]" and the same
// with "T", taken as UTC.
std::optional<Moment> parse_moment(std::string_view text);

// The instant `whole` seconds (rounded down) and `nanos` (0..999,999,999) after the epoch.
Instant instant_from(std::int64_t whole, std::uint32_t nanos);

// Whether an instant lies within the years -9999 to 9999.
bool is_in_range(Instant instant);

}
