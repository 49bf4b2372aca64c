// files: an app folder as the checker reads it. Its TypeScript sources, the paths of
// files of kinds an app must not hold, the files that are not UTF-8, and the text of
// the top-level app.json. Hidden files and folders and node_modules are left out.
#pragma once

#include "check/diagnostic.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zorv_check::files {

struct Source {
    std::string path;  // inside the app folder, '/' between folder names
    std::string text;  // valid UTF-8

    static Source make(std::string path, std::string text) { return Source{std::move(path), std::move(text)}; }
    bool operator==(Source const&) const = default;
};

zorv_core::json::Value to_json(Source const& source);
zorv_core::json::Read<Source> read_source(zorv_core::json::Value const& value);

}

namespace zorv_check {

struct AppFiles {
    std::string id;  // the folder's name
    std::vector<files::Source> sources;  // by path, in byte order
    std::vector<std::string> foreign;
    std::vector<Diagnostic> problems;  // one per file that is not UTF-8
    std::optional<std::string> manifest;

    // `files` maps every path of the folder (relative, '/'-separated) to its bytes.
    static AppFiles from_sources(std::string id, std::map<std::string, std::string> const& files);
};

}
