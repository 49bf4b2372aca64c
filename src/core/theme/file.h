// file: theme files, themes/<name>.json: one theme per file, validated completely by
// ThemeSpec::from_file (declared in definition.h) into a ThemeSpec or one sentence that says
// what is wrong. A file stands on its own: what it leaves out takes the shared defaults,
// never a built-in theme's values, and it may not take a built-in theme's id.
#pragma once

#include "core/result.h"
#include "core/theme/colors.h"

#include <map>
#include <string>

namespace zorv_core::theme {

// A palette object as read: role name -> colour, keys in byte order, a repeated key
// keeping its last value.
using PaletteObject = std::map<std::string, Color>;

// Checks the role names, derives the palette from bg, panel, ink, accent (and line when
// given), applies the other roles given as overrides, then checks the four contrast
// pairs on unrounded ratios.
Result<Colors, std::string> palette(PaletteObject const& object, Mode mode);

}
