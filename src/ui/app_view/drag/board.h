// board: what a carry across app boxes needs to know: the accepting containers drawn
// (registered as they are drawn, unregistered when their node is forgotten, and landed in
// only while their window's last frame drew them), the places
// lifted boxes were drawn, and the one carry under way.
//
// Carry: carrying -> dropped (released over an accepting container; its app answers)
// or flying back (released elsewhere, or Escape); dropped -> landed (accepted and kept
// where the app put it) or flying back (refused, or no answer within answer_wait, so a
// container whose app never answers cannot leave the carry stuck); flying back ends
// when the carried copy (the ghost) comes to rest at home or the app holds the item
// elsewhere. The release is heard by the lifted box alone, through the window, wherever
// the pointer is (pointer/listeners).
#pragma once

#include "ui/app_view/moves/flow.h"
#include "ui/app_view/pointer/samples.h"
#include "ui/motion/glide.h"

#include "core/json.h"
#include "core/tree.h"

#include "gui/clock.h"
#include "gui/geometry.h"

namespace gui {
class App;
class Window;
}

#include <cstdint>
#include <deque>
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
    // Whether its app hears events (false while faulted); none means it always does.
    std::shared_ptr<bool const> running;
    // The window (its id's value) and frame it was last drawn in.
    std::uint64_t window = 0;
    std::uint64_t frame = 0;

    // Whether an item of this kind may land here: never while its app hears nothing.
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
    bool outside = false;  // files dragged in from another program: no source box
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
    gui::Point grab;  // the press less the lifted box's origin
    pointer::Samples samples;  // the pointer's last 80 ms or so
    motion::How glide = put_back_how();  // how the ghost glides once let go
    motion::Glide ghost;  // where the ghost is once let go; at rest while carried
    bool homeward = false;  // the ghost is headed for the lifted box
    motion::Glide growth{std::nullopt, {0, 0}, {0, 0}, 0.001f};  // how much the ghost has grown (x only)
    float growth_target = 0;

    // The newest pointer position; samples older than 80 ms are dropped, three kept.
    void moved(gui::Instant now, gui::Point at);
    // The pointer's speed over the samples, px per second.
    gui::Point speed() const;
    // Starts the ghost's glide from where it is drawn, at the pointer's speed, towards a
    // point; under reduce motion (and a glide that is not essential) it is there at once.
    void let_go(gui::Instant now, bool reduce_motion, gui::Point to);
    // Turns the ghost's glide towards another point from where it is.
    void head_to(gui::Instant now, bool reduce_motion, gui::Point to);
    // The ghost's top-left corner: pointer less grab while carried, then its glide's point.
    gui::Point ghost_at() const;

    // The layout transition of a box's props (the `transition` prop's "layout" entry, else
    // its own settings, else the smooth spring): how its ghost glides once let go.
    static motion::How put_back_how(zorv_core::tree::Props const& props = {});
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
    ViewId view = 0;  // the view that holds the thing now: only a box of it takes this
};

struct Board {
    std::map<Key, Container> containers;
    std::map<Key, gui::Bounds> lifted;
    std::optional<Carry> carry;
    std::map<std::string, Landed> landed;  // by the item's identity key
    std::map<ViewId, gui::Instant> edge_scrolled;  // when each view last scrolled near an edge
    // The frame each window (by its id's value) last drew its app views in: a container
    // not drawn in it is not shown (a closed tab, a view no longer shown) and takes nothing.
    std::map<std::uint64_t, std::uint64_t> frames;

    void enroll(Key key, Container container) { containers.insert_or_assign(key, std::move(container)); }
    // Whether the container was drawn in its window's last frame (always, for a window
    // whose frames the board was not told).
    bool shown(Container const& c) const;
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
    // drop event for that container's app; the ghost glides to its landing point) or a
    // flight back (the ghost glides home).
    std::optional<std::pair<DropSink, zorv_core::tree::UiEvent>> release(gui::Instant now, bool reduce_motion = false);
    // Where the ghost flies back to: the lifted box's drawn origin (the ghost's own place
    // when the box was never drawn).
    gui::Point home() const;
    // Sends the ghost home.
    void fly_back(gui::Instant now, bool reduce_motion);
    // The drop value the container's app receives.
    static zorv_core::json::Value drop_value(Carry const& carry);
};

// Escape without modifiers while carrying puts the thing back; true when the key is used.
bool put_back_on_escape(Board& board, std::string_view key, bool modified, gui::Window& window, gui::App& app);
// Makes `board` the one whose carry Escape puts back, wherever the focus is: the first
// call installs, for the rest of the run, the keystroke interceptor that sees every key
// before the window's elements and bindings do.
void put_back_on_escape_from(std::shared_ptr<Board> const& board, gui::App& app);
// Whether the box (view, node) is the one the carry under way was lifted from: it keeps
// its place, unseen, while its ghost is carried.
bool lifted_from(Board const& board, ViewId view, NodeId node);

}
