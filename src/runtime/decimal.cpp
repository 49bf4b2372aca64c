/*
 * Parses with std::from_chars, which accepts no leading plus, so one is removed first.
 */
#include "runtime/decimal.h"

#include <charconv>

namespace zorv_runtime::decimal {

std::optional<std::uint32_t> read_u32(std::string_view text) {
    if (text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    std::uint32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first non-digit, so "12a" ends early and is refused.
    if (ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}
