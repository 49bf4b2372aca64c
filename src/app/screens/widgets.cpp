/*
 * Draws the small controls of a conversation: a turning arc, a copy button that confirms for a
 * moment, and a command that opens on a press. What must outlast a render sits outside the
 * elements: one spinner epoch in the app's globals, and per-id state in the window that a press
 * handler changes before asking for a redraw. The next render reads that state to choose icon,
 * label and contents, so ids have to be distinct and stay the same between renders.
 */
#include "app/screens/transcript.h"

#include "app/screens/ui.h"
#include "app/screens/words.h"

#include "ui/kit/button.h"
#include "ui/selection/text.h"

#include "gui/path.h"
#include "gui/window.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

namespace zorv_mac::screens::transcript {

namespace kit = zorv_ui::kit;
using ui::IconName;

namespace {

// The moment the first spinner was painted: every spinner turns from it, so all turn in step.
struct SpinnerEpoch {
    // Empty until a spinner is first painted; later paints read it and leave it as it is.
    std::optional<gui::Instant> at;
};

// Kept by the window under the button's id, so the check mark outlives the render that made the
// button.
struct Copied {
    gui::Task task;  // the timer that clears `shown`; replacing it cancels the earlier one
    bool shown = false;
};

constexpr std::int64_t turn_nanos = 900'000'000;

// Picks the size for the theme's density; a density that is neither compact nor roomy gets the
// regular one. The theme's scale is not applied here, so callers multiply it in where they need
// it.
float density_value(Theme const& t, float compact, float regular, float roomy) {
    switch (t.density) {
    case zorv_core::theme::Density::Compact: return compact;
    case zorv_core::theme::Density::Roomy: return roomy;
    default: return regular;
    }
}

}

// The arc's start angle in radians, from 0 up to a full turn. A moment before the epoch counts as
// the epoch. The remainder is taken on whole nanoseconds, so precision holds however long the
// program runs: 1125 ms after the epoch leaves 225 ms of a 900 ms turn, a phase of 0.25 and an
// angle of π/2.
float spinner_angle(gui::Instant now, gui::Instant epoch) {
    auto elapsed = std::max<std::int64_t>(0, now.nanos - epoch.nanos);
    auto phase = static_cast<double>(elapsed % turn_nanos) / static_cast<double>(turn_nanos);
    return static_cast<float>(phase * 2 * std::numbers::pi);
}

gui::Div spinner(gui::Hsla color) {
    return gui::div().flex_shrink_none().on_paint([color](gui::Bounds bounds, std::any&, gui::Window& window, gui::App& app) {
        auto now = app.now();
        auto& epoch = app.global<SpinnerEpoch>();
        if (!epoch.at)
            epoch.at = now;
        float theta = spinner_angle(now, *epoch.at);
        // Radius 8 plus half of the 2 wide stroke reaches 9 from the centre, so the ring fills an
        // 18 by 18 square at the origin. The size of the bounds is not read.
        gui::Point c{bounds.origin.x + 9, bounds.origin.y + 9};
        gui::PathBuilder path;
        path.arc(c, 8, theta, theta + 1.5f * static_cast<float>(std::numbers::pi));
        if (!path.is_empty())
            window.paint(path.stroke(color, gui::StrokeStyle{2, gui::LineCap::Butt, gui::LineJoin::Miter, {}}));
        // Asks for the next frame from within the paint, so the turning goes on for as long as the
        // element is painted.
        window.request_animation_frame();
    });
}

gui::Div copy_reply(std::string const& id, std::string text, Theme const& t, gui::Window& window, gui::App& app) {
    auto state = window.element_state<std::shared_ptr<Copied>>(id + "-copied", [] { return std::make_shared<Copied>(); });
    float side = density_value(t, 22, 26, 30);
    // The handler and its timer hold the state weakly: the state owns the timer's task, and a
    // strong reference inside that task would keep both alive. The clipboard is written before the
    // lock, so the copy happens even when the state is gone.
    auto button = kit::IconButton::make(id, state->shown ? IconName::Check : IconName::Copy).label(state->shown ? "Copied" : "Copy")
                      .on_press([text = std::move(text), weak = std::weak_ptr<Copied>(state)](gui::Window&, gui::App& app) {
                          app.write_clipboard_text(text);
                          auto copied = weak.lock();
                          if (!copied)
                              return;
                          copied->shown = true;
                          app.refresh_windows();
                          // A second press 1000 ms after the first replaces the task, so the check
                          // mark stays until 2500 ms rather than going at 1500.
                          copied->task = app.foreground().timer(gui::Duration::ms(1500), [weak, &app] {
                              if (auto still = weak.lock()) {
                                  still->shown = false;
                                  app.refresh_windows();
                              }
                          });
                      });
    gui::StyleRefinement shown;
    shown.opacity = 1;
    // Invisible until the group named "agent-row" is hovered, so the row around it has to carry
    // that name. The last margin grows with the button: at regular density and scale 1 it is -(26
    // - 14) / 2 = -6.
    return gui::div().id(id + "-holder").flex().margin(ui::edges(-6, 0, 0, -(side * t.scale - 14) / 2)).opacity(0)
        .group_hover("agent-row", shown).child(std::move(button).render(window, app));
}

gui::Div command_disclosure(std::string const& id, std::string command, Theme const& t, gui::Window& window, gui::App& app) {
    auto open = window.element_state<std::shared_ptr<bool>>(id + "-shown", [] { return std::make_shared<bool>(false); });
    // The label names what a press will do, so it is the opposite of the current state.
    auto button = kit::Button::make(id).label(*open ? words::hide_the_command : words::show_the_command)
                      .on_press([open](gui::Window& w, gui::App&) {
                          *open = !*open;
                          w.refresh();
                      });
    button.size = kit::ButtonSize::Sm;
    button.variant = kit::ButtonVariant::Ghost;
    button.icon = *open ? IconName::ChevronDown : IconName::ChevronRight;
    float pull = density_value(t, 9, 10, 12) * t.scale;
    auto box = gui::div().flex().flex_col().items(gui::AlignItems::Start).gap(8).padding(ui::edges(0, 0, 0, 30))
                   .child(gui::div().margin(ui::edges(0, 0, 0, -pull)).child(std::move(button).render(window, app)));
    // The command's element is built only while open; closed, the text is dropped with this call
    // and the caller passes it again at the next render.
    if (*open)
        box = std::move(box).child(gui::div().id(id + "-code").w(gui::percent(100)).padding(ui::edges(10, 12, 10, 12)).rounded(8).bg(t.code)
                                       .border(1, t.line).font_family(std::string(t.fonts.mono)).text_size(12).line_height(1.55f)
                                       .text_color(t.ink)
                                       .child(zorv_ui::selection::render({id + "-text", std::make_shared<std::string const>(std::move(command))},
                                                                         window, app)));
    return box;
}

}
