/*
 * Samples keyframe tweens and damped springs at an instant, giving values and velocities in closed
 * form. Track::tween and Track::spring do the preparatory work once: keyframe offsets and carried
 * speed for a tween, the settle time for a spring. Track::sample then turns the time since start
 * plus delay into a play number and the seconds into that play, and Track::play hands both to the
 * shape's own function. When the plays are used up, or a play has no length, the answer comes from
 * Track::end with zero velocities and done set.
 */
#include "ui/motion/track.h"

#include "core/overloaded.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::motion {

namespace {

constexpr float spring_step = 1.f / 120;
constexpr float settle_cap = 10;
constexpr float minimum_duration = 1e-6f;

float seconds(gui::Duration d) { return static_cast<float>(static_cast<double>(d.nanos) * 1e-9); }

// Given times are used only if there is one per keyframe and they never decrease; otherwise the
// keyframes are spread evenly, so three fall at 0, 0.5 and 1.
std::vector<float> tween_offsets(std::size_t count, std::optional<std::vector<float>> const& times) {
    std::vector<float> offsets;
    if (times && times->size() == count && std::is_sorted(times->begin(), times->end())) {
        for (float t : *times)
            offsets.push_back(std::clamp(t, 0.f, 1.f));
        return offsets;
    }
    // Taking at least 2 keeps the divisor at 1 for a single keyframe and stops the unsigned
    // subtraction from wrapping for none.
    float last = static_cast<float>(std::max<std::size_t>(count, 2) - 1);
    for (std::size_t i = 0; i < count; ++i)
        offsets.push_back(static_cast<float>(i) / last);
    return offsets;
}

// Finds the speed missing at the start: the old velocity less the speed the eased first segment
// already has. Going from 0 to 100 in 0.5 s with a start slope of 1 gives 200 units/s, so an old
// velocity of 300 carries 100. Needs at least two keyframes and two offsets.
Channels tween_carry(Frames const& frames, std::vector<float> const& offsets, Channels const& velocity, float d,
                     Ease const& ease) {
    float first_segment = d * std::max(offsets[1], 0.001f);
    float slope = Ease::start_slope(ease);
    std::size_t n = std::min({frames[0].size(), frames[1].size(), velocity.size()});
    Channels carry(n, 0.f);
    for (std::size_t i = 0; i < n; ++i) {
        float e = slope * (frames[1][i] - frames[0][i]) / first_segment;
        // An infinite start slope has no usable difference, so that channel carries nothing.
        carry[i] = std::isfinite(e) ? velocity[i] - e : 0.f;
    }
    return carry;
}

// Both limits must hold: a spring swinging through its target has no displacement but is still
// moving.
bool at_rest(SpringParams const& params, float x0, float v0, float t, float threshold) {
    auto s = spring_at(params, x0, v0, t);
    return std::fabs(s.x) <= threshold && std::fabs(s.v) <= 10 * threshold;
}

// Steps through the closed form at 120 samples a second and returns the first time found at rest.
// A channel that starts at rest gives 0; one that hardly decays is cut off at 10 s, which bounds
// the loop.
float settle_time(SpringParams const& params, float x0, float v0, float threshold) {
    for (float t = 0; t < settle_cap; t += spring_step)
        if (at_rest(params, x0, v0, t, threshold))
            return t;
    return settle_cap;
}

bool is_backward(Timing const& timing, std::uint64_t p) { return timing.repeat_type == RepeatType::Reverse && p % 2 == 1; }

// The tween's channels s seconds into play p.
Channels tween_value(TweenShape const& tw, bool backward, bool first_play, float s) {
    float d = std::max(seconds(tw.duration), minimum_duration);
    float q = std::clamp(s / d, 0.f, 1.f);
    if (backward)
        q = 1 - q;
    Channels out;
    if (tw.frames.size() == 1) {
        out = tw.frames[0];
    } else if (tw.frames.size() > 1) {
        std::size_t i = 0;
        // Stops at the first segment that ends at or after q, or at the last one. With offsets 0,
        // 0.5, 1 and q = 0.75 it picks segment 1, and local becomes 0.5.
        while (i + 2 < tw.frames.size() && !(tw.offsets[i + 1] >= q))
            ++i;
        float a0 = tw.offsets[i], a1 = tw.offsets[i + 1];
        // Two keyframes at the same offset make a jump: the later one applies, without dividing by
        // zero.
        float local = a0 < a1 ? (q - a0) / (a1 - a0) : 1.f;
        float e = Ease::at(tw.ease, local);
        auto const& a = tw.frames[i];
        auto const& b = tw.frames[i + 1];
        for (std::size_t j = 0; j < std::min(a.size(), b.size()); ++j)
            out.push_back(a[j] + (b[j] - a[j]) * e);
    }
    // The carried term is 0 at both ends of the play, so the keyframes are still met there. Its
    // slope is the full carry at s = 0 and 0 at s = d. A carry of 100 over 0.5 s adds 100 * 0.25 *
    // 0.25 = 6.25 halfway.
    if (first_play)
        for (std::size_t j = 0; j < std::min(out.size(), tw.carry.size()); ++j) {
            float fade = 1 - s / d;
            out[j] += tw.carry[j] * s * fade * fade;
        }
    return out;
}

Sampled play_tween(TweenShape const& tw, Timing const& timing, std::uint64_t p, float t) {
    bool backward = is_backward(timing, p);
    float d = std::max(seconds(tw.duration), minimum_duration);
    Sampled out;
    out.values = tween_value(tw, backward, p == 0, t);
    // Velocity is the difference quotient over a small window around t. The window is cut at the
    // ends of the play, so dt is its real width and not always 2h.
    float h = std::max(d / 1000, 0.0001f);
    float t0 = std::max(t - h, 0.f), t1 = std::min(t + h, d);
    auto v0 = tween_value(tw, backward, p == 0, t0);
    auto v1 = tween_value(tw, backward, p == 0, t1);
    float dt = std::max(t1 - t0, minimum_duration);
    for (std::size_t j = 0; j < std::min(v0.size(), v1.size()); ++j)
        out.velocities.push_back((v1[j] - v0[j]) / dt);
    return out;
}

Sampled play_spring(SpringShape const& sp, Timing const& timing, std::uint64_t p, float t) {
    t = std::max(t, 0.f);
    bool backward = is_backward(timing, p);
    // A backward play is a fresh spring with its ends swapped. The start velocity belongs to play
    // 0 only; later plays start still.
    auto const& start = backward ? sp.to : sp.from;
    auto const& target = backward ? sp.from : sp.to;
    Sampled out;
    for (std::size_t i = 0; i < std::min(start.size(), target.size()); ++i) {
        float v0 = p == 0 && i < sp.velocity.size() ? sp.velocity[i] : 0.f;
        auto s = spring_at(sp.params, start[i] - target[i], v0, t);
        out.values.push_back(target[i] + s.x);
        out.velocities.push_back(s.v);
    }
    return out;
}

Sampled resting(Track const& track) {
    Sampled out;
    out.values = Track::end(track);
    out.velocities.assign(out.values.size(), 0.f);
    out.done = true;
    return out;
}

}

