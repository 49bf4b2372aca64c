/*
 * Turns each node's props into channel motions and steps them from frame to frame. start_frame
 * sets the clock, theme and reduce flag that the rest reads, so it comes before the frame's calls
 * to shown. shown resolves the props into an Asked, finds or creates the BoxMotion, aims it where
 * the props changed, then advances it and queues its ends. exit switches a box to leaving, after
 * which shown only samples it until it rests and its id goes to m_finished. The record itself
 * lives until forget.
 */
#include "ui/app_view/moves/motions.h"

#include <algorithm>

namespace zorv_ui::app_view::moves {

namespace json = zorv_core::json;
using motion::Aim;
using motion::Moving;
using zorv_core::tree::EventName;
using zorv_core::tree::UiEvent;

namespace {

Goal goal_of(Step const& step) { return Goal{step.transition, step.targets}; }

// The goal a plan heads for first: the goal itself, or the first step of a sequence.
Goal first_goal(Plan const& plan) {
    if (auto const* goal = std::get_if<Goal>(&plan.what))
        return *goal;
    auto const& steps = std::get<std::vector<Step>>(plan.what);
    return steps.empty() ? Goal{} : goal_of(steps.front());
}

// Aims the channels at a goal. With `retarget`, a key whose value is unchanged but now
// names other channels (a token after a theme switch, a new rest value) glides there too.
bool aim_at(Moving& moving, Goal const& goal, std::map<Key, Channels> const& rest, Transition const& fallback,
            bool reduce_motion, gui::Instant now, bool retarget = false) {
    // The goal's own transition wins over the fallback.
    Transition const& how = goal.transition ? *goal.transition : fallback;
    Aim aim{now, goal, rest, how, reduce_motion};
    return Moving::aim_with(moving, aim, how, [&](Key key) {
        if (!retarget)
            return false;
        // A key with no record yet is not forced; one is aimed again when the frames it would get
        // now differ from those it holds.
        auto it = moving.keys.find(key);
        return it != moving.keys.end() && Aim::frames(goal, rest, key).second != it->second.frames;
    });
}

// Only builds the report. Callers clear box.report or give it a new motion, so that one end is not
// told twice.
std::optional<MotionEnd> ending(BoxMotion const& box, bool finished) {
    switch (box.report) {
    case Report::None: return std::nullopt;
    case Report::Motion: return MotionEnd{std::nullopt, finished};
    case Report::Run: return MotionEnd{box.run, finished};
    }
    return std::nullopt;
}

}

Transition default_transition() {
    Transition t;
    // Dereferenced without a check, so "smooth" has to stay a known preset name.
    t.all = *motion::How::preset("smooth");
    return t;
}

Transition transition_of(zorv_core::tree::Props const& props) {
    if (auto const* value = props.find("transition"))
        return Transition::read(*value);
    return default_transition();
}

bool begin(BoxMotion& box, Plan const& plan, Looks const&, std::map<Key, Channels> const& rest,
           Transition const& transition, bool reduce_motion, gui::Instant now) {
    // Cleared first, so any new plan, even an empty list of steps, ends the sequence before it.
    box.sequence.reset();
    if (auto const* goal = std::get_if<Goal>(&plan.what))
        return aim_at(box.moving, *goal, rest, transition, reduce_motion, now);
    auto const& steps = std::get<std::vector<Step>>(plan.what);
    if (steps.empty())
        return false;
    aim_at(box.moving, goal_of(steps.front()), rest, transition, reduce_motion, now);
    // Counts as started even if the first step moves nothing, because advance still has to walk
    // the remaining steps.
    box.sequence = Sequence{steps, 0, transition};
    return true;
}

void Motions::start_frame(gui::Instant now, bool reduce_motion, theme::Theme theme, gui::Hsla app_colour) {
    m_now = now;
    m_reduce = reduce_motion;
    m_theme = std::move(theme);
    m_app = app_colour;
    m_stagger_counts.clear();
    m_moved = false;
    // A change marked before this call holds for this one frame; a mark made while drawing waits
    // for the next start_frame.
    m_tree_changed_before = std::exchange(m_tree_changed, false);
    // What was drawn in the frame before becomes the source for identity glides, and this frame
    // collects its own set.
    m_drawn_last = std::exchange(m_drawn_now, {});
    m_origins.clear();
}

// What a node's props ask of its motion this frame.
struct Motions::Asked {
    gui::Instant now;
    Looks looks;
    std::map<Key, Channels> rest;
    Transition transition;  // delayed by the parent's stagger
    // The raw prop, kept on the box so the next frame can tell whether it changed.
    json::Value animate;
    std::optional<Controls> controls;
    std::optional<Goal> enter;
    Plan plan;
    bool staggers = false;

