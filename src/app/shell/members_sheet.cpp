/*
 * Builds three sheets about the people in a space: the member list, the question before leaving,
 * and the question before removing someone. Each is drawn afresh from what Flows holds at that
 * moment, chiefly member_listing and removal_work, and keeps no state of its own. Presses go back
 * to Flows, or to Shell to hide the overlay. The handlers hold plain pointers to those two, so
 * both must outlive the drawn elements, whereas ids and members are copied because the references
 * passed in are promised for the draw alone.
 */
#include "app/shell/flow_sheets.h"
#include "app/shell/marks.h"
#include "app/shell/sheet_parts.h"

#include "app/time.h"

#include "ui/kit/display.h"

#include <algorithm>

namespace zorv_mac::shell::sheets {

namespace kit = zorv_ui::kit;
using flows::SpaceRole;

namespace {

// Lowers the first letter by ASCII offset so that a label can follow "You, " in mid-sentence: 'O'
// is 79, and 79 - 65 + 97 gives 111, 'o'. The label must therefore start with a letter from A to
// Z; an empty one has no first letter to change.
std::string lower_label(SpaceRole role) {
    std::string text(flows::role_label(role));
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

// The separator goes in front of an item once there is text before it, so {"a", "b"} gives "a, b",
// a single item stands alone and an empty list gives an empty string.
std::string joined(std::vector<std::string> const& items) {
    std::string out;
    for (auto const& item : items)
        out += (out.empty() ? "" : ", ") + item;
    return out;
}

// Lays out one person as avatar, name over subtitle, and a Change button where the viewer may use
// it. The index names the row and decides whether it gets a dividing line.
gui::Div member_row(std::size_t index, flows::Flows& flows, live::workspace::Space const& space,
                    flows::Member const& member, gui::Window& window, gui::App& app, Theme const& theme) {
    std::string subtitle;
    auto held = space.roles_held_by(member.id);
    // The order of the tests matters: the viewer's own row says "You" even when they hold app
    // roles, and the joining day is a fallback for other people who hold none. With the label
    // "Admin" and held roles A and B, another person's row reads "Admin, A, B".
    if (member.me)
        subtitle = "You, " + lower_label(member.role);
    else if (!held.empty())
        subtitle = std::string(flows::role_label(member.role)) + ", " + joined(held);
    else
        subtitle = std::string(flows::role_label(member.role)) + ", joined " + time::day(static_cast<std::int64_t>(member.joined_at));
    auto row = gui::div().id("member-row", static_cast<std::int64_t>(index)).h(52).flex().flex_row().items_center().gap(10)
                   .px_(12);
    // The first row goes without a line because the list has its own border; three rows thus get
    // two dividers.
    if (index > 0)
        row = std::move(row).border_widths({1, 0, 0, 0}, theme.line);
    // A minimum width of 0 lets the text column shrink below the width of its text, so a long name
    // or subtitle is cut instead of pushing the button out of the row.
    row = std::move(row).child(avatar(member, 26, window, app))
              .child(gui::div().flex().flex_col().flex_1().min_w(gui::px(0)).overflow_hidden()
                         .child(cut_line(member.name, 13, theme.ink))
                         .child(cut_line(subtitle, 11.5f, theme.muted)));
    // This test is made for each row from the viewer's role, whether the row is their own, and the
    // member's role. It is separate from the owner-or-admin test in members_sheet, so the two can
    // differ.
    if (flows::may_change_member(space.role, member.me, member.role)) {
        auto* f = &flows;
        // The member is captured by value, since a new listing may replace the one this reference
        // points into before the press comes. The spoken label adds the person's name, as the
        // visible word is the same on each row. Text after a hex escape must not begin with a hex
        // digit, or it would be read as part of the escape.
        row = std::move(row).child(button(window, app, "member-change-" + member.id, "Change\xE2\x80\xA6",
                                          kit::ButtonVariant::Secondary,
                                          [f, id = space.id, member](gui::Window&, gui::App&) { f->show_member(id, member); },
                                          false, kit::ButtonSize::Sm, std::nullopt,
                                          gui::Accessibility{gui::Role::Button, "Change " + member.name + "\xE2\x80\x99s role"}));
    }
    return row;
}

}

// Stacks the header, the listing, the app roles and the buttons; the order of the pushes into
// parts is the order on the sheet.
gui::Element members_sheet(Shell& shell, flows::Flows& flows, live::workspace::Space const& space, gui::Window& window, gui::App& app) {
    auto theme = Theme::of(window, app);
    // Decides the header's second sentence, the app roles section and the Invite button, so a
    // plain member sees the list and Done.
    bool manages = space.role == SpaceRole::Owner || space.role == SpaceRole::Admin;
    std::vector<gui::Element> parts;
    parts.push_back(gui::div().flex().flex_row().gap(12).child(sidebar::letter_tile(space.letter, space.color, theme, 36))
                        .child(title("Members of " + space.name,
                                     "Everyone here reaches " + space.name + " from any of their devices. " +
                                         (manages ? "Change someone to choose their role and the app roles they hold."
                                                  : "Its owner and admins choose each one's role."),
                                     theme)));
    // Null unless the listing has arrived. It is kept in a variable because the app roles section
    // further down needs the same members to turn ids into names.
    auto const* listed = std::get_if<flows::members::Listed>(&flows.member_listing);
    if (std::holds_alternative<flows::members::Reading>(flows.member_listing)) {
        parts.push_back(gui::div().id("members-asking").h(56).flex().items_center().justify(gui::Justify::Center)
                            .child(line("Asking tallowin cloud who's in it\xE2\x80\xA6", 13, theme.muted)));
    } else if (listed) {
        auto list = gui::div().id("members-list").flex().flex_col().border(1, theme.line).rounded(10);
        for (std::size_t i = 0; i < listed->members.size(); ++i)
            list = std::move(list).child(member_row(i, flows, space, listed->members[i], window, app, theme));
        parts.push_back(std::move(list));
    } else {
        // std::get throws if the variant holds anything but Failed, so a further listing state
        // would need its own branch before this one.
        auto const& failed = std::get<flows::members::Failed>(flows.member_listing);
        parts.push_back(notice_line(zorv_ui::icons::IconName::Warning, theme.warn, failed.sentence, theme).id("members-failed"));
    }
    if (manages && !space.app_roles.empty()) {
        auto roles = gui::div().id("members-app-roles").flex().flex_col().gap(6).child(line("App roles", 11.5f, theme.muted, 600));
        for (auto const& role : space.app_roles) {
            // A role stores its holders as member ids. Walking the members instead of the ids puts
            // the names in the same order as the list above and passes over an id that no listed
            // member has.
            std::vector<std::string> holders;
            if (listed)
                for (auto const& m : listed->members)
                    if (std::find(role.holders.begin(), role.holders.end(), m.id) != role.holders.end())
                        holders.push_back(m.name);
            // With holders A and B and a role needed by C, the text is "A, B, needed by C".
            std::string text = holders.empty() ? "Nobody yet" : joined(holders);
            if (!role.needed_by.empty())
                text += ", needed by " + joined(role.needed_by);
            roles = std::move(roles).child(gui::div().flex().flex_row().gap(6)
                                               .child(line(role.name, 12.5f, theme.ink, 600))
                                               .child(line(text, 12, theme.muted)));
        }
        parts.push_back(std::move(roles));
    }
    std::vector<gui::Element> row;
    auto* f = &flows;
    if (manages)
        row.push_back(button(window, app, "members-invite", "Invite\xE2\x80\xA6", kit::ButtonVariant::Ghost,
                             [f, id = space.id](gui::Window&, gui::App&) { f->invite_to(id); }, false, kit::ButtonSize::Md,
                             zorv_ui::icons::IconName::Users));
    Shell* s = &shell;
    row.push_back(button(window, app, "members-done", "Done", kit::ButtonVariant::Primary,
                         [s](gui::Window&, gui::App&) { s->hide_overlay(); }));
    parts.push_back(buttons(std::move(row)));
    return sheet("members-sheet", member_sheet_width, std::move(parts), theme);
}

// Asks before the viewer leaves the space. Staying just hides the overlay; leaving goes through
// Flows, whose removal_work then drives what the next draw shows.
gui::Element leave_sheet(Shell& shell, flows::Flows& flows, live::workspace::Space const& space, gui::Window& window,
                         gui::App& app) {
    auto theme = Theme::of(window, app);
    std::vector<gui::Element> parts;
    parts.push_back(gui::div().flex().flex_row().gap(12).child(sidebar::letter_tile(space.letter, space.color, theme, 36))
                        .child(title("Leave " + space.name + "?",
                                     "You stop being a member of " + space.name +
                                         ": it leaves this computer with your conversations about it, and only a new "
                                         "invitation lets you back in. It stays in tallowin cloud for everyone else.",
                                     theme)));
    // The failure sentence joins the sheet above the buttons instead of replacing them, so the
    // choice stays in view after a failed attempt.
    if (flows.removal_work.failed())
        parts.push_back(line(flows.removal_work.sentence, 12.5f, theme.warn));
    Shell* s = &shell;
    auto* f = &flows;
    // Read once, so the label and the flag given to the confirm button agree within a draw. Stay
    // gets no such flag, and pressing it does not ask Flows to stop a removal that is running.
    bool busy = flows.removal_work.busy();
    parts.push_back(buttons(elements(button(window, app, "leave-space-stay", "Stay", kit::ButtonVariant::Ghost,
                                    [s](gui::Window&, gui::App&) { s->hide_overlay(); }),
                             button(window, app, "leave-space-confirm", busy ? "Leaving\xE2\x80\xA6" : "Leave space",
                                    kit::ButtonVariant::Danger,
                                    [f, id = space.id](gui::Window&, gui::App&) { f->leave_space(id); }, busy,
                                    kit::ButtonSize::Md, zorv_ui::icons::IconName::External))));
    return sheet("leave-sheet", narrow_sheet, std::move(parts), theme);
}

// Asks before someone else is removed. The Shell goes unused, as both buttons act through Flows:
// keeping the person leads back to the member list instead of closing the overlay. Progress and
// failure come from the same removal_work that leave_sheet reads.
gui::Element remove_member_sheet(Shell&, flows::Flows& flows, live::workspace::Space const& space,
                                 flows::Member const& member, gui::Window& window, gui::App& app) {
    auto theme = Theme::of(window, app);
    std::vector<gui::Element> parts;
    parts.push_back(gui::div().flex().flex_row().gap(12).child(avatar(member, 36, window, app))
                        .child(title("Remove " + member.name + " from " + space.name + "?",
                                     member.name + " stops reaching " + space.name +
                                         " at once, on every device. What they made stays, and a new invitation lets "
                                         "them back in.",
                                     theme)));
    if (flows.removal_work.failed())
        parts.push_back(line(flows.removal_work.sentence, 12.5f, theme.warn));
    auto* f = &flows;
    bool busy = flows.removal_work.busy();
    // Both handlers copy the ids they need, so they still name the right space and person if the
    // listing changes while the question is open.
    parts.push_back(buttons(elements(button(window, app, "remove-member-keep", "Keep " + member.name, kit::ButtonVariant::Ghost,
                                    [f, id = space.id](gui::Window&, gui::App&) { f->show_members(id); }),
                             button(window, app, "remove-member-confirm", busy ? "Removing\xE2\x80\xA6" : "Remove",
                                    kit::ButtonVariant::Danger,
                                    [f, id = space.id, who = member.id](gui::Window&, gui::App&) { f->remove_member(id, who); },
                                    busy))));
    return sheet("remove-member-sheet", narrow_sheet, std::move(parts), theme);
}

}
