// kit_imports: the names a file imports from a module of the component kit ("zorv", or
// "zorv/layout" for the layout file): as values, the named imports that neither their
// declaration nor their own name marks "type", or all of them.
#pragma once

#include "check/syntax.h"

#include <string>
#include <string_view>
#include <vector>

namespace zorv_check::kit_imports {

struct KitImport {
    std::string kit;    // the kit's export, as "Page"
    std::string local;  // the name the file uses it under: "P" for `Page as P`
};

// Which named imports count: those brought in as values, or also those marked "type" (the
// query and layout checks look at every import of the name, whatever TypeScript says of it).
enum class Marked { ValuesOnly, AlsoTypes };

// In the order the file writes them.
std::vector<KitImport> of(syntax::Tree const& t, std::string_view module = "zorv", Marked marked = Marked::ValuesOnly);
// The local names the module's export `kit` is imported under.
std::vector<std::string> local_names(syntax::Tree const& t, std::string_view kit, std::string_view module = "zorv",
                                     Marked marked = Marked::ValuesOnly);
// The local names the whole module is imported under (`import * as z from "zorv"`).
std::vector<std::string> namespace_names(syntax::Tree const& t, std::string_view module = "zorv");

}
