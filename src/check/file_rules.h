// file_rules: the rules inside one source file: what an app can't do in this system
// (HTML elements, locale formatting, declare, dynamic import, modules outside the app
// and the kit), and what a layout, a schema file or an offered-functions file may not use.
#pragma once

#include "check/diagnostic.h"
#include "check/files.h"
#include "check/syntax.h"

#include <string>
#include <vector>

namespace zorv_check::file_rules {

// The problems of a file that parsed.
std::vector<Diagnostic> problems(syntax::Tree const& tree, files::Source const& source, bool layout_app,
                                 std::vector<std::string> const& uses);

// A text ending in ".", "!" or "?" is kept; any other gets "." appended.
std::string sentence(std::string text);

}
