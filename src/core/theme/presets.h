// presets: the four built-in themes, rebuilt on every call: "zorv" with fixed palettes,
// and "paper", "graphite" and "meadow" derived from seeds.
#pragma once

#include "core/theme/definition.h"

#include <vector>

namespace zorv_core::theme {

// zorv, paper, graphite, meadow.
std::vector<ThemeSpec> built_in();
ThemeSpec zorv();
// A spec with these texts and palettes, the swatches around its own accent and the
// shared defaults for everything else.
ThemeSpec spec(std::string id, std::string name, std::string description, Colors light, Colors dark);
// The accent, then the standard pairs that differ from it, six in all, then ink.
std::vector<Accent> swatches_around(Accent const& accent);

// The identifiers of the built-in themes, which theme files may not take.
bool is_built_in(std::string_view id);

}
