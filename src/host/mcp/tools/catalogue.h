// catalogue: the MCP tools one caller has, and their names. The list is built anew for
// every tools/list, so a space, app, function or right that changed shows at once. Names:
//   list_spaces                      when the caller lists spaces
//   <space>__make_private            for the space in which the caller makes apps private
//   <space>__describe, <space>__read for every space the caller reaches
//   <space>__insert_row, __update_row, __remove_row   when the caller writes
//   <space>__<app>__<function>       for every offered function, when the caller writes
//                                    and the name passes function_tool_name's rule
#pragma once

#include "host/mcp/caller.h"

#include "core/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_host::mcp::tools {

enum class Verb { Describe, Read, InsertRow, UpdateRow, RemoveRow };

std::vector<zorv_core::json::Value> list(Caller& caller);

// {"name", "description", "inputSchema"}.
zorv_core::json::Object tool(std::string name, std::string description, zorv_core::json::Value input_schema);
// Adds the reading or the changing "annotations".
zorv_core::json::Object hinted(zorv_core::json::Object tool, bool changes);

// "<space>__<app>__<function>" when it is at most 64 bytes of ASCII letters, digits, "-"
// and "_"; else the function has no tool.
std::optional<std::string> function_tool_name(std::string_view space, std::string_view app, std::string_view function);
// The texts of a union of quoted string literals ('a' | "b"), or nothing.
std::optional<std::vector<std::string>> string_literals(std::string_view type);
// The JSON Schema of a parameter from its TypeScript type text.
zorv_core::json::Value parameter_schema(std::optional<std::string> const& type);

// One entry of list_spaces' answer per space, in the order given.
std::vector<zorv_core::json::Value> list_spaces(Caller& caller,
                                                std::vector<std::shared_ptr<SpaceAccess>> const& spaces);

// The tool record of one of the five tools every reached space has.
zorv_core::json::Object verb_tool(Verb verb, std::string const& space_id, std::string const& space_name, bool asks_first);

// "tallowin cloud, shared with its members" or "this computer".
std::string_view lives(SpaceAccess const& space);

}
