/*
 * Moves a scroll view's offset each frame so that it follows its end, glides there or keeps one
 * child in place. Following and the two prepaint callbacks built by followed() share one Follow
 * state. Offsets are zero or negative, with the end at -last_max. The first callback takes a
 * difference from the offset the second one recorded a frame earlier as scrolling by the person,
 * so that recording must come after the box has settled.
 */
#include "ui/kit/follow.h"

#include "gui/app.h"
#include "gui/window.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::kit {

void Following::ask(bool wanted) {
    auto& f = *m_follow;
    if (f.last_wanted == wanted)
        return;
    // The first flag sets the mode without a glide, so the view opens at its end instead of
    // travelling there.
    bool first = !f.last_wanted;
    f.last_wanted = wanted;
    // Older reports before the match go too: with echoes {false, true}, a passed true empties the
    // queue. sticks already changed when the report was made.
    if (auto echo = std::find(f.echoes.begin(), f.echoes.end(), wanted); echo != f.echoes.end()) {
        f.echoes.erase(f.echoes.begin(), echo + 1);
        return;
    }
    f.sticks = wanted;
    f.glide.reset();
    f.glide_asked = wanted && !first;
}

Anchor Following::anchor(gui::ScrollHandle const& handle, bool horizontal, std::vector<std::uint64_t> const& keys) {
    auto& f = *m_follow;
    // The bounds below are last frame's, so they pair with last frame's keys. The swap precedes
    // the early return, or the next frame would pair with outdated keys.
    auto previous = std::exchange(f.last_keys, keys);
    auto const& items = handle.children_bounds();
    if (f.sticks || previous.size() != items.size())
        return nullptr;
    auto view = handle.bounds();
    // The offset now, which the person's scrolling may have moved since the last frame.
    float offset = horizontal ? handle.offset().x : handle.offset().y;
    float view_start = horizontal ? view.left() : view.top();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Children bounds are where they were drawn, at last frame's offset: take that
        // back out to get the item's place in the content.
        float drawn = horizontal ? items[i].left() : items[i].top();
        float size = horizontal ? items[i].size.width : items[i].size.height;
        // With the view at 100 and both offsets -250, an item drawn at 80 and 50 long has start
        // 330. It ends at 130, past 100, so it is the anchor, at position -20.
        float start = drawn - (f.measured ? f.last_offset : offset);
        if (start + size + offset > view_start)
            return std::make_shared<AnchorCell>(AnchorCell{{}, previous[i], offset + start - view_start});
    }
    return nullptr;
}

gui::Element measure(Anchor const& anchor, gui::Element child) {
    if (auto* d = std::get_if<gui::Div>(&child.value))
        return std::move(*d).mark_layout(anchor->mark);
    return gui::div().flex_col().mark_layout(anchor->mark).child(std::move(child));
}

namespace {

float on_axis(gui::Point p, bool horizontal) { return horizontal ? p.x : p.y; }

void set_on_axis(gui::ScrollHandle& handle, bool horizontal, float value) {
    // Written into the state: the box's prepaint clamps it against this frame's content.
    auto& offset = handle.state().offset;
    (horizontal ? offset.x : offset.y) = value;
}

void report(follow::Follow& f, FollowHandler const& handler, bool flag, gui::Window& window) {
    if (!handler)
        return;
    if (f.echoes.size() >= follow::max_echoes)
        f.echoes.pop_front();
    // Queued before the deferred handler runs, so ask() can recognise the flag when it comes back.
    f.echoes.push_back(flag);
    window.defer([handler, flag](gui::Window& w, gui::App& app) { (*handler)(flag, w, app); });
}

float glide_eased(gui::Instant start, gui::Instant now) {
    // Cubic ease-out: after 0.12 s t is 0.5 and the result 0.875; from 0.24 s on it is exactly 1,
    // which ends the glide.
    float t = std::min(static_cast<float>(std::max<std::int64_t>((now - start).nanos, 0)) / 1e9f / follow::glide_seconds, 1.f);
    float rest = 1 - t;
    return 1 - rest * rest * rest;
}

}

gui::Div followed(gui::Div scroll_box, gui::ScrollHandle handle, Follows follows, bool horizontal) {
    gui::LayoutMark own;
    auto state = follows.following.shared();
    auto before = [state, handle, own, anchor = follows.anchor, handler = follows.handler, horizontal](
                      gui::Bounds, gui::Window& w, gui::App& app) mutable -> std::any {
        auto& f = *state;
        std::optional<float> target;
        // Solves anchor()'s position for the offset: if the child at -20 is now laid out 430 px
        // in, the offset becomes -450.
        if (anchor)
            if (auto start = w.laid_out_offset(anchor->mark, own))
                target = anchor->position - on_axis(*start, horizontal);
        float o = on_axis(handle.offset(), horizontal);
        auto now = w.frame_instant();
        if (f.glide_asked) {
            f.glide_asked = false;
            if (f.measured && !app.reduce_motion())
                f.glide = std::pair{now, o};
        } else if (f.measured && std::abs(o - f.last_offset) >= 0.5f) {
            f.glide.reset();
            // A larger offset is nearer the start, so following stops. It resumes within 8 px of
            // the end: with last_max 600, -593 does and -590 does not.
            if (o > f.last_offset && f.sticks) {
                f.sticks = false;
                report(f, handler, false, w);
            } else if (o < f.last_offset && !f.sticks && o + f.last_max <= 8) {
                f.sticks = true;
                report(f, handler, true, w);
            }
        }
        if (f.sticks) {
            float eased = f.glide ? glide_eased(f.glide->first, now) : 1;
            if (eased < 1) {
                // This frame's end is not known yet, so the glide aims at last frame's, read anew
                // each time in case the content grows.
                float end = f.measured ? -f.last_max : 0;
                set_on_axis(handle, horizontal, f.glide->second + eased * (end - f.glide->second));
                w.request_animation_frame();
            } else {
                f.glide.reset();
                // Far beyond the end on purpose: the clamp brings it to the end of this frame's
                // content.
                set_on_axis(handle, horizontal, -10'000'000);
            }
        } else if (target) {
            set_on_axis(handle, horizontal, *target);
        }
        return {};
    };
    // Prepainted after the scroll box (tree order): the offsets it ended with.
    auto after = gui::div().absolute().size(0).on_prepaint([state, handle, horizontal](gui::Bounds, gui::Window&, gui::App&) -> std::any {
        state->measured = true;
        state->last_offset = on_axis(handle.offset(), horizontal);
        state->last_max = on_axis(handle.max_offset(), horizontal);
        return {};
    });
    return gui::div().flex().flex_col().size_full().mark_layout(own).on_prepaint(std::move(before)).child(std::move(scroll_box))
        .child(std::move(after));
}

}
