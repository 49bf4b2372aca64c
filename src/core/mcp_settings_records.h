// mcp_settings_records: the fields of mcp.json's records, listed once for its JSON form
// (core/json/record.h; the form is described in mcp_settings.h). Include it only where
// that form is read or written.
#pragma once

#include "core/json/record_form.h"
#include "core/mcp_settings.h"

namespace zorv_core::mcp_settings {

ZORV_JSON_FORM(McpClient, (id, name, spaces, writes, asks_first, allowed_at_ms), .name = "struct McpClient",
               .shape = json::Shape::Object, .repeats_refused = true)
ZORV_JSON_FORM(Settings, (port, clients), .name = "struct Settings", .shape = json::Shape::Object,
               .defaulted = "port clients", .repeats_refused = true)

}
