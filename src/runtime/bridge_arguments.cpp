/*
 * Reads the JSON arguments a script passed as the C++ types a native function wants, giving
 * nothing or a refusal where the form does not fit. Readers that take a position go through
 * argument(), while whole, number and is_true take the pointer it gives and accept a null one, so
 * whole(argument(arguments, 2)) needs no check in between. No state is kept between calls.
 */
#include "runtime/bridge_arguments.h"

#include <cmath>

namespace zorv_runtime::bridge_arguments {

namespace json = zorv_core::json;

json::Value const* argument(Arguments const& arguments, std::size_t n) {
    // Testing n >= 1 first keeps n - 1 from wrapping at 0. The pointer leads into the caller's
    // vector and lives no longer than it does.
    return n >= 1 && n <= arguments.size() ? &arguments[n - 1] : nullptr;
}

zorv_core::Result<std::string, std::string> text(Arguments const& arguments, std::size_t n) {
    auto const* value = argument(arguments, n);
    if (!value || !value->string())
        return tl::make_unexpected(not_text(n));
    return *value->string();
}

json::Value value_or_null(Arguments const& arguments, std::size_t n) {
    auto const* value = argument(arguments, n);
    return value ? *value : json::Value(nullptr);
}

std::optional<std::uint64_t> whole(json::Value const* value) {
    if (!value)
        return std::nullopt;
    if (auto const* u = std::get_if<std::uint64_t>(&value->data))
        return *u;
    if (auto const* i = std::get_if<std::int64_t>(&value->data); i && *i >= 0)
        return static_cast<std::uint64_t>(*i);
    // Below 2^53 a double holds each whole number exactly. The comparisons also turn away NaN and
    // infinity, so the cast stays in range.
    if (auto const* d = std::get_if<double>(&value->data); d && *d >= 0 && std::floor(*d) == *d && *d < 9.007199254740992e15)
        return static_cast<std::uint64_t>(*d);
    return std::nullopt;
}

std::optional<double> number(json::Value const* value) {
    if (!value)
        return std::nullopt;
    if (auto const* d = std::get_if<double>(&value->data))
        return *d;
    if (auto const* i = std::get_if<std::int64_t>(&value->data))
        return static_cast<double>(*i);
    if (auto const* u = std::get_if<std::uint64_t>(&value->data))
        return static_cast<double>(*u);
    return std::nullopt;
}

bool is_true(json::Value const* value) { return value && *value == json::Value(true); }

std::string not_text(std::size_t n) { return "argument " + std::to_string(n) + " must be text"; }
std::string not_whole(std::size_t n) { return "argument " + std::to_string(n) + " must be a whole number"; }

}
