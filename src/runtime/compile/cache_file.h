// cache_file: compile results kept on disk, one JSON file per key in the cache folder.
// A file that cannot be read or understood counts as absent; writes are atomic.
#pragma once

#include "core/result.h"
#include "runtime/compile.h"

#include <filesystem>
#include <optional>
#include <string>

namespace zorv_runtime::compile {

std::optional<zorv_core::Result<Compiled, CompileError>> read_cache_file(std::filesystem::path const& folder,
                                                                         std::string const& key,
                                                                         std::string const& path);
// Failures to write are ignored: the cache only saves work.
void write_cache_file(std::filesystem::path const& folder, std::string const& key,
                      zorv_core::Result<Compiled, CompileError> const& outcome);

}
