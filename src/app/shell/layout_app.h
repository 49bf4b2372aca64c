// layout_app: a space's own layout app, the built-in app "default-layout" that may draw the
// window of a space in the sidebar layout. It runs like any app, mirrored in an app view,
// and places window parts (the sidebar, the app area, the space header…) that the shell
// fills in with its own drawing. The layout app is fed the layout data (the open space,
// its apps, its conversations, its members) at start and whatever changed of it on each
// frame; it reloads when its code changes or a person or an agent changed the space. Its
// requests of this computer are not served. Everything here runs on the UI thread.
#pragma once

#include "app/live/workspace.h"
#include "app/nav.h"
#include "app/shell/app_area.h"

#include "core/json.h"
#include "host/space.h"
#include "runtime/app_handle.h"
#include "runtime/options.h"
#include "ui/app_view/app_view.h"

#include "gui/element.h"
#include "gui/entity.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorv_mac::shell::layout {

inline constexpr char const* layout_app_id = "default-layout";

// What the layout app draws of the window.
enum class DrawnWindow : std::uint8_t { WithoutSidebar, WithSidebar };

// A conversation as the layout data lists it.
struct Listed {
    std::string id, title, icon = "chat", color = "orange";
    bool busy = false;
    std::uint64_t updated_ms = 0;
};

// The conversations of a space as the chat loops last showed them, then the kept ones that
// no loop shows, each id once and in linear time (the layout data is built every frame).
std::vector<Listed> listed(std::vector<Listed> shown, std::vector<Listed> kept);

// The layout data: "space", "apps", "conversations" (the 50 last updated, stable), then
// "members" when they could be read. Empty when the open space is not in the list.
zorv_core::json::Object layout_data(live::workspace::Space const* space, nav::Nav const& nav, std::vector<Listed> conversations,
                                    std::optional<zorv_core::json::Value> members,
                                    std::function<bool(std::string_view)> const& icon_known);

// Equality of JSON values as the app reads them: objects regardless of key order,
// numbers by value.
bool same_json(zorv_core::json::Value const& a, zorv_core::json::Value const& b);

// The drawn window a tree gives: with the app-area part, with or without the sidebar
// part; none without the app-area part or while faulted.
std::optional<DrawnWindow> drawn_window(bool app_area, bool sidebar, bool faulted);

// What a "sidebar-item" part shows, read strictly from its props.
struct Item {
    std::string label;
    std::optional<zorv_ui::icons::IconName> icon;
    std::string color = "graphite";
    bool selected = false;
};
Item item_of(zorv_core::tree::Props const& props);
// The title of a "sidebar-section" part.
std::string section_title(zorv_core::tree::Props const& props);

// A layout app's action, as the shell acts on it.
namespace act {
struct OpenApp { std::string id; };
struct OpenConversation { std::string id; };
struct OpenSettings {};
struct FocusAsk {};
}
using LayoutAct = std::variant<act::OpenApp, act::OpenConversation, act::OpenSettings, act::FocusAsk>;
std::optional<LayoutAct> act_of(zorv_runtime::Action const& action);

class LayoutApp;

// The layout apps of the window, one per space once its window was drawn in the sidebar
// layout, and the loops that act on their actions.
struct LayoutApps {
    std::map<std::string, gui::Entity<LayoutApp>> by_space;
    std::vector<std::shared_ptr<void>> tasks;
};

using LayoutCx = gui::Context<LayoutApp>;

// Tells every running layout app the week's new first day (1 Monday … 7 Sunday).
void start_weeks_on(LayoutApps const& apps, std::uint8_t first_weekday);

class LayoutApp {
public:
    struct Started;
    // Starts the app of the space's "default-layout" folder with the layout data as its
    // first values. The receiver of its actions is given when it started.
    static std::pair<gui::Entity<LayoutApp>, std::optional<zorv_runtime::channel::Receiver<zorv_runtime::Action>>> start(
        zorv_host::space::Space const& space, zorv_core::json::Object data, zorv_ui::app_view::PartRenderer renderer,
        app_area::FaultSender faults, zorv_runtime::Locale locale, std::uint8_t first_weekday, gui::Window& window,
        gui::App& app);

    // Pushes the values that changed; true when something was pushed.
    bool sync(zorv_core::json::Object data);
    void space_changed(LayoutCx& cx);

    gui::Element render(gui::Window& window, LayoutCx& cx);

    std::optional<DrawnWindow> drawn() const { return m_drawn; }
    zorv_core::json::Object const& pushed() const { return m_pushed; }
    std::shared_ptr<zorv_runtime::AppHandle> const& app() const { return m_app; }
    gui::Entity<zorv_ui::app_view::AppView> const& view() const { return m_view; }
    std::uint64_t pushes() const { return m_pushes; }

    LayoutApp(zorv_host::space::Space space, gui::Entity<zorv_ui::app_view::AppView> view,
              std::shared_ptr<zorv_runtime::AppHandle> app, zorv_core::json::Object pushed, std::optional<std::uint64_t> version);

private:
    std::optional<std::uint64_t> m_version;
    zorv_core::json::Object m_pushed;
    std::vector<std::shared_ptr<void>> m_tasks;
    zorv_host::space::Space m_space;
    gui::Entity<zorv_ui::app_view::AppView> m_view;
    std::shared_ptr<zorv_runtime::AppHandle> m_app;
    std::optional<DrawnWindow> m_drawn;
    std::uint64_t m_pushes = 0;
};

}
