// outcome: what finishing an agent's turn gives the conversation, and what the checks and
// the apply of a draft give the finishing.
#pragma once

#include "check/diagnostic.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_host::turns {

using zorv_check::Diagnostic;

// Who sees a changed layout app; stored in one byte. The caller passes `Unchosen` when the
// person has not said.
enum class WhoSeesLayout : std::uint8_t { Everyone = 0, OnlyMe = 1, Unchosen = 2 };

namespace turn_outcome {
// The turn was applied: the ids (and "themes") that landed, in landing order.
struct Landed {
    std::vector<std::string> apps;
    std::optional<WhoSeesLayout> layout;  // only when "default-layout" landed
    bool operator==(Landed const&) const = default;
};
// Nothing in the working copy differs from what the space records.
struct NoChange {
    bool operator==(NoChange const&) const = default;
};
// The change did not land; the problems are sorted and without repeats.
struct Problems {
    std::vector<Diagnostic> problems;
    bool operator==(Problems const&) const = default;
};
// The agent changed the layout of a shared space and no one said who is to see it.
struct AskWhoSeesLayout {
    bool operator==(AskWhoSeesLayout const&) const = default;
};
}

using TurnOutcome = std::variant<turn_outcome::Landed, turn_outcome::NoChange, turn_outcome::Problems,
                                 turn_outcome::AskWhoSeesLayout>;

namespace finished {
struct Landed {
    std::vector<std::string> apps;               // in landing order
    std::map<std::string, std::uint64_t> versions;  // landed id to the version now recorded
    bool operator==(Landed const&) const = default;
};
struct Unchanged {
    bool operator==(Unchanged const&) const = default;
};
struct Rejected {
    std::vector<Diagnostic> problems;
    bool operator==(Rejected const&) const = default;
};
// Apps that changed in the space while the agent worked.
struct Moved {
    std::vector<std::string> apps;
    bool operator==(Moved const&) const = default;
};
}

using Finished = std::variant<finished::Landed, finished::Unchanged, finished::Rejected, finished::Moved>;

// What a turn is about besides its folders.
struct TurnDetails {
    std::string author;                       // the Author text, such as "agent:claude"
    std::string description;                  // a few words from the conversation; may be empty
    std::optional<std::string> conversation;  // the working copy's name
    WhoSeesLayout who_sees = WhoSeesLayout::Everyone;
};

}
