#include "app/shell/shell.h"

#include "app/flows/flows.h"
#include "app/links.h"
#include "app/log.h"
#include "app/shell/chat_controller.h"
#include "app/shell/chat_data_sheet.h"
#include "app/shell/chat_fields.h"
#include "app/shell/field_entities.h"
#include "app/shell/flows_window.h"
#include "app/shell/palette_view.h"
#include "app/shell/update_notices.h"

#include "core/white_space.h"
#include "host/cloud/address.h"
#include "host/cloud/members.h"

#include <algorithm>
#include <utility>

namespace zorv_mac::shell {

namespace {

using live::workspace::SpaceRole;

bool blank(std::string_view text) { return zorv_core::white_space::trimmed(text).empty(); }

bool owner_or_admin(live::workspace::Space const& space) {
    return space.role == SpaceRole::Owner || space.role == SpaceRole::Admin;
}

bool is_page(nav::Screen const& screen, nav::SettingsPage page) {
    auto const* settings = std::get_if<nav::Settings>(&screen);
    return settings && settings->page == page;
}

std::optional<std::string> app_of(nav::Screen const& screen) {
    if (auto const* app = std::get_if<nav::App>(&screen))
        return app->id;
    return std::nullopt;
}

// An app page of a running app: not Chat, which has no app screen of its own.
std::optional<std::string> app_page(nav::Screen const& screen) {
    auto app = app_of(screen);
    if (app && *app == "chat")
        return std::nullopt;
    return app;
}

float quadratic_in_out(float t) {
    return t < 0.5f ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2;
}

}

std::array<FieldSetup, field_count> field_setups() {
    auto line = [](FieldId id, std::string placeholder) {
        return FieldSetup{id, std::move(placeholder), 1, 1, std::nullopt, true};
    };
    return {{
        FieldSetup{FieldId::Composer, "Ask for a change, or a new app", 1, 8, 14.0f, true},
        FieldSetup{FieldId::Wish, "Describe the app you want, in your own words", 2, 6, 17.0f, true},
        line(FieldId::Ask, "Ask or search"),
        line(FieldId::PersonName, "Your name"),
        line(FieldId::SpaceName, "Family, Work, Side project\xE2\x80\xA6"),
        line(FieldId::SpaceLetter, ""),
        line(FieldId::Rename, ""),
        line(FieldId::CloudAddress, std::string(default_cloud_address)),
        line(FieldId::SignInName, "Your name"),
        line(FieldId::InvitationLink, "The link you were sent"),
        line(FieldId::EmailDomain, "example.com"),
        line(FieldId::McpPort, ""),
        line(FieldId::McpClientName, "Claude Code, Claude Desktop\xE2\x80\xA6"),
        line(FieldId::NewAppRole, "A new role, such as approver"),
    }};
}

// ---- fold ----------------------------------------------------------------------------------

std::pair<float, bool> Fold::progress(gui::Instant now) const {
    float target = folded ? 1.0f : 0.0f;
    if (!started)
        return {target, false};
    auto elapsed = (now - *started).nanos;
    auto length = length_ms * 1'000'000;
    if (elapsed >= length)
        return {target, false};
    float t = elapsed <= 0 ? 0.0f : static_cast<float>(elapsed) / static_cast<float>(length);
    return {from + (target - from) * quadratic_in_out(t), true};
}

void Fold::toggle(gui::Instant now, bool reduce_motion) {
    from = progress(now).first;
    started = now;
    if (reduce_motion)
        started.reset();
    folded = !folded;
}

// ---- construction and queries --------------------------------------------------------------

Shell::Shell(Start start, Outside& outside)
    : nav(nav::Nav::first(start.space, start.first_launch)), data(std::move(start.data)),
      fold(Fold::at_rest(start.sidebar_hidden)), appearance(start.appearance), m_outside(outside) {
    fields[FieldId::PersonName] = start.person;
    fields[FieldId::SignInName] = start.person;
    fields[FieldId::CloudAddress] = data.settings.cloud.address;
    // A port not read yet (the MCP server still starting) shows as an empty field.
    bool const unread = data.settings.mcp.state == live::mcp_model::ServerState::Starting && data.settings.mcp.port == 0;
    fields[FieldId::McpPort] = unread ? std::string() : std::to_string(data.settings.mcp.port);
    tell(ask::FocusShell{});
    // The first screen shows no app.
    tell(ask::LookAt{nav.space, std::nullopt});
}

Shell::~Shell() = default;

bool Shell::signed_in() const {
    return std::holds_alternative<live::account::signed_in::Account>(data.settings.cloud.signed_in);
}

bool Shell::shows_space() const {
    return signed_in() && !std::holds_alternative<nav::Welcome>(nav.screen);
}

live::workspace::Space const* Shell::open_space() const {
    return data.workspace.find(nav.space);
}

bool Shell::no_agent() const {
    auto const& rows = data.settings.agents.rows;
    return !rows.empty() && std::all_of(rows.begin(), rows.end(), [](auto const& row) {
        return row.state == live::settings::AgentRow::State::Missing;
    });
}

Content Shell::content() const {
    if (!signed_in() && !std::holds_alternative<nav::Settings>(nav.screen))
        return Content::SignIn;
    if (std::holds_alternative<nav::Welcome>(nav.screen))
        return Content::Welcome;
    auto const* space = open_space();
    switch (space ? space->layout : live::LayoutPreset::Sidebar) {
    case live::LayoutPreset::Dock: return Content::Dock;
    case live::LayoutPreset::Focus: return Content::Focus;
    case live::LayoutPreset::Sidebar: break;
    }
    return Content::Sidebar;
}

bool Shell::has_sidebar() const {
    return content() == Content::Sidebar && !drawn_without_sidebar.count(nav.space);
}

MenuState Shell::menu_state() const {
    MenuState state;
    for (auto const& space : data.workspace.spaces)
        state.spaces.push_back({space.name, space.id == nav.space});
    if (has_sidebar() && signed_in() && !std::holds_alternative<nav::Welcome>(nav.screen))
        state.sidebar = fold.folded ? SidebarItem::Hidden : SidebarItem::Shown;
    return state;
}

bool Shell::keep_menus_in_step() {
    auto state = menu_state();
    if (menus && *menus == state)
        return false;
    menus = std::move(state);
    ++menu_builds;
    return true;
}

// ---- overlay slot --------------------------------------------------------------------------

std::optional<Overlay> Shell::overlay_shown() const {
    // A client's request waits for the person over every screen, the sign-in and the
    // welcome too: it is answered only by someone who saw it.
    if (!approvals.empty())
        return Overlay(overlay::McpApproval{});
    auto content_now = content();
    if (content_now == Content::SignIn || content_now == Content::Welcome)
        return holds<overlay::WhatsNew>(overlay) ? overlay : std::nullopt;
    if (!overlay || holds<overlay::McpApproval>(overlay))
        return std::nullopt;
    return overlay;
}

void Shell::show(Overlay shown) {
    if (std::holds_alternative<overlay::Palette>(shown))
        palette_from_top = true;
    if (auto const* edit = std::get_if<overlay::EditSpace>(&shown)) {
        if (auto const* space = data.workspace.find(edit->space)) {
            fields[FieldId::SpaceName] = space->name;
            fields[FieldId::SpaceLetter] = space->letter;
            space_sheet_color = space->color;
            tell(ask::FocusSpaceName{});
        }
    } else if (std::holds_alternative<overlay::NewSpace>(shown)) {
        fields[FieldId::SpaceName].clear();
        fields[FieldId::SpaceLetter].clear();
        space_sheet_color = "blue";
        tell(ask::FocusSpaceName{});
        new_space_in_cloud = false;
    }
    // The flows drop the confirm, role and new-space sheets' trouble texts (Flows::shown); a
    // removal still under way keeps its state, so the sheet opened again cannot start a second.
    // A device question whose sheet another sheet replaces is refused: pending unseen, it
    // would keep every app's notices away.
    if (holds<overlay::DevicePermission>(overlay) && !(*overlay == shown))
        device_sheet_left();
    if (holds<overlay::Import>(overlay) && !std::holds_alternative<overlay::Import>(shown)) {
        ++import_generation;
        importing = false;
    }
    if (flows)
        flows->shown(shown);
    if (std::holds_alternative<overlay::DevicePermission>(shown) && !(overlay && *overlay == shown))
        device_sheet_seen = false;
    overlay = std::move(shown);
    tell(ask::Redraw{});
}

void Shell::device_sheet_left() {
    asking.reset();
    if (device_sheet_gone)
        device_sheet_gone();
}

void Shell::hide_overlay() {
    if (holds<overlay::Carry>(overlay) && carrying)
        return;
    if (!approvals.empty()) {
        // A request not yet drawn stays until the person has seen it.
        if (approval_seen)
            answer_the_person_gave(false);
        return;
    }
    auto was = std::exchange(overlay, std::nullopt);
    if (was) {
        // A sheet's or menu's focus goes back where it was before it opened (the window
        // holds that); the palette leaves the ask field it answered to the window's root.
        if (std::holds_alternative<overlay::Palette>(*was)) {
            tell(ask::FocusShell{});
        } else if (std::holds_alternative<overlay::RenameApp>(*was)) {
            finish_rename(std::nullopt);
        } else if (std::holds_alternative<overlay::Join>(*was)) {
            pending_invitation.reset();
            tell(ask::OfferNext{});
        } else if (std::holds_alternative<overlay::Import>(*was)) {
            ++import_generation;
            importing = false;
        } else if (std::holds_alternative<overlay::DevicePermission>(*was)) {
            // Refused with an empty message; the sheet's own button gives its sentence.
            if (auto question = std::exchange(asking, std::nullopt))
                refused_devices.push_back(question->space + "/" + question->app);
            if (device_sheet_gone)
                device_sheet_gone();
        }
    }
    last_focused.reset();
    tell(ask::Redraw{});
}

void Shell::asked(live::AskedOfThePerson request) {
    approvals.push_back(std::move(request));
    overlay = overlay::McpApproval{};
    tell(ask::Redraw{});
}

void Shell::answer_the_person_gave(bool allowed) {
    if (approvals.empty())
        return;
    auto front = std::move(approvals.front());
    approvals.pop_front();
    approval_seen = false;
    front.answer(allowed);
    if (approvals.empty())
        overlay.reset();
    else
        overlay = overlay::McpApproval{};
    tell(ask::FocusShell{});
    tell(ask::Redraw{});
}

// ---- navigation ----------------------------------------------------------------------------

void Shell::after_navigation(nav::Nav const& before) {
    if (chat)
        chat->load_kept(nav.space);
    bool screen_changed = !(before.screen == nav.screen);
    bool view_changed = screen_changed || !(before.conversation == nav.conversation);
    bool place_changed = screen_changed || before.space != nav.space;
    if (view_changed) {
        tell(ask::ScrollChatToBottom{});
        aimed_at.reset();
    }
    if (place_changed)
        tell(ask::LookAt{nav.space, app_of(nav.screen)});
    if (is_page(nav.screen, nav::SettingsPage::Cloud) && !is_page(before.screen, nav::SettingsPage::Cloud)) {
        tell(ask::RefreshCloudSettings{});
        tell(ask::CheckCloud{});
    }
    if (is_page(nav.screen, nav::SettingsPage::Mcp)) {
        tell(ask::RefreshMcp{});
        if (!is_page(before.screen, nav::SettingsPage::Mcp))
            tell(ask::ReloadCloudMcp{});
    }
    // A device question whose sheet the navigation takes away is refused, as when another
    // sheet replaces it; one not drawn yet stays for the screen the navigation brings.
    bool const question_waits = holds<overlay::DevicePermission>(overlay) && !device_sheet_seen && approvals.empty();
    if (holds<overlay::DevicePermission>(overlay) && !question_waits)
        device_sheet_left();
    if (!approvals.empty())
        overlay = overlay::McpApproval{};
    else if (!question_waits)
        overlay.reset();
    last_focused.reset();
    tell(ask::Redraw{});
}

void Shell::open_space_by_id(std::string const& id) {
    // A space the live state refuses to keep is not opened: nothing in the window changes.
    if (!m_outside.keep_chosen_space(id))
        return;
    // A rename under way ends unmade: its field belongs to the space being left.
    if (renaming)
        finish_rename(std::nullopt);
    navigate([&](nav::Nav& n) { n.open_space(id); });
    if (chat)
        chat->bring_from_cloud(id);
}

void Shell::open_link(std::string const& space, zorv_core::pages::PageLink link) {
    if (space != nav.space) {
        tell(ask::OpenAt{space, std::move(link)});
        return;
    }
    auto const* open = open_space();
    if (!open || !open->app(link.app)) {
        log::failed("a link to an app was left unopened", link.app + " is not an app of this space");
        return;
    }
    auto app = link.app;
    if (link.page)
        tell(ask::OpenAt{space, std::move(link)});
    navigate([&](nav::Nav& n) { n.screen = nav::App{app}; });
}

void Shell::go_page(int step) {
    if (auto app = app_page(nav.screen))
        tell(ask::GoPage{nav.space, *app, step});
}

void Shell::zoom(std::uint8_t kind) {
    if (auto app = app_page(nav.screen))
        tell(ask::Zoom{nav.space, *app, kind});
}

// ---- rename and fields ---------------------------------------------------------------------

void Shell::finish_rename(std::optional<std::string> name) {
    auto app = std::exchange(renaming, std::nullopt);
    auto space_id = std::exchange(renaming_space, std::string());
    if (space_id.empty())
        space_id = nav.space;
    if (!app)
        return;
    if (holds<overlay::RenameApp>(overlay))
        overlay.reset();
    if (name && !blank(*name)) {
        auto given = std::string(zorv_core::white_space::trimmed(*name));
        live::workspace::AppEntry* listed = nullptr;
        for (auto& space : data.workspace.spaces)
            if (space.id == space_id)
                for (auto& entry : space.apps)
                    if (entry.manifest.id == *app)
                        listed = &entry;
        if (!listed || listed->manifest.name != given) {
            // The list shows the new name until the answer rereads it. The space is the one
            // the rename started in: the person may have moved on since.
            if (listed)
                listed->manifest.name = given;
            tell(ask::RenameApp{space_id, *app, given});
        }
    }
    tell(ask::FocusShell{});
    tell(ask::Redraw{});
}

void Shell::sign_in_by_name() {
    if (flows && zorv_host::cloud::offers_sign_in_by_name(data.settings.cloud.address))
        flows->sign_in_by_name();
}

void Shell::on_field(FieldId id, FieldEvent const& event) {
    auto const* changed = std::get_if<field_event::Changed>(&event);
    auto const* submitted = std::get_if<field_event::Submitted>(&event);
    bool const blurred = std::holds_alternative<field_event::Blurred>(event);
    if (changed)
        fields[id] = changed->text;
    flow_field(*this, id, event);
    if (chat_fields::on_field(*this, id, event))
        return;
    switch (id) {
    case FieldId::Composer:
    case FieldId::Wish:
        return;
    case FieldId::Ask:
        // Return in the ask field is the chat's (chat_fields).
        if (changed)
            ask_changed(changed->text);
        else if (blurred)
            before_ask.reset();
        return;
    case FieldId::PersonName:
        tell(ask::Redraw{});
        return;
    case FieldId::SpaceName:
    case FieldId::SpaceLetter:
        if (changed)
            tell(ask::Redraw{});
        else if (submitted)
            tell(ask::Chrome{chrome::SaveSpaceSheet{}});
        return;
    case FieldId::Rename:
        if (submitted)
            finish_rename(submitted->text);
        else if (blurred && !holds<overlay::RenameApp>(overlay))
            finish_rename(fields[FieldId::Rename]);
        return;
    case FieldId::SignInName:
    case FieldId::InvitationLink:
    case FieldId::McpClientName:
        if (changed)
            tell(ask::Redraw{});
        return;
    default:
        // The cloud address, the MCP port and the sharing sheets' fields act through their
        // flows (flow_field above).
        return;
    }
}

// Typing opens the palette under the sidebar's ask bar, and clearing the text closes it;
// the centred palette stays open on an empty text.
void Shell::ask_changed(std::string const& text) {
    bool dropdown = has_sidebar() && !fold.folded;
    if (auto* palette = overlay ? std::get_if<overlay::Palette>(&*overlay) : nullptr) {
        if (dropdown && blank(text))
            overlay.reset();
        else
            palette->highlighted = 0;
    } else if (dropdown && !blank(text)) {
        overlay = overlay::Palette{0};
    } else {
        return;
    }
    palette_from_top = true;
    search_rows();
    tell(ask::Redraw{});
}

void Shell::search_rows() {
    auto const trimmed = std::string(zorv_core::white_space::trimmed(fields[FieldId::Ask]));
    auto generation = ++palette_search;
    if (trimmed.empty() || !running.search_rows) {
        palette_rows.clear();
        return;
    }
    std::weak_ptr<Shell*> weak = handle;
    bool started = running.search_rows(nav.space, trimmed, [weak, generation](std::optional<std::vector<zorv_core::host::FoundRow>> found) {
        auto alive = weak.lock();
        if (!alive || !found || (*alive)->palette_search != generation)
            return;
        (*alive)->palette_rows = std::move(*found);
        (*alive)->tell(ask::Redraw{});
    });
    if (!started)
        palette_rows.clear();
}

void Shell::drop_found_rows() {
    palette_rows.clear();
    ++palette_search;
}

// ---- window actions ------------------------------------------------------------------------

namespace wa = window_actions;

bool Shell::act(wa::OpenSettings const&) {
    navigate([](nav::Nav& n) { n.open_settings(); });
    return true;
}

bool Shell::act(wa::Dismiss const&) {
    // Escape closes only a sheet the person sees: one waiting undrawn over the sign-in or
    // the welcome is not answered by it.
    if (overlay_shown()) {
        hide_overlay();
    } else if (renaming) {
        finish_rename(std::nullopt);
    } else if (std::holds_alternative<nav::Settings>(nav.screen)) {
        navigate([](nav::Nav& n) { n.screen = n.back; });
    } else {
        return false;
    }
    return true;
}

bool Shell::act(wa::FocusAsk const&) {
    if (!shows_space())
        return true;
    // Without a sidebar to hold the field the palette opens centred, with the field in it.
    if (!has_sidebar() || fold.folded)
        show(overlay::Palette{0});
    else
        overlay.reset();
    tell(ask::FocusAsk{});
    tell(ask::Redraw{});
    return true;
}

bool Shell::act(wa::ToggleSidebar const&) {
    tell(ask::ToggleSidebar{});
    return true;
}

bool Shell::act(wa::NewSpace const&) {
    if (shows_space())
        show(overlay::NewSpace{});
    return true;
}

bool Shell::act(wa::EditSpace const&) {
    if (shows_space())
        show(overlay::EditSpace{nav.space});
    return true;
}

bool Shell::act(wa::RemoveSpace const&) {
    if (shows_space())
        show(overlay::RemoveSpace{nav.space});
    return true;
}

bool Shell::act(wa::RemoveApp const& action) {
    if (shows_space())
        show(overlay::RemoveApp{action.app});
    return true;
}

bool Shell::act(wa::OpenHome const&) {
    if (shows_space())
        navigate([](nav::Nav& n) { n.open_home(); });
    return true;
}

bool Shell::act(wa::OpenChat const&) {
    if (shows_space())
        navigate([](nav::Nav& n) { n.screen = nav::App{"chat"}; });
    return true;
}

bool Shell::act(wa::OpenSpaceAt const& action) {
    if (action.index < data.workspace.spaces.size() && shows_space())
        open_space_by_id(data.workspace.spaces[action.index].id);
    return true;
}

bool Shell::act(wa::GoBack const&) { go_page(-1); return true; }
bool Shell::act(wa::GoForward const&) { go_page(1); return true; }
bool Shell::act(wa::ZoomIn const&) { zoom(0); return true; }
bool Shell::act(wa::ZoomOut const&) { zoom(1); return true; }
bool Shell::act(wa::ActualSize const&) { zoom(2); return true; }

bool Shell::act(wa::OpenSharedSpace const&) {
    if (!shows_space())
        return true;
    tell(ask::ListCloudSpaces{});
    tell(ask::FocusShell{});
    overlay = overlay::SharedSpaces{};
    tell(ask::Redraw{});
    return true;
}

bool Shell::act(wa::InviteToSpace const&) {
    if (auto const* space = shows_space() ? open_space() : nullptr; space && space->in_cloud)
        tell(ask::InviteTo{space->id});
    return true;
}

bool Shell::act(wa::SpaceMembers const&) {
    if (auto const* space = shows_space() ? open_space() : nullptr; space && space->in_cloud) {
        auto id = space->id;
        show(overlay::Members{id});
        tell(ask::ListMembers{id});
    }
    return true;
}

bool Shell::act(wa::ChatAndData const&) {
    if (auto const* space = shows_space() ? open_space() : nullptr; space && space->in_cloud)
        chat_data::show(*this, space->id);
    return true;
}

bool Shell::act(wa::LeaveSpace const&) {
    auto const* space = shows_space() ? open_space() : nullptr;
    if (space && data.workspace.spaces.size() > 1 && space->in_cloud && space->role != SpaceRole::Owner)
        show(overlay::LeaveSpace{space->id});
    return true;
}

bool Shell::act(wa::MoveSpace const&) {
    auto const* space = shows_space() ? open_space() : nullptr;
    if (space && !space->support_copy && space->role == SpaceRole::Owner)
        tell(ask::AskToCarry{space->id, space->in_cloud ? CarryKind::ToThisComputer : CarryKind::ToCloud});
    return true;
}

bool Shell::act(wa::SendSpaceToSupport const&) {
    auto const* space = shows_space() ? open_space() : nullptr;
    if (space && !space->support_copy && owner_or_admin(*space))
        tell(ask::AskToCarry{space->id, CarryKind::ToSupport});
    return true;
}

bool Shell::act(wa::ExportSpaceData const&) {
    auto const* space = shows_space() ? open_space() : nullptr;
    if (space && (!space->in_cloud || owner_or_admin(*space)))
        tell(ask::ShowExport{space->id});
    return true;
}

bool Shell::act(wa::SpaceActivityLog const&) {
    auto const* space = shows_space() ? open_space() : nullptr;
    if (space && (!space->in_cloud || owner_or_admin(*space)))
        tell(ask::ShowActivityLog{space->id});
    return true;
}

bool Shell::act(wa::ImportSpaceData const&) {
    auto const* space = shows_space() ? open_space() : nullptr;
    if (space && space->reach == live::workspace::SpaceReach::There)
        tell(ask::ShowImport{space->id});
    return true;
}

bool Shell::act(wa::WhoMayChangeApp const& action) {
    auto const* space = open_space();
    if (space && space->in_cloud && owner_or_admin(*space) &&
        std::any_of(space->apps.begin(), space->apps.end(),
                    [&](auto const& entry) { return entry.manifest.id == action.app; }))
        show(overlay::AppChangers{action.app});
    return true;
}

bool Shell::act(wa::WhoMayUseApp const& action) {
    tell(ask::ShowAppUsers{action.app});
    return true;
}

bool Shell::begin_app_removal() {
    if (confirm_progress == Progress::UnderWay || (flows && !flows->begin_removal()))
        return false;
    confirm_progress = Progress::UnderWay;
    return true;
}

void Shell::end_app_removal(std::string const& app, std::optional<std::string> failure) {
    confirm_progress = Progress::Idle;
    bool const shown_in_sheet = flows && overlay == Overlay(overlay::RemoveApp{app});
    if (flows)
        flows->end_removal(shown_in_sheet ? failure : std::nullopt);
    if (failure && !shown_in_sheet)
        notice = ShellNotice{std::move(*failure), std::nullopt, std::nullopt};
    tell(ask::Redraw{});
}

bool Shell::act(wa::ShowWhatsNew const&) {
    update_notices::show_whats_new(*this);
    return true;
}

bool Shell::act(wa::OpenLinks const& action) {
    auto const code_of = [](std::string_view text) { return zorv_host::cloud::invitation_code_in(text); };
    auto request = links::read_request(action.links, code_of);
    if (auto const* opened = std::get_if<links::OpenInvitation>(&request)) {
        if (auto code = code_of(opened->link))
            tell(ask::OpenInvitation{*code, opened->link});
    } else if (std::holds_alternative<links::ShowWaitingInvitations>(request)) {
        tell(ask::LookForWaitingInvitations{});
    }
    return true;
}

}
