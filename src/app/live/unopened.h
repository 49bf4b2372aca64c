// unopened: the sentence the window shows for a space that did not open, from the error of
// its failed open.
#pragma once

#include "core/result.h"

#include <filesystem>
#include <string>

namespace zorv_mac::live {

// A full disk is named as such, with the folder it holds (the space's `folder` when the
// error names none), since making room and trying again is what opens the space.
std::string unopened_sentence(zorv_core::Error const& error, std::filesystem::path const& folder);

}
