// url_opener: the system's URL opener, as a global of the App. The GTK host installs its
// handler (GIO's default application for the scheme, never a shell); without one, as in
// the headless host, the address is only recorded, so tests can read what was opened.
// Callers check the scheme before they hand an address over.
#pragma once

#include "gui/app.h"

#include <functional>
#include <string>
#include <vector>

namespace gui {

struct UrlOpener {
    std::function<void(std::string const& url)> open;
    std::vector<std::string> opened;  // every address handed over, in order
};

inline void open_url(App& app, std::string const& url) {
    auto& opener = app.global<UrlOpener>();
    opener.opened.push_back(url);
    if (opener.open)
        opener.open(url);
}

}
