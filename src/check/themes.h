// themes: the checks of a space's themes folder, where each theme is one file
// themes/<id>.json that the theme reader accepts, and nothing else may sit.
#pragma once

#include "check/diagnostic.h"

#include <map>
#include <string>
#include <vector>

namespace zorv_check::themes {

// The problems of the themes folder's files (path inside the folder to bytes), in path
// order, each placed at the start of "themes/<path>".
std::vector<Diagnostic> theme_problems(std::map<std::string, std::string> const& files);

}
