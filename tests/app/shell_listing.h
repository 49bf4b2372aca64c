// shell_listing: the listed spaces and apps that the shell's tests start from, and the
// asks a test's stand-in for the outside recorded, by kind.
#pragma once

#include "app/live/workspace.h"
#include "app/shell/outside.h"

#include <string>
#include <variant>
#include <vector>

namespace zorv_test {

// A space as the workspace lists it: its letter is its name's first.
inline zorv_mac::live::workspace::Space listed_space(std::string id, std::string name, std::string color = "green") {
    zorv_mac::live::workspace::Space s;
    s.id = std::move(id);
    s.name = std::move(name);
    s.letter = s.name.substr(0, 1);
    s.color = std::move(color);
    return s;
}

inline zorv_mac::live::workspace::AppEntry listed_app(std::string id, std::string name, std::string icon = "list",
                                                      std::string color = "blue") {
    zorv_mac::live::workspace::AppEntry entry;
    entry.manifest.id = std::move(id);
    entry.manifest.name = std::move(name);
    entry.manifest.icon = std::move(icon);
    entry.manifest.color = std::move(color);
    return entry;
}

// The asks of kind `Kind` among `asks`, in order.
template<class Kind>
std::vector<Kind> asks_of(std::vector<zorv_mac::shell::Ask> const& asks) {
    std::vector<Kind> out;
    for (auto const& a : asks)
        if (auto const* k = std::get_if<Kind>(&a))
            out.push_back(*k);
    return out;
}

// The asks of the window's chrome of kind `Kind` among `asks`, in order.
template<class Kind>
std::vector<Kind> chrome_asks_of(std::vector<zorv_mac::shell::Ask> const& asks) {
    std::vector<Kind> out;
    for (auto const& chrome : asks_of<zorv_mac::shell::ask::Chrome>(asks))
        if (auto const* k = std::get_if<Kind>(&chrome.what))
            out.push_back(*k);
    return out;
}

}
