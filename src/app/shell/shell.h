// shell: the root of the main window and its controller. It owns what the window shows
// (the navigation state, the view models, the overlay slot, the MCP approvals waiting for
// the person, the rename under way and the sidebar's fold) and nothing stored: every
// lasting effect is asked of the parts around it through `Outside`. Everything here runs
// on the UI thread.
#pragma once

#include "app/badges.h"
#include "app/dataflows/window.h"
#include "app/live/controller.h"
#include "app/permissions.h"
#include "app/menus.h"
#include "app/nav.h"
#include "app/updating.h"
#include "app/screens/hands.h"
#include "app/shell/drag.h"
#include "app/shell/outside.h"
#include "app/shell/store_work.h"
#include "app/window/notice.h"
#include "app/window/overlay.h"
#include "app/window_actions.h"

#include "core/pages/link.h"
#include "core/result.h"
#include "runtime/options.h"

#include "gui/clock.h"
#include "gui/focus.h"
#include "gui/scroll.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace zorv_mac::flows {
class Flows;
}
namespace zorv_host::space {
class Space;
}

namespace zorv_mac::updates {
class Updates;
}

namespace zorv_mac::shell {

namespace app_area {
class LiveApps;
struct AppFault;
using FaultSender = std::shared_ptr<std::function<void(AppFault)> const>;
}
namespace chat {
class Controller;
}
namespace feeds {
class Feeds;
}
class FieldEntities;
namespace layout {
struct LayoutApps;
}

// What the main panel draws running apps with: the running screens and the space host's
// way of opening a space. Absent in a window that runs no apps.
struct Running {
    std::shared_ptr<app_area::LiveApps> apps;
    std::function<zorv_core::Result<zorv_host::space::Space>(std::string const& id)> open_space;
    // The spaces' own layout apps; none: the built-in sidebar always shows.
    std::shared_ptr<layout::LayoutApps> layouts;
    // What layout apps start with and report their faults to.
    app_area::FaultSender faults;
    zorv_runtime::Locale locale = zorv_runtime::Locale::English;
    std::uint8_t first_weekday = 7;
    // The listeners of the window's spaces and the loops they feed; none: nothing is watched.
    std::shared_ptr<feeds::Feeds> feeds;
    // The updater; none: the window offers no restart.
    std::shared_ptr<updates::Updates> updates;
    // The apps' badges and device grants, shared with the running screens; none: not kept.
    std::optional<badges::Badges> badges;
    std::optional<permissions::Permissions> permissions;
    // Searches the rows of a space's apps for a text off the UI thread and calls `done` on
    // the UI thread, with none when the search failed or gave no answer within 10 s; false
    // (and `done` never called) when the space cannot be got. None: rows are not searched.
    using RowsFound = std::function<void(std::optional<std::vector<zorv_core::host::FoundRow>>)>;
    std::function<bool(std::string const& space, std::string const& text, RowsFound done)> search_rows;
};

// ---- text fields ---------------------------------------------------------------------------

enum class FieldId : std::uint8_t {
    Composer, Wish, Ask, PersonName, SpaceName, SpaceLetter, Rename, CloudAddress, SignInName,
    InvitationLink, EmailDomain, McpPort, McpClientName, NewAppRole,
};
inline constexpr std::size_t field_count = 14;

// How a field is made: one line unless `lines` says otherwise; the theme's size unless
// `size` is set; Enter breaks the line in a multi-line field unless `enter_submits`.
struct FieldSetup {
    FieldId id;
    std::string placeholder;
    std::size_t min_lines = 1, max_lines = 1;
    std::optional<float> size;
    bool enter_submits = true;
};

// The default address of the cloud service, shown while the address field is empty.
inline constexpr std::string_view default_cloud_address = "https://cloud.tallowin.app";

std::array<FieldSetup, field_count> field_setups();

// The fields' texts as the window holds them.
struct Fields {
    std::array<std::string, field_count> text;
    std::string& operator[](FieldId id) { return text[static_cast<std::size_t>(id)]; }
    std::string const& operator[](FieldId id) const { return text[static_cast<std::size_t>(id)]; }
};

namespace field_event {
struct Changed { std::string text; };
struct Submitted { std::string text; };
struct Blurred {};
}
using FieldEvent = std::variant<field_event::Changed, field_event::Submitted, field_event::Blurred>;

// ---- sidebar fold --------------------------------------------------------------------------

// The sidebar's fold: 240 ms, quadratic in and out, or at once while the desktop asks for
// reduced motion; 0 is shown, 1 folded away.
struct Fold {
    std::optional<gui::Instant> started;
    float from = 0;
    bool folded = false;

