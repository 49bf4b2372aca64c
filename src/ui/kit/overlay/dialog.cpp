#include "ui/kit/overlay/dialog.h"

#include "ui/kit/button.h"
#include "ui/kit/display.h"
#include "ui/kit/overlay/keys.h"

#include "gui/window.h"

#include <cmath>
#include <memory>

namespace zorv_ui::kit::overlay {

Dialog Dialog::make(std::string id, std::string name, gui::FocusHandle focus) {
    Dialog d;
    d.id = std::move(id);
    d.name = std::move(name);
    d.focus = focus;
    return d;
}

std::optional<std::size_t> Dialog::default_action() const {
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (actions[i].variant == ButtonVariant::Primary)
            return i;
    return std::nullopt;
}

gui::Div Dialog::render(gui::Window& window, gui::App& app) && {
    auto t = Theme::of(window, app);
    auto d = [&](float regular) { return dense(regular, t); };
    auto card = gui::div()
                    .id(id)
                    .relative()
                    .top(gui::px(slide))
                    .w(width)
                    .max_w(gui::percent(100))
                    .flex()
                    .flex_col()
                    .rounded(t.radii.xl)
                    .bg(t.panel)
                    .border(1, t.dark ? t.line2 : t.line)
                    .shadow(Theme::shadow_pop(t))
                    .text_color(t.ink)
                    .accessible({gui::Role::Dialog, title.value_or(name), {}, {}, false, false, {}});
    if (live) {
        auto self = focus;
        auto dismiss = on_dismiss;
        auto act = on_action;
        auto chosen = default_action();
        card = std::move(card)
                   .track_focus(focus)
                   .key_context(dialog_context)
                   .on_action<CloseOverlay>([dismiss](CloseOverlay const&, gui::ActionControl&, gui::Window& w, gui::App& a) {
                       if (dismiss)
                           dismiss(w, a);
                   })
                   .on_action<PressDefault>([act, chosen](PressDefault const&, gui::ActionControl& control, gui::Window& w, gui::App& a) {
                       if (!act || !chosen) {
                           control.propagate();
                           return;
                       }
                       act(*chosen, w, a);
                   })
                   .on_action<FocusNextInside>([self](FocusNextInside const&, gui::ActionControl&, gui::Window& w, gui::App&) {
                       if (!go_round_inside(self, false, w))
                           w.focus(self, gui::InputSource::Keyboard);
                   })
                   .on_action<FocusPreviousInside>([self](FocusPreviousInside const&, gui::ActionControl&, gui::Window& w, gui::App&) {
                       if (!go_round_inside(self, true, w))
                           w.focus(self, gui::InputSource::Keyboard);
                   });
    }
    auto header = gui::div()
                      .flex()
                      .flex_row()
                      .items_center()
                      .gap(10 * t.scale)
                      .padding({gui::px(d(18)), gui::px(d(20)), gui::px(0), gui::px(d(20))});
    if (this->app)
        header = std::move(header).child(Tile{this->app->colour, 22, this->app->icon}.render(t));
    if (title)
        header = std::move(header).child(sans(gui::div(), t)
                                              .flex_1()
                                              .min_w(gui::px(0))
                                              .font_weight(600)
                                              .text_size(std::round(t.text_scale[2] * 15 / 13 * 2) / 2)
                                              .line_height(1.45f)
                                              .text_color(t.ink)
                                              .child(gui::text(*title)));
    float gap = d(12);
    float bottom = std::round(density_factor(t) * (actions.empty() ? 20 : 8)) * t.scale;
    auto body = sans(gui::div(), t)
                    .flex()
                    .flex_col()
                    .gap(gap)
                    .padding({gui::px(gap), gui::px(d(20)), gui::px(bottom), gui::px(d(20))})
                    .font_weight(400)
                    .text_size(t.text_scale[2])
                    .line_height(1.45f);
    for (auto& c : children)
        body = std::move(body).child(std::move(c));
    card = std::move(card).child(std::move(header)).child(std::move(body));
    if (!actions.empty()) {
        auto row = gui::div()
                       .flex()
                       .flex_row()
                       .justify(gui::Justify::End)
                       .gap(d(8))
                       .padding({gui::px(d(8)), gui::px(d(20)), gui::px(d(18)), gui::px(d(20))});
        for (std::size_t i = 0; i < actions.size(); ++i) {
            auto b = Button::make("dialog-action#" + std::to_string(i)).label(actions[i].label);
            b.variant = actions[i].variant;
            b.keyboard_reachable = true;
            if (live && on_action) {
                auto act = on_action;
                b = std::move(b).on_press([act, i](gui::Window& w, gui::App& a) { act(i, w, a); });
            }
            row = std::move(row).child(gui::div().child(std::move(b).render(window, app)));
        }
        card = std::move(card).child(std::move(row));
    }
    auto scrim = gui::div()
                     .id("dialog-scrim")
                     .absolute()
                     .top(gui::px(0))
                     .left(gui::px(0))
                     .w(gui::percent(100))
                     .h(gui::percent(100))
                     .p(16 * t.scale)
                     .flex()
                     .items_center()
                     .justify(gui::Justify::Center)
                     .bg(t.scrim)
                     .opacity(opacity);
    if (live)
        scrim = std::move(scrim).occlude();
    return std::move(scrim).child(std::move(card));
}

}
