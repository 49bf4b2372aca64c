// typescript: the type checker's findings as the worker reports them. The checker script
// gives raw records; only errors are kept, placed by line and column in characters.
#pragma once

#include "check/diagnostic.h"
#include "check/files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorv_host::typing {

// One finding as the checker script gives it.
struct RawDiagnostic {
    std::string category;  // "error", "warning", "suggestion", "message"
    std::string message;   // flattened with its chain, lines joined by "\n"
    std::optional<std::string> file;  // its name in the virtual folder, as "/app/app.tsx"
    std::uint32_t start = 0;          // UTF-16 offset into that file's text
    // The checker's own place (0-based), for a file outside the request.
    std::uint32_t line = 0;
    std::uint32_t character = 0;
};

// The errors, in order. A file of the request is placed by the character count of its
// text; "/app/" is taken off its name. A finding about no file sits at the configuration.
std::vector<zorv_check::Diagnostic> diagnostics(std::vector<RawDiagnostic> const& raw,
                                                std::vector<zorv_check::files::Source> const& files);

}
