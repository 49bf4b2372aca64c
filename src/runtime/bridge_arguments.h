// bridge_arguments: how the bridge's native functions read the JSON arguments a script
// passed, and the shapes of their answers. Arguments count from 1, as the refusals name
// them; an argument the script left out reads as absent (a null pointer), never as an
// error of its own. The engine turns undefined into null and a number with no fraction
// (within 2^53) into an integer, so a whole number may arrive as either integer form or
// as a double.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorv_runtime::bridge_arguments {

using Arguments = std::vector<zorv_core::json::Value>;
using Answer = zorv_core::Result<zorv_core::json::Value, std::string>;

// Argument n, or null when the script passed fewer.
zorv_core::json::Value const* argument(Arguments const& arguments, std::size_t n);
// Argument n when it is a text; "argument {n} must be text" otherwise.
zorv_core::Result<std::string, std::string> text(Arguments const& arguments, std::size_t n);
// Argument n, with an absent argument read as null.
zorv_core::json::Value value_or_null(Arguments const& arguments, std::size_t n);
// A whole number from 0 up to 2^64 - 1 in any of the engine's number forms; none else.
std::optional<std::uint64_t> whole(zorv_core::json::Value const* value);
// An integer or a fraction; none for anything else.
std::optional<double> number(zorv_core::json::Value const* value);
bool is_true(zorv_core::json::Value const* value);

std::string not_text(std::size_t n);
std::string not_whole(std::size_t n);

inline Answer nothing() { return zorv_core::json::Value(nullptr); }
inline Answer refuse(std::string message) { return tl::make_unexpected(std::move(message)); }

}
