/*
 * Draws the open overlay in two halves: content_of picks the panel for the kind held in the slot,
 * and render places it and puts the backdrop behind it. What a menu offers is decided apart from
 * its drawing: action_rows and app_menu_rows turn role, place and reach into row ids, and the
 * menus paint those rows, so the ids can be had without a window. Spaces and apps are looked up
 * again by id on each draw, so one that has gone yields no content, an emptier menu or a sheet
 * without its details. Clicks change nothing here but the Shell: they show another overlay, hide
 * this one, or pass a request on through tell and act. A rename needs start_rename first, since
 * the sheet and its confirm button work on the field that it fills.
 */
#include "app/shell/overlays.h"

#include "app/filled.h"
#include "app/flows/flows.h"
#include "app/live/text.h"
#include "app/shell/chat_controller.h"
#include "app/shell/chat_data_sheet.h"
#include "app/shell/device_sheet.h"
#include "app/shell/field_entities.h"
#include "app/shell/frames.h"
#include "app/shell/marks.h"
#include "app/shell/other_sheets.h"
#include "app/shell/palette_view.h"
#include "app/shell/screen_panels.h"
#include "app/shell/update_notices.h"
#include "app/shell/sidebar.h"
#include "app/shell/space_sheet.h"
#include "ui/kit/button.h"
#include "ui/kit/display.h"

#include "gui/app.h"
#include "gui/window.h"

#include <type_traits>
#include <utility>

