/*
 * Draws the two sheets of inviting: one makes a link and lists the space's open invitations, the
 * other answers an invitation that was opened. Neither keeps state of its own: each call builds
 * its elements afresh from what Flows, and for the email domain Shell, holds at that moment.
 * Clicks go the other way, into methods of Flows or Shell, so what is drawn next depends on what
 * those leave in the state. The callbacks hold plain pointers to both objects, which have to
 * outlive the elements returned here.
 */
#include "app/shell/field_entities.h"
#include "app/shell/flow_sheets.h"
#include "app/shell/marks.h"
#include "app/shell/sheet_parts.h"

namespace zorv_mac::shell::sheets {

namespace kit = zorv_ui::kit;
using flows::SpaceRole;

namespace {

// The label's width is fixed and may not shrink, so the controls of rows stacked on each other
// start at the same x whatever their labels say.
gui::Div choice(std::string const& label, gui::Div control, std::optional<std::string> const& note, Theme const& theme) {
    auto column = gui::div().flex().flex_col().gap(4).child(std::move(control));
    if (note)
        column = std::move(column).child(line(*note, 12, theme.muted));
    return gui::div().flex().flex_row().gap(12)
        .child(gui::div().w(112).flex_shrink_none().padding({gui::px(5), gui::px(0), gui::px(0), gui::px(0)})
                   .child(line(label, 12.5f, theme.ink2, 600)))
        .child(std::move(column));
}

// The time left is counted from the caller's now_ms, so all rows of one drawing are measured
// against the same moment.
gui::Div open_row(std::size_t index, std::string const& space, live::cloud::OpenInvitation const& invitation,
                  flows::Flows& flows, std::uint64_t now_ms, gui::Window& window, gui::App& app, Theme const& theme) {
    // One optional id serves the whole list. While it is set, every row's button gets the flag,
    // but only the row with that id reads "Taking back…".
    auto const& taking = flows.inviting.taking_back;
    // The escapes are UTF-8 bytes, here a middle dot. The space after \xB7 also ends the hex
    // escape, which would otherwise take in a following letter from A to F. A guest invitation
    // used twice reads "Joins as a guest · … left · Made by … · 2 joined".
    std::string details = "Joins as a " + std::string(zorv_core::roles::text(invitation.role)) + " \xC2\xB7 " +
                          flows::time_left(invitation.expires_at, now_ms) + " left \xC2\xB7 Made by " + invitation.made_by;
    if (invitation.uses > 0)
        details += " \xC2\xB7 " + std::to_string(invitation.uses) + " joined";
    bool one = invitation.whom == flows::Whom::One;
    if (one && !invitation.waits_for.empty())
        details += " \xC2\xB7 Kept for the account that signed in on its page";
    // Four headings from two facts. With the domain example.com they are "One person at
    // example.com" and "Anyone at example.com with the link"; without one, the domain part drops
    // out. The heading is also spoken as part of the button's label below.
    std::string heading = one ? (invitation.domain ? "One person at " + *invitation.domain : std::string("One person"))
                              : (invitation.domain ? "Anyone at " + *invitation.domain + " with the link"
                                                   : std::string("Anyone with the link"));
    auto row = gui::div().id("open-invitation", static_cast<std::int64_t>(index)).flex().flex_row().items_center().gap(12)
                   .p(10);
    // The first row has no line, as the box around the list already draws its edge there.
    if (index > 0)
        row = std::move(row).border_widths({1, 0, 0, 0}, theme.line);
    // A click comes after this function has returned, so the callback copies this pointer, the
    // space id and the invitation id instead of holding the reference parameters.
    auto* f = &flows;
    // The minimum width of 0 lets the text column become narrower than its content; without it a
    // long heading would push the button out of the row.
    return std::move(row)
        .child(gui::div().flex().flex_col().flex_1().min_w(gui::px(0)).overflow_hidden()
                   .child(cut_line(heading, 13, theme.ink, 600))
                   .child(line(details, 12, theme.muted)))
        .child(button(window, app, "invite-take-back-" + invitation.id,
                      taking == invitation.id ? "Taking back\xE2\x80\xA6" : "Take back", kit::ButtonVariant::Ghost,
                      [f, space, id = invitation.id](gui::Window&, gui::App&) { f->take_back_invitation(space, id); },
                      taking.has_value(), kit::ButtonSize::Sm, std::nullopt,
                      // To a screen reader, which invitation it takes back.
                      gui::Accessibility{gui::Role::Button,
                                         (taking == invitation.id ? "Taking back " : "Take back ") + heading + ", " + details,
                                         std::nullopt, std::nullopt, taking.has_value()}));
}

// The pair is the accept button's label and its waiting flag. Without a pair there is nothing to
// accept: only one button is drawn, named "Close", and it ends the flow through the same
// decline_offer as "Not now".
gui::Div join_buttons(flows::Flows& flows, std::optional<std::pair<std::string, bool>> join, gui::Window& window,
                      gui::App& app) {
    auto* f = &flows;
    auto items = elements(button(window, app, "join-not-now", join ? "Not now" : "Close", kit::ButtonVariant::Ghost,
                                 [f](gui::Window&, gui::App&) { f->decline_offer(); }));
    if (join)
        items.push_back(button(window, app, "join-accept", join->first, kit::ButtonVariant::Primary,
                               [f](gui::Window&, gui::App&) { f->accept_offer(); }, join->second));
    return buttons(std::move(items));
}

// Shared by the offered and the joining state, so the text stays put while only the buttons below
// it change.
gui::Div offered_sheet(live::cloud::Offered const& offer, Theme const& theme) {
    // Anything but Guest gets the member sentence, so a role added to SpaceRole would be described
    // as a member until it has a case here.
    auto role = offer.role == SpaceRole::Guest ? "You join as a guest: you use its apps and never change them."
                                               : "You join as a member: you use its apps, change them and make new ones.";
    auto header = gui::div().flex().flex_row().gap(12).child(sidebar::letter_tile(offer.space.letter, offer.space.color, theme, 36))
        .child(title(offer.inviter + " invites you to " + offer.space.name,
                     std::string(role) + " Everyone in " + offer.space.name +
                         " sees its apps and each other, and what changes shows everywhere at once.",
                     theme));
    auto column = gui::div().flex().flex_col().gap(10).child(std::move(header));
    if (offer.domain)
        column = std::move(column).child(line("It's for accounts with an email at " + *offer.domain + ".", 12.5f, theme.ink2));
    return column;
}

}

gui::Element invite_sheet(Shell& shell, flows::Flows& flows, live::workspace::Space const& space, std::uint64_t now_ms,
                          gui::Window& window, gui::App& app) {
    auto theme = Theme::of(window, app);
    auto const& inviting = flows.inviting;
    auto* f = &flows;
    // True while a link is being made. It goes to the three segmented choices and to the "Make
    // link" button, which also changes its label.
    bool making = std::holds_alternative<flows::made::Making>(inviting.link);
    // Points into the flow's own state and is null unless a link was made; it is used only during
    // this call and no callback captures it.
    auto const* made = std::get_if<flows::made::Made>(&inviting.link);
    std::vector<gui::Element> parts;
    parts.push_back(gui::div().flex().flex_row().gap(12).child(sidebar::letter_tile(space.letter, space.color, theme, 36))
                        .child(title("Invite to " + space.name,
                                     "Make a link and send it. Whoever opens it joins " + space.name + " in tallowin.", theme)));
    // Makes one callback for each choice. The inner lambda copies the pointer and the choice, so
    // it still works once this function is gone. Picking "7 days" calls choose_invitation(Lasts,
    // "7").
    auto choose = [f](flows::InviteChoice which) {
        return [f, which](std::string const& value) { f->choose_invitation(which, value); };
    };
    // The current value must be spelled like one of the keys, hence days as "7" and the role
    // through roles::text. These three choices live in Flows, while the domain's text lives in the
    // shell's fields.
    parts.push_back(
        gui::div().flex().flex_col().gap(12)
            .child(choice("Who can use it",
                          segmented(window, app, "invite-whom", {{"one", "One person"}, {"anyone", "Anyone with the link"}},
                                    inviting.whom == flows::Whom::One ? "one" : "anyone", making, choose(flows::InviteChoice::Whom),
                                    "Who can use it"),
                          std::nullopt, theme))
            .child(choice("Lasts",
                          segmented(window, app, "invite-lasts", {{"1", "1 day"}, {"7", "7 days"}, {"30", "30 days"}},
                                    std::to_string(inviting.days), making, choose(flows::InviteChoice::Lasts), "Lasts"),
                          std::nullopt, theme))
            .child(choice("Joins as",
                          segmented(window, app, "invite-role", {{"member", "Member"}, {"guest", "Guest"}},
                                    std::string(zorv_core::roles::text(inviting.role)), making, choose(flows::InviteChoice::Role),
                                    "Joins as"),
                          std::string(flows::role_description(inviting.role)), theme))
            .child(choice("Email domain", field_box("invite-domain", "Email domain", shell.fields[FieldId::EmailDomain], "example.com", theme, field_view(shell, FieldId::EmailDomain)).w(260),
                          std::string("Only accounts with an email at it can join. Leave it empty for any email."), theme)));
    if (made)
        // The link made and what it says of it are texts a screen reader reads.
        parts.push_back(gui::div().id("invite-link").accessible(gui::Accessibility{gui::Role::Label}).h(44).flex().items_center().px_(12).border(1, theme.line).rounded(10)
                            .bg(theme.bg).child(line(made->invitation.link, 13, theme.ink).font_family(std::string(theme.fonts.mono))));
    if (made) {
        auto left = flows::time_left(made->invitation.expires_at, now_ms);
        // Goes by the invitation that was made and not by the choice above, so the sentence fits
        // the link shown even if the two differ.
        auto sentence = made->invitation.whom == flows::Whom::One
                            ? "Copied. Send it to the person you invite. It works once, for " + left + "."
                            : "Copied. Send it to the people you invite. It works for " + left + ", for anyone who has it.";
        parts.push_back(notice_line(zorv_ui::icons::IconName::Check, theme.ok, sentence, theme).id("invite-notice")
                            .accessible(gui::Accessibility{gui::Role::Label}));
    } else if (auto const* failed = std::get_if<flows::made::Failed>(&inviting.link)) {
        parts.push_back(notice_line(zorv_ui::icons::IconName::Warning, theme.warn, failed->sentence, theme).id("invite-notice")
                            .accessible(gui::Accessibility{gui::Role::Label}));
    }
    parts.push_back(line("Open invitations", 12, theme.ink2, 600));
    // An empty list gets a sentence instead of an empty box, a failure shows its own sentence, and
    // any other state reads as still asking.
    if (auto const* listed = std::get_if<flows::listing::Listed>(&inviting.listing)) {
        if (listed->rows.empty()) {
            parts.push_back(line("No invitation is open.", 12.5f, theme.muted));
        } else {
            // Past 168 pixels the list scrolls inside its box. Not shrinking keeps a full sheet
            // from squeezing the box below the height of its rows.
            auto box = gui::div().id("open-invitations").flex().flex_col().max_h(gui::px(168)).overflow_y_scroll()
                           .border(1, theme.line).rounded(10).flex_shrink_none();
            for (std::size_t i = 0; i < listed->rows.size(); ++i)
                box = std::move(box).child(open_row(i, space.id, listed->rows[i], flows, now_ms, window, app, theme));
            parts.push_back(std::move(box));
        }
    } else if (auto const* failed = std::get_if<flows::listing::Failed>(&inviting.listing)) {
        parts.push_back(line(failed->sentence, 12.5f, theme.warn));
    } else {
        parts.push_back(line("Asking tallowin cloud\xE2\x80\xA6", 12.5f, theme.muted));
    }
    // "Copy link" is there only once a link exists; "Make link" stays last in either case, so
    // another one can be made from the same sheet.
    std::vector<gui::Element> row;
    if (made)
        row.push_back(button(window, app, "invite-copy", "Copy link", kit::ButtonVariant::Ghost,
                             [f](gui::Window&, gui::App&) { f->copy_link(); }, false, kit::ButtonSize::Md,
                             zorv_ui::icons::IconName::Copy));
    Shell* s = &shell;
    row.push_back(button(window, app, "invite-done", "Done", kit::ButtonVariant::Ghost, [s](gui::Window&, gui::App&) { s->hide_overlay(); }));
    // Only the space's id is passed, copied into the callback: who, how long and which role have
    // already reached Flows through choose_invitation.
    row.push_back(button(window, app, "invite-make", making ? "Making a link\xE2\x80\xA6" : "Make link", kit::ButtonVariant::Primary,
                         [f, id = space.id](gui::Window&, gui::App&) { f->make_invitation(id); }, making, kit::ButtonSize::Md,
                         zorv_ui::icons::IconName::Link));
    parts.push_back(buttons(std::move(row)));
    return sheet("invite-sheet", invite_sheet_width, std::move(parts), theme);
}

// Exactly one branch runs, chosen by the alternative that flows.join holds, and each adds its text
// first and its buttons second.
gui::Element join_sheet(flows::Flows& flows, gui::Window& window, gui::App& app) {
    auto theme = Theme::of(window, app);
    std::vector<gui::Element> parts;
    if (std::holds_alternative<flows::join::Opening>(flows.join)) {
        parts.push_back(title("Opening the invitation\xE2\x80\xA6", std::string("Asking tallowin cloud about it."), theme));
        parts.push_back(join_buttons(flows, std::nullopt, window, app));
    } else if (auto const* offered = std::get_if<flows::join::Offered>(&flows.join)) {
        parts.push_back(offered_sheet(offered->offer, theme));
        // For a space named Studio the button reads "Join Studio", with the waiting flag off.
        parts.push_back(join_buttons(flows, std::pair{"Join " + offered->offer.space.name, false}, window, app));
    } else if (auto const* joining = std::get_if<flows::join::Joining>(&flows.join)) {
        parts.push_back(offered_sheet(joining->offer, theme));
        parts.push_back(join_buttons(flows, std::pair{std::string("Joining\xE2\x80\xA6"), true}, window, app));
    } else {
        // std::get throws when the variant holds something other than Failed, so a new alternative
        // of flows.join needs a branch of its own above.
        parts.push_back(title("This invitation didn't open", std::get<flows::join::Failed>(flows.join).sentence, theme));
        parts.push_back(join_buttons(flows, std::nullopt, window, app));
    }
    return sheet("join-sheet", narrow_sheet, std::move(parts), theme);
}

}
