// function_call: one call of an app's offered function for an outside client or the chat
// agent, in a space on this computer. The function runs on a thread of its own
// ("zorv-mcp-call-<app>", 16 MiB of stack) on an engine made for the call, from the app's
// newest recorded sources, with a data host that stamps its writes as the app's, asked by
// whoever called. The caller's thread waits for the answer without a limit of its own:
// only the runtime's limits end a long run.
#pragma once

#include "host/mcp/space_access.h"

namespace zorv_host::space {
class Space;
}

namespace zorv_host::mcp {

// The function's value, or the sentence why there is none.
zorv_core::Result<zorv_core::json::Value, Sentence> call_function(space::Space const& space, std::string const& app,
                                                                 std::string const& function,
                                                                 zorv_core::json::Array const& arguments,
                                                                 OnBehalf const& who);

}
