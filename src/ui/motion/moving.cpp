#include "ui/motion/moving.h"

#include <algorithm>

namespace zorv_ui::motion {

namespace json = zorv_core::json;

namespace {

Channels zeros(std::size_t n) { return Channels(n, 0.f); }

void jump(Shown& shown, Channels const& target) {
    shown.track.reset();
    shown.value = target;
    shown.velocity = zeros(target.size());
}

bool same_raw(std::optional<json::Value> const& a, std::optional<json::Value> const& b) {
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}

// A new track for a key whose target changed, from what it shows now.
std::optional<Track> track_toward(Shown const& shown, Frames const& frames, How const& how, Key key, gui::Instant now) {
    auto const& target = frames.back();
    auto const* spring = std::get_if<Spring>(&how.kind);
    if (frames.size() > 1) {
        Tween tween = spring ? default_tween() : std::get<Tween>(how.kind);
        return Track::tween(frames, how.times, tween.duration, tween.ease, std::nullopt, now, how.timing);
    }
    if (spring) {
        Channels velocity = spring->velocity ? Channels(shown.value.size(), *spring->velocity) : shown.velocity;
        return Track::spring(shown.value, target, std::move(velocity), spring->params, now, how.timing,
                             rest_threshold(key));
    }
    auto const& tween = std::get<Tween>(how.kind);
    auto carried = shown.track ? std::optional(shown.velocity) : std::nullopt;
    return Track::tween({shown.value, target}, std::nullopt, tween.duration, tween.ease, carried, now, how.timing);
}

// Aims one key; true when it was re-aimed.
bool aim_key(Moving& moving, Key key, Aim const& aim, Transition const& transition, bool restart) {
    auto [raw, frames] = Aim::frames(aim.goal, aim.rest, key);
    auto const& target = frames.back();
    auto [it, fresh] = moving.keys.try_emplace(key);
    Shown& shown = it->second;
    if (fresh) {
        shown.value = target;
        shown.velocity = zeros(target.size());
        shown.frames = frames;
    }
    if (!restart && same_raw(raw, shown.raw)) {
        if (frames != shown.frames) {
            jump(shown, target);
            shown.frames = std::move(frames);
        }
        return false;
    }
    How const& how = Transition::how_of(transition, key_name(key));
    bool positional = key == Key::X || key == Key::Y;
    if ((positional && aim.reduce_motion && !how.essential) || shown.value.size() != target.size())
        jump(shown, target);
    else
        shown.track = track_toward(shown, frames, how, key, aim.now);
    shown.raw = std::move(raw);
    shown.frames = std::move(frames);
    return true;
}

}

std::pair<std::optional<json::Value>, Frames> Aim::frames(Goal const& goal, std::map<Key, Channels> const& rest, Key key) {
    if (auto it = goal.values.find(key); it != goal.values.end())
        return {it->second.first, it->second.second};
    auto r = rest.find(key);
    return {std::nullopt, Frames{r != rest.end() ? r->second : Channels{}}};
}

bool Moving::aim_with(Moving& moving, Aim const& aim, Transition const& transition,
                      std::function<bool(Key)> const& restart) {
    bool any = false;
    for (auto key : all_keys)
        any = aim_key(moving, key, aim, transition, restart(key)) || any;
    return any;
}

bool Moving::aim(Moving& moving, Aim const& aim, Transition const& transition, std::vector<Key> const& restart) {
    return aim_with(moving, aim, transition, [&](Key key) {
        return std::find(restart.begin(), restart.end(), key) != restart.end() && aim.goal.values.count(key);
    });
}

Moving Moving::appear(Goal const* enter, Aim const& aim) {
    Moving moving;
    for (auto key : all_keys) {
        auto [raw, frames] = Aim::frames(aim.goal, aim.rest, key);
        Shown shown;
        Channels const* entered = nullptr;
        if (enter)
            if (auto e = enter->values.find(key); e != enter->values.end())
                entered = &e->second.second.back();
        shown.value = entered ? *entered : frames.front();
        shown.velocity = zeros(shown.value.size());
        if (frames.size() == 1) {
            shown.frames = std::move(frames);
            shown.raw = std::move(raw);
        }
        moving.keys.emplace(key, std::move(shown));
    }
    Transition const* transition = &aim.transition;
    if (enter && enter->transition)
        transition = &*enter->transition;
    else if (aim.goal.transition)
        transition = &*aim.goal.transition;
    aim_with(moving, aim, *transition, [&](Key key) { return enter && enter->values.count(key) > 0; });
    return moving;
}

void Moving::hold(Moving& moving) {
    for (auto& [key, shown] : moving.keys) {
        if (!shown.track)
            continue;
        shown.track.reset();
        shown.velocity = zeros(shown.value.size());
        shown.frames = Frames{shown.value};
    }
}

float Moving::throw_key(Moving& moving, Key key, How const& how, bool reduce_motion, gui::Instant now, float offset,
                        float speed) {
    auto it = moving.keys.find(key);
    if (it == moving.keys.end())
        return offset;
    Shown& shown = it->second;
    if (shown.value.empty() || shown.frames.empty() || shown.frames.back().empty())
        return offset;
    float start = shown.value[0] + offset;
    float target = shown.frames.back()[0];
    if (!reduce_motion || how.essential) {
        auto const* spring = std::get_if<Spring>(&how.kind);
        shown.track = Track::spring({start}, {target}, {speed}, spring ? spring->params : smooth_spring, now, Timing{},
                                    rest_threshold(key));
        shown.value[0] = start;
        shown.velocity.assign(shown.value.size(), 0.f);
        shown.velocity[0] = speed;
    } else {
        shown.track.reset();
        shown.value[0] = target;
        shown.velocity.assign(shown.value.size(), 0.f);
    }
    return start;
}

bool Moving::sample(Moving& moving, gui::Instant now) {
    bool any = false;
    for (auto& [key, shown] : moving.keys) {
        if (!shown.track)
            continue;
        auto s = Track::sample(*shown.track, now);
        shown.value = std::move(s.values);
        shown.velocity = std::move(s.velocities);
        if (s.done)
            shown.track.reset();
        else
            any = true;
    }
    return any;
}

}
