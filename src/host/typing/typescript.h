// typescript: the type checker's findings as the worker reports them. The checker gives
// raw records; only errors are kept, placed by line and column in characters.
#pragma once

#include "check/diagnostic.h"
#include "check/files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorv_host::typing {

// One finding as the checker gives it.
struct RawDiagnostic {
    std::string category;  // "error", "warning", "suggestion", "message"
    std::string message;   // flattened with its chain, lines joined by "\n"
    std::optional<std::string> file;  // its name in the checked folder, as "/app/app.tsx"
    // Its place, 0-based, the character counted in UTF-16 units.
    std::uint32_t line = 0;
    std::uint32_t character = 0;

    bool operator==(RawDiagnostic const&) const = default;
};

// The errors, in order. In a file of the request the place is counted again in
// characters (Unicode scalar values) of its text; "/app/" is taken off its name. A finding about no file sits at the configuration.
std::vector<zorv_check::Diagnostic> diagnostics(std::vector<RawDiagnostic> const& raw,
                                                std::vector<zorv_check::files::Source> const& files);

}
