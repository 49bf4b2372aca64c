// home: where a space's data lives, as the space folder's home.json records it.
//
// On this computer the space's own space.sqlite holds everything; in the cloud the cloud
// service keeps the data and the folder keeps the link's state and copies of the apps; a
// support copy is a read-only copy of a space someone sent to support. A folder without
// home.json is a space on this computer.
//
// home.json is pretty JSON ended by a line feed: "this-mac", {"cloud": {"id": ...}} or
// {"support": {"reference": ...}}; {"this-mac": null} reads as well, and keys beside "id"
// and "reference" inside the variant's object are ignored. It is written atomically.
#pragma once

#include "core/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zorv_host::home {

struct ThisMac {
    bool operator==(ThisMac const&) const = default;
};
struct Cloud {
    std::string id;  // the space's id in the cloud service
    bool operator==(Cloud const&) const = default;
};
struct Support {
    std::string reference;  // the support reference of the copy
    bool operator==(Support const&) const = default;
};
using Home = std::variant<ThisMac, Cloud, Support>;

inline constexpr char const* file_name = "home.json";

// Where the space in `folder` lives; ThisMac when home.json is missing, unreadable or not
// a valid home. Never fails: used where a guess does no harm (listing, lives_in_cloud).
Home read(std::filesystem::path const& folder);
// The same, but a home.json that exists and is unreadable or damaged is an error ("read
// <path>: ..."), so that a damaged file never makes a cloud space look like an empty one
// on this computer. Opening a space reads this way.
zorv_core::Result<Home> read_checked(std::filesystem::path const& folder);
// The home from home.json's text, or nothing when the text holds no valid home.
std::optional<Home> parse(std::string_view text);

// The JSON text of home.json, pretty with a final line feed.
std::string text(Home const& home);
// Replaces home.json atomically; "write <path>: ..." on failure.
zorv_core::Result<void> write(Home const& home, std::filesystem::path const& folder);

// A space folder holds space.sqlite or home.json as a regular file (a cloud space folder
// has no space.sqlite).
bool is_space_folder(std::filesystem::path const& folder);

// The state of a cloud space's link as the window shows it; a space that is not in the
// cloud is always Reached.
enum class HomeReach { Reached, Connecting, CutOff, SignedOut, NotAMember, Gone, TooOld };
std::string_view reach_name(HomeReach reach);

}
