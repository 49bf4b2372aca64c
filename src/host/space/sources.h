// sources: what a space is made of, answered alike for a space on this computer (from its
// store) and a cloud space (from the link's kept copy): its tables, its recorded apps and
// their sources, its recent changes, and full-text search. Also the code version by which
// the window tells that a running app must reload.
//
// The pseudo-app "themes" keeps its recorded files in <folder>/themes, not under apps/.
#pragma once

#include "core/host.h"
#include "core/result.h"
#include "data/catalog.h"
#include "data/store/change.h"
#include "host/space.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zorv_host::space {

inline constexpr char const* themes_app = "themes";

struct Recorded {
    std::optional<std::uint64_t> version;  // none when the app has no recorded sources
    Files files;
    bool operator==(Recorded const&) const = default;
};

// The tables of the space; on this computer from a cache emptied by every applied turn.
zorv_core::Result<std::vector<zorv_data::catalog::CatalogTable>> catalog(Space const& space);
// The tables of a cloud space as the schema.ts of each app of the link's kept copy declares
// them, in the copy's order; an app without one, or whose schema.ts doesn't read or parse,
// adds none. Empty for a space without a link.
std::vector<zorv_data::catalog::CatalogTable> cloud_tables(Space const& space);
zorv_core::Result<std::vector<std::string>> recorded_apps(Space const& space);
// In a cloud space the layout app's sources are the person's own layout when they have one.
zorv_core::Result<Recorded> sources(Space const& space, std::string const& app);
zorv_core::Result<std::optional<Files>> sources_at(Space const& space, std::string const& app, std::uint64_t version);
// Writes the recorded sources of the apps into their folders (removing the folder of an
// app recorded as removed); an app without sources and without a folder is skipped.
zorv_core::Result<void> refresh_apps(Space const& space, std::vector<std::string> const& ids);

// A hash of where the space lives, the app's recorded version and the cloud's reload
// requests for it: it changes when new sources are recorded, and is the same in every run.
// Nothing when the app has no recorded version.
std::optional<std::uint64_t> code_version(Space const& space, std::string const& app);

// The newest changes the person may see, newest first.
zorv_core::Result<std::vector<zorv_data::store::Change>> activity(Space const& space, std::size_t limit);

using SearchDone = std::function<void(zorv_core::Result<std::vector<zorv_core::host::FoundRow>, std::string>)>;
// Calls `done` once: at once on this computer, later from the link's thread in the cloud.
void search(Space const& space, std::string const& text, SearchDone done);

}
