// compile: what compiling one app source gives, and the pure helpers around it.
// An app file (TypeScript, TSX or JavaScript with JSX) becomes one plain JavaScript
// module with mappings back to its source; a file that cannot become one is refused
// with a message and a 1-based source position. The compiling itself is done by the
// compile service (runtime/compile/service.h), which runs esbuild as a service process.
//
// Positions shown to people count lines and columns from 1; columns count UTF-16 code
// units. Generated positions keep the source map's own zero-based counting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_runtime::compile {

enum class SourceType { TypeScript, Tsx, JavaScript };

struct Mapping {
    std::uint32_t generated_line = 0;    // from 0
    std::uint32_t generated_column = 0;  // from 0, UTF-16 units
    std::uint32_t source_line = 0;       // from 1
    std::uint32_t source_column = 0;     // from 1, UTF-16 units
    bool operator==(Mapping const&) const = default;
};

struct Compiled {
    std::string code;
    std::vector<Mapping> mappings;  // by generated line, then column; stable
    bool operator==(Compiled const&) const = default;
};

struct CompileError {
    std::string file;  // the path as given to compile
    std::string message;
    std::uint32_t line = 1;
    std::uint32_t column = 1;
    bool operator==(CompileError const&) const = default;
};

struct Position {
    std::uint32_t line = 1;
    std::uint32_t column = 1;
    bool operator==(Position const&) const = default;
};

struct Requested {
    std::string specifier;
    Position at;  // of the first place the specifier is named
    bool operator==(Requested const&) const = default;
};

struct Imported {
    std::string specifier;
    std::string name;  // the name taken from the other module; "default" for a default import
    Position at;
    bool operator==(Imported const&) const = default;
};

struct Links {
    std::vector<Requested> requested;
    std::vector<Imported> imported;
    std::vector<std::string> exported;
    std::vector<std::string> reexported_wholesale;  // specifiers of `export * from`
    bool operator==(Links const&) const = default;
};

// What a source exports and imports by name, types left out: calls to other apps are
// made of them.
struct SourceNames {
    std::vector<std::string> exported;  // not the default export
    struct Imported {
        std::string specifier;
        std::vector<std::string> names;  // imported by name, then re-exported by name
        bool operator==(Imported const&) const = default;
    };
    std::vector<Imported> imported;  // by specifier, in the order first named
    bool operator==(SourceNames const&) const = default;
};

inline constexpr std::string_view unsupported_extension =
    "Unsupported file extension: use .tsx, .ts, .jsx, .js or .mjs";

// By the extension of the last path component, exactly and case-sensitively.
std::optional<SourceType> source_type_of(std::string_view path);
// The extension as the compiler's driver names it ("ts", "tsx", "js", ...), or empty.
std::string_view extension_of(std::string_view path);

// The 1-based line and UTF-16 column of a byte offset; an offset past the end or inside
// a character counts as the end of the text.
Position position_at(std::string_view text, std::size_t offset);
// The byte offset of a UTF-16 offset into a UTF-8 text (the end when past it).
std::size_t byte_offset_of_utf16(std::string_view text, std::size_t units);

// The mappings of a source map's "mappings" text (Base64 VLQ, source map version 3),
// shifted and sorted as Compiled keeps them; nothing when the text is malformed.
std::optional<std::vector<Mapping>> decode_mappings(std::string_view mappings);

// A diagnostic's message as authors read it: trailing full stops dropped, and a help
// text, when there is one, added after ". " with its white space runs folded.
std::string diagnostic_message(std::string_view message, std::string_view help);

}