namespace zorv_mac::shell::overlays {

namespace {

using gui::px;
using live::workspace::SpaceReach;
using live::workspace::SpaceRole;
using zorv_ui::icons::IconName;
namespace kit = zorv_ui::kit;
namespace wa = window_actions;

// Spelled once for the move row and the remove-space texts, so the menu and the sheet call the
// cloud by the same name.
constexpr char const* cloud_name = "tallowin cloud";

// The test for a manager, shared by the space actions and the app menu. It looks at the role
// alone; callers add in_cloud themselves where the row makes sense only in the cloud.
bool owner_or_admin(live::workspace::Space const& space) {
    return space.role == SpaceRole::Owner || space.role == SpaceRole::Admin;
}

// The caller adds the click, so the row does nothing when pressed until on_click is chained onto
// it. With `bad` set, the icon and the words both take the warning colour theme.bad instead of
// their usual two inks.
gui::Div action_row(std::string id, IconName icon, std::string text, Theme const& theme, bool bad = false) {
    auto color = bad ? theme.bad : theme.ink2;
    auto row = menu_item(std::move(id), theme).child(icon_slot(overlays::icon(icon, 14, color)));
    auto words = cut_label(std::move(text), bad ? theme.bad : theme.ink, 13);
    return std::move(row).child(std::move(words));
}

// A space's action rows as (id, icon, label, bad, click).
struct ActionRow {
    std::string id;
    IconName icon;
    std::string label;
    // Marks a row that takes something away from the person; action_row turns it into colour, and
    // it has no effect on the click.
    bool bad = false;
    // Filled in for each row, even when the rows are built without a Shell; it then does nothing
    // when called.
    std::function<void()> click;
};

// The one place that decides which actions a space offers and in what order; the drawn rows and
// the id list both come from here, so they can't drift apart. For example, a plain member of a
// reachable cloud space, with two spaces on the computer and no copy left behind, gets edit,
// members, chat and data, import, leave and remove, in that order.
std::vector<ActionRow> action_rows(live::workspace::Space const& space, std::size_t count, Shell* shell) {
    // A copy, which the handlers capture in turn: a click comes long after this call, when the
    // reference to the space may no longer hold.
    auto const id = space.id;
    // Wraps a handler so that it runs on the Shell, or does nothing when `shell` is null. That
    // lets space_action_ids build the same rows without a Shell. The pointer is kept in the click,
    // so a Shell passed here must outlive the rows.
    auto act = [shell](auto f) { return std::function<void()>([shell, f] { if (shell) f(*shell); }); };
    std::vector<ActionRow> rows;
    // Built first because it ends the list on both paths: alone for a space that can't be reached,
    // and as the last row otherwise. It is moved into the list, so each path may push it just
    // once.
    auto remove = ActionRow{"menu-remove-space", IconName::Trash, space.in_cloud ? "Remove from this computer\xE2\x80\xA6" : "Remove space\xE2\x80\xA6",
                            true, act([id](Shell& s) { s.show(overlay::RemoveSpace{id}); })};
    // With reach NotAMember or Gone the other actions are withheld whatever the role says, and
    // removing the space from this computer is all that is offered.
    if (space.reach != SpaceReach::There) {
        rows.push_back(std::move(remove));
        return rows;
    }
    bool manager = owner_or_admin(space);
    rows.push_back({"menu-edit-space", IconName::Edit, "Edit space\xE2\x80\xA6", false, act([id](Shell& s) { s.show(overlay::EditSpace{id}); })});
    if (space.in_cloud && manager)
        rows.push_back({"menu-invite", IconName::Users, "Invite\xE2\x80\xA6", false, act([id](Shell& s) { s.tell(ask::InviteTo{id}); })});
    if (space.in_cloud) {
        // The sheet goes into the overlay slot before the list is asked for, so it is already the
        // shown overlay when the request goes out.
        rows.push_back({"menu-members", IconName::List, "Members\xE2\x80\xA6", false, act([id](Shell& s) {
                            s.show(overlay::Members{id});
                            s.tell(ask::ListMembers{id});
                        })});
        rows.push_back({"menu-chat-data", IconName::Chat, "Chat and data\xE2\x80\xA6", false,
                        act([id](Shell& s) { chat_data::show(s, id); })});
    }
    // A space on this computer offers its log and export whatever the role; a cloud space offers
    // them to the owner and admins only.
    if (!space.in_cloud || manager) {
        rows.push_back({"menu-activity-log", IconName::Clock, "Activity log\xE2\x80\xA6", false,
                        act([id](Shell& s) { s.tell(ask::ShowActivityLog{id}); })});
        rows.push_back({"menu-export", IconName::Download, "Export data\xE2\x80\xA6", false,
                        act([id](Shell& s) { s.tell(ask::ShowExport{id}); })});
    }
    rows.push_back({"menu-import", IconName::Upload, "Import data\xE2\x80\xA6", false, act([id](Shell& s) { s.tell(ask::ShowImport{id}); })});
    // Narrower than the manager test: an admin can't move a space, and a support copy can't be
    // moved by anyone.
    if (!space.support_copy && space.role == SpaceRole::Owner) {
        // Captured with the row, so the click carries the space in the direction that the label
        // and icon promised.
        bool cloud = space.in_cloud;
        // The std::string around "Move to " is needed: two plain character pointers can't be
        // joined with +.
        rows.push_back({"menu-move-space", cloud ? IconName::Laptop : IconName::Cloud,
                        cloud ? "Bring to this computer\xE2\x80\xA6" : std::string("Move to ") + cloud_name + "\xE2\x80\xA6", false,
                        act([id, cloud](Shell& s) {
                            // Found again at the click: the space may have changed since the menu opened.
                            auto const* now = s.data.workspace.find(id);
                            if (!now || now->support_copy || now->role != SpaceRole::Owner)
                                return;
                            s.tell(ask::AskToCarry{id, cloud ? CarryKind::ToThisComputer : CarryKind::ToCloud});
                        })});
    }
    if (!space.support_copy && manager)
        rows.push_back({"menu-send-to-support", IconName::Help, "Send to support\xE2\x80\xA6", false,
                        act([id](Shell& s) { s.tell(ask::AskToCarry{id, CarryKind::ToSupport}); })});
    // Depends on copy_left alone, so it is offered whatever the role, as long as the space can be
    // reached.
    if (space.copy_left)
        rows.push_back({"menu-remove-copy-left", IconName::Trash, "Move the old copy on this computer to the Trash", false,
                        act([id](Shell& s) { s.tell(ask::Chrome{chrome::RemoveCopyLeft{id}}); })});
    // The owner can't leave, and neither can someone whose only space this is: with `count` 1 the
    // row is missing, with 2 it appears.
    if (space.in_cloud && space.role != SpaceRole::Owner && count > 1)
        rows.push_back({"menu-leave-space", IconName::External, "Leave space\xE2\x80\xA6", true,
                        act([id](Shell& s) { s.show(overlay::LeaveSpace{id}); })});
    rows.push_back(std::move(remove));
    return rows;
}

// Lists the spaces, then the two ways to get another, then the actions of the open space. Those
// last rows are the same ones that the space's own menu shows, since both come from
// space_action_items.
gui::Div spaces_menu(Shell& shell, Theme const& theme) {
    auto panel = menu_panel(theme).id("spaces-menu").accessible({gui::Role::Menu, "Spaces"})
                     .child(gui::div().padding({px(4), px(8), px(4), px(8)}).child(label("Spaces", theme.muted, 11.5f)));
    for (auto const& space : shell.data.workspace.spaces) {
        // Compared by id, so when the open space is no longer in the list no row is checked.
        bool current = space.id == shell.nav.space;
        // Each space is a check item; the open one is checked, as its check mark shows.
        auto row = menu_item("menu-space-" + space.id, theme)
                       .accessible({gui::Role::MenuItem, space.name, current})
                       .on_click(on_left([&shell, id = space.id] { shell.open_space_by_id(id); }))
                       .child(sidebar::letter_tile(space.letter, space.color, theme, 22))
                       .child(cut_label(space.name, theme.ink, 13));
        if (current)
            row = std::move(row).child(overlays::icon(IconName::Check, 14, theme.accent, 2.1f));
        panel = std::move(panel).child(std::move(row));
    }
    panel = std::move(panel)
                .child(menu_separator(theme))
                .child(menu_item("menu-new-space", theme)
                           .on_click(on_left([&shell] { shell.show(overlay::NewSpace{}); }))
                           .child(gui::div().w(22).h(22).flex_shrink_none().rounded(7).border(1.5f, theme.line2).border_dashed()
                                      .flex().items_center().justify(gui::Justify::Center)
                                      .child(overlays::icon(IconName::Plus, 12, theme.muted)))
                           .child(cut_label("New space\xE2\x80\xA6", theme.ink, 13)))
                .child(menu_item("menu-open-shared-space", theme)
                           .on_click(on_left([&shell] { shell.act(wa::OpenSharedSpace{}); }))
                           .child(icon_slot(overlays::icon(IconName::Download, 14, theme.ink2)))
                           .child(cut_label("Open a shared space\xE2\x80\xA6", theme.ink, 13)));
    // The open space may have left the list while its id is still in nav; the menu then ends after
    // the two rows above, without a second separator.
    if (auto const* open = shell.data.workspace.find(shell.nav.space)) {
        panel = std::move(panel).child(menu_separator(theme));
        panel = std::move(panel).children(space_action_items(*open, shell.data.workspace.spaces.size(), theme, shell));
    }
    return panel;
}

// app_menu_rows says which rows there are, and this gives each id its icon, words and click. The
// handlers copy the app id, because `app` refers to the overlay slot's contents, which a click may
// replace.
gui::Div app_menu(Shell& shell, std::string const& app, Theme const& theme) {
    auto rows = app_menu_rows(shell, app);
    auto panel = menu_panel(theme, app_menu_width).id("app-menu")
                     .accessible({gui::Role::Menu, app_name(shell.data.workspace.spaces, shell.nav.space, app)});
    // An id with no branch here is passed over without a trace, so a row added to app_menu_rows
    // needs a branch in this chain as well.
    for (auto const& id : rows.ids) {
        if (id == "menu-app-users")
            panel = std::move(panel).child(action_row(id, IconName::Lock, "Who may use it\xE2\x80\xA6", theme)
                                               .on_click(on_left([&shell, app] { shell.act(wa::WhoMayUseApp{app}); })));
        else if (id == "menu-app-changers")
            panel = std::move(panel).child(action_row(id, IconName::Users, "Who may change it\xE2\x80\xA6", theme)
                                               .on_click(on_left([&shell, app] { shell.act(wa::WhoMayChangeApp{app}); })));
        else if (id == "menu-change-app")
            panel = std::move(panel).child(action_row(id, IconName::Chat, "Change this app\xE2\x80\xA6", theme)
                                               .on_click(on_left([&shell, app] { shell.tell(ask::Chrome{chrome::AskAbout{app}}); })));
        else if (id == "menu-rename-app")
            panel = std::move(panel).child(action_row(id, IconName::Edit, "Rename\xE2\x80\xA6", theme)
                                               .on_click(on_left([&shell, app] { start_rename(shell, app); })));
        else if (id == "menu-remove-app")
            panel = std::move(panel).child(action_row(id, IconName::Trash, "Remove\xE2\x80\xA6", theme, true)
                                               .on_click(on_left([&shell, app] { shell.act(wa::RemoveApp{app}); })));
    }
    if (rows.note)
        panel = std::move(panel).child(gui::div().id("app-menu-note").padding({px(6), px(8), px(6), px(8)})
                                           .child(label(*rows.note, theme.muted, 12)));
    return panel;
}

// Builds and renders a kit button in one go, hiding the window and app arguments from `press`.
// `press` must hold a function, since calling an empty std::function throws.
gui::Element button(std::string id, std::string text, kit::ButtonVariant variant, std::function<void()> press, gui::Window& window,
                    gui::App& app, bool disabled = false, std::optional<IconName> icon = std::nullopt) {
    auto b = kit::Button::make(std::move(id)).label(std::move(text));
    b.variant = variant;
    b.size = kit::ButtonSize::Md;
    b.disabled = disabled;
    b.icon = icon;
    return std::move(b).on_press([press = std::move(press)](gui::Window&, gui::App&) { press(); }).render(window, app);
}

gui::Div buttons_row() {
    return gui::div().flex().flex_row().justify(gui::Justify::End).gap(8);
}

// The text being typed lives in the Shell's Rename field and not in this sheet, so it survives the
// sheet being built anew on each frame. The title keeps the app's present name while the field
// changes.
gui::Div rename_sheet(Shell& shell, std::string const& app, Theme const& theme, gui::Window& window, gui::App& gapp) {
    auto name = app_name(shell.data.workspace.spaces, shell.nav.space, app);
    gui::Element cancel = button("rename-app-cancel", "Cancel", kit::ButtonVariant::Ghost, [&shell] { shell.hide_overlay(); }, window, gapp);
    // The field is read inside the handler, when the button is pressed. Read out here, it would
    // hand over the text as it stood when the frame was drawn.
    gui::Element confirm = button("rename-app-confirm", "Rename", kit::ButtonVariant::Primary,
                                  [&shell] { shell.finish_rename(shell.fields[FieldId::Rename]); }, window, gapp);
    return sheet(theme).id("rename-app-sheet")
        .child(sheet_title(theme, "Rename " + name, "The new name shows wherever the app does. Its data stays as it is."))
        .child(field_stand_in("rename-app-name", "Name", shell.fields[FieldId::Rename], "", theme, field_view(shell, FieldId::Rename)))
        .child(buttons_row().child(std::move(cancel)).child(std::move(confirm)));
}

// Confirming doesn't close the sheet from here: it sends the request, and later frames show the
// progress or the failure from the Shell's state.
gui::Div remove_app_sheet(Shell& shell, std::string const& app, Theme const& theme, gui::Window& window, gui::App& gapp) {
    auto name = app_name(shell.data.workspace.spaces, shell.nav.space, app);
    // While the removal is under way the confirm button is disabled and reads "Removing…", which
    // keeps a second press from sending the request twice. "Keep it" stays live and hides the
    // sheet.
    bool removing = shell.confirm_progress == Progress::UnderWay;
    gui::Element keep = button("remove-app-keep", "Keep it", kit::ButtonVariant::Ghost, [&shell] { shell.hide_overlay(); }, window, gapp);
    gui::Element confirm = button("remove-app-confirm", removing ? "Removing\xE2\x80\xA6" : "Remove app", kit::ButtonVariant::Danger,
                                  [&shell, app] { shell.tell(ask::Chrome{chrome::RemoveApp{shell.nav.space, app}}); }, window, gapp,
                                  removing, IconName::Trash);
    gui::Element tile = kit::Tile{std::string("sand"), 36, IconName::Trash}.render(theme);
    auto panel = sheet(theme).id("remove-app-sheet")
        .child(gui::div().flex().flex_row().items(gui::AlignItems::Start).gap(12)
                   .child(std::move(tile))
                   .child(gui::div().flex_1().min_w(px(0))
                              .child(sheet_title(theme, filled("Remove {}?", {name}),
                                                 remove_app_subtitle(shell.open_space(), name, app)))));
    // `flows` may be null, so it is tested before the removal's state is read. The failure stands
    // above the buttons, and the person can press again once the progress is no longer UnderWay.
    if (shell.flows && shell.flows->removal_work.failed())
        panel = std::move(panel).child(label(shell.flows->removal_work.sentence, theme.warn, 12.5f).id("remove-app-failure"));
    return std::move(panel).child(buttons_row().child(std::move(keep)).child(std::move(confirm)));
}

// Serves both kinds of removal: the wording and the button's label follow in_cloud, while the
// request sent is the same RemoveSpace either way.
gui::Div remove_space_sheet(Shell& shell, live::workspace::Space const& space, Theme const& theme, gui::Window& window,
                            gui::App& gapp) {
    auto [title, body] = remove_space_texts(space);
    auto column = gui::div().flex_1().min_w(px(0)).flex().flex_col().child(sheet_title(theme, title, body));
    // With one space in the list, removing it would leave none, so the sheet says beforehand that
    // a fresh one takes its place.
    if (shell.data.workspace.spaces.size() == 1)
        column = std::move(column).child(
            gui::div().id("remove-space-fresh").margin({px(8), px(0), px(0), px(0)})
                .child(label("It's the only space on this computer, so tallowin makes a fresh Personal space here and opens it.",
                             theme.muted, 13)));
    gui::Element keep = button("remove-space-keep", "Keep it", kit::ButtonVariant::Ghost, [&shell] { shell.hide_overlay(); }, window, gapp);
    gui::Element confirm = button("remove-space-confirm", space.in_cloud ? "Remove from this computer" : "Remove space",
                                  kit::ButtonVariant::Danger,
                                  [&shell, id = space.id] { shell.tell(ask::Chrome{chrome::RemoveSpace{id}}); }, window, gapp,
                                  false, IconName::Trash);
    return sheet(theme).id("remove-space-sheet")
        .child(gui::div().flex().flex_row().items(gui::AlignItems::Start).gap(12)
                   .child(sidebar::letter_tile(space.letter, space.color, theme, 36))
                   .child(std::move(column)))
        .child(buttons_row().child(std::move(keep)).child(std::move(confirm)));
}

// True when K is exactly one of the kinds; with no kinds given, the fold over || is false.
template<class K, class... Kinds>
constexpr bool is_one_of = (std::is_same_v<K, Kinds> || ...);

// The content for the kind; none draws the bare backdrop.
std::optional<gui::Div> content_of(Overlay const& shown, Shell& shell, Theme const& theme, gui::Window& window, gui::App& app) {
    auto const& workspace = shell.data.workspace;
    // Looks the space up afresh for this draw. The pointer is used at once and not kept, as the
    // list may change between frames.
    auto space_of = [&](std::string const& id) { return workspace.find(id); };
    auto const* open = shell.open_space();
    return std::visit(
        [&](auto const& kind) -> std::optional<gui::Div> {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, overlay::SpacesMenu>) {
                return spaces_menu(shell, theme);
            } else if constexpr (std::is_same_v<K, overlay::SpaceMenu>) {
                // Unlike the sheets, a menu whose space has gone still returns a panel, an empty
                // one, so it keeps its menu placement and no scrim appears.
                auto panel = menu_panel(theme, space_menu_width).id("space-menu");
                if (auto const* space = space_of(kind.space))
                    panel = std::move(panel).accessible({gui::Role::Menu, space->name}).children(space_action_items(*space, workspace.spaces.size(), theme, shell));
                return panel;
            } else if constexpr (std::is_same_v<K, overlay::NewSpace>) {
                return space_sheet(shell, nullptr, theme, window, app);
            } else if constexpr (std::is_same_v<K, overlay::EditSpace>) {
                // A space gone since the sheet opened draws the bare scrim, as the other space sheets do.
                if (auto const* space = space_of(kind.space))
                    return space_sheet(shell, space, theme, window, app);
                return std::nullopt;
            } else if constexpr (std::is_same_v<K, overlay::RemoveSpace>) {
                if (auto const* space = space_of(kind.space))
                    return remove_space_sheet(shell, *space, theme, window, app);
                return std::nullopt;
            } else if constexpr (std::is_same_v<K, overlay::AppMenu>) {
                return app_menu(shell, kind.app, theme);
            } else if constexpr (std::is_same_v<K, overlay::RenameApp>) {
                return rename_sheet(shell, kind.app, theme, window, app);
            } else if constexpr (std::is_same_v<K, overlay::RemoveApp>) {
                return remove_app_sheet(shell, kind.app, theme, window, app);
            } else if constexpr (std::is_same_v<K, overlay::Palette>) {
                // `highlighted` travels in the overlay value itself, so the chosen row lasts from
                // frame to frame without any state here.
                return palette::panel_for(shell, kind.highlighted, sidebar::palette_drops_down(shell), theme, window, app);
            } else if constexpr (std::is_same_v<K, overlay::AppChangers>) {
                // Looked for among the open space's own apps only; a locked app doesn't count
                // here, though it does for the AppUsers sheet.
                if (!open || !open->app(kind.app))
                    return std::nullopt;
                return other_sheet(shown, shell, theme);
            } else if constexpr (std::is_same_v<K, overlay::AppUsers>) {
                // A locked app's row opens this sheet too, so the app is looked for among the
                // apps the person cannot reach as well.
                if (!open)
                    return std::nullopt;
                bool found = open->app(kind.app) != nullptr;
                for (auto const& locked : open->locked)
                    found = found || locked.manifest.id == kind.app;
                if (!found)
                    return std::nullopt;
                return other_sheet(shown, shell, theme);
            } else if constexpr (std::is_same_v<K, overlay::McpApproval>) {
                // The sheet is about a waiting approval, so once the list is empty there is
                // nothing to draw, even with the kind still in the slot.
                if (shell.approvals.empty())
                    return std::nullopt;
                return other_sheet(shown, shell, theme);
            } else if constexpr (std::is_same_v<K, overlay::DevicePermission>) {
                auto const* listed = space_of(kind.space);
                // A missing space or app doesn't stop this sheet: it is drawn with a null
                // manifest, which permission_sheet has to cope with.
                auto const* entry = listed ? listed->app(kind.app) : nullptr;
                return devices::permission_sheet(entry ? &entry->manifest : nullptr, kind.device, reach_of(shell), theme,
                                                 window, app);
            } else if constexpr (std::is_same_v<K, overlay::ChatAndData>) {
                auto const* listed = space_of(kind.space);
                if (!listed)
                    return std::nullopt;
                // `chat` may be null; the sheet then gets a default Asked, so it can be drawn
                // before any answer exists.
                chat_data::Asked asked = shell.chat ? shell.chat->chat_data : chat_data::Asked{};
                return chat_data::chat_data_sheet(*listed, asked, reach_of(shell), theme, window, app);
            } else if constexpr (std::is_same_v<K, overlay::WhatsNew>) {
                return update_notices::whats_new_sheet(shell, kind, theme, window, app);
            } else if constexpr (std::is_same_v<K, overlay::SharedSpaces> || std::is_same_v<K, overlay::Join>) {
                return other_sheet(shown, shell, theme);
            } else {
                // The kinds left carry a space and are drawn only while that space is there;
                // a new kind is named here or above, or the build stops.
                static_assert(is_one_of<K, overlay::Invite, overlay::Members, overlay::ActivityLog, overlay::Export,
                                        overlay::Import, overlay::RemoveMember, overlay::MemberSheet, overlay::HandOn,
                                        overlay::LeaveSpace, overlay::Carry>,
                              "an overlay kind that content_of does not draw");
                if (!space_of(kind.space))
                    return std::nullopt;
                return other_sheet(shown, shell, theme);
            }
        },
        shown);
}

// A value of 2 hangs the menu by its bottom-left corner, so it grows upwards from the point; any
// other value hangs it by the top left.
gui::Anchor::Corner corner_of(std::uint8_t corner) {
    return corner == 2 ? gui::Anchor::Corner::BottomLeft : gui::Anchor::Corner::TopLeft;
}

// Having an anchor is what makes a kind a menu: placement_of asks this function, and render then
// takes the point from it. A new menu kind must be added here, or it is placed as a sheet.
std::optional<Anchor> anchor_of(Overlay const& shown) {
    if (auto const* m = std::get_if<overlay::SpacesMenu>(&shown))
        return m->at;
    if (auto const* m = std::get_if<overlay::SpaceMenu>(&shown))
        return m->at;
    if (auto const* m = std::get_if<overlay::AppMenu>(&shown))
        return m->at;
    return std::nullopt;
}

}

