#include "ui/app_view/moves/motions.h"

namespace zorv_ui::app_view::moves {

namespace json = zorv_core::json;
using motion::Aim;
using motion::Moving;
using zorv_core::tree::EventName;
using zorv_core::tree::UiEvent;

namespace {

struct Queued {
    std::optional<std::uint64_t> run;
    bool finished = false;
};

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
    Transition const& how = goal.transition ? *goal.transition : fallback;
    Aim aim{now, goal, rest, how, reduce_motion};
    return Moving::aim_with(moving, aim, how, [&](Key key) {
        if (!retarget)
            return false;
        auto it = moving.keys.find(key);
        return it != moving.keys.end() && Aim::frames(goal, rest, key).second != it->second.frames;
    });
}

std::optional<Queued> ending(BoxMotion const& box, bool finished) {
    switch (box.report) {
    case Report::None: return std::nullopt;
    case Report::Motion: return Queued{std::nullopt, finished};
    case Report::Run: return Queued{box.run, finished};
    }
    return std::nullopt;
}

}

Transition default_transition() {
    Transition t;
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
    box.sequence.reset();
    if (auto const* goal = std::get_if<Goal>(&plan.what))
        return aim_at(box.moving, *goal, rest, transition, reduce_motion, now);
    auto const& steps = std::get<std::vector<Step>>(plan.what);
    if (steps.empty())
        return false;
    aim_at(box.moving, goal_of(steps.front()), rest, transition, reduce_motion, now);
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
    m_tree_changed_before = std::exchange(m_tree_changed, false);
    m_drawn_last = std::exchange(m_drawn_now, {});
    m_origins.clear();
}

