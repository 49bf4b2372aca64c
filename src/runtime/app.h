// app: the messages the window sends to an app's thread, in their fixed order, and the
// JSON forms in which the app loop hands changed queries to the script.
#pragma once

#include "core/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_runtime::app {

// What the person did to a node of the app's view.
struct UiEvent {
    std::uint64_t node = 0;
    std::string event;  // the event's name
    zorv_core::json::Value value;
};
// An event another app emitted.
struct AppEvent {
    std::string app;
    std::string event;
    zorv_core::json::Value value;
};
// A message heard on a live channel.
struct ChannelMessage {
    std::string topic;
    zorv_core::json::Value value;
    zorv_core::json::Value from;  // the member who sent it
};

namespace command {
struct Event { UiEvent event; };
struct Reload {};
struct WeeksOn { std::uint8_t first_weekday = 7; };
struct Wake {};
struct Push { std::string name; zorv_core::json::Value value; };
struct Heard { AppEvent event; };
struct Channel { ChannelMessage message; };
struct Picked { std::uint64_t request = 0; std::optional<std::vector<std::string>> paths; };
struct OpenPage { zorv_core::json::Value link; };
struct Saved { std::uint64_t request = 0; std::optional<std::string> place; };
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
