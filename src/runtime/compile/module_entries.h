// module_entries: the import and export statements of a generated module, read from its
// tokens (js_tokens.h) at the top level, with the byte offsets of the names and specifiers
// that positions are given for. From them come a module's links and the names its source
// exports and imports by name.
#pragma once

#include "runtime/compile.h"
#include "runtime/compile/js_tokens.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_runtime::compile {

struct ModuleEntries {
    struct Named {
        std::string specifier;
        std::string name;   // taken from the other module: "default" for a default import, "*" for a namespace
        std::string local;  // the local binding of an import; the exported name of a re-export
        std::uint32_t at = 0;  // of the name taken (for a default import, of the local name)
    };
    struct Specifier {
        std::string text;
        std::uint32_t at = 0;
    };
    std::vector<Specifier> requested;  // every import and re-export, in order written
    std::vector<Named> imports;        // import entries, namespace imports included
    std::vector<Named> reexports;      // `export { a as b } from`, one per name
    std::vector<std::string> local_exports;  // exported names of local entries, "default" included
    std::vector<std::string> namespace_reexports;  // names of `export * as name from`
    std::vector<std::string> wholesale;  // specifiers of `export * from`
};

ModuleEntries module_entries(std::vector<Token> const& tokens);

// The links of generated code, positions counted in that code.
Links links_of_code(std::string_view code);
// What a source exports and imports by name, read from its compiled form.
SourceNames source_names_of(std::string_view code);

}