    static constexpr std::int64_t length_ms = 240;
    static Fold at_rest(bool folded) { return Fold{std::nullopt, folded ? 1.0f : 0.0f, folded}; }
    // The progress now, and whether further frames are wanted.
    std::pair<float, bool> progress(gui::Instant now) const;
    void toggle(gui::Instant now, bool reduce_motion = false);
};

// ---- the shell -----------------------------------------------------------------------------

enum class Progress : std::uint8_t { Idle, UnderWay };

struct Start {
    live::ShellData data;
    std::string space;  // the space kept in the preferences
    bool first_launch = false;
    bool sidebar_hidden = false;
    std::string person;  // the person's name
    preferences::Appearance appearance = preferences::Appearance::System;
};

// What fills the window this frame.
enum class Content : std::uint8_t { SignIn, Welcome, Sidebar, Dock, Focus };
using menus::MenuState;
using SidebarItem = menus::Sidebar;

// The screens ask their part of it through `screens::ToShell`, the data flows theirs through
// `dataflows::Window`.
class Shell : public screens::ToShell, public dataflows::Window {
public:
    Shell(Start start, Outside& outside);
    ~Shell();
    Shell(Shell const&) = delete;
    Shell& operator=(Shell const&) = delete;

    // State the window draws (read freely; changed only through the operations below).
    nav::Nav nav;
    live::ShellData data;
    Fields fields;
    // The fields as the window's editable text fields, made with the first frame.
    std::shared_ptr<FieldEntities> entities;
    std::optional<Overlay> overlay;
    std::deque<live::AskedOfThePerson> approvals;
    // Whether the front request's sheet has been drawn: only a request the person saw is
    // refused by closing the overlay (Escape); the window sets it as it draws the sheet.
    bool approval_seen = false;
    // Whether the device question's sheet has been drawn: one asked over the sign-in or the
    // welcome, where it is not drawn, waits there instead of being refused unseen.
    bool device_sheet_seen = false;
    std::optional<std::string> renaming;
    std::string renaming_space;  // the space the rename started in; empty: the open one
    // The rows the palette's search found in the open space for the ask text, and the
    // number of the newest search: only its answer is written back.
    std::vector<zorv_core::host::FoundRow> palette_rows;
    std::uint64_t palette_search = 0;
    // The palette's list goes back to its first row when it is next drawn: set when the
    // palette opens and when the ask text changes.
    bool palette_from_top = false;
    std::optional<std::string> aimed_at;
    Fold fold;
    // The appearance the window shows: the kept one, then each one the person chooses.
    preferences::Appearance appearance = preferences::Appearance::System;
    std::optional<MenuState> menus;
    std::uint64_t menu_builds = 0;
    std::string space_sheet_color = "blue";
    bool new_space_in_cloud = false;
    // A removal of an app under way from the remove-app sheet. (The making of a cloud space,
    // the member removals and the role changes keep their state in the flows' SheetWork.)
    Progress confirm_progress = Progress::Idle;
    bool carrying = false;  // a carry under way
    std::optional<overlay::DevicePermission> asking;
    std::optional<std::string> pending_invitation;
    bool importing = false;
    std::uint64_t import_generation = 0;
    std::optional<std::pair<std::string, std::string>> last_focused;
    std::vector<std::string> refused_devices;  // device questions refused, as "space/app"
    // Told when the device sheet goes without the person's choice (closed or replaced).
    std::function<void()> device_sheet_gone;
    // The shell's own focus: the window's bindings of the key context "Shell" work while it
    // or anything inside holds the focus. Made and focused by the first frame.
    std::optional<gui::FocusHandle> focus;
    // Where focus was when the ask field took it: closing the palette gives it back there.
    std::optional<gui::FocusHandle> before_ask;
    // The page's panel, whose first control takes focus when the screen changes.
    std::optional<gui::FocusHandle> panel_focus;
    // What the screens' presses ask besides the Shell's own operations; none: dropped.
    screens::Hands* hands = nullptr;
    Running running;
    // The spaces whose layout app draws the window without a sidebar.
    std::set<std::string> drawn_without_sidebar;
    // A handle that the window's callbacks hold weakly: they do nothing once the shell is gone.
    std::shared_ptr<Shell*> const handle = std::make_shared<Shell*>(this);
    // Chat's conversations and the composer; absent in a window that talks to no agent.
    std::unique_ptr<chat::Controller> chat;
    // Chat's transcript box: asked to show its end, it keeps showing it as the rows grow
    // until the person scrolls away.
    gui::ScrollHandle chat_scroll;
    bool chat_to_end_asked = false, chat_at_end = false;
    // The space or app being dragged into a new order, if any.
    std::optional<reorder::Drag> drag;
    // The outcome of background work the window tells about, if any.
    std::optional<ShellNotice> notice;
    // The notice of a change of the person's roles, with the space it tells of, while shown.
    std::optional<std::pair<std::string, ShellNotice>> role_notice;
    // The updater's latest state, and the ready version the person put off with Later
    // (for this run only).
    updating::Updating updater = updating::Idle{};
    std::optional<updating::Version> later_version;
    // The sharing, cloud and MCP flows, once the program made them; their sheets draw from
    // them and every sheet shown is told to them.
    flows::Flows* flows = nullptr;

    // Queries.
    bool signed_in() const;
    bool shows_space() const;  // signed in and not on Welcome
    live::workspace::Space const* open_space() const override;
    bool has_sidebar() const;
    bool no_agent() const;
    Content content() const;
    MenuState menu_state() const;
    // The overlay drawn over the window this frame, or none.
    std::optional<Overlay> overlay_shown() const;

