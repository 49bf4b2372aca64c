/*
 * Builds the sheets that show and change a member's roles, hand a space on to a new owner, and set
 * who may change or use an app. Each build reads the space and flows.role_work afresh: work under
 * way is passed to the controls as busy, and failed work adds its sentence as a line. Handlers
 * send changes to Flows and switch overlays through Flows or the Shell, both of which must outlive
 * the sheet. Role and changer choices go to Flows at the click, while the picks of app users only
 * edit a draft until Save.
 */
#include "app/screens/ui.h"
#include "app/shell/field_entities.h"
#include "app/shell/flow_sheets.h"
#include "app/shell/sheet_parts.h"

#include "app/time.h"

#include "ui/kit/display.h"
#include "ui/icons/icon_name.h"

#include <algorithm>

namespace zorv_mac::shell::sheets {

namespace kit = zorv_ui::kit;
using flows::SpaceRole;
using live::workspace::AppEntry;

namespace {

gui::Div header(gui::Div lead, std::string const& title_text, std::string const& subtitle, Theme const& theme) {
    return gui::div().flex().flex_row().gap(12).child(std::move(lead)).child(title(title_text, subtitle, theme));
}

// 36 px matches the avatar of the member sheets, so every header here lines up alike. An icon name
// that is not known gives the grid.
gui::Div app_tile(AppEntry const& entry, Theme const& theme) {
    kit::Tile tile;
    tile.colour = entry.manifest.color;
    tile.size = 36;
    tile.icon = zorv_ui::icons::from_name(entry.manifest.icon).value_or(zorv_ui::icons::IconName::Grid);
    return tile.render(theme);
}

}

gui::Element member_sheet(Shell& shell, flows::Flows& flows, live::workspace::Space const& space, flows::Member const& member,
                          gui::Window& window, gui::App& app) {
    auto theme = Theme::of(window, app);
    // Handlers run after this function has returned, so they copy this pointer instead of
    // referring to anything local.
    auto* f = &flows;
    bool busy = flows.role_work.busy();
    // The role of the person looking at the sheet, not of the member it shows.
    auto person = space.role;
    std::vector<gui::Element> parts;
    parts.push_back(header(avatar(member, 36, window, app), member.name + " in " + space.name,
                           std::string(flows::role_label(member.role)) + ". Joined " +
                               time::day(static_cast<std::int64_t>(member.joined_at)) + ".",
                           theme));
    auto choices = flows::role_choices(person, member.role);
    // Nobody changes their own role here. An owner may change anyone who is not an owner; an admin
    // may change members and guests, but not another admin. For example, an admin opening a
    // guest's sheet gets the choice, and opening a fellow admin's does not.
    bool may_give = !member.me && ((person == SpaceRole::Owner && member.role != SpaceRole::Owner) ||
                                   (person == SpaceRole::Admin && (member.role == SpaceRole::Member || member.role == SpaceRole::Guest)));
    // A single choice would leave nothing to choose, so the section appears from two on.
    if (may_give && choices.size() >= 2) {
        std::vector<Option> options;
        // Each option pairs the role's text, which is what the handler gets back, with the label
        // people read. The selected value below uses the same text function, or no option would
        // match it.
        for (auto role : choices)
            options.push_back({std::string(zorv_core::roles::text(role)), std::string(flows::role_label(role))});
        parts.push_back(gui::div().id("member-role-section").flex().flex_col().gap(8)
                            .child(line("Role", 11.5f, theme.muted, 600))
                            .child(segmented(window, app, "member-role", options, std::string(zorv_core::roles::text(member.role)),
                                             busy, [f](std::string const& value) {
                                                 // The text is read back into a role, and one that
                                                 // names no role is ignored.
                                                 if (auto role = zorv_core::roles::read_space_role(value))
                                                     f->give_role(*role);
                                             }))
                            .child(line(std::string(flows::role_description(member.role)), 12, theme.muted)));
    }
    // Every app role of the space gets a row, held or not, so that one can be given as well as
    // taken back here.
    auto roles = gui::div().id("member-app-roles").flex().flex_col().gap(8).child(line("App roles", 11.5f, theme.muted, 600));
    auto held = space.roles_held_by(member.id);
    for (std::size_t i = 0; i < space.app_roles.size(); ++i) {
        auto const& name = space.app_roles[i].name;
        bool checked = std::find(held.begin(), held.end(), name) != held.end();
        // The element id uses the row's index, but the handler keeps its own copy of the name, so
        // a click acts on the role that was shown even if the list has changed since.
        auto row = gui::div().flex().flex_row().gap(6).items_center()
                       .child(checkbox(window, app, "member-app-role-" + std::to_string(i), name, checked, busy,
                                       [f, name](bool hold) { f->hold_app_role(name, hold); }));
        // The comma goes before each name but the first: "Orders" and then "Stock" give "Orders,
        // Stock", and a role nothing needs leaves the text empty and gets no line.
        std::string needs;
        for (auto const& needed_by : space.app_roles[i].needed_by)
            needs += (needs.empty() ? "" : ", ") + needed_by;
        if (!needs.empty())
            row = std::move(row).child(line("  " + needs + " needs it", 12, theme.muted));
        roles = std::move(roles).child(std::move(row));
    }
    // Speaks to the reader as "you", so it belongs only on their own sheet.
    if (member.me)
        roles = std::move(roles).child(line("You read a role's rows only while you hold it, and the space's activity log "
                                            "records each role given.",
                                            12, theme.muted));
    // The typed name stays in the shell's NewAppRole field, which outlasts the rebuilding of this
    // sheet; the Give handler passes no text along.
    roles = std::move(roles).child(
        gui::div().flex().flex_row().gap(8).items_center()
            .child(field_box("member-new-role", "New role", shell.fields[FieldId::NewAppRole], "A new role, such as approver", theme,
                                      field_view(shell, FieldId::NewAppRole)).flex_1())
            .child(button(window, app, "member-give-new-role", "Give", kit::ButtonVariant::Secondary,
                          [f](gui::Window&, gui::App&) { f->give_new_app_role(); }, busy, kit::ButtonSize::Sm)));
    parts.push_back(std::move(roles));
    if (flows.role_work.failed())
        parts.push_back(line(flows.role_work.sentence, 12.5f, theme.warn));
    auto row = gui::div().flex().flex_row().gap(8).items_center();
    Shell* s = &shell;
    // Only an owner can hand the space on, and not to themselves.
    if (person == SpaceRole::Owner && !member.me)
        row = std::move(row).child(button(window, app, "member-hand-on", "Make owner\xE2\x80\xA6", kit::ButtonVariant::Ghost,
                                          [s](gui::Window&, gui::App&) {
                                              // Looks at the overlay at the time of the click, not
                                              // of the build. If the member sheet is no longer the
                                              // one shown, the click does nothing; otherwise space
                                              // and member are taken from the overlay itself.
                                              if (auto const* shown = s->overlay ? std::get_if<overlay::MemberSheet>(&*s->overlay) : nullptr)
                                                  s->show(overlay::HandOn{shown->space, shown->member});
                                          },
                                          busy, kit::ButtonSize::Sm));
    // The click removes nobody yet: it opens the RemoveMember overlay with copies of the space's
    // id and the member.
    if (flows::may_remove(person, member.me, member.role))
        row = std::move(row).child(button(window, app, "member-remove", "Remove\xE2\x80\xA6", kit::ButtonVariant::Ghost,
                                          [s, id = space.id, member](gui::Window&, gui::App&) {
                                              s->show(overlay::RemoveMember{id, member});
                                          },
                                          busy, kit::ButtonSize::Sm));
    // The growing div keeps Done at the right edge even when neither button before it is there.
    // Done leads back to the space's member list and is not held up by busy work.
    row = std::move(row).child(gui::div().flex_1())
              .child(button(window, app, "member-done", "Done", kit::ButtonVariant::Primary,
                            [f, id = space.id](gui::Window&, gui::App&) { f->show_members(id); }));
    parts.push_back(std::move(row));
    return sheet("member-sheet", member_sheet_width, std::move(parts), theme);
}

// Asks for a confirmation before ownership changes hands. hand_on is given neither space nor
// member here, so the ones passed in for the wording have to be those that Flows will act on.
gui::Element hand_on_sheet(flows::Flows& flows, live::workspace::Space const& space, flows::Member const& member,
                           gui::Window& window, gui::App& app) {
    auto theme = Theme::of(window, app);
    auto* f = &flows;
    bool busy = flows.role_work.busy();
    std::vector<gui::Element> parts;
    parts.push_back(header(avatar(member, 36, window, app), "Make " + member.name + " the owner of " + space.name + "?",
                           member.name + " can then do everything in " + space.name +
                               ", including bringing it to a computer and removing it from tallowin cloud. You stay in "
                               "it as an admin.",
                           theme));
    if (flows.role_work.failed())
        parts.push_back(line(flows.role_work.sentence, 12.5f, theme.warn));
    // "Keep it" goes back to the member's sheet and stays usable during the work. The confirm
    // button takes busy and changes its label meanwhile, so that a second click does not start the
    // handing on again.
    parts.push_back(buttons(elements(
        button(window, app, "hand-on-keep", "Keep it", kit::ButtonVariant::Ghost,
               [f, id = space.id, member](gui::Window&, gui::App&) { f->show_member(id, member); }),
        button(window, app, "hand-on-confirm", busy ? "Handing on\xE2\x80\xA6" : "Make owner", kit::ButtonVariant::Primary,
               [f](gui::Window&, gui::App&) { f->hand_on(); }, busy))));
    return sheet("hand-on-sheet", narrow_sheet, std::move(parts), theme);
}

gui::Element app_changers_sheet(Shell& shell, flows::Flows& flows, live::workspace::Space const& space,
                                AppEntry const& entry, gui::Window& window, gui::App& app) {
    auto theme = Theme::of(window, app);
    auto* f = &flows;
    bool busy = flows.role_work.busy();
    using zorv_core::roles::AppChangers;
    // The first string of each option has to be a text that read_app_changers understands and that
    // roles::text gives for the current value, since the selection is matched by it.
    std::vector<Option> options{{"members", "Every member"}, {"admins", "Admins"}};
    // Only an owner is offered to keep changes to the owner alone.
    if (space.role == SpaceRole::Owner)
        options.push_back({"owner", "The owner"});
    // Words the value the entry holds now, not a choice still being worked on. Whatever is neither
    // Members nor Admins reads as the owner alone.
    auto by = entry.changers == AppChangers::Members  ? "every member but guests"
              : entry.changers == AppChangers::Admins ? "the admins and the owner"
                                                      : "the owner alone";
    std::vector<gui::Element> parts;
    parts.push_back(header(app_tile(entry, theme), "Who may change " + entry.manifest.name + "?",
                           "Everyone in " + space.name +
                               " uses it. This decides who changes it from Chat, renames or removes it, and takes its "
                               "changes back. Guests never do.",
                           theme));
    parts.push_back(segmented(window, app, "app-changers", options, std::string(zorv_core::roles::text(entry.changers)), busy,
                              [f](std::string const& value) {
                                  // A choice goes to Flows at once, with no save step, and an
                                  // unreadable value is dropped.
                                  if (auto changers = zorv_core::roles::read_app_changers(value))
                                      f->choose_changers(*changers);
                              }));
    parts.push_back(line(std::string("Changed by ") + by + ".", 12.5f, theme.ink2));
    if (flows.role_work.failed())
        parts.push_back(line(flows.role_work.sentence, 12.5f, theme.warn));
    Shell* s = &shell;
    // Done only hides the sheet, as there is nothing left to save.
    parts.push_back(buttons(elements(button(window, app, "app-changers-done", "Done", kit::ButtonVariant::Primary,
                                            [s](gui::Window&, gui::App&) { s->hide_overlay(); }, false, kit::ButtonSize::Md,
                                            zorv_ui::icons::IconName::Check))));
    return sheet("app-changers-sheet", member_sheet_width, std::move(parts), theme);
}

// Shows the draft, not the entry's saved users: each box and the public/private switch send a
// draft change to Flows, and the next build shows the result. The saved users serve only to tell
// whether there is something to save.
gui::Element app_users_sheet(Shell& shell, flows::Flows& flows, live::workspace::Space const& space, AppEntry const& entry,
                             zorv_core::roles::AppUsers const& draft, gui::Window& window, gui::App& app) {
    auto theme = Theme::of(window, app);
    auto* f = &flows;
    bool busy = flows.role_work.busy();
    auto const& name = entry.manifest.name;
    // Who gets a box depends on the draft. A private app offers everyone listed; a public one
    // offers just the guests, as the others use it anyway. With an owner, two members and a guest,
    // private gives four boxes and public one. Without a member listing it stays empty.
    std::vector<flows::Member> offered;
    if (auto const* listed = std::get_if<flows::members::Listed>(&flows.member_listing))
        for (auto const& m : listed->members)
            if (draft.is_private || m.role == SpaceRole::Guest)
                offered.push_back(m);
    std::vector<gui::Element> parts;
    parts.push_back(header(app_tile(entry, theme), "Who may use " + name + "?",
                           "Whoever doesn't use an app doesn't have it: it isn't in their " + space.name +
                               ", and its rows reach them through no app. Each change is kept in the activity log.",
                           theme));
    // Two values only, so any value but "private" drafts a public app.
    parts.push_back(segmented(window, app, "app-users", {{"public", "Public"}, {"private", "Private"}},
                              draft.is_private ? "private" : "public", busy,
                              [f](std::string const& value) { f->draft_users(flows::draft::Private{value == "private"}); }));
    // Follows the draft, so the text changes with the switch before anything is saved. The last
    // wording ends in a colon because the guests' boxes come right after it.
    std::string words = draft.is_private
                            ? "Only the people and app roles picked here use " + name +
                                  ". The owner and admins still see its name, to choose who uses it."
                        : offered.empty() ? "The owner, admins and members use it. A guest uses it only once given it here, and " +
                                                space.name + " has no guests."
                                          : std::string("The owner, admins and members use it. A guest uses it only once given it here:");
    parts.push_back(line(words, 12.5f, theme.ink2));
    auto picks = gui::div().id("app-users-picks").flex().flex_col().p(6).border(1, theme.line).rounded(10);
    // Counts member and role boxes together, so that the bordered frame is left out when it would
    // be empty.
    std::size_t boxes = 0;
    // Becomes true when the draft lets the reader in, either by their own box or by an app role
    // they hold.
    bool me_in = false;
    for (std::size_t i = 0; i < offered.size(); ++i) {
        auto const& m = offered[i];
        bool checked = std::find(draft.members.begin(), draft.members.end(), m.id) != draft.members.end();
        if (m.me && checked)
            me_in = true;
        // offered is local and gone by the time of a click, so the handler takes a copy of the
        // member's id.
        picks = std::move(picks).child(checkbox(window, app, "app-users-member-" + std::to_string(i),
                                                m.me ? m.name + " (you)" : m.name, checked, busy,
                                                [f, id = m.id](bool on) { f->draft_users(flows::draft::MemberPick{id, on}); }));
        ++boxes;
    }
    // App roles can be picked only while the draft is private.
    if (draft.is_private)
        for (std::size_t i = 0; i < space.app_roles.size(); ++i) {
            auto const& role = space.app_roles[i].name;
            bool checked = std::find(draft.roles.begin(), draft.roles.end(), role) != draft.roles.end();
            // A ticked role counts for the reader only if they hold it: with "approver" ticked, a
            // reader who is an approver is in without a box of their own.
            if (checked && std::find(space.my_app_roles.begin(), space.my_app_roles.end(), role) != space.my_app_roles.end())
                me_in = true;
            picks = std::move(picks).child(checkbox(window, app, "app-users-role-" + std::to_string(i),
                                                    "Everyone with the " + role + " role", checked, busy,
                                                    [f, role](bool on) { f->draft_users(flows::draft::RolePick{role, on}); }));
            ++boxes;
        }
    if (boxes > 0)
        parts.push_back(std::move(picks));
    // Until the members are listed, the reader's own tick cannot be seen and me_in may be false
    // for someone who is picked, so the notice waits for the listing.
    bool listed = std::holds_alternative<flows::members::Listed>(flows.member_listing);
    if (draft.is_private && listed && !me_in)
        parts.push_back(screens::ui::notice_line(screens::ui::icon(theme, zorv_ui::icons::IconName::Lock, 14, theme.muted),
                                                 screens::ui::text(theme.muted,
                                                                   "You'll see " + name +
                                                                       " by its name to manage it, and use it once you pick yourself.",
                                                                   12.5f))
                            .id("app-users-lock"));
    if (flows.role_work.failed())
        parts.push_back(line(flows.role_work.sentence, 12.5f, theme.warn));
    Shell* s = &shell;
    // Compares with the saved users, so Save is off on opening an unchanged draft and goes off
    // again when the draft is put back to equal them.
    bool same = draft == entry.users;
    // Cancel hides the sheet without sending the draft, and works even while a save is under way.
    parts.push_back(buttons(elements(
        button(window, app, "app-users-cancel", "Cancel", kit::ButtonVariant::Ghost, [s](gui::Window&, gui::App&) { s->hide_overlay(); }),
        button(window, app, "app-users-save", busy ? "Saving\xE2\x80\xA6" : "Save", kit::ButtonVariant::Primary,
               [f](gui::Window&, gui::App&) { f->save_users(); }, busy || same, kit::ButtonSize::Md,
               zorv_ui::icons::IconName::Check))));
    return sheet("app-users-sheet", users_sheet_width, std::move(parts), theme);
}

}