// Whatever is neither anchored nor the palette counts as a sheet. This fallback is silent, where
// content_of stops the build for a kind it doesn't know.
Placement placement_of(Overlay const& shown, bool drops_down) {
    if (anchor_of(shown))
        return Placement::Menu;
    if (std::holds_alternative<overlay::Palette>(shown))
        return drops_down ? Placement::DropdownPalette : Placement::CentredPalette;
    return Placement::Sheet;
}

std::vector<std::string> space_action_ids(live::workspace::Space const& space, std::size_t count) {
    std::vector<std::string> ids;
    // No Shell is passed, so the clicks are built as no-ops and thrown away with the rows.
    for (auto const& row : action_rows(space, count, nullptr))
        ids.push_back(row.id);
    return ids;
}

std::vector<gui::Element> space_action_items(live::workspace::Space const& space, std::size_t count, Theme const& theme,
                                             Shell& shell) {
    std::vector<gui::Element> items;
    // Each item takes its own copy of the click, so the items stay usable after this temporary
    // list of rows is gone.
    for (auto& row : action_rows(space, count, &shell))
        items.push_back(action_row(row.id, row.icon, row.label, theme, row.bad).on_click(on_left(row.click)));
    return items;
}

// Names at most three apps. With Notes, Tasks, Bills and Maps it gives "everything in it: Notes,
// Tasks and 2 more apps, the data and every conversation". The shortened form starts at four apps,
// so the number in it is never below 2 and the plural always fits. Locked apps are not counted.
std::string what_goes(live::workspace::Space const& space) {
    std::vector<std::string> names;
    for (auto const& app : space.apps)
        names.push_back(app.manifest.name);
    std::string list;
    switch (names.size()) {
    // Returns straight away, because the sentence built at the end would have no apps to name.
    case 0: return "every conversation in it";
    case 1: list = names[0]; break;
    case 2: list = names[0] + " and " + names[1]; break;
    case 3: list = names[0] + ", " + names[1] + " and " + names[2]; break;
    default: list = names[0] + ", " + names[1] + " and " + std::to_string(names.size() - 2) + " more apps"; break;
    }
    return "everything in it: " + list + ", the data and every conversation";
}

