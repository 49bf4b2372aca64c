// palette: what the command palette lists for the typed text: the open space's places, its
// conversations, rows a search of its data found, the other spaces and, once something is
// typed, one "Chat in …" offer per space. One pure function over the view models.
#pragma once

#include "app/live/home.h"
#include "app/live/workspace.h"

#include "core/host.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorv_mac::live::palette {

// A conversation of the open space as the palette needs it (newest first in its list).
struct Conversation {
    std::string id, title, color, icon;
};

namespace pick {
struct Home {
    bool operator==(Home const&) const = default;
};
struct Chat {
    bool operator==(Chat const&) const = default;
};
struct App {
    std::string id;
    bool operator==(App const&) const = default;
};
struct Settings {
    bool operator==(Settings const&) const = default;
};
struct Conversation {
    std::string id;
    bool operator==(Conversation const&) const = default;
};
struct Row {
    std::string app, table, title;
    std::int64_t row = 0;
    bool operator==(Row const&) const = default;
};
struct Space {
    std::string id;
    bool operator==(Space const&) const = default;
};
struct ChatIn {
    std::string text, space;
    bool operator==(ChatIn const&) const = default;
};
}
using Pick = std::variant<pick::Home, pick::Chat, pick::App, pick::Settings, pick::Conversation, pick::Row, pick::Space, pick::ChatIn>;

namespace mark {
struct Letter {
    std::string letter, color;
    bool operator==(Letter const&) const = default;
};
struct Tile {
    std::string color, icon;
    bool operator==(Tile const&) const = default;
};
struct Icon {
    std::string icon;
    bool operator==(Icon const&) const = default;
};
}
using Mark = std::variant<mark::Letter, mark::Tile, mark::Icon>;

struct Entry {
    Pick pick;
    std::string label;
    Mark mark;
    std::optional<std::string> detail;
    unsigned group = 0;  // 0 places, 1 conversations, 2 found rows, 3 spaces, 4 "Chat in …"
    bool operator==(Entry const&) const = default;
};

Entry app_entry(workspace::AppEntry const& app, home::IconKnown const& known);

std::vector<Entry> entries(workspace::Workspace const& workspace, std::vector<Conversation> const& conversations,
                           std::string_view open_space, std::string_view text,
                           std::vector<zorv_core::host::FoundRow> const& found, home::IconKnown const& known = {});

}
