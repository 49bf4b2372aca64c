// safety: the rules that keep names and paths of exports and imports harmless: the safe
// file name of a space or a table, a free name in a chosen folder, a path from an export
// resolved inside its folder only, and the activity log's CSV written atomically.
#pragma once

#include "core/result.h"
#include "data/audit/log.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace zorv_host::exports::safety {

// "/", ":" and "\" become "-"; white space is trimmed from both ends; leading dots go
// (white space they uncover stays); an empty result is "space".
std::string file_name(std::string_view text);

// The first of `name`, "name 2", "name 3", … at whose place in `folder` nothing exists.
std::filesystem::path free_name(std::filesystem::path const& folder, std::string const& name);
// Makes the first of those names as a new folder, each with one mkdir, so that two callers
// never get the same folder: a name that exists by then is passed over.
zorv_core::Result<std::filesystem::path> make_free_folder(std::filesystem::path const& folder, std::string const& name);

// Where a relative path from an export leads inside `folder`.
struct Outside {
    bool operator==(Outside const&) const = default;
};
struct Missing {
    bool operator==(Missing const&) const = default;
};
using Contained = std::variant<std::filesystem::path, Outside, Missing>;
// Only plain names, no "\" and no symbolic link on the way; the canonical path otherwise.
Contained resolve_contained_file(std::filesystem::path const& folder, std::string_view path);

// "imp-" and 32 lowercase hex digits from the system's random source.
std::string fresh_import_id();

// The log's CSV, replacing any file at the path.
zorv_core::Result<void> save_activity_log(std::filesystem::path const& path,
                                          std::span<zorv_data::audit::AuditEntry const> entries);

}
