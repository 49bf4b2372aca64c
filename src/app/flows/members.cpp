// The flows of a cloud space's members and roles: listing, roles given and held, handing
// the space on, the users and changers of an app, removing a member and leaving.
#include "app/flows/flows.h"

#include "app/flows/steps.h"

#include "app/live/text.h"

#include <algorithm>

namespace zorv_mac::flows {

// Moves `member_listing` from Reading to Listed or Failed. It also brings an open member sheet up
// to date, which is how a role change shows there after change_roles.
void Flows::list_members(std::string const& space) {
    member_listing = members::Reading{};
    after(m_ops.cloud_space_members(space), [](Flows& f, cloud::Answer<std::vector<Member>> listed) {
        if (listed) {
            // The sheet holds its own copy of the member, so the fresh one is copied in by id.
            // This has to happen before the list is moved into `member_listing` below. A member no
            // longer listed leaves the sheet as it was.
            if (auto* shown = sheet<ov::MemberSheet>(f.m_window.overlay())) {
                auto fresh = std::find_if(listed->begin(), listed->end(), [&](Member const& m) { return m.id == shown->member.id; });
                if (fresh != listed->end())
                    shown->member = *fresh;
            }
            f.member_listing = members::Listed{std::move(*listed)};
        } else {
            f.failed("tallowin cloud didn't list a space's members", listed.error());
            f.member_listing = members::Failed{cloud::trouble(listed.error())};
        }
        f.m_window.redraw();
    });
}

void Flows::show_members(std::string const& space) {
    m_window.show(ov::Members{space});
    list_members(space);
}

// The role field is emptied first, so a name typed for one member doesn't turn up on the sheet of
// the next.
void Flows::show_member(std::string const& space, Member const& member) {
    m_window.set_field(Field::NewAppRole, "");
    m_window.show(ov::MemberSheet{space, member});
}

// The common path of the role and app-access changes: one at a time, with `role_work` holding the
// state and the answer judged against the sheet it started from. `start` is called only when no
// other change runs. `phrase` is kept as a bare pointer until the task ends, so it must be a
// string literal or live as long.
void Flows::change_roles(std::string const& space, std::function<Task<cloud::Answer<void>>()> start, char const* phrase,
                         shell::Overlay const& sheet_of) {
    if (role_work.busy())
        return;
    role_work = SheetWork::working();
    m_window.redraw();
    after(start(), [space, phrase, sheet_of](Flows& f, cloud::Answer<void> done) {
        // A reference to the window's own slot: resetting or assigning it below closes or replaces
        // the sheet on screen.
        auto& slot = f.m_window.overlay();
        // Another sheet shown meanwhile is left alone, and so is its state.
        bool still = same_sheet(slot, sheet_of);
        // After success the users sheet closes and handing on leads to the member list. Other
        // sheets stay open, and list_members refreshes the member shown on one.
        if (done) {
            f.role_work = SheetWork::idle();
            if (still && sheet<ov::AppUsers>(slot))
                slot.reset();
            else if (still && sheet<ov::HandOn>(slot))
                slot = ov::Members{space};
            f.list_members(space);
        } else {
            f.failed(phrase, done.error());
            // When the person has moved to another sheet, the state goes back to idle, so this
            // failure doesn't appear on a sheet it has nothing to do with.
            f.role_work = still ? SheetWork::failure(cloud::trouble(done.error())) : SheetWork::idle();
        }
        f.m_window.redraw();
    });
}

// Choosing the role the member already has sends nothing.
void Flows::give_role(SpaceRole role) {
    auto const* shown = sheet<ov::MemberSheet>(m_window.overlay());
    if (!shown || shown->member.role == role)
        return;
    // Copied, because `shown` points into the overlay, which may be replaced while the task runs.
    // The copy also tells change_roles which sheet it started from.
    auto at = *shown;
    change_roles(at.space, [this, at, role] { return m_ops.give_cloud_role(at.space, at.member.id, role); },
                 "tallowin cloud didn't change a member's role", at);
}

void Flows::hold_app_role(std::string const& name, bool hold) {
    auto const* shown = sheet<ov::MemberSheet>(m_window.overlay());
    if (!shown)
        return;
    auto at = *shown;
    change_roles(at.space, [this, at, name, hold] { return m_ops.hold_cloud_app_role(at.space, at.member.id, name, hold); },
                 "tallowin cloud didn't change an app role", at);
}

// Trims and lowers the name before checking it, so " Editor " is checked and given as "editor". A
// problem is shown on the sheet as a sentence and nothing is sent; a blank name does nothing.
void Flows::give_new_app_role() {
    auto name = live::text::lower(trimmed(m_window.field(Field::NewAppRole)));
    if (name.empty())
        return;
    if (auto problem = zorv_core::roles::app_role_problem(name)) {
        role_work = SheetWork::failure(capitalized(*problem) + ".");
        m_window.redraw();
        return;
    }
    m_window.set_field(Field::NewAppRole, "");
    // From here a new role takes the same path as holding an existing one.
    hold_app_role(name, true);
}

void Flows::hand_on() {
    auto const* shown = sheet<ov::HandOn>(m_window.overlay());
    if (!shown)
        return;
    auto at = *shown;
    change_roles(at.space, [this, at] { return m_ops.hand_cloud_space_on(at.space, at.member.id); },
                 "tallowin cloud didn't hand a space on", at);
}

// The sheet names just the app, so the space is the one open now. It is read once, so the call and
// the listing afterwards use the same id.
void Flows::choose_changers(AppChangers changers) {
    auto const* shown = sheet<ov::AppChangers>(m_window.overlay());
    if (!shown)
        return;
    auto at = *shown;
    auto space = m_window.open_space_id();
    change_roles(space, [this, space, at, changers] { return m_ops.choose_cloud_changers(space, at.app, changers); },
                 "tallowin cloud didn't choose who changes an app", at);
}

// Opens the users sheet for spaces in the cloud, and not for someone whose role there is Member or
// Guest. An app found neither among the open nor the locked ones opens nothing.
void Flows::show_app_users(std::string const& app) {
    auto const* space = m_window.data().workspace.find(m_window.open_space_id());
    if (!space || !space->in_cloud || space->role == SpaceRole::Member || space->role == SpaceRole::Guest)
        return;
    auto find = [&](std::vector<live::workspace::AppEntry> const& entries) -> live::workspace::AppEntry const* {
        auto found = std::find_if(entries.begin(), entries.end(), [&](auto const& e) { return e.manifest.id == app; });
        return found == entries.end() ? nullptr : &*found;
    };
    auto const* entry = find(space->apps);
    if (!entry)
        entry = find(space->locked);
    if (!entry)
        return;
    // Copied before the sheet is shown, so that listing the members doesn't lean on a pointer into
    // the window's data.
    auto id = space->id;
    m_window.show(ov::AppUsers{app, entry->users});
    list_members(id);
}

// Changes just the draft on the sheet; the cloud hears of it when save_users runs.
void Flows::draft_users(DraftChange const& change) {
    auto* shown = sheet<ov::AppUsers>(m_window.overlay());
    if (!shown)
        return;
    auto& draft = shown->draft;
    // Removes before adding, so checking an item twice leaves it in the list once, and unchecking
    // one that isn't there changes nothing.
    auto pick = [](std::vector<std::string>& list, std::string const& item, bool checked) {
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
        if (checked)
            list.push_back(item);
    };
    // The last branch takes whatever is neither pick to be Private. Another kind of change added
    // to the variant would make std::get throw there, so it needs a branch of its own.
    if (auto const* member = std::get_if<draft::MemberPick>(&change))
        pick(draft.members, member->id, member->checked);
    else if (auto const* role = std::get_if<draft::RolePick>(&change))
        pick(draft.roles, role->name, role->checked);
    else
        draft.is_private = std::get<draft::Private>(change).on;
    // Runs after each change, so the draft that the sheet shows and save_users sends has been
    // through the same rules.
    draft = zorv_core::roles::settled(draft);
    m_window.redraw();
}

void Flows::save_users() {
    auto const* shown = sheet<ov::AppUsers>(m_window.overlay());
    if (!shown)
        return;
    auto at = *shown;
    auto space = m_window.open_space_id();
    change_roles(space, [this, space, at] { return m_ops.choose_cloud_users(space, at.app, at.draft); },
                 "tallowin cloud didn't choose who uses an app", at);
}

// Claims the one removal slot that remove_member and leave_space share. False means another is
// running; after true, end_removal must follow, or later removals stay blocked.
bool Flows::begin_removal() {
    if (removal_work.busy())
        return false;
    removal_work = SheetWork::working();
    return true;
}

// No text means success and returns to idle; a text is kept as the failure to show.
void Flows::end_removal(std::optional<std::string> failure) {
    removal_work = failure ? SheetWork::failure(std::move(*failure)) : SheetWork::idle();
}

void Flows::remove_member(std::string const& space, std::string const& member) {
    if (!begin_removal())
        return;
    after(m_ops.remove_cloud_member(space, member), [space](Flows& f, cloud::Answer<void> done) {
        if (done) {
            f.end_removal();
            // Opens the member list anew, which also asks the cloud for it, so the removed member
            // goes with the fresh answer.
            f.show_members(space);
        } else {
            f.failed("tallowin cloud didn't remove a member", done.error());
            f.end_removal(cloud::trouble(done.error()));
        }
        f.m_window.redraw();
    });
    // Shows the working state at once, while the answer is still awaited.
    m_window.redraw();
}

void Flows::leave_space(std::string const& space) {
    if (!begin_removal())
        return;
    after(m_ops.leave_cloud_space(space), [space](Flows& f, cloud::Answer<void> done) {
        if (done) {
            f.end_removal();
            // The space leaves the window only after the cloud has agreed; a refusal keeps it and
            // shows why.
            f.m_window.remove_space(space);
        } else {
            f.failed("tallowin cloud didn't let this computer leave a space", done.error());
            f.end_removal(cloud::trouble(done.error()));
        }
        f.m_window.redraw();
    });
    m_window.redraw();
}

}
