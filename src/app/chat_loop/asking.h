// asking: the texts of one request to the agent. The prompt is the person's message with
// the notes the agent must not miss, joined by blank lines in a fixed order; a fault fix
// carries none of them. Also the short forms of a message (a title, a default intent) and
// the picture limits of each agent kind.
#pragma once

#include "app/chat/transcript.h"
#include "core/agent.h"
#include "host/data_host/pictures.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_mac::chat_loop {

using model::chat::transcript::Said;

// The first non-blank line, trimmed, at most `most` characters (the last one "…" when cut).
std::string shortened(std::string_view text, std::size_t most);
// The text shortened, or "A picture" / "<n> pictures" for a message of pictures only.
std::string in_short(Said const& said, std::size_t most);
// The intent of a request whose turn gives no summary of its own.
std::string default_summary(Said const& said);

inline constexpr char const* failed_change_note =
    "(From tallowin: your last change never passed tallowin's check, so tallowin didn't keep any of it: this folder "
    "holds the space as it is now. Make what the person asks from here.)";

// What one prompt is made of, each part optional but the text.
struct PromptParts {
    std::string text;                     // the message, trimmed
    std::optional<std::string> reminder;  // once per fresh agent session
    bool last_change_failed = false;
    std::vector<std::string> notes;       // left by the previous reply's page links
    std::optional<std::string> pointed;   // what the person points at with @
    std::optional<std::string> language;  // the reply-language note
};
// The parts joined by blank lines, without white space at the start.
std::string prompt_text(PromptParts const& parts);

// The request to fix an app that stopped while the person used it.
std::string fault_fix_prompt(std::string_view app_name, std::string_view app_id, std::string_view error);

// The author of an agent's turn: "agent:" and the kind's id.
std::string author_of(zorv_core::agent::AgentKind kind);

zorv_host::data_host::PictureLimits picture_limits(zorv_core::agent::AgentKind kind);

// The description of the card of a landed layout.
std::string layout_description(bool own_layout, std::optional<std::string> const& shared_space_name);

}
