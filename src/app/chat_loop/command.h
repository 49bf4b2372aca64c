// command: what the window asks of a conversation's chat loop (loop.h), one message on the
// loop's command channel at a time: the person's message, an answer to the agent's
// question, Stop, Try again, another agent, an app's fault to fix, who sees a new layout,
// and the end of the changes the person allowed.
#pragma once

#include "app/chat/transcript.h"
#include "core/agent.h"

#include <cstdint>
#include <string>
#include <variant>

namespace zorv_mac::chat_loop {

namespace command {
struct Say {
    model::chat::transcript::Said said;
};
struct Answer {
    std::uint64_t request = 0;
    std::string option;
};
struct Cancel {};
struct TryAgain {};
struct UseAgent {
    zorv_core::agent::AgentKind kind = zorv_core::agent::AgentKind::ClaudeCode;
};
struct FixFault {
    std::string app;
    std::string error;
};
struct LayoutAnswer {
    bool own = false;
};
struct StopAllowingChanges {};
}
using Command = std::variant<command::Say, command::Answer, command::Cancel, command::TryAgain, command::UseAgent,
                             command::FixFault, command::LayoutAnswer, command::StopAllowingChanges>;

}
