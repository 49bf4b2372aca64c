/*
 * Builds a modal dialog as nested elements: a scrim holding a card, which holds a header, a body
 * and, when there are actions, a button row. Dialog::render drives the helpers in that order and
 * consumes the dialog, moving its children into the body. The live flag decides whether the card
 * gets its key handlers and focus, the buttons their press handlers and the scrim its hold on the
 * pointer, so a dialog that is fading out still looks the same but no longer reacts. Handlers
 * capture copies of the callbacks because they outlive the per-frame Dialog.
 */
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

// With several primary actions the lowest index wins; with none the result is empty and card_keys
// lets Enter pass on.
std::optional<std::size_t> Dialog::default_action() const {
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (actions[i].variant == ButtonVariant::Primary)
            return i;
    return std::nullopt;
}

namespace {

// The slide is a relative top offset, so it moves the card away from its centred place without
// changing the layout around it. The width gives way to the room inside the scrim's padding in a
// narrow window. The accessible label falls back to the dialog's name when there is no title.
gui::Div card_box(Dialog const& dialog, Theme const& t) {
    return gui::div()
        .id(dialog.id)
        .relative()
        .top(gui::px(dialog.slide))
        .w(dialog.width)
        .max_w(gui::percent(100))
        .flex()
        .flex_col()
        .rounded(t.radii.xl)
        .bg(t.panel)
        .border(1, t.dark ? t.line2 : t.line)
        .shadow(Theme::shadow_pop(t))
        .text_color(t.ink)
        .accessible({gui::Role::Dialog, dialog.title.value_or(dialog.name), {}, {}, false, false, {}});
}

// A live card's keys: Escape dismisses, Enter presses the default action, Tab and
// Shift+Tab go round inside the card.
gui::Div card_keys(gui::Div card, Dialog const& dialog) {
    auto self = dialog.focus;
    auto dismiss = dialog.on_dismiss;
    auto act = dialog.on_action;
    // The default is worked out once per frame from the same actions the buttons are built from,
    // so Enter and a click on that button report the same index.
    auto chosen = dialog.default_action();
    return std::move(card)
        .track_focus(self)
        .key_context(dialog_context)
        .on_action<CloseOverlay>([dismiss](CloseOverlay const&, gui::ActionControl&, gui::Window& w, gui::App& a) {
            if (dismiss)
                dismiss(w, a);
        })
        .on_action<PressDefault>([act, chosen](PressDefault const&, gui::ActionControl& control, gui::Window& w, gui::App& a) {
            // Without a callback or a primary action there is nothing to press, so the key is
            // handed on to other handlers.
            if (!act || !chosen) {
                control.propagate();
                return;
            }
            act(*chosen, w, a);
        })
        .on_action<FocusNextInside>([self](FocusNextInside const&, gui::ActionControl&, gui::Window& w, gui::App&) {
            // When the card holds nothing that can take focus, the walk fails and restores the
            // earlier focus; focusing the card itself then keeps the keyboard, and with it this
            // key context, in the dialog.
            if (!go_round_inside(self, false, w))
                w.focus(self, gui::InputSource::Keyboard);
        })
        .on_action<FocusPreviousInside>([self](FocusPreviousInside const&, gui::ActionControl&, gui::Window& w, gui::App&) {
            if (!go_round_inside(self, true, w))
                w.focus(self, gui::InputSource::Keyboard);
        });
}

// The app's tile and the title, each when given.
gui::Div header(Dialog const& dialog, Theme const& t) {
    auto header = gui::div()
                      .flex()
                      .flex_row()
                      .items_center()
                      .gap(10 * t.scale)
                      .padding({gui::px(dense(18, t)), gui::px(dense(20, t)), gui::px(0), gui::px(dense(20, t))});
    if (dialog.app)
        header = std::move(header).child(Tile{dialog.app->colour, 22, dialog.app->icon}.render(t));
    if (!dialog.title)
        return header;
    // The zero minimum width lets a long title shrink beside the tile instead of pushing the card
    // wider. The size is 15/13 of the body text rounded to half a pixel: a body size of 14 gives
    // 16.15, which becomes 16.
    return std::move(header).child(sans(gui::div(), t)
                                       .flex_1()
                                       .min_w(gui::px(0))
                                       .font_weight(600)
                                       .text_size(std::round(t.text_scale[2] * 15 / 13 * 2) / 2)
                                       .line_height(1.45f)
                                       .text_color(t.ink)
                                       .child(gui::text(*dialog.title)));
}

// The children, one under another; less room below them when the action row follows.
gui::Div body(std::vector<gui::Element> children, bool with_actions, Theme const& t) {
    // The gap doubles as the padding above the first child. The smaller bottom value is made up by
    // the action row's own top padding of 8, giving 16 steps between body and buttons before
    // density.
    float const gap = dense(12, t);
    float const bottom = dense(with_actions ? 8 : 20, t);
    auto body = sans(gui::div(), t)
                    .flex()
                    .flex_col()
                    .gap(gap)
                    .padding({gui::px(gap), gui::px(dense(20, t)), gui::px(bottom), gui::px(dense(20, t))})
                    .font_weight(400)
                    .text_size(t.text_scale[2])
                    .line_height(1.45f);
    for (auto& c : children)
        body = std::move(body).child(std::move(c));
    return body;
}

// The action buttons at the right, each reporting its index while the dialog is live.
gui::Div action_row(Dialog const& dialog, gui::Window& window, gui::App& app, Theme const& t) {
    auto row = gui::div()
                   .flex()
                   .flex_row()
                   .justify(gui::Justify::End)
                   .gap(dense(8, t))
                   .padding({gui::px(dense(8, t)), gui::px(dense(20, t)), gui::px(dense(18, t)), gui::px(dense(20, t))});
    for (std::size_t i = 0; i < dialog.actions.size(); ++i) {
        // The index makes the button ids distinct inside one dialog, and it is the number passed
        // to on_action, so reordering the actions changes what the owner receives.
        auto b = Button::make("dialog-action#" + std::to_string(i)).label(dialog.actions[i].label);
        b.variant = dialog.actions[i].variant;
        b.keyboard_reachable = true;
        // Buttons of a dialog that is not live are still drawn, without a handler, so the card
        // keeps its shape during a fade while a late press reports nothing.
        if (dialog.live && dialog.on_action) {
            auto act = dialog.on_action;
            b = std::move(b).on_press([act, i](gui::Window& w, gui::App& a) { act(i, w, a); });
        }
        row = std::move(row).child(gui::div().child(std::move(b).render(window, app)));
    }
    return row;
}

// The dimming backdrop over the whole area, centring the card; a live one takes the pointer.
gui::Div scrim(Dialog const& dialog, Theme const& t) {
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
                     .opacity(dialog.opacity);
    // Occluding keeps the pointer from what lies below; a dialog on its way out leaves this off,
    // so the content behind can be used at once.
    if (dialog.live)
        return std::move(scrim).occlude();
    return scrim;
}

}

gui::Div Dialog::render(gui::Window& window, gui::App& app) && {
    auto t = Theme::of(window, app);
    auto card = card_box(*this, t);
    if (live)
        card = card_keys(std::move(card), *this);
    // The children are moved out here, while actions stays intact because the row below still
    // reads it.
    card = std::move(card).child(header(*this, t)).child(body(std::move(children), !actions.empty(), t));
    if (!actions.empty())
        card = std::move(card).child(action_row(*this, window, app, t));
    return scrim(*this, t).child(std::move(card));
}

}