Shown Motions::shown(NodeArgs const& args) {
    auto const now = this->now();
    Looks looks(m_theme, m_app);
    auto const rest = rest_values(args.props, looks);
    Transition transition = transition_of(args.props);

    json::Value const* animate_prop = args.props.find("animate");
    json::Value const animate = animate_prop ? *animate_prop : json::Value();
    auto const controls = Controls::read(animate, looks);

    bool const staggers = args.parent && args.stagger_ms > 0;
    if (staggers) {
        auto const n = m_stagger_counts[*args.parent];
        transition = Transition::delayed(std::move(transition), gui::Duration::seconds(args.stagger_ms * n / 1000.0));
    }

    std::optional<Goal> enter;
    if (auto const* e = args.props.find("enter"))
        enter = Goal::read(*e, looks);
    else if (args.coming)
        enter = Goal::read(json::Object{}.add("opacity", 0), looks);

    Plan const plan = controls ? controls->to : Plan::read(animate, looks);
    std::vector<Queued> queued;
    bool started = false;
    bool appearing = false;

    auto it = m_boxes.find(args.id);
    if (it == m_boxes.end()) {
        appearing = true;
        BoxMotion box;
        Goal target = first_goal(plan);
        Transition const& how = target.transition ? *target.transition
                                : controls && controls->transition ? *controls->transition
                                                                   : transition;
        Aim aim{now, target, rest, how, m_reduce};
        box.moving = Moving::appear(enter ? &*enter : nullptr, aim);
        if (auto const* steps = std::get_if<std::vector<Step>>(&plan.what); steps && !steps->empty())
            box.sequence = Sequence{*steps, 0, controls && controls->transition ? *controls->transition : transition};
        bool any_moving = false;
        for (auto const& [key, shown] : box.moving.keys)
            any_moving = any_moving || shown.track.has_value();
        if (controls && !controls->stop) {
            box.report = Report::Run;
            box.run = controls->run;
        } else if (!controls && (enter || box.sequence || any_moving)) {
            box.report = Report::Motion;
        }
        box.animate = animate;
        it = m_boxes.emplace(args.id, std::move(box)).first;
        // A row appearing among others in a column opens its room with its group.
        auto const& layout = Transition::how_of(transition, "layout");
        if (args.coming && args.coming->group && !args.props.find("enter") && (!m_reduce || layout.essential))
            open_room(args.id, args.coming->group, layout, now);
    } else {
        BoxMotion& box = it->second;
        if (box.leaving) {
            // The exit ends once its channels rest and its room has closed.
            bool room_moves = false;
            if (auto room = m_rooms.find(args.id); room != m_rooms.end())
                room_moves = Glide::sample(room->second.glide, now).second;
            if (Moving::sample(box.moving, now) || room_moves)
                m_moved = true;
            else
                m_finished.push_back(args.id);
            return Shown::of(box.moving);
        }
        if (!(animate == box.animate)) {
            box.animate = animate;
            if (!controls) {
                if (auto q = ending(box, false); q && box.report == Report::Run) {
                    queued.push_back(*q);
                    box.report = Report::None;
                }
                if (begin(box, plan, looks, rest, transition, m_reduce, now)) {
                    box.report = Report::Motion;
                    started = true;
                }
            } else if (!controls->stop) {
                if (box.report == Report::Motion)
                    queued.push_back({std::nullopt, false});
                else if (box.report == Report::Run && box.run != controls->run)
                    queued.push_back({box.run, false});
                if (!(box.report == Report::Run && box.run == controls->run)) {
                    started = begin(box, controls->to, looks, rest, controls->transition.value_or(transition), m_reduce,
                                    now) || started;
                    box.report = Report::Run;
                    box.run = controls->run;
                }
            } else {
                Moving::hold(box.moving);
                box.sequence.reset();
                if (auto q = ending(box, false))
                    queued.push_back(*q);
                box.report = Report::None;
            }
        } else if (auto const* goal = std::get_if<Goal>(&plan.what)) {
            // Unchanged props: only keys whose target moved (a theme switch, new layout
            // props) restart; nothing is reported for them.
            if (!controls)
                aim_at(box.moving, *goal, rest, transition, m_reduce, now, true);
        }
    }

    BoxMotion& box = it->second;
    box.transition = transition;
    while (!Moving::sample(box.moving, now)) {
        if (box.sequence) {
            auto& sequence = *box.sequence;
            if (++sequence.index < sequence.steps.size()) {
                aim_at(box.moving, goal_of(sequence.steps[sequence.index]), rest, sequence.transition, m_reduce, now);
                continue;
            }
            box.sequence.reset();
        }
        if (auto q = ending(box, true)) {
            queued.push_back(*q);
            box.report = Report::None;
        }
        break;
    }
    for (auto const& [key, shown] : box.moving.keys)
        if (shown.track)
            m_moved = true;

    if (staggers && (started || appearing))
        ++m_stagger_counts[*args.parent];

    if (!queued.empty() && args.props.find("onMotionEnd") &&
        args.props.find("onMotionEnd")->data == json::Value::Data(true)) {
        for (auto const& q : queued) {
            json::Object value;
            value.add("run", q.run ? json::Value(*q.run) : json::Value(nullptr)).add("finished", q.finished);
            m_ends.push_back(UiEvent{args.id, EventName::MotionEnd, std::move(value)});
        }
    }
    return Shown::of(box.moving);
}

bool Motions::is_leaving(NodeId id) const {
    auto it = m_boxes.find(id);
    return it != m_boxes.end() && it->second.leaving;
}

bool Motions::exit(NodeId id, ExitArgs const& args) {
    auto it = m_boxes.find(id);
    if (it == m_boxes.end() || !m_now)
        return false;
    BoxMotion& box = it->second;
    Looks looks(m_theme, m_app);
    Goal target = Goal::read(args.target, looks);
    Transition how = target.transition ? *target.transition : Transition::delayed(args.transition, args.delay);
    // Keys the exit leaves out stay where they are heading.
    std::map<Key, Channels> rest;
    for (auto const& [key, shown] : box.moving.keys)
        rest[key] = shown.frames.empty() ? shown.value : shown.frames.back();
    Aim aim{args.now, target, rest, how, args.reduce_motion};
    Moving::aim_with(box.moving, aim, how, [](Key) { return false; });
    box.leaving = true;
    box.report = Report::None;
    box.sequence.reset();
    auto const& layout = Transition::how_of(Transition::delayed(args.transition, args.delay), "layout");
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

void Motions::forget(NodeId id) {
    m_boxes.erase(id);
    m_placed.erase(id);
    m_slides.erase(id);
    m_grows.erase(id);
    m_rooms.erase(id);
}

}
