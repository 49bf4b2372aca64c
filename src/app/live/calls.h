// calls: the live state's controller with the headers of every type its calls take and
// return (the host's exports, imports, undo and MCP server, the agents' channels, the data
// layer's previews), the MCP approvals and the data-safety records: for a unit that calls
// on the live state and looks into what comes back. The agent hub and what opening the
// live state takes are in live.h.
#pragma once

#include "app/chat_loop/record.h"
#include "app/live/approvals.h"
#include "app/live/controller.h"
#include "app/live/safety.h"

#include "agent/channel.h"
#include "data/import/export_preview.h"
#include "data/import/parse.h"
#include "host/apps/person_changes.h"
#include "host/export/export.h"
#include "host/export/file_check.h"
#include "host/export/import.h"
#include "host/export/import_schema.h"
#include "host/host.h"
#include "host/mcp/caller.h"
#include "host/mcp/server.h"
#include "host/turns/answer.h"

#include <string>
#include <string_view>

namespace zorv_mac::live {

// A refusal of the space host in its own words (nothing logged); else the error logged
// under `what` and the fallback sentence.
std::string in_words(zorv_host::apps::Failure const& failure, std::string_view what, std::string fallback);

}
