// motions: the per-node motion state of one app view, kept between frames.
//
// Once per frame the view starts a frame; while drawing, each Box asks `shown` where and
// how to draw it, which also starts, steps and ends its motions. Exits start on `exit`
// and are sampled until they rest; a released drag hands its speed over with `thrown`.
// After the frame the view takes the motion-end reports (for the app's onMotionEnd) and
// the exits that ended (to drop those nodes), and asks for another frame while `moved`.
//
// Beside the channels it keeps each Box's layout glides and rooms (layout.h): the live
// box asks `place` for every Box that tracks its layout, `slide` and `grow` while
// something is carried, and `room` for a row coming or going; an exit with a closing room
// ends when both its channels and its room rest.
//
// Report of one box: none -> motion (animate or enter started something) or run (a motion
// handle's run plays) -> none once it is reported, finished or cut short. Leaving goes from
// false to true once, when its exit starts; a leaving box is only sampled.
#pragma once

#include "ui/app_view/moves/layout.h"
#include "ui/app_view/moves/plan.h"
#include "ui/app_view/moves/shown.h"
#include "ui/motion/moving.h"
#include "ui/theme/theme.h"

#include "core/json.h"
#include "core/tree.h"

#include "gui/clock.h"
#include "gui/geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zorv_ui::app_view::moves {

using NodeId = zorv_core::tree::NodeId;

enum class Report : std::uint8_t { None, Motion, Run };

struct Sequence {
    std::vector<Step> steps;
    std::size_t index = 0;
    Transition transition;  // for steps that carry none
};

struct BoxMotion {
    Report report = Report::None;
    std::uint64_t run = 0;
    std::optional<Sequence> sequence;
    Transition transition;
    zorv_core::json::Value animate;
    motion::Moving moving;
    bool leaving = false;
};

// A row appearing among others: its parent and, in a column, the rows appearing with it.
struct Coming {
    NodeId parent = 0;
    Together group;
};

struct NodeArgs {
    NodeId id = 0;
    zorv_core::tree::Props const& props;
    std::optional<NodeId> parent;
    float stagger_ms = 0;  // the parent's stagger; applies when above 0
    std::optional<Coming> coming;
};

// A motion end to report to the app: the run it ends (none for an animate or enter
// motion), and whether it finished or was cut short.
struct MotionEnd {
    std::optional<std::uint64_t> run;
    bool finished = false;
};

struct ExitArgs {
    zorv_core::json::Value target;
    Transition transition;
    gui::Duration delay;
    gui::Instant now;
    bool room_closes = false;
    bool reduce_motion = false;
};

// The transition of a box without one of its own: a critically damped spring.
Transition default_transition();
// The box's `transition` prop, else the default.
Transition transition_of(zorv_core::tree::Props const& props);
// How long the child counted `count` waits under its parent's stagger of `stagger_ms`
// (applied only above 0): never longer than a motion's own delay may be, so a stagger
// beyond the clock's range holds the later children rather than overflowing it.
gui::Duration stagger_delay(double stagger_ms, std::uint32_t count);
// Beginning a plan on a box: true when something started.
bool begin(BoxMotion& box, Plan const& plan, Looks const& looks, std::map<Key, Channels> const& rest,
           Transition const& transition, bool reduce_motion, gui::Instant now);

class Motions {
public:
    explicit Motions(gui::ClockSource clock = gui::steady_clock()) : m_clock(std::move(clock)) {}

    void start_frame(gui::Instant now, bool reduce_motion, theme::Theme theme, gui::Hsla app_colour);
    Shown shown(NodeArgs const& args);
    bool is_leaving(NodeId id) const;
    bool exit(NodeId id, ExitArgs const& args);
    // Gives back the offset the box starts its way home from (the offset itself when the
    // node has no motion).
    gui::Point thrown(NodeId id, gui::Point offset, gui::Point velocity, gui::Instant now);
    void forget(NodeId id);
    bool has(NodeId id) const { return m_boxes.count(id) > 0; }