    // The overlay slot.
    void show(Overlay shown) override;
    // Asks whether to remove the space from this computer.
    void ask_to_remove_space(std::string const& space) override;
    void hide_overlay() override;
    // An app's removal from the remove-app sheet, one removal of any kind at a time: false,
    // and nothing changed, while one is under way; else the sheet shows it under way.
    bool begin_app_removal();
    // The app's removal ended: the sheet is ready again, or shows the failure's sentence
    // while it is open for that app (else the notice bar does).
    void end_app_removal(std::string const& app, std::optional<std::string> failure);
    // An MCP approval request arrived for the person.
    void asked(live::AskedOfThePerson request);
    // The person answered the front request.
    void answer_the_person_gave(bool allowed);

    // Window actions; false when the action is not consumed (it goes on to other handlers).
#define ZORV_SHELL_ACT(Type) bool act(window_actions::Type const& action);
    ZORV_SHELL_ACT(OpenSettings) ZORV_SHELL_ACT(Dismiss) ZORV_SHELL_ACT(FocusAsk) ZORV_SHELL_ACT(NewSpace)
    ZORV_SHELL_ACT(OpenHome) ZORV_SHELL_ACT(OpenChat) ZORV_SHELL_ACT(ToggleSidebar) ZORV_SHELL_ACT(ZoomIn)
    ZORV_SHELL_ACT(ZoomOut) ZORV_SHELL_ACT(ActualSize) ZORV_SHELL_ACT(GoBack) ZORV_SHELL_ACT(GoForward)
    ZORV_SHELL_ACT(OpenSharedSpace) ZORV_SHELL_ACT(InviteToSpace) ZORV_SHELL_ACT(SpaceMembers)
    ZORV_SHELL_ACT(SpaceActivityLog) ZORV_SHELL_ACT(ExportSpaceData) ZORV_SHELL_ACT(ImportSpaceData)
    ZORV_SHELL_ACT(ChatAndData) ZORV_SHELL_ACT(EditSpace) ZORV_SHELL_ACT(MoveSpace) ZORV_SHELL_ACT(SendSpaceToSupport)
    ZORV_SHELL_ACT(LeaveSpace) ZORV_SHELL_ACT(RemoveSpace) ZORV_SHELL_ACT(ShowWhatsNew) ZORV_SHELL_ACT(OpenSpaceAt)
    ZORV_SHELL_ACT(OpenLinks) ZORV_SHELL_ACT(RemoveApp) ZORV_SHELL_ACT(WhoMayChangeApp) ZORV_SHELL_ACT(WhoMayUseApp)
#undef ZORV_SHELL_ACT

    // Navigation (every change of `nav` goes through here).
    template<class Change>
    void navigate(Change&& change) {
        auto before = nav;
        change(nav);
        after_navigation(before);
    }
    void open_space_by_id(std::string const& id);
    void open_new_conversation() override;
    void open_conversation(std::string const& id) override;
    void open_app(std::string const& app) override;
    // Settings at its Appearance page.
    void open_appearance() override;
    // Opens a page an app of `space` asked for: in the open space the app's page is shown;
    // a link from an app of another space waits there for that app.
    void open_link(std::string const& space, zorv_core::pages::PageLink link);
    void go_page(int step);
    void zoom(std::uint8_t kind);

    void finish_rename(std::optional<std::string> name);
    // Signs in with the name in the sign-in name field, where the cloud takes a name alone.
    void sign_in_by_name() override;
    void open_spaces_again() override;
    void on_field(FieldId id, FieldEvent const& event);
    // Starts the row search of the open space for the ask field's text; an empty text, or a
    // space that cannot be searched, empties the found rows.
    void search_rows();
    // Forgets the found rows; a search still running writes nothing back.
    void drop_found_rows();

    // Rebuilds the menu bar when what it shows changed; true when it did.
    bool keep_menus_in_step();

    // Registers one piece of background store work: the work (or the task that writes its
    // result back) holds the token until it ends.
    StoreWork::Token track_store_work() override { return store_work.track(); }
    StoreWork store_work;

    void tell(Ask asked) { m_outside.ask(std::move(asked)); }

    // The rest of what the data flows read and change of the window.
    std::optional<Overlay> const& overlay_slot() const override { return overlay; }
    std::optional<ShellNotice>& notice_slot() override { return notice; }
    std::uint64_t import_generation_now() const override { return import_generation; }
    std::uint64_t raise_import_generation() override { return ++import_generation; }
    live::ShellData const& shown_data() const override { return data; }
    nav::Nav const& shown_nav() const override { return nav; }
    zorv_runtime::Locale running_locale() const override { return running.locale; }
    void redraw() override { tell(ask::Redraw{}); }

private:
    void after_navigation(nav::Nav const& before);
    // The device sheet goes without the person's choice: its question is refused.
    void device_sheet_left();
    void ask_changed(std::string const& text);
    Outside& m_outside;
};

}
