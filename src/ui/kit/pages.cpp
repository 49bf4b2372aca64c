/*
 * Draws the trail of pages behind the current one, eases page offsets over time and turns scroll
 * events into page steps. Back button and crumbs report signed steps through one shared handler,
 * and a swipe answers with the same kind of step. Swipe only returns decisions; the caller carries
 * them into PageMotion, whose shift is then read for each frame.
 */
#include "ui/kit/pages.h"

#include "ui/kit/button.h"
#include "ui/kit/icon.h"

#include <cmath>

namespace zorv_ui::kit {

std::string WayBack::back_label() const {
    // Testing depth first keeps `depth - 1` from wrapping around at 0. With labels {"Home",
    // "Files"} and depth 1 the answer is "Back to Home".
    if (depth >= 1 && depth - 1 < labels.size() && !labels[depth - 1].empty())
        return "Back to " + labels[depth - 1];
    return "Back";
}

std::optional<gui::Div> WayBack::back_button(std::string const& id, StepHandler const& handler, gui::Window& window,
                                             gui::App& app) const {
    if (depth == 0)
        return std::nullopt;
    auto button = IconButton::make(id, icons::IconName::ChevronLeft).label(back_label());
    button.variant = ButtonVariant::Ghost;
    button.size = ButtonSize::Sm;
    if (handler)
        button = std::move(button).on_press([handler](gui::Window& w, gui::App& a) { (*handler)(-1, w, a); });
    return std::move(button).render(window, app);
}

std::optional<gui::Div> WayBack::crumbs(StepHandler const& handler, Theme const& theme) const {
    // A single page behind is already named by the back button.
    if (depth < 2)
        return std::nullopt;
    auto row = gui::div().flex().flex_row().items_center().gap(4).min_w(gui::px(0)).overflow_hidden();
    bool first = true;
    for (std::size_t i = 0; i < depth && i < labels.size(); ++i) {
        // Unnamed pages get no crumb, but `i` still counts them, so the steps of the others stay
        // right.
        if (labels[i].empty())
            continue;
        if (!first)
            row = std::move(row).child(Icon{icons::IconName::ChevronRight, 11, ToneName::Faint, {}}.render(theme));
        first = false;
        gui::StyleRefinement hover;
        hover.text_color = theme.ink;
        // Both sides are made signed before subtracting, since the result is negative: crumb 0 at
        // depth 3 steps by -3.
        auto step = static_cast<std::int64_t>(i) - static_cast<std::int64_t>(depth);
        auto crumb = sans(gui::div(), theme)
                         .id("crumb-" + std::to_string(i))
                         .flex_shrink_none()
                         .max_w(gui::px(200))
                         .overflow_hidden()
                         .text_ellipsis()
                         .cursor(gui::CursorStyle::Pointer)
                         .rounded(theme.radii.sm)
                         .text_size(theme.text_scale[1])
                         .line_height(1.45f)
                         .font_weight(400)
                         .text_color(theme.muted)
                         .hover(hover)
                         .child(gui::text(labels[i]));
        if (handler)
            crumb = std::move(crumb).on_click([handler, step](gui::ClickEvent const&, gui::EventControl&, gui::Window& w, gui::App& a) {
                (*handler)(step, w, a);
            });
        row = std::move(row).child(std::move(crumb));
    }
    return row;
}

namespace {
float ease_out(float t) {
    float rest = 1 - std::clamp(t, 0.f, 1.f);
    return 1 - rest * rest * rest;
}
float seconds(gui::Duration d) { return static_cast<float>(std::max<std::int64_t>(d.nanos, 0)) / 1e9f; }
}

// Halfway through a slide in from 24 px, e is 0.875, which gives 3 px and opacity 0.875. Without
// animation the offset is 0 at once, but a new page still fades in.
std::pair<float, float> PageMotion::shift(gui::Instant now, bool animate) {
    std::pair<float, float> out{0, 1};
    switch (phase) {
    case Phase::Rest:
        return out;
    case Phase::Tracking:
        return {offset, 1};
    case Phase::SlidingIn: {
        float e = ease_out(seconds(now - start) / 0.22f);
        out = {animate ? offset * (1 - e) : 0.f, e};
        break;
    }
    case Phase::Settling: {
        float e = ease_out(seconds(now - start) / 0.16f);
        out = {animate ? offset * (1 - e) : 0.f, 1};
        break;
    }
    }
    // Easing reaches exactly 1 when the time is up, so these exact comparisons do come true.
    // Tracking returns earlier and so never comes to rest here, even at offset 0.
    if (out.first == 0 && out.second == 1)
        phase = Phase::Rest;
    return out;
}

SwipeStep Swipe::track(gui::TouchPhase phase, float event_dx, float event_dy, WayBack const& way_back, float width) {
    switch (phase) {
    case gui::TouchPhase::Started:
        dx = event_dx;
        dy = event_dy;
        decision = Decision::Undecided;
        return swipe::Nothing{};
    case gui::TouchPhase::Moved: {
        if (decision == Decision::None)
            return swipe::Nothing{};
        dx += event_dx;
        dy += event_dy;
        if (decision == Decision::Undecided) {
            // Direction is judged only after 8 px of total movement, as the first small deltas say
            // little about it.
            if (std::abs(dx) + std::abs(dy) < 8)
                return swipe::Nothing{};
            bool page_that_way = dx > 0 ? way_back.depth >= 1 : way_back.depth + 1 < way_back.labels.size();
            // Sideways movement must be more than twice the vertical: 9 against 4 passes, 8
            // against 4 does not.
            decision = std::abs(dx) > 2 * std::abs(dy) && page_that_way ? Decision::Horizontal : Decision::Vertical;
        }
        if (decision == Decision::Horizontal)
            return swipe::Track{0.6f * dx};
        // Once judged vertical, the rest of the gesture is ignored until the next Started.
        decision = Decision::None;
        return swipe::Nothing{};
    }
    case gui::TouchPhase::Ended: {
        bool horizontal = decision == Decision::Horizontal;
        decision = Decision::None;
        if (!horizontal)
            return swipe::Nothing{};
        // Measured on the fingers' full travel, not the 0.6 share the page shows: at 800 px wide,
        // 200 px turns the page, drawn 120 px over.
        if (std::abs(dx) >= 0.25f * std::max(width, 1.f))
            return swipe::Go{dx > 0 ? -1 : 1};
        return swipe::Settle{};
    }
    case gui::TouchPhase::Other:
        break;
    }
    // Any other phase breaks the gesture off, so a page already pulled aside has to settle back.
    bool horizontal = decision == Decision::Horizontal;
    decision = Decision::None;
    return horizontal ? SwipeStep{swipe::Settle{}} : SwipeStep{swipe::Nothing{}};
}

}
