// note: what the live layer tells the window about a space, on the thread that tells it:
// the members or the people here changed, presence or pointers over one app changed (read
// them again), a channel message from someone else for an app, or a live-typing step for
// one shared text cell. The space delivers notes to its live listeners unchanged.
#pragma once

#include "core/host.h"
#include "core/json.h"
#include "core/typing/wire.h"

#include <string>
#include <variant>

namespace zorv_host::live {

namespace note {
// Read the space's members again.
struct Members {
    bool operator==(Members const&) const = default;
};
// Read the presence in this app again.
struct Presence {
    std::string app;
    bool operator==(Presence const&) const = default;
};
// A channel message from another person, for their app on this computer.
struct Channel {
    std::string app;
    std::string topic;
    zorv_core::json::Value value;
    zorv_core::host::Member sender;
    bool operator==(Channel const&) const = default;
};
// Read the pointers over this app again.
struct Pointers {
    std::string app;
    bool operator==(Pointers const&) const = default;
};
// A step of the shared text cell "table/id/column" of an app.
struct Typing {
    std::string app;
    std::string cell;
    zorv_core::typing::TypingStep step;
    bool operator==(Typing const&) const = default;
};
}

using LiveNote = std::variant<note::Members, note::Presence, note::Channel, note::Pointers, note::Typing>;

}
