// app_files: where an app's files come from: its folder on disk, or a given map of
// relative path to text (for functions runs of apps that are not on this disk).
//
// Reading from a folder never leaves it: a file whose real path lies outside the app
// folder (through a link) is refused, and collecting sources does not follow folder
// links, so a link to an ancestor cannot recurse and nothing outside is read.
#pragma once

#include "core/result.h"

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zorv_runtime::app_files {

using FileMap = std::map<std::string, std::string>;

struct Files {
    std::variant<std::filesystem::path, FileMap> where;

    // "{path} could not be read: {reason}" or "{path} is not in the app's code".
    zorv_core::Result<std::string, std::string> read(std::string const& path) const;
    bool is_file(std::string const& path) const;
    // Every readable file as (relative path, text), in path order for a map.
    std::vector<std::pair<std::string, std::string>> sources() const;
};

// Adds the app's readable files below `folder` to `out`, paths relative to `root`;
// hidden entries, node_modules and names that are not UTF-8 are skipped.
void collect_sources(std::filesystem::path const& root, std::filesystem::path const& folder,
                     std::vector<std::pair<std::string, std::string>>& out);

}
