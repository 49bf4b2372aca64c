// cache_file: compile results kept on disk, one JSON file per key in the cache folder.
// A record holds a compile's answer (the module with its mappings, or the refusal) and
// the names its source exports and imports. So a warm cache answers without starting the
// compiler. A file that cannot be read or
// understood, or that is of another version, counts as absent. Writes are atomic.
#pragma once

#include "core/result.h"
#include "runtime/compile.h"

#include <filesystem>
#include <optional>
#include <string>

namespace zorv_runtime::compile {

// Raised whenever what a record holds changes: files of other versions are misses.
inline constexpr std::uint32_t cache_file_version = 2;

struct CacheRecord {
    zorv_core::Result<Compiled, CompileError> outcome;
    std::optional<SourceNames> names;  // absent until they were first asked
};

std::optional<CacheRecord> read_cache_file(std::filesystem::path const& folder, std::string const& key,
                                           std::string const& path);
// Failures to write are ignored: the cache only saves work.
void write_cache_file(std::filesystem::path const& folder, std::string const& key, CacheRecord const& record);

}