// Solves the damped spring by damping ratio: below 1 it oscillates, at 1 it is critical, above 1
// it creeps in. Stiffness 100, damping 20 and mass 1 give w0 = 10 and zeta = 1. Stiffness and mass
// must be above zero. The narrow band treated as critical keeps wd and r1 - r2, both divisors,
// away from zero.
SpringState spring_at(SpringParams const& params, float x0, float v0, float t) {
    float w0 = std::sqrt(params.stiffness / params.mass);
    float zeta = params.damping / (2 * std::sqrt(params.stiffness * params.mass));
    if (zeta < 0.9999f) {
        float wd = w0 * std::sqrt(1 - zeta * zeta);
        float b = (v0 + zeta * w0 * x0) / wd;
        float decay = std::exp(-zeta * w0 * t);
        float c = std::cos(wd * t), s = std::sin(wd * t);
        return {decay * (x0 * c + b * s), decay * ((wd * b - zeta * w0 * x0) * c - (wd * x0 + zeta * w0 * b) * s)};
    }
    if (zeta <= 1.0001f) {
        float b = v0 + w0 * x0;
        float decay = std::exp(-w0 * t);
        return {(x0 + b * t) * decay, (b - w0 * (x0 + b * t)) * decay};
    }
    float s = std::sqrt(zeta * zeta - 1);
    float r1 = -w0 * (zeta + s), r2 = -w0 * (zeta - s);
    // c1 and c2 solve c1 + c2 = x0 and r1 * c1 + r2 * c2 = v0, the state at t = 0.
    float c1 = (v0 - r2 * x0) / (r1 - r2), c2 = x0 - c1;
    float e1 = std::exp(r1 * t), e2 = std::exp(r2 * t);
    return {c1 * e1 + c2 * e2, r1 * c1 * e1 + r2 * c2 * e2};
}

