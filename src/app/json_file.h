// json_file: the small JSON records the program keeps in the data root (settings,
// permissions, badges) as files meant for people: pretty, with no newline after the
// closing brace, replaced whole or not at all.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/whole_file.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace zorv_mac::json_file {

// The file's bytes, or why not: not there, or there and unreadable, which a reader that
// writes the file anew must not take as empty.
using zorv_core::whole_file::read;
// Two-space indentation, no trailing newline.
std::string text(zorv_core::json::Value const& value);
// Writes `text` atomically in place of `file`, unless a file is there that can't be read:
// what it keeps is not known, so it is left as it is. Failures read
// "write <file>: <step>: <reason>".
zorv_core::Result<void> replace(std::filesystem::path const& file, std::string_view text);
// replace(file, text(value)).
zorv_core::Result<void> write(std::filesystem::path const& file, zorv_core::json::Value const& value);

}
