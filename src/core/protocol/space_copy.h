// protocol/space_copy: the device's copy of a space's state, kept up to date from the
// "space" news the space sends.
//
// - snapshot: the copy is replaced whole.
// - landed: the commit becomes the landed one; a present look, chat setting and own
//   layout replace the copy's; a present activity entry replaces any entry of the same
//   commit and goes first, and the list is cut to its first 20 entries; each app state
//   replaces the one with its id or is added at the end; removed apps are dropped.
// - people: the member list is replaced.
// - welcome: nothing changes.
#pragma once

#include "core/protocol/from_space.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zorv_core::protocol {

// The newest entries of the activity list a copy keeps.
inline constexpr std::size_t kept_activity = 20;

void apply(Snapshot& copy, SpaceNews const& news);

// The commit that holds app `app`'s current sources, none when the copy has no such app
// or the app has none.
std::optional<std::uint64_t> sources_commit(Snapshot const& copy, std::string const& app);

}
