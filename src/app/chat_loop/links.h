// links: the page links of an agent's reply, checked against the space's apps and their
// declared pages. A good link becomes a card; a bad one is shown as plain text, and the
// agent is told why in its next prompt.
#pragma once

#include "core/pages.h"
#include "core/pages/link.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_mac::chat_loop::links {

// What the check needs of the space: whether it has an app, and the pages an app
// declares (none when it declares none or they can't be read).
struct Lookup {
    std::function<bool(std::string const& app)> has_app;
    std::function<std::optional<zorv_core::pages::AppPages>(std::string const& app)> pages;
};

struct Good {
    std::string title;
    zorv_core::pages::PageLink link;
};

struct Bad {
    std::string target;
    std::string problem;
    // The app the target names, when the space has it: the note then lists its pages.
    std::optional<std::string> app;
};

struct Checked {
    std::vector<Good> good;  // each equal link once, in order of appearance
    std::vector<Bad> bad;
};

Checked checked(std::string_view reply, Lookup const& space);

}
