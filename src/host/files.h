// files: an app's sources on disk. An app folder holds app.json, app.tsx and any further
// source files in sub-folders; names beginning with "." (such as the generated .zorv/) and
// the top-level briefs AGENTS.md and CLAUDE.md are not sources, so collecting never reads
// them and writing never removes them.
//
// Unchanged files are never rewritten, so a file whose content did not change keeps its
// modification time. A source key whose path has a part other than a plain name (a root,
// "." or "..") is never written, and links are neither read nor followed.
#pragma once

#include "core/result.h"
#include "data/store/change_set.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zorv_check::syntax {
class Frontend;
}

namespace zorv_host::files {

using Sources = std::map<std::string, std::string>;

// Adds the source files under `folder` to `sources`, keyed by their path relative to
// `root` joined with "/". "read <path>" for a folder or file that can't be read.
zorv_core::Result<void> collect(std::filesystem::path const& root, std::filesystem::path const& folder, Sources& sources);
zorv_core::Result<Sources> collect(std::filesystem::path const& folder);

// Makes `folder` hold exactly `sources`: removes the other source files (and the folders
// they leave empty, never `folder` itself), then writes what differs.
zorv_core::Result<void> write_sources(std::filesystem::path const& folder, Sources const& sources);

// Writes one generated file unless it already holds exactly these bytes, atomically.
zorv_core::Result<void> write_if_changed(std::filesystem::path const& path, std::string_view bytes);

// The change that records `sources` for the app, made from `made_from`, with the SQL
// templates of its files for the store's plans.
zorv_data::store::SourcesChange code_change(zorv_check::syntax::Frontend& frontend, std::string app,
                                            std::optional<zorv_data::store::ChangeId> made_from, Sources sources);

}
