#include "ui/motion/props.h"

#include "core/overloaded.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorv_ui::motion {

namespace json = zorv_core::json;

namespace {

constexpr std::array<std::string_view, 6> key_names{"x", "y", "opacity", "bg", "radius", "shadow"};
constexpr std::array<float, 6> rest_thresholds{0.1f, 0.1f, 0.002f, 0.002f, 0.1f, 0.002f};
constexpr std::array<std::string_view, 7> transition_keys{"x", "y", "opacity", "bg", "radius", "shadow", "layout"};
constexpr float longest_ms = 600000;
constexpr float most_repeats = 10000;
constexpr float most_steps = 1000;
constexpr SpringParams spring_defaults{170, 26, 1};

std::string const* text_of(json::Value const* v) { return v ? v->string() : nullptr; }
bool is_text(json::Value const* v, std::string_view text) { auto s = text_of(v); return s && *s == text; }
std::optional<float> finite_of(json::Value const* v) { return v ? props::finite(*v) : std::nullopt; }

// Milliseconds, clamped and rounded to the nearest microsecond. The product is taken in
// double: a float holds 24 bits, too few for the microseconds of durations past 16 s.
gui::Duration milliseconds(float ms) {
    float clamped = std::clamp(ms, 0.f, longest_ms);
    return gui::Duration{std::llround(static_cast<double>(clamped) * 1000) * 1000};
}

bool has_any(json::Object const& o, std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(), [&](auto n) { return o.find(n) != nullptr; });
}

Spring read_spring(json::Object const& o, How const& base, SpringParams defaults) {
    float k = finite_of(o.find("stiffness")).value_or(defaults.stiffness);
    float c = finite_of(o.find("damping")).value_or(defaults.damping);
    float m = finite_of(o.find("mass")).value_or(defaults.mass);
    Spring spring;
    spring.params.stiffness = std::isfinite(k) && k > 0 ? k : spring_defaults.stiffness;
    spring.params.damping = std::isfinite(c) && c >= 0 ? std::fabs(c) : spring_defaults.damping;
    spring.params.mass = std::isfinite(m) && m > 0 ? m : spring_defaults.mass;
    if (auto const* s = std::get_if<Spring>(&base.kind))
        spring.velocity = s->velocity;
    if (auto v = finite_of(o.find("velocity")))
        spring.velocity = *v;
    return spring;
}

Ease read_ease(json::Value const* value, Ease current) {
    if (!value)
        return current;
    if (auto name = value->string())
        return Ease::named(*name).value_or(current);
    if (auto o = value->object()) {
        auto steps = finite_of(o->find("steps"));
        if (!steps)
            return current;
        auto count = static_cast<std::uint32_t>(std::clamp(*steps, 1.f, most_steps));
        return Ease{Steps{count, is_text(o->find("position"), "start")}};
    }
    auto a = value->array();
    if (!a || a->size() != 4)
        return current;
    std::array<float, 4> p{};
    for (std::size_t i = 0; i < 4; ++i) {
        auto f = props::finite((*a)[i]);
        if (!f)
            return current;
        p[i] = *f;
    }
    return Ease{Bezier{std::clamp(p[0], 0.f, 1.f), p[1], std::clamp(p[2], 0.f, 1.f), p[3]}};
}

Tween read_tween(json::Object const& o, How const& base) {
    auto const* t = std::get_if<Tween>(&base.kind);
    Tween tween = t ? *t : default_tween();
    if (auto ms = finite_of(o.find("duration")))
        tween.duration = milliseconds(*ms);
    tween.ease = read_ease(o.find("ease"), tween.ease);
    return tween;
}

void read_timing(json::Object const& o, How& how) {
    if (auto times = o.find("times"); times && times->array()) {
        std::vector<float> kept;
        for (auto const& item : *times->array())
            if (auto f = props::finite(item))
                kept.push_back(*f);
        how.times = std::move(kept);
    }
    if (auto ms = finite_of(o.find("delay")))
        how.timing.delay = milliseconds(*ms);
    auto const* repeat = o.find("repeat");
    if (auto n = finite_of(repeat))
        how.timing.repeat = Repeat{static_cast<std::uint32_t>(std::clamp(*n, 0.f, most_repeats)), false};
    else if (is_text(repeat, "forever"))
        how.timing.repeat = Repeat{0, true};
    auto const* type = o.find("repeatType");
    if (is_text(type, "loop"))
        how.timing.repeat_type = RepeatType::Loop;
    else if (is_text(type, "reverse"))
        how.timing.repeat_type = RepeatType::Reverse;
    if (auto essential = o.find("essential"))
        if (auto b = std::get_if<bool>(&essential->data))
            how.essential = *b;
}

}

Tokens::~Tokens() = default;

