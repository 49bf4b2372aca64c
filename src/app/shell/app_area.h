// app_area: the running app screens of the window. One AppScreen per (space id, app id) is
// started the first time the main panel shows that app and keeps running while other
// pages are shown, until the window forgets it (the app was removed, the space went). A
// screen owns the app's handle, its view, the undo note of its last change and three
// tasks on the UI thread: the batches to the view, the app's requests of this computer
// and the links the app opens. Everything here runs on the UI thread; the app itself runs
// on its own thread, and its channels are drained by small relay threads (relay.h).
#pragma once

#include "app/notices.h"
#include "app/paper.h"
#include "app/shell/relay.h"

#include "core/app.h"
#include "core/fault.h"
#include "core/host.h"
#include "core/pages.h"
#include "host/space.h"
#include "runtime/app_handle.h"
#include "runtime/options.h"
#include "runtime/requests.h"
#include "ui/app_view/app_view.h"

#include "gui/element.h"
#include "gui/entity.h"
#include "gui/geometry.h"

namespace gui {
struct ClipboardEntry;
}

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorv_host::data_host {
class AppData;
}

namespace zorv_mac::shell::app_area {

// A new fault of a running app (or of a space's layout app), for the window's fault loop.
struct AppFault {
    std::string space, app, message;
    zorv_core::fault::Fault fault;
    bool operator==(AppFault const&) const = default;
};
using FaultSender = std::shared_ptr<std::function<void(AppFault)> const>;
// Opens the app menu of an app at a point of the window.
using AppMenu = std::shared_ptr<std::function<void(std::string const& app, gui::Point at, gui::Window&, gui::App&)> const>;
// Opens a page an app asked for; the space is the one the asking app runs in.
using LinkOpener = std::shared_ptr<std::function<void(std::string const& space, zorv_core::pages::PageLink, gui::App&)> const>;

using Paths = std::vector<std::filesystem::path>;
using PathsDone = std::function<void(std::optional<Paths>)>;

// What the screens use of this computer. Every service may be missing; what it would have
// served is then refused or left undone.
struct TheMac {
    // The system's open panel ("Add"), one file or several.
    std::function<void(bool several, PathsDone)> open_panel;
    // The save panel: the starting folder and the suggested name; the chosen path or none.
    std::function<void(std::filesystem::path const& folder, std::string const& name,
                       std::function<void(std::optional<std::filesystem::path>)>)> save_panel;
    std::shared_ptr<zorv_ui::media::Media> media;
    std::shared_ptr<paper::Paper> paper;
    // The camera and microphone of one app.
    std::function<std::shared_ptr<zorv_ui::capture::Devices>(std::string const& space, std::string const& app)> devices;
    // Opens an http or https address in the person's browser.
    std::function<void(std::string const& address)> open_url;
    // Shows an app's notice.
    std::function<void(notices::Notice)> notice;
    // Keeps an app's badge; true when it changed.
    std::function<bool(std::string const& space, std::string const& app, zorv_runtime::Badge const&)> badge;
};

// ---- pure rules ------------------------------------------------------------------------

// Whether an app screen reloads after its space changed: the code version appeared,
// vanished or changed, or the newest change was an agent's.
bool screen_reloads(std::optional<std::uint64_t> before, std::optional<std::uint64_t> now,
                    std::optional<std::string> const& newest_author);
// The same for a layout app, which also reloads on a person's change.
bool layout_reloads(std::optional<std::uint64_t> before, std::optional<std::uint64_t> now,
                    std::optional<std::string> const& newest_author);

// An error text as a whole sentence: the first character upper-cased, a final full stop.
std::string sentence(std::string_view text);
// What an undo or a redo tells: the verb ("Undid", "Redid") and the change's description in
// quotes, as the space host gave it, with the sentence's full stop after them.
std::string told_change(std::string_view verb, std::string_view description);

// The files a drawn node's event hands the app: the paths of a drop on a drop zone, of a
// recording, of a paste. Other events hand none.
Paths handed_paths(zorv_core::tree::UiEvent const& event);

// An "openApp" action as a page link; none for other actions and ill-typed arguments.
std::optional<zorv_core::pages::PageLink> link_of(zorv_runtime::Action const& action);

// Where a save panel starts: $HOME/Documents when it is a folder, else $HOME (empty
// without HOME).
std::filesystem::path save_folder();

// The starting folder is asked first; what a save writes and the answer the app gets.
// "saved" is true; a refusal is a sentence.
std::variant<bool, std::string> write_saved(zorv_runtime::Saved const& content, std::filesystem::path const& path,
                                            zorv_host::space::Space const& space, paper::Paper* paper);

// The clipboard item an app's copy makes: the text first, then the picture as an image of
// its format when its media type is one of seven picture types and its bytes can be read
// here; a picture that is missing, unreadable or of another type is left out.
using KeptPath = std::function<std::optional<std::filesystem::path>(std::string const& hash)>;
std::vector<gui::ClipboardEntry> copied(std::optional<std::string> const& text,
                                        std::optional<zorv_core::files::FileRef> const& picture, KeptPath const& path_of);

// ---- the undo note ---------------------------------------------------------------------

enum class UndoState : std::uint8_t { None, Asking, Undoing, Undone, Redoing, Told };

struct Undo {
    UndoState state = UndoState::None;
    std::string text;
    // The commit the undo landed as, so that Redo brings back exactly that change.
    std::optional<std::uint64_t> commit = std::nullopt;
    bool operator==(Undo const&) const = default;
};

// What the note's buttons do: "Undo change", "Redo", and "Keep it" or the dismiss button.
struct NoteActs {
    std::function<void(gui::Window&, gui::App&)> undo, redo, keep;
};

// The undo note of the app of that name, as a strip.
gui::Div note(Undo const& undo, std::string const& name, NoteActs const& acts, gui::Window& window, gui::App& app);

// ---- a screen --------------------------------------------------------------------------

class AppScreen;
using ScreenCx = gui::Context<AppScreen>;

class AppScreen {
public:
    struct Made {
        zorv_host::space::Space space;
        zorv_core::app::AppManifest manifest;
        std::optional<std::uint64_t> version;
        gui::Entity<zorv_ui::app_view::AppView> view;
        std::shared_ptr<zorv_runtime::AppHandle> app;
        std::shared_ptr<zorv_host::data_host::AppData> data;
        AppMenu menu;
        bool may_change = true;
    };
    explicit AppScreen(Made made);
    ~AppScreen();
    AppScreen(AppScreen&&) = default;
    AppScreen& operator=(AppScreen&&) = default;

