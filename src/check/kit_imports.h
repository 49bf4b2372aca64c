// kit_imports: the names a file imports from the component kit "zorv" as values: the named
// imports that neither their declaration nor their own name marks "type".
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

// In the order the file writes them.
std::vector<KitImport> of(syntax::Tree const& t);
// The local names the kit's export `kit` is imported under.
std::vector<std::string> local_names(syntax::Tree const& t, std::string_view kit);

}
