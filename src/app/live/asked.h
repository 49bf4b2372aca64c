// asked: one request of an MCP server for the person, as the window keeps it until the
// person answers.
#pragma once

#include "host/mcp/caller.h"

namespace zorv_mac::live {

// Answering calls `answer` once; dropping it unanswered counts as no answer.
struct AskedOfThePerson {
    zorv_host::mcp::AskedFirst asked;
    zorv_host::mcp::Reply answer;
};

}