    // The transition a motion handle names, else the box's own.
    Transition const& handle_transition() const {
        return controls && controls->transition ? *controls->transition : transition;
    }
};

gui::Duration stagger_delay(double stagger_ms, std::uint32_t count) {
    constexpr double longest_delay_ms = 600'000;  // as a transition's own "delay" is held
    // Written as a negation so that NaN also gives no delay. A stagger of 50 ms at count 3 waits
    // 0.15 s; 1000 ms at count 700 is held to 600 s.
    if (!(stagger_ms > 0) || count == 0)
        return {};
    return gui::Duration::seconds(std::min(stagger_ms * count, longest_delay_ms) / 1000.0);
}

Motions::Asked Motions::asked(NodeArgs const& args) {
    Looks looks(m_theme, m_app);
    auto rest = rest_values(args.props, looks);
    Transition transition = transition_of(args.props);

    json::Value const* animate_prop = args.props.find("animate");
    json::Value animate = animate_prop ? *animate_prop : json::Value();
    auto controls = Controls::read(animate, looks);

    bool const staggers = args.parent && args.stagger_ms > 0;
    if (staggers) {
        // The count of siblings that started earlier this frame; the first finds 0 and is not
        // delayed. shown raises it only after this read.
        auto const n = m_stagger_counts[*args.parent];
        transition = Transition::delayed(std::move(transition), stagger_delay(args.stagger_ms, n));
    }

    std::optional<Goal> enter;
    // An explicit enter prop wins; a coming row without one fades in from opacity 0.
    if (auto const* e = args.props.find("enter"))
        enter = Goal::read(*e, looks);
    else if (args.coming)
        enter = Goal::read(json::Object{}.add("opacity", 0), looks);

    // Copied out of controls here, before controls and animate are moved into the result below.
    Plan plan = controls ? controls->to : Plan::read(animate, looks);
    return Asked{now(), looks, std::move(rest), std::move(transition), std::move(animate), std::move(controls),
                 std::move(enter), std::move(plan), staggers};
}

BoxMotion& Motions::appear(NodeArgs const& args, Asked const& asked) {
    auto const& controls = asked.controls;
    BoxMotion box;
    // Only the first step of a sequence is aimed here; advance takes the later ones from
    // box.sequence.
    Goal target = first_goal(asked.plan);
    Transition const& how = target.transition ? *target.transition : asked.handle_transition();
    Aim aim{asked.now, target, asked.rest, how, m_reduce};
    box.moving = Moving::appear(asked.enter ? &*asked.enter : nullptr, aim);
    if (auto const* steps = std::get_if<std::vector<Step>>(&asked.plan.what); steps && !steps->empty())
        box.sequence = Sequence{*steps, 0, asked.handle_transition()};
    bool any_moving = false;
    for (auto const& [key, shown] : box.moving.keys)
        any_moving = any_moving || shown.track.has_value();
    // A run is reported even when nothing moves, and advance then tells its end in the same turn.
    // Without a handle, a box that simply appears at its values reports nothing.
    if (controls && !controls->stop) {
        box.report = Report::Run;
        box.run = controls->run;
    } else if (!controls && (asked.enter || box.sequence || any_moving)) {
        box.report = Report::Motion;
    }
    // Stored so that follow_props sees no change on the next frame and does not start the motion
    // again.
    box.animate = asked.animate;
    auto& placed = m_boxes.emplace(args.id, std::move(box)).first->second;
    // A row appearing among others in a column opens its room with its group.
    auto const& layout = Transition::how_of(asked.transition, "layout");
    if (args.coming && args.coming->group && !args.props.find("enter") && (!m_reduce || layout.essential))
        open_room(args.id, args.coming->group, layout, asked.now);
    return placed;
}

void Motions::sample_leaving(NodeId id, BoxMotion& box, gui::Instant now) {
    // The exit ends once its channels rest and its room has closed.
    bool room_moves = false;
    if (auto room = m_rooms.find(id); room != m_rooms.end())
        room_moves = Glide::sample(room->second.glide, now).second;
    // At rest the id is listed on every further call until forget drops the box.
    if (Moving::sample(box.moving, now) || room_moves)
        m_moved = true;
    else
        m_finished.push_back(id);
}

bool Motions::follow_props(BoxMotion& box, Asked const& asked, std::vector<MotionEnd>& ended) {
    if (!(asked.animate == box.animate))
        return restart(box, asked, ended);
    // Unchanged props: only keys whose target moved (a theme switch, new layout props)
    // restart; nothing is reported for them.
    if (auto const* goal = std::get_if<Goal>(&asked.plan.what); goal && !asked.controls)
        aim_at(box.moving, *goal, asked.rest, asked.transition, m_reduce, asked.now, true);
    // False keeps these silent re-aims from taking a stagger slot.
    return false;
}

bool Motions::restart(BoxMotion& box, Asked const& asked, std::vector<MotionEnd>& ended) {
    auto const& controls = asked.controls;
    box.animate = asked.animate;
    if (!controls) {
        // Only a handle's run is told as cut short here; a plain motion replaced by another plain
        // one carries on under the same report.
        if (auto q = ending(box, false); q && box.report == Report::Run) {
            ended.push_back(*q);
            box.report = Report::None;
        }
        if (!begin(box, asked.plan, asked.looks, asked.rest, asked.transition, m_reduce, asked.now))
            return false;
        box.report = Report::Motion;
        return true;
    }
    // A stop freezes the box, drops its remaining steps and reports what was playing as
    // unfinished.
    if (controls->stop) {
        Moving::hold(box.moving);
        box.sequence.reset();
        if (auto q = ending(box, false))
            ended.push_back(*q);
        box.report = Report::None;
        return false;
    }
    if (box.report == Report::Motion)
        ended.push_back({std::nullopt, false});
    else if (box.report == Report::Run && box.run != controls->run)
        ended.push_back({box.run, false});
    // The same run still playing goes on undisturbed: run 4 handed over again changes nothing,
    // while run 5 reports run 4 as unfinished and begins.
    if (box.report == Report::Run && box.run == controls->run)
        return false;
    bool const started = begin(box, controls->to, asked.looks, asked.rest, controls->transition.value_or(asked.transition),
                               m_reduce, asked.now);
    // Set even when begin started nothing, so that advance can report the run as finished.
    box.report = Report::Run;
    box.run = controls->run;
    return started;
}

void Motions::advance(BoxMotion& box, Asked const& asked, std::vector<MotionEnd>& ended) {
    // Loops so that a step already at its values is passed within the same frame instead of
    // costing one. The index grows each round, so the loop ends after the last step at the latest.
    while (!Moving::sample(box.moving, asked.now)) {
        if (box.sequence) {
            auto& sequence = *box.sequence;
            if (++sequence.index < sequence.steps.size()) {
                aim_at(box.moving, goal_of(sequence.steps[sequence.index]), asked.rest, sequence.transition, m_reduce,
                       asked.now);
                continue;
            }
            box.sequence.reset();
        }
        // Reached only when no step is left, so a sequence reports one end and not one per step.
        if (auto q = ending(box, true)) {
            ended.push_back(*q);
            box.report = Report::None;
        }
        break;
    }
    for (auto const& [key, shown] : box.moving.keys)
        if (shown.track)
            m_moved = true;
}

void Motions::report_ends(NodeArgs const& args, std::vector<MotionEnd> const& ended) {
    // Reports are opt-in: onMotionEnd must be exactly true.
    if (ended.empty() || !args.props.find("onMotionEnd") ||
        !(args.props.find("onMotionEnd")->data == json::Value::Data(true)))
        return;
    for (auto const& q : ended) {
        json::Object value;
        value.add("run", q.run ? json::Value(*q.run) : json::Value(nullptr)).add("finished", q.finished);
        m_ends.push_back(UiEvent{args.id, EventName::MotionEnd, std::move(value)});
    }
}

Shown Motions::shown(NodeArgs const& args) {
    auto const asked = this->asked(args);
    auto it = m_boxes.find(args.id);
    bool const appearing = it == m_boxes.end();
    // appear has already aimed the box, so follow_props is skipped for it below.
    BoxMotion& box = appearing ? appear(args, asked) : it->second;
    if (!appearing && box.leaving) {
        sample_leaving(args.id, box, asked.now);
        return Shown::of(box.moving);
    }
    std::vector<MotionEnd> ended;
    bool const started = !appearing && follow_props(box, asked, ended);
    // Kept for thrown, which has no props to read it from.
    box.transition = asked.transition;
    advance(box, asked, ended);
    // Only children that start something take a slot: if the second of three is unchanged, the
    // third waits one stagger, not two.
    if (asked.staggers && (started || appearing))
        ++m_stagger_counts[*args.parent];
    report_ends(args, ended);
    return Shown::of(box.moving);
}

bool Motions::is_leaving(NodeId id) const {
    auto it = m_boxes.find(id);
    return it != m_boxes.end() && it->second.leaving;
}

bool Motions::exit(NodeId id, ExitArgs const& args) {
    auto it = m_boxes.find(id);
    // Refused for an unknown node and before the first start_frame.
    if (it == m_boxes.end() || !m_now)
        return false;
    BoxMotion& box = it->second;
    Looks looks(m_theme, m_app);
    Goal target = Goal::read(args.target, looks);
    // The delay applies only to the fallback; a transition in the target is used as it stands.
    Transition how = target.transition ? *target.transition : Transition::delayed(args.transition, args.delay);
    // Keys the exit leaves out stay where they are heading.
    std::map<Key, Channels> rest;
    for (auto const& [key, shown] : box.moving.keys)
        rest[key] = shown.frames.empty() ? shown.value : shown.frames.back();
    Aim aim{args.now, target, rest, how, args.reduce_motion};
    Moving::aim_with(box.moving, aim, how, [](Key) { return false; });
    box.leaving = true;
    // A motion cut short by the exit is not reported.
    box.report = Report::None;
    box.sequence.reset();
    // The room closes on the row's own layout timing, held here: how_of answers a part of it.
    Transition const delayed = Transition::delayed(args.transition, args.delay);
    auto const& layout = Transition::how_of(delayed, "layout");
    if (args.room_closes && (!args.reduce_motion || layout.essential))
        close_room(id, layout, args.now);
    m_moved = true;
    return true;
}

gui::Point Motions::thrown(NodeId id, gui::Point offset, gui::Point velocity, gui::Instant now) {
    auto it = m_boxes.find(id);
    if (it == m_boxes.end())
        return offset;
    BoxMotion& box = it->second;
    // The throw takes over from any plan: its end goes unreported and later steps are dropped, so
    // they cannot pull the box elsewhere.
    box.report = Report::None;
    box.sequence.reset();
    gui::Point start;
    start.x = Moving::throw_key(box.moving, Key::X, Transition::how_of(box.transition, "x"), m_reduce, now, offset.x,
                                velocity.x);
    start.y = Moving::throw_key(box.moving, Key::Y, Transition::how_of(box.transition, "y"), m_reduce, now, offset.y,
                                velocity.y);
    m_moved = true;
    return start;
}

// Clears every per-node record, so a later shown with this id goes through appear again.
void Motions::forget(NodeId id) {
    m_boxes.erase(id);
    m_placed.erase(id);
    m_slides.erase(id);
    m_grows.erase(id);
    m_rooms.erase(id);
}

}
