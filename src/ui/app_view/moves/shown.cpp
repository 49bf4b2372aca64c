/*
 * Turns the sampled channels of a motion into values ready to draw. Shown::of fills in defaults
 * for missing channels and limits opacity and radius, but keeps the shadow level as sampled. That
 * level is clamped later, when shadows_at builds the list and calls blend for levels above 1.
 */
#include "ui/app_view/moves/shown.h"

#include <algorithm>

namespace zorv_ui::app_view::moves {

using motion::Key;

namespace {

float first(motion::Moving const& moving, Key key, float otherwise) {
    auto it = moving.keys.find(key);
    // A key with no channels counts as missing, because the read below needs at least one.
    if (it == moving.keys.end() || it->second.value.empty())
        return otherwise;
    return it->second.value[0];
}

float mix(float a, float b, float t) { return a + (b - a) * t; }

}

std::optional<gui::Hsla> unpremultiplied(float r, float g, float b, float a) {
    // Written as a negation so that a NaN alpha is also turned away; the limit keeps the division
    // below from using a near-zero alpha.
    if (!(a > 0.001f))
        return std::nullopt;
    a = std::min(a, 1.f);
    // Divides the alpha back out: red 0.25 at alpha 0.5 returns to 0.5. The clamp catches channels
    // larger than their alpha.
    auto channel = [a](float c) { return std::clamp(c / a, 0.f, 1.f); };
    return gui::from_rgba({channel(r), channel(g), channel(b), a});
}

Shown Shown::of(motion::Moving const& moving) {
    Shown shown;
    shown.x = first(moving, Key::X, 0);
    shown.y = first(moving, Key::Y, 0);
    shown.opacity = std::clamp(first(moving, Key::Opacity, 1), 0.f, 1.f);
    shown.radius = std::max(first(moving, Key::Radius, 0), 0.f);
    shown.shadow = first(moving, Key::Shadow, 0);
    if (auto it = moving.keys.find(Key::Bg); it != moving.keys.end() && it->second.value.size() == 4) {
        auto const& v = it->second.value;
        shown.background = unpremultiplied(v[0], v[1], v[2], v[3]);
    }
    return shown;
}

gui::Shadow blend(gui::Shadow const& a, gui::Shadow const& b, float t) {
    auto ca = gui::to_rgba(a.color), cb = gui::to_rgba(b.color);
    gui::Shadow out;
    out.color = gui::from_rgba({mix(ca.r, cb.r, t), mix(ca.g, cb.g, t), mix(ca.b, cb.b, t), mix(ca.a, cb.a, t)});
    out.offset = {mix(a.offset.x, b.offset.x, t), mix(a.offset.y, b.offset.y, t)};
    out.blur = mix(a.blur, b.blur, t);
    out.spread = mix(a.spread, b.spread, t);
    // A flag can't be mixed, so b's is used even at t = 0.
    out.inset = b.inset;
    return out;
}

std::vector<gui::Shadow> shadows_at(float level, theme::Theme const& theme) {
    level = std::clamp(level, 0.f, 2.f);
    if (level <= 0.001f)
        return {};
    auto panel = theme::Theme::shadow_panel(theme);
    if (level <= 1) {
        // panel is a local copy, so scaling its alphas leaves the theme alone. Level 0.5 halves
        // each alpha.
        for (auto& s : panel)
            s.color.a *= level;
        return panel;
    }
    auto pop = theme::Theme::shadow_pop(theme);
    std::vector<gui::Shadow> out;
    auto const n = std::max(panel.size(), pop.size());
    for (std::size_t i = 0; i < n; ++i) {
        bool has_a = i < panel.size(), has_b = i < pop.size();
        // Shadows pair up by index. One without a partner is blended with itself and so keeps its
        // own look at every level above 1. At level 1.4 a pair mixes with t = 0.4.
        gui::Shadow a = has_a ? panel[i] : has_b ? pop[i] : gui::Shadow{};
        gui::Shadow b = has_b ? pop[i] : a;
        out.push_back(blend(a, b, level - 1));
    }
    return out;
}

std::vector<gui::Shadow> Shown::shadows(Shown const& shown, theme::Theme const& theme) {
    return shadows_at(shown.shadow, theme);
}

}
