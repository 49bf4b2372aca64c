// moving: the animated keys of one box, kept between frames.
//
// Each Key of a box shows a value with a velocity and, while it moves, a Track. Aiming is
// continuous: a key whose target changed starts its new track from the value and velocity
// it shows; a key whose target did not change is left alone, so drawing the same props
// again changes nothing. Under reduce motion, x and y jump unless the How is essential.
//
// Per key: at rest (no track) -> moving (aim, appear, throw) -> at rest when sample finds
// the track done, or at once when it jumps. hold() returns every key to rest where it is.
#pragma once

#include "ui/motion/props.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace zorv_ui::motion {

struct Shown {
    Frames frames;  // what the key is aimed at; empty after an appear that must start keyframes
    Channels value;
    Channels velocity;
    std::optional<Track> track;
    std::optional<zorv_core::json::Value> raw;  // none when the target came from the rest value
};

// What a Moving is aimed at, for one call.
struct Aim {
    gui::Instant now;
    Goal const& goal;
    std::map<Key, Channels> const& rest;  // where a key rests when the goal leaves it out
    Transition const& transition;         // the box's own, used when no goal has one
    bool reduce_motion = false;

    // The raw JSON and frames of one key: the goal's, else one frame of its rest value.
    static std::pair<std::optional<zorv_core::json::Value>, Frames> frames(Goal const& goal,
                                                                          std::map<Key, Channels> const& rest, Key key);
};

struct Moving {
    std::map<Key, Shown> keys;

    // Re-aims every key; true when any key was re-aimed. `restart` says whether a key must
    // restart even when its target did not change.
    static bool aim_with(Moving& moving, Aim const& aim, Transition const& transition,
                         std::function<bool(Key)> const& restart);
    static bool aim(Moving& moving, Aim const& aim, Transition const& transition, std::vector<Key> const& restart);
    // Starts from the enter values (or the aim's first frames) and heads for the aim.
    static Moving appear(Goal const* enter, Aim const& aim);
    static void hold(Moving& moving);
    // Lets a dragged key go from its shown value plus the offset; gives that start.
    static float throw_key(Moving& moving, Key key, How const& how, bool reduce_motion, gui::Instant now, float offset,
                           float speed);
    // Advances every moving key; true while any key still moves.
    static bool sample(Moving& moving, gui::Instant now);
};

}
