// bridge_arguments: how the bridge's native functions read the JSON arguments a script
// passed. Arguments count from 1, as the refusals name them; an argument the script
// left out reads as absent (a null pointer), never as an error of its own.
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

// Argument n, or null when the script passed fewer.
zorv_core::json::Value const* argument(Arguments const& arguments, std::size_t n);
// Argument n when it is a text; "argument {n} must be text" otherwise.
zorv_core::Result<std::string, std::string> text(Arguments const& arguments, std::size_t n);
// Argument n, with an absent argument read as null.
zorv_core::json::Value value_or_null(Arguments const& arguments, std::size_t n);
// An integer or a fraction; none for anything else.
std::optional<double> number(zorv_core::json::Value const* value);

}
