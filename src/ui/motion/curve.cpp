#include "ui/motion/curve.h"

#include "core/overloaded.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorv_ui::motion {

namespace {

constexpr float newton_tolerance = 1e-6f;
constexpr int newton_rounds = 8;
constexpr int bisection_halvings = 40;
constexpr float epsilon = std::numeric_limits<float>::epsilon();

float cubic(float u, float p1, float p2) {
    float v = 1 - u;
    return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
}

float cubic_slope(float u, float p1, float p2) {
    float v = 1 - u;
    return 3 * v * v * p1 + 6 * v * u * (p2 - p1) + 3 * u * u * (1 - p2);
}

// The parameter u at which the curve's x is t.
float solve_x(Bezier const& b, float t) {
    float u = t;
    for (int round = 0; round < newton_rounds; ++round) {
        float error = cubic(u, b.x1, b.x2) - t;
        if (std::fabs(error) < newton_tolerance)
            return u;
        float slope = cubic_slope(u, b.x1, b.x2);
        if (std::fabs(slope) < newton_tolerance)
            break;
        u -= error / slope;
    }
    float lo = 0, hi = 1;
    u = t;
    for (int halving = 0; halving < bisection_halvings; ++halving) {
        float x = cubic(u, b.x1, b.x2);
        if (std::fabs(x - t) < newton_tolerance)
            return u;
        if (x >= t)
            hi = u;
        else
            lo = u;
        u = (lo + hi) / 2;
    }
    return u;
}

}

std::optional<Ease> Ease::named(std::string_view name) {
    if (name == "linear")
        return Ease{Linear{}};
    if (name == "ease")
        return Ease{Bezier{0.25f, 0.1f, 0.25f, 1}};
    if (name == "ease-in")
        return Ease{Bezier{0.42f, 0, 1, 1}};
    if (name == "ease-out")
        return Ease{Bezier{0, 0, 0.58f, 1}};
    if (name == "ease-in-out")
        return Ease{Bezier{0.42f, 0, 0.58f, 1}};
    return std::nullopt;
}

float Ease::at(Ease const& ease, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return std::visit(zorv_core::Overloaded{
                          [&](Linear) { return t; },
                          [&](Steps const& s) {
                              if (t == 1)
                                  return 1.f;
                              float n = static_cast<float>(std::max<std::uint32_t>(s.count, 1));
                              float j = s.jump_at_start ? 1.f : 0.f;
                              return std::min((std::floor(t * n) + j) / n, 1.f);
                          },
                          [&](Bezier const& b) { return cubic(solve_x(b, t), b.y1, b.y2); },
                      },
                      ease.form);
}

float Ease::start_slope(Ease const& ease) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    return std::visit(zorv_core::Overloaded{
                          [](Linear) { return 1.f; },
                          [](Steps const&) { return 0.f; },
                          [&](Bezier const& b) {
                              if (b.x1 > epsilon)
                                  return b.y1 / b.x1;
                              if (std::fabs(b.y1) > epsilon)
                                  return std::copysign(infinity, b.y1);
                              if (b.x2 > epsilon)
                                  return b.y2 / b.x2;
                              return infinity;
                          },
                      },
                      ease.form);
}

}
