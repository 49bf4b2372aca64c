// updater: the addresses the updater reads: the feed, which ZORV_UPDATE_FEED may replace,
// and the release-notes list updates.json beside it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorv_mac::updater {

// Where updates are published when nothing else is said.
inline constexpr std::string_view default_address = "https://updates.tallowin.app";

// ZORV_UPDATE_FEED as it stands, when it is set, valid UTF-8 and not only white space.
std::optional<std::string> feed_override();
// The same rule for a given value (null: not set).
std::optional<std::string> feed_override_of(char const* value);

// The feed address: the override, or the default address with "/appcast.xml".
std::string feed_address(std::optional<std::string> const& override_address);
// updates.json in place of the feed's last segment; a feed without "/" gives the default
// address with "/updates.json".
std::string list_address(std::string_view feed);

}
