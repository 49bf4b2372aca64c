// shown_appearance: the look a window's content shows when the program chose one over the
// desktop's (the person's forced Light or Dark), so the window host draws its own parts
// (the menu bar) alike. Kept as an application global; the version moves on each change.
#pragma once

#include <cstdint>
#include <map>

namespace gui {

struct ShownAppearance {
    std::map<std::uint64_t, bool> dark_by_window;  // by the window id's value
    std::uint64_t version = 0;
};

}