    gui::Element render(gui::Window& window, ScreenCx& cx);

    // After the space changed: reload when the rules say so, and take a renamed manifest.
    // An app that left the space (the turn that made it was undone) stops instead: its
    // screen keeps its undo note, shown where the person is, until the app is shown again.
    void space_changed(ScreenCx& cx);
    bool left() const { return m_left; }
    // A note carried over from the screen this one replaced.
    void carry_note(Undo note, ScreenCx& cx);

    // The undo note.
    void ask_to_undo(ScreenCx& cx);
    void undo(ScreenCx& cx);
    void redo(ScreenCx& cx);
    void keep(ScreenCx& cx);

    // Called by the batch task; true for the first batch drawn.
    bool batch(zorv_core::tree::Batch batch, gui::Window* window, FaultSender const& faults, gui::App& app);

    std::string const& space_id() const { return m_space.id(); }
    zorv_host::space::Space const& space() const { return m_space; }
    zorv_core::app::AppManifest const& manifest() const { return m_manifest; }
    gui::Entity<zorv_ui::app_view::AppView> const& view() const { return m_view; }
    std::shared_ptr<zorv_runtime::AppHandle> const& app() const { return m_app; }
    std::shared_ptr<zorv_host::data_host::AppData> const& data() const { return m_data; }
    Undo const& undo_note() const { return m_undo; }
    bool drawn() const { return m_drawn; }
    bool may_change() const { return m_may_change; }
    void set_may_change(bool may) { m_may_change = may; }
    // The tasks that end with the screen.
    void keep_task(std::shared_ptr<void> task) { m_tasks.push_back(std::move(task)); }
    // Hands the view the screen's controls, for an app that draws its own page header.
    static void give_controls(gui::Entity<AppScreen> const& screen, gui::App& app);

private:
    gui::Div header(gui::Window& window, ScreenCx& cx);
    // The undo and app-menu buttons, in the header bar or in the app's own page header.
    gui::Div controls(gui::WeakEntity<AppScreen> const& self, gui::Window& window, gui::App& app) const;
    gui::Div note(gui::Window& window, ScreenCx& cx);

    std::optional<std::uint64_t> m_version;
    Undo m_undo;
    zorv_core::app::AppManifest m_manifest;
    std::vector<std::shared_ptr<void>> m_tasks;
    zorv_host::space::Space m_space;
    gui::Entity<zorv_ui::app_view::AppView> m_view;
    AppMenu m_menu;
    std::shared_ptr<zorv_runtime::AppHandle> m_app;
    std::shared_ptr<zorv_host::data_host::AppData> m_data;
    std::shared_ptr<gui::Bounds> m_controls = std::make_shared<gui::Bounds>();
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);  // for the background answers
    bool m_drawn = false;
    bool m_may_change = true;
    bool m_left = false;
};

