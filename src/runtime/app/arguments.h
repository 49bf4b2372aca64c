// arguments: how a bridge function reads the JSON arguments the script passed. The
// engine turns undefined into null and a number with no fraction (within 2^53) into an
// integer, so a whole number may arrive as either integer form or as a double.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorv_runtime::app::arguments {

using Arguments = std::vector<zorv_core::json::Value>;
using Answer = zorv_core::Result<zorv_core::json::Value, std::string>;

// Argument n, counting from 1; null when the script passed fewer.
inline zorv_core::json::Value const* argument(Arguments const& arguments, std::size_t n) {
    return n <= arguments.size() ? &arguments[n - 1] : nullptr;
}

inline std::optional<std::uint64_t> whole(zorv_core::json::Value const* value) {
    if (!value)
        return std::nullopt;
    if (auto const* u = std::get_if<std::uint64_t>(&value->data))
        return *u;
    if (auto const* i = std::get_if<std::int64_t>(&value->data); i && *i >= 0)
        return static_cast<std::uint64_t>(*i);
    if (auto const* d = std::get_if<double>(&value->data); d && *d >= 0 && std::floor(*d) == *d && *d < 9.007199254740992e15)
        return static_cast<std::uint64_t>(*d);
    return std::nullopt;
}

inline std::optional<double> number(zorv_core::json::Value const* value) {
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

inline std::string not_text(std::size_t n) { return "argument " + std::to_string(n) + " must be text"; }

// Argument n as text, or the message that it must be.
inline zorv_core::Result<std::string, std::string> text(Arguments const& arguments, std::size_t n) {
    auto const* value = argument(arguments, n);
    if (!value || !value->string())
        return tl::make_unexpected(not_text(n));
    return *value->string();
}

inline bool is_true(zorv_core::json::Value const* value) { return value && *value == zorv_core::json::Value(true); }

inline Answer nothing() { return zorv_core::json::Value(nullptr); }

inline Answer refuse(std::string message) { return tl::make_unexpected(std::move(message)); }

}