    // Layout glides and rooms (layout.cpp). `place` is asked once per frame for each Box
    // that tracks its layout, between push_origin and pop_origin of its enclosing Boxes.
    Place place(Placement const& placement);
    void push_origin(gui::Point origin) { m_origins.push_back(origin); }
    void pop_origin() {
        if (!m_origins.empty())
            m_origins.pop_back();
    }
    // Where a Box with this identity was drawn this frame: the next Box with it glides from there.
    void drawn_as(std::string const& identity, gui::Bounds bounds) { m_drawn_now[identity] = bounds; }
    bool drawn_last_frame(std::string const& identity) const { return m_drawn_last.count(identity) > 0; }
    // Another page is shown: no box of the new page glides from where a box of its name
    // stood on the old one.
    void forget_named_places() {
        m_drawn_now.clear();
        m_drawn_last.clear();
    }
    std::pair<gui::Point, bool> slide(NodeId id, gui::Point target, motion::How const& how);
    std::pair<gui::Size, bool> grow(NodeId id, gui::Size target, motion::How const& how);
    RoomShare room(NodeId id);
    // The visible px of a node in a group open by `fraction`; none when never placed.
    std::optional<float> opened(NodeId id, Together const& together, float fraction) const;
    void close_together(std::vector<NodeId> const& run, gui::Instant now);
    bool has_room(NodeId id) const { return m_rooms.count(id) > 0; }
    // Whether the drawn size of the Box may glide this frame: it has no placement yet, the
    // tree changed, or its size glide still runs.
    bool may_resize(NodeId id) const;

    void mark_tree_changed() { m_tree_changed = true; }
    bool tree_changed_before_this_frame() const { return m_tree_changed_before; }
    bool reduce_motion() const { return m_reduce; }
    bool framed() const { return m_now.has_value(); }
    gui::Instant now() const { return m_now ? *m_now : m_clock(); }
    theme::Theme const& theme() const { return m_theme; }
    gui::Hsla app_colour() const { return m_app; }

    // Taken by the view after each frame.
    std::vector<zorv_core::tree::UiEvent> take_motion_ends() { return std::exchange(m_ends, {}); }
    std::vector<NodeId> take_finished_exits() { return std::exchange(m_finished, {}); }
    bool moved() const { return m_moved; }

private:
    gui::ClockSource m_clock;
    std::optional<gui::Instant> m_now;
    bool m_reduce = false;
    theme::Theme m_theme;
    gui::Hsla m_app;
    std::vector<zorv_core::tree::UiEvent> m_ends;
    std::vector<NodeId> m_finished;
    std::unordered_map<NodeId, BoxMotion> m_boxes;
    std::unordered_map<NodeId, std::uint32_t> m_stagger_counts;
    bool m_tree_changed = false;
    bool m_tree_changed_before = false;
    bool m_moved = false;

    // Layout glides and rooms.
    std::unordered_map<NodeId, Placed> m_placed;
    std::unordered_map<NodeId, Glide> m_slides;
    std::unordered_map<NodeId, Glide> m_grows;
    std::unordered_map<NodeId, Room> m_rooms;
    std::unordered_map<std::string, gui::Bounds> m_drawn_now, m_drawn_last;
    std::vector<gui::Point> m_origins;

    // One box's turn in `shown` (motions.cpp): what its props ask; a box met for the first
    // time; a leaving box, only sampled; following changed props, true when something
    // started (`restart`: its `animate` changed); stepping the motion to now; and telling
    // the app the ends of this turn.
    struct Asked;
    Asked asked(NodeArgs const& args);
    BoxMotion& appear(NodeArgs const& args, Asked const& asked);
    void sample_leaving(NodeId id, BoxMotion& box, gui::Instant now);
    bool follow_props(BoxMotion& box, Asked const& asked, std::vector<MotionEnd>& ended);
    bool restart(BoxMotion& box, Asked const& asked, std::vector<MotionEnd>& ended);
    void advance(BoxMotion& box, Asked const& asked, std::vector<MotionEnd>& ended);
    void report_ends(NodeArgs const& args, std::vector<MotionEnd> const& ended);

    void open_room(NodeId id, Together group, motion::How const& how, gui::Instant now);
    void close_room(NodeId id, motion::How const& how, gui::Instant now);
    // The open fraction of a room now: visible px over placed height, or the glide's value.
    float room_fraction(NodeId id, Room& room, gui::Instant now);
};

}
