// time: the checked shape of the dialect's date and time functions. Every modifier and
// strftime format is literal text from a short list, and dates are always UTC: no
// modifier changes the time zone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorv_data::sql::lower {

inline constexpr char const* modifier_list =
    "'+N days' (or hours, minutes, seconds, months, years; '-N' goes back), 'start of day', 'start of month' and "
    "'start of year'";
inline constexpr char const* utc_sentence =
    "Dates in an app's SQL are in UTC. Show them in the person's time zone with format.date in the app's code, and "
    "to compare with the person's today, pass that day from the app's code as a value.";

// The modifier in the text SQLite is given ('+1 days', 'start of day'), or nothing.
std::optional<std::string> parse_modifier(std::string_view text);
// The first conversion character the format uses that is not accepted; '%' for a lone
// '%' at the end.
std::optional<std::string> check_format(std::string_view format);

}
