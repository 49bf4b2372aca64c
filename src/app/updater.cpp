/*
 * Works out the feed's address from the environment or the default, and the release-notes list's
 * address from the feed's.
 */
#include "app/updater.h"

#include "core/utf8.h"
#include "core/white_space.h"

#include <cstdlib>

namespace zorv_mac::updater {

std::optional<std::string> feed_override() { return feed_override_of(std::getenv("ZORV_UPDATE_FEED")); }

std::optional<std::string> feed_override_of(char const* value) {
    if (!value)
        return std::nullopt;
    std::string_view const text(value);
    // Trimming serves only the test for emptiness; the text returned keeps its surrounding white
    // space.
    if (!zorv_core::utf8::is_valid(text) || zorv_core::white_space::trimmed(text).empty())
        return std::nullopt;
    return std::string(text);
}

std::string feed_address(std::optional<std::string> const& override_address) {
    if (override_address)
        return *override_address;
    return std::string(default_address) + "/appcast.xml";
}

// Cuts at the last slash: "a/b/feed.xml" becomes "a/b/updates.json".
std::string list_address(std::string_view feed) {
    auto const slash = feed.rfind('/');
    if (slash == std::string_view::npos)
        return std::string(default_address) + "/updates.json";
    return std::string(feed.substr(0, slash)) + "/updates.json";
}

}