// Two separate rights meet here. Managing (a cloud space's owner or admin) gives the rows on who
// may use and change the app; changing gives the last three rows, or else the note. An admin who
// may not change a listed cloud app thus sees users, changers and the note.
AppMenuRows app_menu_rows(Shell const& shell, std::string const& app) {
    auto const* space = shell.open_space();
    bool may_manage = space && space->in_cloud && owner_or_admin(*space);
    auto const* entry = space ? space->app(app) : nullptr;
    // An app that its open space doesn't list may not be changed; with the open space itself
    // gone from the list, no role speaks against it.
    bool may_change = space ? entry && space->may_change(app) : true;
    AppMenuRows rows;
    // Doesn't ask for `entry`, because who may use an app can be set even for one that isn't among
    // the space's reachable apps.
    if (may_manage)
        rows.ids.push_back("menu-app-users");
    if (may_manage && entry)
        rows.ids.push_back("menu-app-changers");
    if (may_change) {
        // Returns before the note is set, so a caller finds either these three ids or a note,
        // never both.
        rows.ids.insert(rows.ids.end(), {"menu-change-app", "menu-rename-app", "menu-remove-app"});
        return rows;
    }
    // `space` needs no test of its own: `entry` came from it, so a non-null entry means a non-null
    // space.
    if (entry && space->role != SpaceRole::Guest) {
        // The wording for any setting other than Admins and Owner, which replace it below.
        std::string by = "every member but guests";
        if (entry->changers == live::workspace::AppChangers::Admins)
            by = "the admins and the owner";
        else if (entry->changers == live::workspace::AppChangers::Owner)
            by = "the owner alone";
        rows.note = "Changed by " + by + ".";
    } else {
        rows.note = "Guests use the apps without changing them.";
    }
    return rows;
}

