/*
 * Builds the sign-in screen from the cloud model's sign-in state. `render` shows a bare panel
 * while that state is being checked, and otherwise a centred column that grows by the parts that
 * apply: an invitation line, the Google button, a way to cancel, the name row and the last
 * trouble. The buttons only pass requests on through `reach`; what they lead to shows when a later
 * frame reads the model again. Both ways out of `render` go through `notice_over_screen`, so an
 * update notice can show in either state.
 */
#include "app/screens/sign_in.h"

#include "app/screens/pictures.h"
#include "app/screens/ui.h"
#include "app/screens/words.h"
#include "core/white_space.h"
#include "gui/window.h"

#include "ui/kit/button.h"

#include "gui/window.h"

#include <utility>

namespace zorv_mac::screens::sign_in {

namespace kit = zorv_ui::kit;
namespace signed_in = live::account::signed_in;
using ui::top_margin;

// The notice is placed absolutely and takes no room from the screen. `screen` has to be the
// element it is positioned against, which is why the root in `render` is relative. Without a
// notice the screen comes back unchanged.
gui::Div notice_over_screen(gui::Div screen, std::optional<gui::Element> notice, float room) {
    if (!notice)
        return screen;
    return std::move(screen).child(gui::div().absolute().left(gui::px(0)).right(gui::px(0)).bottom(gui::px(room)).flex()
                                       .justify(gui::Justify::Center)
                                       .child(gui::div().w(notice_width).flex_shrink_none().flex().flex_col().child(std::move(*notice))));
}

namespace {

// The name field and its button; Enter in the field signs in as the button does.
gui::Div by_name(kit::Field const& name, bool waiting, kit::Theme const& t, Reach const& reach, gui::Window& window, gui::App& app) {
    auto field = kit::Input::make(name);
    // Waiting blocks the field and its button together, as it does the Google button, so a second
    // sign-in can't be started from here while one is under way.
    field.disabled = waiting;
    auto button = kit::Button::make("sign-in-by-name").label(words::sign_in_by_name)
                      .on_press(ui::on_shell(reach, [](ToShell& shell, gui::Window&, gui::App&) { shell.sign_in_by_name(); }));
    // Read anew each frame from the field's text. A name of spaces alone trims to nothing and
    // leaves the button disabled.
    button.disabled = waiting || zorv_core::white_space::trimmed(name.read().text.view()).empty();
    return gui::div().id("sign-in-by-name-row").w(gui::percent(100)).margin(top_margin(22)).flex().flex_col().gap(8)
        .child(ui::text(t.muted, words::sign_in_by_name_about, 12.5f).text_align(gui::TextAlign::Center))
        .child(gui::div().flex().flex_row().items_center().gap(8)
                   .child(gui::div().id("sign-in-name").flex_1().min_w(gui::px(0)).child(std::move(field).render(window, app)))
                   .child(std::move(button).render(window, app)));
}

}

// `input.cloud` must point to a model: it is read at once, although the struct's default is null.
// The notice is moved out of `input`, which is why `input` is taken by value.
gui::Div render(Input input, kit::Theme const& t, Reach const& reach, gui::Window& window, gui::App& app) {
    auto root = gui::div().id("sign-in").flex_1().size_full().relative().bg(t.panel);
    auto const& signed_in = input.cloud->signed_in;
    // Until the check is done it isn't known whether the person has to sign in, so no button is
    // offered yet.
    if (std::holds_alternative<signed_in::Checking>(signed_in))
        return notice_over_screen(std::move(root), std::move(input.update_notice), 16);
    bool waiting = std::holds_alternative<signed_in::SigningIn>(signed_in);

    auto column = gui::div().id("sign-in-column").w(column_width).flex().flex_col().items_center()
                      .child(gui::div().margin(ui::edges(0, 0, 18, 0)).child(pictures::mark(t)))
                      .child(gui::div().text_size(28).font_weight(600).line_height(1.15f).text_align(gui::TextAlign::Center)
                                 .child(gui::text(words::sign_in_title)))
                      .child(ui::text(t.ink2, words::sign_in_about, 14).margin(top_margin(10)).text_align(gui::TextAlign::Center)
                                 .line_height(1.55f));
    if (input.invitation_pending)
        column = std::move(column).child(gui::div().id("sign-in-invitation").margin(top_margin(14)).flex().flex_row().items_center()
                                             .gap(8).child(ui::icon(t, ui::IconName::Link, 14, t.accent))
                                             .child(ui::text(t.ink, words::sign_in_invitation, 13).font_weight(600)));
    // The same button stays in place while waiting, with another label and disabled, so the column
    // above it doesn't move.
    auto button = kit::Button::make("sign-in-with-google").label(waiting ? words::waiting_for_google : words::continue_with_google)
                      .on_press(ui::on_hands(reach, [](Hands& hands) { hands.sign_in_with_google(); }));
    button.variant = kit::ButtonVariant::Primary;
    button.size = kit::ButtonSize::Lg;
    button.disabled = waiting;
    column = std::move(column).child(gui::div().margin(top_margin(26)).child(std::move(button).render(window, app)));
    // Cancel exists only in this state; it is the one button of the column that works while a
    // sign-in is under way.
    if (waiting) {
        column = std::move(column).child(ui::text(t.muted, words::finish_signing_in, 12.5f).id("sign-in-waiting").margin(top_margin(10)));
        auto cancel = kit::Button::make("sign-in-cancel").label(words::cancel_sign_in)
                          .on_press(ui::on_hands(reach, [](Hands& hands) { hands.cancel_sign_in(); }));
        cancel.variant = kit::ButtonVariant::Ghost;
        cancel.size = kit::ButtonSize::Sm;
        column = std::move(column).child(gui::div().margin(top_margin(6)).child(std::move(cancel).render(window, app)));
    }
    // The flag in the element state turns true on the first frame that has a name field, so later
    // frames leave the focus where the person has put it. The focus itself is deferred, with the
    // handle copied into the callback.
    if (input.name) {
        column = std::move(column).child(by_name(*input.name, waiting, t, reach, window, app));
        // The name field takes focus when the screen opens, so typing lands in it.
        if (!std::exchange(window.element_state<bool>("sign-in-first-focus", [] { return false; }), true))
            window.defer([handle = input.name->read().focus_handle](gui::Window& w, gui::App&) { w.focus(handle); });
    }
    // Independent of `waiting`: the trouble shows for as long as the model holds one.
    if (auto const& trouble = input.cloud->sign_in_trouble)
        column = std::move(column).child(ui::notice_line(ui::icon(t, ui::IconName::Warning, 14, t.warn), ui::text(t.ink2, *trouble, 12.5f))
                                             .id("sign-in-trouble").w(gui::percent(100)).margin(top_margin(14)));
    // The root becomes a centring column only here, since the early return above has no content to
    // centre.
    root = std::move(root).flex().flex_col().items_center().justify(gui::Justify::Center).child(std::move(column));
    return notice_over_screen(std::move(root), std::move(input.update_notice), 16);
}

}
