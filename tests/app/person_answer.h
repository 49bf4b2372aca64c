// person_answer: what the person answered a question that an MCP client's call waits on,
// read without waiting: true allowed, false refused, none not answered yet.
#pragma once

#include "host/mcp/caller.h"

#include <chrono>
#include <optional>

namespace zorv_test {

inline std::optional<bool> answer_given(zorv_host::mcp::OneAnswer& answer) {
    auto got = zorv_host::mcp::awaited_answer(answer, std::chrono::milliseconds(0));
    if (got)
        return true;
    return got.error() == zorv_host::mcp::refused_by_person ? std::optional<bool>(false) : std::nullopt;
}

}
