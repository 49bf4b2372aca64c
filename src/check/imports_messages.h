// imports_messages: what import linking says when a file or a name an app imports is missing.
#pragma once

#include <string_view>

namespace zorv_check::imports_messages {

// The names in braces are keys: they must match the ones unlinked passes to filled.
inline constexpr std::string_view no_file =
    "\"{spec}\" names no file in the app's folder, and the app can't open without it. Import the app's own .ts and "
    ".tsx files by their path, as in \"./list\" for list.tsx.";
// {hint} follows the file name without a space because the hint text brings its own comma, and is
// empty when there is nothing to suggest.
inline constexpr std::string_view no_default =
    "{file} has no default export, and the app can't open without one: write export default in {file}{hint}.";
inline constexpr std::string_view no_export =
    "{file} has no export named {name}, and the app can't open without it: export {name} from {file}{hint}.";
inline constexpr std::string_view hint = ", or import one of: ";
// Only {first} is a key here; the braces around it belong to the import statement being shown, as
// in `import { Box } from "zorv"`.
inline constexpr std::string_view kit_no_default =
    "\"{module}\" has no default export, and the app can't open without one: import what it uses by name, as in "
    "import { {first} } from \"{module}\".";
inline constexpr std::string_view kit_lacks =
    "\"{module}\" has no {name}, and the app can't open without it. Import one of: {names}.";

}
