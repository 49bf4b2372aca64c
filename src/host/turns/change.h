// change: the texts and comparisons of a turn's app changes: which proposed folders land,
// the intent that names the turn in the history, and the problems sent back to the agent.
#pragma once

#include "core/result.h"
#include "host/turns/outcome.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_host::space {
class Space;
}

namespace zorv_host::turns {

using Files = std::map<std::string, std::string>;

// One app change of a turn.
struct Landing {
    std::optional<std::uint64_t> base;  // the version the space records now
    std::string name;                   // as the intent names it
    std::string id;                     // the app id or "themes"
    Files files;                        // the proposed sources
    bool existed = false;               // the space already had it ("themes" always did)
    bool operator==(Landing const&) const = default;
};

// The proposed folders of a turn: (id, files) in the draft's order.
using Proposed = std::vector<std::pair<std::string, Files>>;

// The problems sorted by file, line, column and message, each repeat dropped.
turn_outcome::Problems rejected(std::vector<Diagnostic> problems);
// "A", "A and B", "A, B and C"; empty for none.
std::string listed(std::vector<std::string> const& names);
// The diagnostics with each file written as "<id>/<file>".
std::vector<Diagnostic> in_folder(std::string const& id, std::vector<Diagnostic> diagnostics);
// "Notes was made", "Notes and Tasks changed: add due dates", "Tracker was made and Themes changed".
std::string intent_of(std::vector<Landing> const& landings, std::string_view description);

// The name the intent gives an app: "Themes", else the name in its proposed app.json, else its id.
std::string landing_name(std::string const& id, Files const& files);

}

namespace zorv_host::turns {

// Apps changed in the space since the draft's sources were made, or the landings of the
// proposed folders (possibly none).
using Compared = std::variant<std::vector<std::string>, std::vector<Landing>>;
zorv_core::Result<Compared> compare_with_recorded(space::Space const& space, Proposed const& proposed,
                                                 std::map<std::string, Files> const& made_from);

// The proposed folders: the sources in <work_dir>/<name> for each name.
zorv_core::Result<Proposed> read_proposed(std::filesystem::path const& work_dir, std::vector<std::string> const& names);

}
