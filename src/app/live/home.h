// home: the home view of one space (where it lives, its size, its apps with their makers,
// its latest changes as short sentences, its people, and why it can't be shown now), built
// once per space on every rebuild of the workspace. Icons are named by the program's icon
// names; `IconKnown` tells which names exist (an unknown one shows as "grid").
#pragma once

#include "app/live/workspace.h"

#include "core/app.h"
#include "core/host.h"
#include "data/store/change.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorv_host::space {
class Space;
}

namespace zorv_mac::live::home {

using IconKnown = std::function<bool(std::string_view)>;
using ClientNames = std::map<std::string, std::string>;

struct Fact {
    std::string text;
    std::string icon;
    bool operator==(Fact const&) const = default;
};

struct AppCard {
    std::string id, name, color, icon, made_by, description;
    bool operator==(AppCard const&) const = default;
};

struct Person {
    std::string name, color;
    std::uint64_t last_seen_ms = 0;
    bool here = false;
    bool you = false;
    bool operator==(Person const&) const = default;
};

struct Phrase {
    enum class Kind { Plain, Name } kind = Kind::Plain;
    std::string text;
    bool operator==(Phrase const&) const = default;
};

namespace who {
struct Member {
    std::string name, color;
    bool operator==(Member const&) const = default;
};
struct App {
    std::string color, icon;
    bool operator==(App const&) const = default;
};
struct Tool {
    bool operator==(Tool const&) const = default;
};
struct Nobody {
    bool operator==(Nobody const&) const = default;
};
}
using Who = std::variant<who::Member, who::App, who::Tool, who::Nobody>;

struct Tool {
    std::string name, icon;
    bool operator==(Tool const&) const = default;
};

struct Change {
    std::vector<Phrase> phrases;
    std::optional<Tool> tool;
    Who who = who::Nobody{};
    std::uint64_t at_ms = 0;
    bool operator==(Change const&) const = default;
};

struct Unreached {
    enum class Kind { Connecting, Unreachable, SignedOut, Gone, NeedsNewer, DidNotOpen } kind = Kind::Connecting;
    bool not_a_member = false;  // Gone: the person is no longer a member
    std::string sentence;       // DidNotOpen: why
    std::string heading() const;
    bool operator==(Unreached const&) const = default;
};

struct SpaceHome {
    std::string name;
    std::vector<Fact> facts;
    std::vector<AppCard> apps;
    std::vector<Change> changes;
    std::vector<Person> people;
    std::optional<Unreached> unreached;
};

// The two facts of where a space lives.
std::vector<Fact> facts_of(bool in_cloud, std::string const& computer_name);
// "Made by you", "Made by <name>", "Made by someone".
std::string made_by(std::optional<std::string> const& maker, std::vector<zorv_core::host::SpaceMember> const& members);
// 512 -> "0.5 KB", 999,999 -> "1000 KB", 1,000,000 -> "1.0 MB".
std::string size_text(std::uint64_t bytes);
// "1 commit", "0 commits", "1,234 commits".
std::string commits_text(std::uint64_t commits);
// "Claude Code", "Codex", "Antigravity", or the text itself.
std::string agent_name(std::string_view agent);

// One change of the space's history as the home shows it.
Change change_of(zorv_data::store::Change const& change, std::vector<zorv_core::host::SpaceMember> const& members,
                 std::vector<zorv_core::app::AppManifest> const& shown, ClientNames const& clients, IconKnown const& known);

// The members of a space with whether each is here: a cloud space's from its kept copy,
// on this computer the person alone.
std::vector<zorv_core::host::SpaceMember> members_of(zorv_host::space::Space const& space);

SpaceHome home_of(zorv_host::space::Space const& space, workspace::Space const& entry,
                  std::vector<zorv_core::app::AppManifest> const& shown, std::string const& computer_name,
                  ClientNames const& clients, IconKnown const& known);

}