Track Track::tween(Frames frames, std::optional<std::vector<float>> const& times, gui::Duration duration, Ease ease,
                   std::optional<Channels> const& velocity, gui::Instant start, Timing timing) {
    TweenShape tw;
    tw.offsets = tween_offsets(frames.size(), times);
    float d = seconds(duration);
    // tween_carry reads the second keyframe, hence the size check, and it must run before frames
    // is moved away.
    if (frames.size() >= 2 && velocity && d > 0)
        tw.carry = tween_carry(frames, tw.offsets, *velocity, d, ease);
    tw.frames = std::move(frames);
    tw.duration = duration;
    tw.ease = ease;
    return Track{std::move(tw), timing, start};
}

Track Track::spring(Channels from, Channels to, Channels velocity, SpringParams params, gui::Instant start, Timing timing,
                    float rest_threshold) {
    SpringShape sp;
    // The slowest channel sets the settle time, which is also the length of one play. This has to
    // precede the moves below.
    for (std::size_t i = 0; i < std::min(from.size(), to.size()); ++i) {
        float v0 = i < velocity.size() ? velocity[i] : 0.f;
        sp.settle = std::max(sp.settle, settle_time(params, from[i] - to[i], v0, rest_threshold));
    }
    sp.from = std::move(from);
    sp.to = std::move(to);
    sp.velocity = std::move(velocity);
    sp.params = params;
    return Track{std::move(sp), timing, start};
}

Sampled Track::play(Track const& track, std::uint64_t p, float t) {
    return std::visit(zorv_core::Overloaded{
                          [&](TweenShape const& tw) { return play_tween(tw, track.timing, p, t); },
                          [&](SpringShape const& sp) { return play_spring(sp, track.timing, p, t); },
                      },
                      track.shape);
}

Sampled Track::sample(Track const& track, gui::Instant now) {
    auto first = track.start + track.timing.delay;
    // During the delay the track holds the start of play 0 and is not done.
    if (now < first)
        return play(track, 0, 0);
    // The play under way and the seconds into it. A tween counts whole plays in its own
    // nanoseconds: in float, 900 ms over plays of 300 ms is just under three.
    auto const elapsed = now - first;
    std::uint64_t p = 0;
    float into = 0;
    if (auto const* tw = std::get_if<TweenShape>(&track.shape)) {
        // A tween without length rests at once, even when repeating forever; the division below
        // relies on this.
        if (tw->duration.nanos <= 0)
            return resting(track);
        p = static_cast<std::uint64_t>(elapsed.nanos / tw->duration.nanos);
        into = seconds(gui::Duration{elapsed.nanos % tw->duration.nanos});
    } else {
        double const d = std::get<SpringShape>(track.shape).settle;
        if (d <= 0)
            return resting(track);
        double const r = static_cast<double>(elapsed.nanos) * 1e-9;
        p = static_cast<std::uint64_t>(std::floor(r / d));
        into = static_cast<float>(r - static_cast<double>(p) * d);
    }
    // repeat.times counts plays after the first: 2 allows plays 0, 1 and 2, so a 300 ms tween
    // rests from 900 ms on.
    if (track.timing.repeat.forever || p <= track.timing.repeat.times)
        return play(track, p, into);
    return resting(track);
}

Channels Track::end(Track const& track) {
    auto const& repeat = track.timing.repeat;
    // With Reverse, an odd number of repeats finishes on a backward play and so rests at the start
    // values. An endless track counts as ending forward.
    bool backward = track.timing.repeat_type == RepeatType::Reverse && !repeat.forever && repeat.times % 2 == 1;
    return std::visit(zorv_core::Overloaded{
                          [&](TweenShape const& tw) {
                              if (tw.frames.empty())
                                  return Channels{};
                              return backward ? tw.frames.front() : tw.frames.back();
                          },
                          [&](SpringShape const& sp) { return backward ? sp.from : sp.to; },
                      },
                      track.shape);
}

}
