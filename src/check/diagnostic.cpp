/*
 * Turns byte offsets into lines and columns, and converts a Diagnostic to and from JSON and the
 * protocol's Problem. Diagnostic::at relies on line_and_column, which walks the text from its
 * start on each call, so its cost grows with the offset.
 */
#include "check/diagnostic.h"

#include <algorithm>
#include <limits>

namespace zorv_check {

namespace json = zorv_core::json;

Diagnostic Diagnostic::at(std::string_view file, std::string_view text, std::size_t offset, std::string message) {
    auto place = diagnostic::line_and_column(text, offset);
    return Diagnostic{std::string(file), std::move(message), place.line, place.column};
}

Diagnostic Diagnostic::in_file(std::string_view file, std::string message) {
    return Diagnostic{std::string(file), std::move(message), 1, 1};
}

json::Read<Diagnostic> read_diagnostic(json::Value const& value) {
    static constexpr std::string_view order[] = {"file", "line", "column", "message"};
    auto fields = ZORV_TRY(json::Fields::of_object_or_array(value, "struct Diagnostic", order));
    Diagnostic d;
    d.file = ZORV_TRY(fields.required("file", json::read_string));
    d.line = ZORV_TRY(fields.required("line", json::read_u32));
    d.column = ZORV_TRY(fields.required("column", json::read_u32));
    d.message = ZORV_TRY(fields.required("message", json::read_string));
    return d;
}

json::Value to_json(Diagnostic const& d) {
    json::Object o;
    o.add("file", d.file);
    o.add("line", d.line);
    o.add("column", d.column);
    o.add("message", d.message);
    return o;
}

// Problem takes line and column before message, Diagnostic takes message first; both are filled by
// position, so the order matters here.
zorv_core::protocol::Problem to_problem(Diagnostic const& d) { return {d.file, d.line, d.column, d.message}; }

Diagnostic from_problem(zorv_core::protocol::Problem const& p) { return {p.file, p.message, p.line, p.column}; }

}

namespace zorv_check::diagnostic {

namespace {
// Counting runs in 64 bits and is cut to this at the end, so a huge text can't wrap round to small
// numbers.
constexpr std::uint64_t cap = std::numeric_limits<std::uint32_t>::max();
bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
}

LineAndColumn line_and_column(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    // In "é!" offset 1 is the second byte of é and goes back to 0. An offset at the end stays, as
    // there is no byte to read there.
    while (offset > 0 && offset < text.size() && continuation(static_cast<unsigned char>(text[offset])))
        --offset;
    std::uint64_t line = 1;
    std::uint64_t column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if (!continuation(byte)) {
            ++column;
        }
    }
    return {static_cast<std::uint32_t>(std::min(line, cap)), static_cast<std::uint32_t>(std::min(column, cap))};
}

}
