// live: the whole live state, for the start-up, the flows over it and the tests: the
// controller the window reaches (controller.h) together with what opening it takes
// (opening.h), the MCP approvals (approvals.h), the data-safety records (safety.h), and
// the headers of the host's, the agents' and the data layer's types its calls return. A
// screen includes controller.h alone.
#pragma once

#include "app/chat_loop/record.h"
#include "app/live/approvals.h"
#include "app/live/controller.h"
#include "app/live/opening.h"
#include "app/live/safety.h"

#include "agent/channel.h"
#include "agent/hub.h"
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