// A space on this computer goes to the Trash and can be brought back. A cloud space only leaves
// this computer, and its body starts from one shared sentence and then says, by reach, whether and
// how it can be opened again.
std::pair<std::string, std::string> remove_space_texts(live::workspace::Space const& space) {
    if (!space.in_cloud)
        return {filled("Remove {}?", {space.name}),
                filled("{} moves to the Trash with {}. You can bring it back from there.", {space.name, what_goes(space)})};
    auto leaving = filled("{} leaves this computer with your conversations about it.", {space.name});
    // There is no default case, so a new SpaceReach value needs its own case here; without one the
    // sheet would show an empty body.
    std::string body;
    switch (space.reach) {
    case SpaceReach::There:
        body = filled("{} It stays in {} for everyone in it, and you can open it again with Open a shared space.", {leaving, cloud_name});
        break;
    case SpaceReach::NotAMember:
        body = filled("{} If someone in it invites you again, you can open it with their link.", {leaving});
        break;
    case SpaceReach::Gone:
        body = filled("{} {} doesn't have it any more, so it can't be opened again.", {leaving, cloud_name});
        break;
    }
    return {filled("Remove {} from this computer?", {space.name}), body};
}

// Checks first and changes afterwards: when the app isn't found, the overlay, the rename target
// and the field all stay as they were.
void start_rename(Shell& shell, std::string const& app) {
    auto const* space = shell.open_space();
    auto const* entry = space ? space->app(app) : nullptr;
    if (!entry)
        return;
    // Either branch replaces what is in the slot, so an app menu that led here closes. `app` may
    // refer into that slot when called from elsewhere, while the menu's own click passes a copy.
    if (sidebar::palette_drops_down(shell))
        shell.overlay.reset();
    else
        shell.overlay = overlay::RenameApp{app};
    shell.renaming = app;
    // The space is remembered beside the app, so the rename stays tied to the space it began in
    // even if another one is opened.
    shell.renaming_space = space->id;
    // Starts the field from the present name, overwriting anything left from an earlier rename. It
    // comes before the focus request, so the field is ready when the keyboard arrives.
    shell.fields[FieldId::Rename] = entry->manifest.name;
    shell.tell(ask::FocusRename{});
    shell.tell(ask::Redraw{});
}