std::string_view key_name(Key key) { return key_names[static_cast<std::size_t>(key)]; }
float rest_threshold(Key key) { return rest_thresholds[static_cast<std::size_t>(key)]; }

Tween default_tween() { return Tween{gui::Duration::ms(300), Ease{Bezier{0, 0, 0.58f, 1}}}; }

std::optional<How> How::preset(std::string_view name) {
    How how;
    if (name == "smooth")
        how.kind = Spring{std::nullopt, smooth_spring};
    else if (name == "snappy")
        how.kind = Spring{std::nullopt, {438.64908f, 35.604717f, 1}};
    else if (name == "bouncy")
        how.kind = Spring{std::nullopt, {157.91368f, 17.592918f, 1}};
    else if (auto ease = Ease::named(name))
        how.kind = Tween{gui::Duration::ms(300), *ease};
    else
        return std::nullopt;
    return how;
}

How How::read_over(json::Value const& value, How const& base, SpringParams defaults) {
    if (auto name = value.string())
        return preset(*name).value_or(base);
    auto const* o = value.object();
    if (!o)
        return base;
    How how = base;
    auto const* type = o->find("type");
    if (is_text(type, "spring") || has_any(*o, {"stiffness", "damping", "mass", "velocity"}))
        how.kind = read_spring(*o, base, defaults);
    else if (is_text(type, "tween") || has_any(*o, {"duration", "ease", "times"}))
        how.kind = read_tween(*o, base);
    read_timing(*o, how);
    return how;
}

Transition Transition::read(json::Value const& value) {
    Transition t{How::read_over(value, *How::preset("smooth"), spring_defaults), {}};
    auto const* o = value.object();
    if (!o)
        return t;
    auto const* spring = std::get_if<Spring>(&t.all.kind);
    SpringParams defaults = spring ? spring->params : spring_defaults;
    for (auto name : transition_keys)
        if (auto const* field = o->find(name))
            t.keys.emplace(std::string(name), How::read_over(*field, t.all, defaults));
    return t;
}

Transition Transition::delayed(Transition transition, gui::Duration by) {
    transition.all.timing.delay = transition.all.timing.delay + by;
    for (auto& [name, how] : transition.keys)
        how.timing.delay = how.timing.delay + by;
    return transition;
}

How const& Transition::how_of(Transition const& transition, std::string_view name) {
    auto it = transition.keys.find(std::string(name));
    return it != transition.keys.end() ? it->second : transition.all;
}

Goal Goal::read(json::Value const& value, Tokens const& tokens) {
    Goal goal;
    auto const* o = value.object();
    if (!o)
        return goal;
    for (auto key : all_keys) {
        auto const* field = o->find(key_name(key));
        if (!field)
            continue;
        Frames frames;
        if (auto a = field->array()) {
            for (auto const& item : *a)
                if (auto c = props::channels(key, item, tokens))
                    frames.push_back(std::move(*c));
        } else if (auto c = props::channels(key, *field, tokens)) {
            frames.push_back(std::move(*c));
        }
        if (!frames.empty())
            goal.values.emplace(key, std::pair(*field, std::move(frames)));
    }
    if (auto const* transition = o->find("transition"))
        goal.transition = Transition::read(*transition);
    return goal;
}

namespace props {

std::optional<float> finite(json::Value const& value) {
    return std::visit(zorv_core::Overloaded{
                          [](std::int64_t n) -> std::optional<float> { return static_cast<float>(n); },
                          [](std::uint64_t n) -> std::optional<float> { return static_cast<float>(n); },
                          [](double d) -> std::optional<float> {
                              // Finite as the float it becomes, too: 1e39 is not.
                              if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
                                  return std::nullopt;
                              return static_cast<float>(d);
                          },
                          [](auto const&) -> std::optional<float> { return std::nullopt; },
                      },
                      value.data);
}

std::optional<Channels> channels(Key key, json::Value const& value, Tokens const& tokens) {
    switch (key) {
    case Key::X:
    case Key::Y:
        if (auto f = finite(value))
            return Channels{*f};
        return std::nullopt;
    case Key::Opacity:
        if (auto f = finite(value))
            return Channels{std::clamp(*f, 0.f, 1.f)};
        return std::nullopt;
    case Key::Bg:
        if (auto name = value.string())
            if (auto c = tokens.bg(*name))
                return Channels(c->begin(), c->end());
        return std::nullopt;
    case Key::Radius:
        if (auto name = value.string())
            if (auto r = tokens.radius(*name))
                return Channels{*r};
        return std::nullopt;
    case Key::Shadow:
        if (auto b = std::get_if<bool>(&value.data))
            return Channels{*b ? 1.f : 0.f};
        if (auto s = value.string(); s && *s == "lifted")
            return Channels{2};
        return std::nullopt;
    }
    return std::nullopt;
}

}

}
