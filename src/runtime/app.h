// app: the messages the window sends to an app's thread, in their fixed order, and the
// JSON forms in which the app loop hands changed queries to the script.
#pragma once

#include "core/host.h"
#include "core/json.h"
#include "core/pages/link.h"
#include "core/tree.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_runtime::app {

namespace command {
struct Event { zorv_core::tree::UiEvent event; };
struct Reload {};
struct WeeksOn { std::uint8_t first_weekday = 7; };
struct Wake {};
struct Push { std::string name; zorv_core::json::Value value; };
struct Heard { zorv_core::host::AppEvent event; };
struct Channel { zorv_core::host::ChannelMessage message; };
// The paths are none when the person cancelled the panel.
struct Picked { std::uint64_t pick = 0; std::optional<std::vector<std::string>> paths; };
struct OpenPage { zorv_core::pages::PageLink link; };
// The outcome: whether the file was saved (false: the person cancelled), or a refusal.
struct Saved { std::uint64_t save = 0; std::variant<bool, std::string> outcome = false; };
struct Stop {};
}

using Command = std::variant<command::Event, command::Reload, command::WeeksOn, command::Wake, command::Push,
                             command::Heard, command::Channel, command::Picked, command::OpenPage, command::Saved,
                             command::Stop>;

// A changed live query: the hook slots that watch it and its new result.
struct Changed {
    std::vector<std::uint64_t> slots;
    zorv_core::json::Value result;
};
// {"slots": [...], "result": result}
zorv_core::json::Value rows_letter(Changed const& changed);

// Appends every script handle a rendered element description holds, depth first.
void handles_in(zorv_core::json::Value const& description, std::vector<std::uint64_t>& into);

}
