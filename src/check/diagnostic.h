// diagnostic: one problem a check found in an app's file, placed by 1-based line and
// column (the column counted in Unicode scalar values). A problem about a whole file sits
// at line 1, column 1.
#pragma once

#include "core/json.h"
#include "core/json/read.h"
#include "core/protocol/from_space.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorv_check {

struct Diagnostic {
    std::string file;
    std::string message;
    std::uint32_t line = 1;
    std::uint32_t column = 1;

    // At a byte offset into the file's text.
    static Diagnostic at(std::string_view file, std::string_view text, std::size_t offset, std::string message);
    // About the whole file.
    static Diagnostic in_file(std::string_view file, std::string message);

    bool operator==(Diagnostic const&) const = default;
};

// {"file", "line", "column", "message"}, all four required: the type-check worker's form.
zorv_core::json::Read<Diagnostic> read_diagnostic(zorv_core::json::Value const& value);
zorv_core::json::Value to_json(Diagnostic const& diagnostic);

zorv_core::protocol::Problem to_problem(Diagnostic const& diagnostic);
Diagnostic from_problem(zorv_core::protocol::Problem const& problem);

}

namespace zorv_check::diagnostic {

struct LineAndColumn {
    std::uint32_t line = 1;
    std::uint32_t column = 1;
    bool operator==(LineAndColumn const&) const = default;
};

// The offset is clamped to the text and moved back to a character boundary; '\r' counts
// as an ordinary character; both values stop at the largest 32-bit number.
LineAndColumn line_and_column(std::string_view text, std::size_t offset);

}