// Warns about other apps that depend on this one. Removing Tasks while Calendar uses it gives
// "Tasks, its data and its conversation go away. This can't be undone. Calendar uses it." With no
// users, or a null space, the warning stands alone.
std::string remove_app_subtitle(live::workspace::Space const* space, std::string const& name, std::string const& app) {
    auto sentence = filled("{}, its data and its conversation go away. This can't be undone.", {name});
    std::vector<std::string> users;
    if (space)
        users = space->names_of_apps_using(app);
    if (users.size() == 1)
        return filled("{} {} uses it.", {sentence, users[0]});
    if (users.size() > 1)
        return filled("{} {} use it.", {sentence, live::text::listed(users)});
    return sentence;
}

// Placement is settled in steps: first from the kind, then corrected when the ask bar's bounds or
// the content are missing. The corrections must come before the switch, whose palette cases read
// `bar` and `content` without testing them.
gui::Div render(Overlay const& shown, Shell& shell, Theme const& theme, gui::Window& window, gui::App& app) {
    bool drops_down = sidebar::palette_drops_down(shell);
    auto placement = placement_of(shown, drops_down);
    auto bar = app.global<sidebar::AskBarBounds>().bounds;
    // Without known bounds there is nothing to hang the palette under, so it is centred, and from
    // here on DropdownPalette means that `bar` has a value.
    if (placement == Placement::DropdownPalette && !bar)
        placement = Placement::CentredPalette;
    auto content = content_of(shown, shell, theme, window, app);
    auto viewport = window.viewport();
    auto close = [&shell](gui::MouseDownEvent const&, gui::EventControl&, gui::Window&, gui::App&) { shell.hide_overlay(); };
    auto backdrop = gui::div().id("overlay-backdrop").w(viewport.width).h(viewport.height).flex_shrink_none().occlude()
                        .on_mouse_down(gui::MouseButton::Left, close).on_mouse_down(gui::MouseButton::Right, close);
    // With nothing to draw, the Sheet case gives a plain scrim. It is also the case that accepts
    // missing content, while both palette cases take the content as given.
    if (!content)
        placement = Placement::Sheet;
    // A menu, a sheet or the centred palette (its ask field inside) holds the keyboard as
    // long as it is open; the palette hung under the sidebar leaves it in the sidebar's ask
    // field, and closes when Tab leaves that.
    if (placement == Placement::Menu || placement == Placement::Sheet || placement == Placement::CentredPalette)
        backdrop = std::move(backdrop).modal();
    switch (placement) {
    case Placement::Menu: {
        // Holds a value whenever this case is reached, since placement_of answers Menu only for a
        // kind with an anchor, and nothing later changes another placement to Menu.
        auto at = *anchor_of(shown);
        if (content)
            backdrop = std::move(backdrop).child(
                gui::div().absolute().anchored({corner_of(at.corner), {at.x, at.y}, 8}).child(std::move(*content)));
        break;
    }
    case Placement::Sheet:
        backdrop = std::move(backdrop).bg(theme.scrim).relative();
        if (content)
            backdrop = std::move(backdrop).child(sheet_room("overlay-sheet-room", std::move(*content)));
        break;
    case Placement::CentredPalette:
        // The scrim is lighter here than behind a sheet, at 0.4 opacity, and the top padding sets
        // the palette 84 pixels down instead of in the middle of the window.
        backdrop = std::move(backdrop).bg(zorv_ui::theme::with_opacity(theme.scrim, 0.4f)).flex().flex_col().items_center()
                       .padding({px(84), px(0), px(0), px(0)}).child(std::move(*content));
        break;
    case Placement::DropdownPalette:
        // The palette lines up with the ask bar's left edge, 6 pixels below its bottom: a bar at x
        // 12, y 40 with a height of 32 puts it at 12, 78.
        backdrop = std::move(backdrop).child(
            gui::div()
                .absolute()
                .anchored({gui::Anchor::Corner::TopLeft, {bar->origin.x, bar->origin.y + bar->size.height + 6}, 8})
                .child(std::move(*content)));
        break;
    }
    // The id carries the tag of the kind, so overlays of different kinds are told apart as
    // elements when one replaces another in the slot.
    return gui::div().id("overlay", static_cast<std::int64_t>(tag(shown))).deferred(100).absolute().left(px(0)).top(px(0))
        .w(viewport.width).h(viewport.height)
        .child(gui::div().absolute().anchored({gui::Anchor::Corner::TopLeft, {0, 0}, 0}).child(std::move(backdrop)));
}

}
