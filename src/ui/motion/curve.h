// curve: the easing curves of tweens and the timing shared by every motion.
//
// An Ease maps the progress of a tween (0..1) to eased progress. Bezier curves are the CSS
// cubic from (0, 0) to (1, 1) through two control points, solved for x by Newton's method
// with bisection as the fallback; steps jump at the start or the end of each step. All
// arithmetic is in 32-bit floats.
#pragma once

#include "gui/clock.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace zorv_ui::motion {

struct Linear {
    bool operator==(Linear const&) const = default;
};
struct Bezier {
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    bool operator==(Bezier const&) const = default;
};
struct Steps {
    std::uint32_t count = 1;
    bool jump_at_start = false;
    bool operator==(Steps const&) const = default;
};

struct Ease {
    std::variant<Linear, Bezier, Steps> form;

    // "linear", "ease", "ease-in", "ease-out", "ease-in-out"; any other text gives none.
    static std::optional<Ease> named(std::string_view name);
    // The eased progress at t, which is first clamped into 0..1.
    static float at(Ease const& ease, float t);
    // The slope at t = 0 (infinite for a vertical start), used to carry speed into a tween.
    static float start_slope(Ease const& ease);

    bool operator==(Ease const&) const = default;
};

struct Repeat {
    std::uint32_t times = 0;  // further plays after the first
    bool forever = false;
    bool operator==(Repeat const&) const = default;
};

enum class RepeatType : std::uint8_t { Loop, Reverse };

struct Timing {
    Repeat repeat;
    gui::Duration delay;
    RepeatType repeat_type = RepeatType::Loop;
    bool operator==(Timing const&) const = default;
};

struct SpringParams {
    float stiffness = 170;
    float damping = 26;
    float mass = 1;
    bool operator==(SpringParams const&) const = default;
};

}