// ---- the running screens ---------------------------------------------------------------

class LiveApps {
public:
    LiveApps(zorv_runtime::Locale locale, std::uint8_t first_weekday, TheMac mac, FaultSender faults, AppMenu menu,
             LinkOpener links);

    // Gets or starts the screen of (space, app) and sets the room kept at its foot.
    gui::Element screen(zorv_host::space::Space const& space, zorv_core::app::AppManifest const& manifest, float bottom_room,
                        gui::Window& window, gui::App& app);
    void show_only(std::string const& space, std::optional<std::string> const& app, gui::App& gui_app);
    void focus(std::string const& space, std::string const& app, gui::Window& window, gui::App& gui_app);
    bool zoom(std::string const& space, std::string const& app, zorv_ui::app_view::canvas::ZoomStep step, gui::Window& window,
              gui::App& gui_app);
    bool go(std::string const& space, std::string const& app, int step, gui::App& gui_app);
    void open_at(std::string const& space, zorv_core::pages::PageLink link);
    void forget(std::string const& space, std::string const& app);
    void forget_space(std::string const& space);
    void space_changed(std::string const& space, gui::App& app);
    void start_weeks_on(std::uint8_t first_weekday);
    void members_changed(std::string const& space, zorv_core::json::Value const& members);
    void presence_changed(std::string const& space, std::string const& app, zorv_core::json::Value const& presence);
    void pointers_changed(std::string const& space, std::string const& app, std::vector<zorv_core::host::Pointer> pointers,
                          gui::App& gui_app);
    void heard(std::string const& space, zorv_core::host::AppEvent const& event);
    void heard_on_channel(std::string const& space, std::string const& app, zorv_core::host::ChannelMessage const& message);
    // Another member's typing step in a shared text cell ("table/id/column") of the app.
    void typing_heard(std::string const& space, std::string const& app, std::string const& cell,
                      zorv_core::typing::TypingStep const& step, gui::App& gui_app);
    // Whether the person may change the app (the undo note's button).
    void set_may_change(std::string const& space, std::string const& app, bool may, gui::App& gui_app);
    // Whether the app's repair gave up: its repair notice then says so and what helps.
    void set_repair_gave_up(std::string const& space, std::string const& app, bool gave_up, gui::App& gui_app);

    using Key = std::pair<std::string, std::string>;
    std::map<Key, gui::Entity<AppScreen>> const& screens() const { return m_screens; }
    std::map<Key, zorv_core::pages::PageLink> const& pending() const { return m_pending; }
    AppScreen const* find(std::string const& space, std::string const& app) const;
    // The notes of the screens of the space whose apps left it, for the page the person went to.
    struct LeftNote {
        std::string app, name;
        Undo undo;
        gui::WeakEntity<AppScreen> screen;
        NoteActs acts() const;  // the buttons, on the screen while it lives
    };
    std::vector<LeftNote> left_notes(std::string const& space) const;

private:
    gui::Entity<AppScreen> start(zorv_host::space::Space const& space, zorv_core::app::AppManifest const& manifest,
                                 std::optional<zorv_core::pages::PageLink> link, gui::Window& window, gui::App& app);
    void relay(gui::Entity<AppScreen>& entity, std::string const& space_id, std::shared_ptr<zorv_runtime::AppHandle> handle,
               zorv_runtime::channel::Receiver<zorv_core::tree::Batch> batches, gui::Window& window, gui::App& app);

    // Follows a space's changes once one of its apps runs: every change the space tells of
    // reaches its screens on the UI thread (a reload when the rules say so), and so does
    // every live note (members, presence, pointers, channel messages, typing).
    void follow(zorv_host::space::Space const& space, gui::App& app);
    void live_note(std::string const& space, zorv_host::live::LiveNote const& note, gui::App& app);

    TheMac m_mac;
    FaultSender m_faults;
    std::map<std::string, zorv_host::space::Subscription> m_following;
    std::map<std::string, zorv_host::space::Subscription> m_hearing;
    std::shared_ptr<LiveApps*> m_self = std::make_shared<LiveApps*>(this);
    AppMenu m_menu;
    LinkOpener m_links;
    std::map<Key, gui::Entity<AppScreen>> m_screens;
    std::map<Key, zorv_core::pages::PageLink> m_pending;
    zorv_runtime::Locale m_locale;
    std::uint8_t m_first_weekday;
};

}
