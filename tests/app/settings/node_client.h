// node_client: a folder where node finds the protocol's official MCP client (the pinned
// SDK and what it loads, unpacked by scripts/setup) beside the scripts that drive it.
#pragma once

#include "app/store_fixture.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace zorv_test::node_client {

// Links the pinned packages under `folder` and copies `scripts` (from `script_dir`) into it;
// none when a package is not unpacked.
inline std::optional<std::filesystem::path> folder_with(std::filesystem::path const& folder, std::filesystem::path const& npm,
                                                         std::filesystem::path const& script_dir,
                                                         std::initializer_list<char const*> scripts) {
    namespace fs = std::filesystem;
    std::pair<char const*, char const*> const packages[] = {
        {"@modelcontextprotocol/sdk", "@modelcontextprotocol__sdk@1.32.2"},
        {"ajv", "ajv@8.20.0"}, {"ajv-formats", "ajv-formats@3.0.1"}, {"content-type", "content-type@1.0.5"},
        {"cross-spawn", "cross-spawn@7.1.2"}, {"eventsource-parser", "eventsource-parser@3.1.1"},
        {"fast-deep-equal", "fast-deep-equal@3.1.3"}, {"fast-uri", "fast-uri@3.1.9"}, {"isexe", "isexe@2.0.0"},
        {"json-schema-traverse", "json-schema-traverse@1.0.0"}, {"path-key", "path-key@3.1.1"},
        {"pkce-challenge", "pkce-challenge@5.0.2"}, {"shebang-command", "shebang-command@2.0.0"},
        {"shebang-regex", "shebang-regex@3.0.0"}, {"which", "which@2.0.2"},
        {"zod-to-json-schema", "zod-to-json-schema@3.25.2"}, {"zod", "zod@3.25.76"},
    };
    for (auto const& [name, unpacked] : packages) {
        if (!fs::exists(npm / unpacked))
            return std::nullopt;
        auto const link = folder / "node_modules" / name;
        fs::create_directories(link.parent_path());
        fs::create_directory_symlink(npm / unpacked, link);
    }
    for (auto const* script : scripts)
        fs::copy_file(script_dir / script, folder / script);
    return folder;
}

// Runs `script` by node in `folder` with the file of a copied setup line and `more`
// arguments (already quoted); what it printed, its errors included.
inline std::string run(std::filesystem::path const& folder, std::string const& script, std::filesystem::path const& line_file,
                       std::string const& more = {}) {
    return command_output("cd '" + folder.string() + "' && node --preserve-symlinks --preserve-symlinks-main " + script + " '" +
                          line_file.string() + "'" + more + " 2>&1");
}

}
