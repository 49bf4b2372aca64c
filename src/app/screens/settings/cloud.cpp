// The tallowin cloud page: the service's address with whether it answers, and the account.
#include "app/screens/settings/furniture.h"
#include "app/screens/settings/logic.h"
#include "app/screens/settings/pages.h"

#include "app/live/text.h"

#include "ui/kit/button.h"
#include "ui/kit/display.h"

#include <utility>

namespace zorv_mac::settings::cloud {

namespace {

using live::account::CloudReach;
namespace signed_in = live::account::signed_in;

// The dot and the text have colours of their own, since a reachable service shows an ok dot beside
// ordinary ink text.
struct Status {
    gui::Hsla dot, color;
    std::string text;
};

// Turns the reach into the colours and the sentence of the Status row. The switch has no default,
// so a new CloudReach value without a case falls through to the empty text at the end.
Status status_of(live::account::CloudModel const& model, Theme const& theme) {
    switch (model.reach) {
    case CloudReach::Checking: return {theme.muted, theme.muted, "Checking…"};
    case CloudReach::Reachable:
        // The empty list is answered first, as the sentence below needs at least one name in front
        // of its verb.
        if (model.spaces_there.empty())
            return {theme.ok, theme.ink, "Reachable. No space of yours lives in tallowin cloud yet."};
        // The verb follows the count: one space gives "lives there", two or more give "live
        // there".
        return {theme.ok, theme.ink,
                filled("Reachable. {} {} there.",
                       {live::text::listed(model.spaces_there), model.spaces_there.size() == 1 ? "lives" : "live"})};
    // This case and the next look alike and differ in their words: here the address may be right
    // and the service silent, there the address itself has to be corrected.
    case CloudReach::Unreachable: return {theme.warn, theme.ink2, "tallowin cloud, can't be reached at this address right now."};
    case CloudReach::NotAnAddress:
        return {theme.warn, theme.ink2, "That doesn't look like an address. It starts with http:// or https://."};
    }
    // Reached only when the reach matches no case above; the row then keeps a muted dot with no
    // words.
    return {theme.muted, theme.muted, ""};
}

}

// Builds the whole page from the view on each call and keeps nothing. The button handlers capture
// only the weak `calls`, never the model or the theme, so no reference taken here outlives the
// call.
gui::Div render(View const& view, CallsRef calls, gui::Window& window, gui::App& app) {
    auto const theme = Theme::of(window, app);
    auto const& model = view.model.cloud;
    auto out = page(theme, nav::SettingsPage::Cloud,
                    "Where shared spaces live. Everyone in a space in tallowin cloud sees its apps and each other, and the space "
                    "keeps going while this computer sleeps.");

    auto const status = status_of(model, theme);
    // The address being edited comes from `view.fields`, while the status comes from the model. On
    // this page the first row of a section passes true as its last argument and a row after it
    // false; keep to that when adding or moving rows.
    auto connection = section(theme, "Connection")
                          .child(SettingRow{std::nullopt, "Address", gui::div().child(field_input(view.fields.cloud_address, 280, window, app, "Address")),
                                            theme, true}
                                     .render())
                          .child(SettingRow{std::nullopt, "Status",
                                            gui::div().child(gui::div().id("cloud-status").flex().flex_row().items_center().gap(8)
                                                                 .min_w(gui::px(0)).child(dot(7, status.dot))
                                                                 .child(line(status.text, status.color, 13))),
                                            theme, false}
                                     .render());
    // A builder step moves from the div and hands back the result, so it has to be assigned again
    // before the next use.
    out = std::move(out).child(std::move(connection));

    auto account = section(theme, "Account");
    // While the account is still being looked up the row has no button, so neither signing in nor
    // signing out can be started from here too early.
    if (std::holds_alternative<signed_in::Checking>(model.signed_in)) {
        account = std::move(account).child(
            SettingRow{std::nullopt, "Signed in as", gui::div().child(text("Checking…", theme.muted, 13)), theme, true}.render());
    } else if (auto const* who = std::get_if<signed_in::Account>(&model.signed_in)) {
        auto out_button = zorv_ui::kit::Button::make("cloud-sign-out").label("Sign out")
                              .on_press(on_calls(calls, [](Calls& c) { c.sign_out_of_cloud(); }));
        // The size is a plain field, set after the builder chain and before `render` consumes the
        // button.
        out_button.size = zorv_ui::kit::ButtonSize::Sm;
        // The column takes the free room, which pushes the button to the row's end. The minimum
        // width of zero lets it shrink below its text, so a long name doesn't force the row wider.
        auto names = gui::div().flex().flex_col().flex_1().min_w(gui::px(0)).child(line(who->name, theme.ink, 13).font_weight(600));
        // The email is optional; without one the name stands alone.
        if (who->email)
            names = std::move(names).child(line(*who->email, theme.muted, 12));
        // The avatar is given the picture's path as a string, or none, in which case it has only
        // the name to draw from.
        std::optional<std::string> picture;
        if (who->picture)
            picture = who->picture->string();
        auto row = gui::div().flex_1().flex().flex_row().items_center().gap(12)
                       .child(zorv_ui::kit::Avatar{picture, who->name, std::nullopt, 32}.render(window, app))
                       .child(std::move(names))
                       .child(std::move(out_button).render(window, app));
        account = std::move(account)
                      .child(SettingRow{std::nullopt, "Signed in as", std::move(row), theme, true}.render())
                      .child(SettingRow{std::nullopt, "Signed in on", gui::div().child(line(who->device, theme.ink, 13)), theme, false}
                                 .render())
                      .child(section_note(theme, IconName::Key,
                                          "This computer keeps your sign-in in the system keyring. Spaces you're a member of "
                                          "open here as you."));
    } else {
        // This branch serves every state other than checking and signed in; SigningIn is the one
        // that changes the button and adds Cancel.
        bool const waiting = std::holds_alternative<signed_in::SigningIn>(model.signed_in);
        auto in_button = zorv_ui::kit::Button::make("cloud-sign-in").label(waiting ? "Waiting for Google…" : "Continue with Google")
                             .on_press(on_calls(calls, [](Calls& c) { c.sign_in_with_google(); }));
        in_button.size = zorv_ui::kit::ButtonSize::Sm;
        in_button.variant = zorv_ui::kit::ButtonVariant::Primary;
        // Disabled while waiting, so this button can't start a second sign-in on top of the first.
        in_button.disabled = waiting;
        auto buttons = gui::div().flex().flex_row().items_center().gap(8).child(std::move(in_button).render(window, app));
        if (waiting) {
            // A browser tab closed unanswered is never heard of: the wait can be ended here.
            auto cancel = zorv_ui::kit::Button::make("cloud-sign-in-cancel").label("Cancel")
                              .on_press(on_calls(calls, [](Calls& c) { c.cancel_sign_in(); }));
            cancel.size = zorv_ui::kit::ButtonSize::Sm;
            cancel.variant = zorv_ui::kit::ButtonVariant::Ghost;
            buttons = std::move(buttons).child(std::move(cancel).render(window, app));
        }
        account = std::move(account).child(SettingRow{std::nullopt, "Sign in", std::move(buttons), theme, true}.render());
        // The trouble is shown whenever the model holds one, whether or not a sign-in is waiting.
        // It has no top padding, so it sits close under the row it belongs to.
        if (model.sign_in_trouble)
            account = std::move(account).child(
                notice_line(theme, IconName::Warning, *model.sign_in_trouble).id("cloud-trouble")
                    .padding({gui::px(0), gui::px(16), gui::px(12), gui::px(16)}));
        account = std::move(account).child(section_note(theme, IconName::Key,
                                                        "You sign in to tallowin cloud with your Google account. tallowin sees only "
                                                        "your name, email address and picture."));
    }
    // Every branch above has put at least one row into the account section, so it is never added
    // empty.
    return std::move(out).child(std::move(account));
}

}
