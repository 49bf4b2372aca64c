/*
 * Turns a Box's JSON motion props into typed plans and resting channels. Plan::read yields one
 * Goal or a list of Steps, and Controls::read wraps such a Plan with the fields of a handle. Both
 * pass the tokens down to Goal::read. Looks is one such set of tokens, and rest_values resolves bg
 * and radius through it too. Colours leave here premultiplied, which unpremultiplied in shown.cpp
 * reverses.
 */
#include "ui/app_view/moves/plan.h"

#include "ui/kit/style.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::app_view::moves {

namespace json = zorv_core::json;

Plan Plan::read(json::Value const& value, motion::Tokens const& tokens) {
    auto const* list = value.array();
    // Anything but an array, whatever its shape, is read as a single Goal.
    if (!list)
        return Plan{Goal::read(value, tokens)};
    std::vector<Step> steps;
    steps.reserve(list->size());
    Targets so_far;
    for (auto const& element : *list) {
        Goal goal = Goal::read(element, tokens);
        Step step;
        step.transition = std::move(goal.transition);
        for (auto& [key, target] : goal.values) {
            step.keys.push_back(key);
            // A later element replaces an earlier target for the same key. The target may be moved
            // out because goal lives for this element only.
            so_far.insert_or_assign(key, std::move(target));
        }
        // This is a copy, since so_far goes on growing. For [{x: 10}, {y: 5}] the second step has
        // keys {y} but targets for both x and y.
        step.targets = so_far;
        steps.push_back(std::move(step));
    }
    return Plan{std::move(steps)};
}

std::optional<Controls> Controls::read(json::Value const& value, motion::Tokens const& tokens) {
    auto const* object = value.object();
    if (!object)
        return std::nullopt;
    auto const* run = object->find("run");
    if (!run)
        return std::nullopt;
    Controls controls;
    if (auto const* u = std::get_if<std::uint64_t>(&run->data))
        controls.run = *u;
    else
        return std::nullopt;  // negative, fractional or not a number: a plain Motion
    if (auto const* to = object->find("to"))
        controls.to = Plan::read(*to, tokens);
    if (auto const* transition = object->find("transition"))
        controls.transition = Transition::read(*transition);
    // Only a literal true holds the motion; 1 or "true" leaves stop false.
    if (auto const* stop = object->find("stop"))
        controls.stop = stop->data == json::Value::Data(true);
    return controls;
}

std::array<float, 4> premultiplied(gui::Hsla colour) {
    auto rgba = gui::to_rgba(colour);
    // Only alpha is clamped. Red 1, green 0.5, blue 0 at alpha 0.5 gives {0.5, 0.25, 0, 0.5}.
    float a = std::clamp(rgba.a, 0.f, 1.f);
    return {rgba.r * a, rgba.g * a, rgba.b * a, a};
}

std::optional<std::array<float, 4>> Looks::bg(std::string_view name) const {
    // The two app names are tested first, so they win over a kit surface of the same name.
    if (name == "app")
        return premultiplied(m_app);
    if (name == "app-soft")
        return premultiplied(m_app.with_alpha(m_theme.dark ? 0.18f : 0.12f));
    if (auto surface = kit::from_name<kit::Surface>(name))
        return premultiplied(kit::surface_color(*surface, m_theme));
    return std::nullopt;
}

std::optional<float> Looks::radius(std::string_view name) const {
    auto radius = kit::from_name<kit::Radius>(name);
    if (!radius)
        return std::nullopt;
    switch (*radius) {
    case kit::Radius::None: return 0.f;
    case kit::Radius::Sm: return m_theme.radii.sm;
    case kit::Radius::Md: return m_theme.radii.md;
    case kit::Radius::Lg: return m_theme.radii.lg;
    case kit::Radius::Xl: return m_theme.radii.xl;
    // Larger than a usual box needs: paint_looks cuts a radius to half the shorter side, so a 200
    // by 40 box gets 20.
    case kit::Radius::Full: return 9999.f;
    }
    return std::nullopt;
}

std::map<Key, Channels> rest_values(zorv_core::tree::Props const& props, Looks const& looks) {
    std::map<Key, Channels> rest{
        {Key::X, {0.f}},
        {Key::Y, {0.f}},
        {Key::Opacity, {1.f}},
        {Key::Bg, {0.f, 0.f, 0.f, 0.f}},
        {Key::Radius, {0.f}},
        {Key::Shadow, {0.f}},
    };
    // A name that looks.bg can't resolve leaves the clear default. Bg needs four channels, or
    // Shown::of ignores it.
    if (auto const* bg = props.find("bg"); bg && bg->string())
        if (auto colour = looks.bg(*bg->string()))
            rest[Key::Bg] = Channels(colour->begin(), colour->end());
    if (auto const* radius = props.find("radius"); radius && radius->string())
        if (auto px = looks.radius(*radius->string()))
            rest[Key::Radius] = {*px};
    if (auto const* shadow = props.find("shadow"); shadow && shadow->data == json::Value::Data(true))
        rest[Key::Shadow] = {1.f};
    return rest;
}

}
