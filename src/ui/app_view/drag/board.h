// board: what a carry across app boxes needs to know: the accepting containers drawn
// (registered as they are drawn, unregistered when their node is forgotten), the places
// lifted boxes were drawn, and the one carry under way.
//
// Carry: carrying -> dropped (released over an accepting container; its app answers)
// or flying back (released elsewhere); dropped -> landed (accepted) or flying back
// (refused, or no answer within answer_wait, so a container whose app never answers
// cannot leave the carry stuck).
#pragma once

#include "ui/app_view/moves/flow.h"

#include "core/json.h"
#include "core/tree.h"

#include "gui/clock.h"
#include "gui/geometry.h"

namespace gui {
class App;
class Window;
}

#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorv_ui::app_view::drag {

using zorv_core::tree::NodeId;
using ViewId = std::uint64_t;
using Key = std::pair<ViewId, NodeId>;
using DropSink = std::shared_ptr<std::function<void(zorv_core::tree::UiEvent const&, gui::App&)> const>;

// What a box with `dragItem` carries.
struct Item {
    std::string id;
    std::string kind;
    zorv_core::json::Value data;

    // An object whose "id" and "kind" are strings or numbers (written out).
    static std::optional<Item> read(zorv_core::json::Value const* value);
};

struct Container {
    zorv_core::json::Value accepts;
    std::vector<NodeId> children;
    gui::Bounds bounds;
    gui::Bounds content;
    std::uint64_t depth = 0;
    float gap = 0;
    bool line_landing = false;
    moves::Flow flow = moves::Flow::Column;
    DropSink sink;  // where a drop into this container goes

    bool takes(Item const& item) const;
};

enum class Mark : std::uint8_t { None, Gap, Line };

struct Landing {
    ViewId view = 0;
    NodeId node = 0;
    std::size_t index = 0;
    gui::Point point;
    Mark kind = Mark::None;
    gui::Bounds marker;
};

enum class State : std::uint8_t { Carrying, Dropped, FlyingBack };
enum class Answer : std::uint8_t { NotYet, Accepted, Refused };

struct Carry {
    Item item;
    Key source;
    std::string from_app;
    std::optional<NodeId> parent;  // the parent the lifted box was sortable in
    std::optional<std::size_t> index;
    gui::Size size;
    gui::Point pointer;
    Landing landing;
    State state = State::Carrying;
    Answer answer = Answer::NotYet;
    std::optional<Key> target;
    gui::Instant dropped_at;
    // The lifted box's own release, for a button that comes up over another box.
    std::function<void(gui::Point, gui::Window&, gui::App&)> put_down;
    // The lifted box's answer to Escape: it hears its drag end, the carry flies back.
    std::function<void(gui::Window&, gui::App&)> put_back;
};


// How long a dropped carry waits for its container's app to answer.
inline constexpr gui::Duration answer_wait = gui::Duration::seconds(5);

// Where a carried thing was last seen, and how fast it moved, when it landed: the box
// that takes its place glides in from there.
struct Landed {
    gui::Point at;
    gui::Point velocity;
};

struct Board {
    std::map<Key, Container> containers;
    std::map<Key, gui::Bounds> lifted;
    std::optional<Carry> carry;
    std::map<std::string, Landed> landed;  // by the item's identity key

    void enroll(Key key, Container container) { containers.insert_or_assign(key, std::move(container)); }
    // Drops the records of forgotten nodes of a view; a carry dropped into one of them
    // that still waits for its answer flies back.
    void forget(ViewId view, std::vector<NodeId> const& nodes);
    // Where the carried thing would land under its pointer.
    Landing over() const;
    // The app's answer to the drop into (view, node); any other answer is ignored.
    bool answer(ViewId view, NodeId node, bool accepted);
    // Ends the wait of a dropped carry whose answer has not come in time.
    bool give_up_waiting(gui::Instant now);
    // Releases the carry at its pointer: a drop into the container under it (giving the
    // drop event for that container's app) or a flight back.
    std::optional<std::pair<DropSink, zorv_core::tree::UiEvent>> release(gui::Instant now);
    // The drop value the container's app receives.
    static zorv_core::json::Value drop_value(Carry const& carry);
};

// Ends a carry under way when the left button comes up over any box.
void put_down_at(Board& board, gui::Point at, gui::Window& window, gui::App& app);
// Escape without modifiers while carrying puts the thing back; true when the key is used.
bool put_back_on_escape(Board& board, std::string_view key, bool modified, gui::Window& window, gui::App& app);

}
