// file_links: a kept file written into Markdown as a picture link whose target names the
// file by its hash and carries the rest of its reference in query parameters:
//
//   "![" name "](zorv-file:" hash "?type=" type "&size=" size
//       [ "&width=" w "&height=" h ] [ "&display=" hash "." size ] [ "&thumbnail=" hash "." size ] ")"
//
// Hashes and the type are percent-escaped; the name has every ASCII punctuation character
// backslash-escaped and line breaks turned into spaces, so a Markdown reader gives it back
// as written. Only a hash of the checked form (64 lowercase hex digits) names a file.
#pragma once

#include "core/files.h"

#include <optional>
#include <string>
#include <string_view>

namespace zorv_ui::editor::picture {

std::string file_markdown(zorv_core::files::FileRef const& file);
// The reference a link target names, or none when it is no file link. `name` is the
// link's text as the Markdown reader delivered it.
std::optional<zorv_core::files::FileRef> file_of(std::string_view target, std::string_view name);

// Text for the inside of a link's brackets that reads back unchanged.
std::string bracket_text(std::string_view text);

}
