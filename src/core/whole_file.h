// whole_file: reads a file's content whole, for the records, settings and programs kept
// on disk.
//
// A failure says whether the file is not there, which most readers take as "nothing kept
// yet", or is there and could not be read (no permission, a folder, a read that failed part
// way), which a reader that would write the file anew must not take as empty.
#pragma once

#include "core/result.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace zorv_core::whole_file {

struct Unread {
    std::error_code code;

    // Nothing at the path (a folder on the way is missing, or is a file).
    bool absent() const;
    // The system's text, as "No such file or directory".
    std::string reason() const { return code.message(); }
};

Result<std::string, Unread> read(std::filesystem::path const& file);

}
