// imports: what each app file imports and exports, and whether the imports between the
// app's own files and from the built-in modules link. A name imported only for types is
// not needed at run time and is not checked.
#pragma once

#include "check/diagnostic.h"
#include "check/files.h"
#include "check/syntax.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_check::imports {

struct Requested {
    std::string specifier;
    std::uint32_t at = 0;  // byte offset of the specifier's string
    bool operator==(Requested const&) const = default;
};

struct Imported {
    std::string module;
    std::string name;  // "default" for a default import
    std::uint32_t at = 0;  // byte offset of the imported name
    bool operator==(Imported const&) const = default;
};

struct Linking {
    std::vector<Requested> requested;
    std::vector<Imported> imported;
    std::vector<std::string> exports;
    std::vector<std::string> star;

    static Linking of(syntax::Tree const& tree);
};

// Whether a top-level name of the file is used at least once other than as a type.
bool read_as_a_value(syntax::Tree const& tree, std::string_view name);

struct Linked {
    files::Source const* source;
    std::optional<Linking> linking;  // none when the file did not parse
};

struct Found {
    Linked const* file;
};
struct Outside {};
struct Missing {
    std::string path;
};
using Resolved = std::variant<Found, Outside, Missing>;

Resolved resolve(std::string_view from, std::string_view specifier, std::vector<Linked> const& sources);
bool provides(Linked const& target, std::string_view name, std::vector<Linked> const& sources,
              std::vector<std::string>& visited);
// The problems of relative imports; foreign files are reported elsewhere.
std::vector<Diagnostic> unlinked(std::vector<Linked> const& sources, std::vector<std::string> const& foreign);
// The problem of a name a built-in module does not export, when there is one.
std::optional<std::string> names_tallowin_lacks(Imported const& imported, std::string_view file, bool layout_app);

}
