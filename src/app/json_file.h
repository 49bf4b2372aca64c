// json_file: the small JSON records the program keeps in the data root (settings,
// permissions, badges) as files meant for people: pretty, with no newline after the
// closing brace, replaced whole or not at all.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <filesystem>
#include <optional>
#include <string>

namespace zorv_mac::json_file {

// The file's bytes, or nothing when it cannot be read.
std::optional<std::string> read(std::filesystem::path const& file);
// Two-space indentation, no trailing newline.
std::string text(zorv_core::json::Value const& value);
// Writes text(value) atomically; failures read "write <file>: <step>: <reason>".
zorv_core::Result<void> write(std::filesystem::path const& file, zorv_core::json::Value const& value);

}
