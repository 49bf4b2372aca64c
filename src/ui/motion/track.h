// track: one list of float channels animated from where it is to where it goes.
//
// A Track is a tween over keyframes or a damped spring between two values, with a delay,
// repeats and an optional backward play on every other repeat. It is built once when a
// motion starts and then sampled at the instant of each frame; sampling is closed form
// and has no side effects. Velocities are units per second; they keep motions continuous:
// a spring takes the old motion's velocity as its start velocity, a tween carries it in
// and lets it fade out over the play. All arithmetic is in 32-bit floats.
#pragma once

#include "gui/clock.h"
#include "ui/motion/curve.h"

#include <optional>
#include <variant>
#include <vector>

namespace zorv_ui::motion {

using Channels = std::vector<float>;
using Frames = std::vector<Channels>;

struct TweenShape {
    Frames frames;
    std::vector<float> offsets;  // where each keyframe falls, 0..1, never decreasing
    Channels carry;              // per-channel speed carried in from before (may be empty)
    gui::Duration duration;
    Ease ease;
};

struct SpringShape {
    Channels from;
    Channels to;
    Channels velocity;  // may be shorter than `from`: the rest start at 0
    SpringParams params;
    float settle = 0;  // seconds after which the spring counts as at rest, 0..10
};

struct Sampled {
    Channels values;
    Channels velocities;
    bool done = false;
};

struct Track {
    std::variant<TweenShape, SpringShape> shape;
    Timing timing;
    gui::Instant start;  // the first play begins at start + delay

    static Track tween(Frames frames, std::optional<std::vector<float>> const& times, gui::Duration duration, Ease ease,
                       std::optional<Channels> const& velocity, gui::Instant start, Timing timing);
    static Track spring(Channels from, Channels to, Channels velocity, SpringParams params, gui::Instant start,
                        Timing timing, float rest_threshold);
    // The track t seconds into play p (play 0 is the first); never done.
    static Sampled play(Track const& track, std::uint64_t p, float t);
    static Sampled sample(Track const& track, gui::Instant now);
    // The values the track rests at when over.
    static Channels end(Track const& track);
};

// The displacement from the target and its velocity t seconds into a spring that starts
// x0 away at speed v0.
struct SpringState {
    float x = 0;
    float v = 0;
};
SpringState spring_at(SpringParams const& params, float x0, float v0, float t);

}
