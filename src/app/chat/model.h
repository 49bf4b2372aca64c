// model: what the window keeps of a space's conversations, one snapshot per conversation,
// newest first, each with its transcript. Changed only on the UI thread.
#pragma once

#include "app/chat/transcript.h"
#include "app/chat/phase.h"
#include "core/agent.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorv_mac::model::chat {

struct Conversation {
    std::string id;
    std::string title;
    std::optional<std::string> about;
    std::vector<std::string> apps;
    std::optional<std::string> draft;
    zorv_core::agent::AgentKind agent = zorv_core::agent::AgentKind::ClaudeCode;
    std::uint64_t updated_ms = 0;
    bool allows_changes = false;
    Phase phase = Phase::Idle;
    std::string icon = "chat";  // a known icon name
    std::string color = "orange";
    transcript::Transcript transcript;

    // The working line at the end of a running conversation, unless a question or a
    // running step shows instead.
    std::optional<transcript::Step> at_work() const;
    bool operator==(Conversation const&) const = default;
};

struct ChatModel {
    std::vector<Conversation> conversations;

    // A snapshot of a running loop: in place when listed, else first.
    void upsert(Conversation conversation);
    // A conversation brought from the cloud: placed by its update time.
    void brought(Conversation conversation);
    // Conversations read from their records, each not listed yet placed as `brought` places
    // it; into an empty list, records newest first with no id twice stand as they come, in
    // time that grows with their number, not its square.
    void join_kept(std::vector<Conversation> kept);
    std::vector<std::string> drafts() const;
};

}
