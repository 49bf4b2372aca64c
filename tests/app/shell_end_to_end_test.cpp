// The shipped window end to end on the headless host: the program's own root (the live
// state over a new data root with the real space host, the MCP server, the window shell)
// against the local cloud service program, driven by keys as a person would. The service's
// path comes in ZORV_DEVCLOUD_PROGRAM (ctest's app.shell_end_to_end sets it); without it the
// test is skipped.
#include "app/start.h"

#include "app/keys.h"
#include "app/secrets/memory.h"
#include "devcloud.h"
#include "store_fixture.h"
#include "window_wait.h"

#include "gui/accessible_object.h"
#include "gui/headless/host.h"
#include "gui/menu.h"
#include "ui/start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

namespace zorv_mac::start {
namespace {

// Whether the menu bar's entry of the space ticks it as the open one.
bool ticks_space(std::vector<gui::Menu> const& menus, std::string const& name) {
    for (auto const& menu : menus)
        for (auto const& item : menu.items)
            if (auto const* action = std::get_if<gui::MenuAction>(&item); action && action->title == name)
                return action->checked;
    return false;
}

bool names_space(std::vector<gui::Menu> const& menus, std::string const& name) {
    for (auto const& menu : menus)
        for (auto const& item : menu.items)
            if (auto const* action = std::get_if<gui::MenuAction>(&item); action && action->title == name)
                return true;
    return false;
}

// The shipped window over a new data root whose cloud is a local cloud service of its own.
struct Shipped {
    zorv_test::TempRoot folder;
    std::optional<zorv_test::DevCloud> cloud;
    gui::headless::Host host;
    Opening opening;
    std::unique_ptr<gui::headless::TestWindow> window;

    explicit Shipped(std::string const& name) : folder(name) {
        std::filesystem::create_directories(folder.path / "cloud");
        cloud.emplace(folder.path / "cloud");
    }
    ~Shipped() { ::unsetenv("ZORV_CLOUD"); }

    // Empty when it opened.
    std::string open() {
        if (cloud->address.empty())
            return "tallowin-devcloud didn't start";
        // The cloud address a new data root starts with, as `scripts/run` hands it over.
        ::setenv("ZORV_CLOUD", cloud->address.c_str(), 1);
        if (!zorv_ui::start::install(host.app()))
            return "the interface didn't start";
        host.app().keymap().bind_all(keys::key_bindings());
        opening.app = &host.app();
        opening.root = folder.path / "root";
        opening.executable = "/nonexistent/tallowin";
        opening.computer.facts.computer_name = "Studio";
        opening.computer.facts.full_name = "Ada Lovelace";
        opening.computer.cloud_secrets = std::make_shared<secrets::Memory>();
        opening.computer.mcp_secrets = std::make_shared<secrets::Memory>();
        auto root = shell_root(opening);
        if (!root)
            return root.error().to_string();
        if (auto finished = root->finish(); !finished)
            return finished.error().to_string();
        window = host.open({1280, 800}, root->render);
        return {};
    }
    // Work on the blocking pool comes back to the window's loop; waits for what it shows
    // (or, with `shown` false, for what it no longer shows).
    bool shows(std::string const& id, bool shown = true) {
        return zorv_test::redraw_until(*window, [&] { return window->bounds(id).has_value() == shown; }, 1500);
    }
    void click(std::string const& id, gui::MouseButton button = gui::MouseButton::Left) {
        auto b = window->bounds(id).value();
        window->click({b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2}, button);
        window->run_until_idle();
    }
};

// The keys after signing in reach the window's root though the focused sign-in field is
// gone with its screen.
TEST(ShellEndToEnd, SignsInByNameThenMakesASpaceFromTheKeyboard) {
    if (!std::getenv("ZORV_DEVCLOUD_PROGRAM"))
        GTEST_SKIP() << "ZORV_DEVCLOUD_PROGRAM names no cloud service program";
    Shipped shipped("shell-end-to-end");
    auto const opened = shipped.open();
    ASSERT_EQ(opened, "");
    auto& host = shipped.host;
    auto& opening = shipped.opening;
    auto& window = shipped.window;
    auto shows = [&](std::string const& id) { return shipped.shows(id); };
    auto click = [&](std::string const& id) { shipped.click(id); };

    // A new data root is signed out: the sign-in screen, with the name field for this cloud.
    ASSERT_TRUE(shows("sign-in-name"));
    click("sign-in-name");
    window->key("ctrl-a");
    window->type("Ada");
    window->key("enter");
    // Signed in, the first start welcomes the person.
    ASSERT_TRUE(shows("welcome-composer"));
    EXPECT_FALSE(window->bounds("sign-in"));

    // From Settings, Escape goes back to the space's home: Welcome is remembered as home.
    window->key("ctrl-,");
    ASSERT_TRUE(shows("settings-page")) << "Ctrl+, opens Settings";
    window->key("escape");
    ASSERT_TRUE(shows("rail"));
    window->key("shift-ctrl-n");
    ASSERT_TRUE(shows("space-sheet"));
    window->type("Garden");
    window->key("enter");
    ASSERT_TRUE(shows("space-garden")) << "the new space in the rail";
    EXPECT_FALSE(window->bounds("space-sheet"));
    EXPECT_TRUE(names_space(host.app().global<gui::MenuBar>().menus, "Garden")) << "and in the menu bar";
    auto const kept = zorv_test::file_bytes(opening.root / "spaces" / "garden" / "space.json");
    EXPECT_NE(kept.find("\"Garden\""), std::string::npos) << kept;

    // The chrome over the same window: a secondary click on a tile opens its space's menu,
    // Escape closes it; Garden's tile dragged above Personal's stays there.
    auto centre = [&](std::string const& id) {
        auto b = window->bounds(id).value();
        return gui::Point{b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
    };
    window->click(centre("space-garden"), gui::MouseButton::Right);
    ASSERT_TRUE(shows("space-menu"));
    window->key("escape");
    window->run_until_idle();
    EXPECT_FALSE(window->bounds("space-menu"));
    auto const from = centre("space-garden");
    auto const home = window->bounds("space-home").value();
    gui::Point const to{from.x, home.origin.y + home.size.height * 0.25f};
    window->press(from);
    for (int step = 1; step <= 4; ++step) {
        window->move_to({from.x, from.y + (to.y - from.y) * step / 4}, gui::MouseButton::Left);
        window->run_until_idle();
    }
    window->release(to);
    window->run_until_idle();
    ASSERT_TRUE(shows("space-garden"));
    EXPECT_LT(window->bounds("space-garden")->origin.y, window->bounds("space-home")->origin.y) << "Garden now comes first";

    EXPECT_TRUE(ticks_space(host.app().global<gui::MenuBar>().menus, "Garden")) << "the new space is open";
    // Ctrl+K, a space's name and Enter open it.
    window->key("ctrl-k");
    window->type("Personal");
    window->run_until_idle();
    window->key("enter");
    window->run_until_idle();
    ASSERT_TRUE(shows("rail"));
    EXPECT_FALSE(ticks_space(host.app().global<gui::MenuBar>().menus, "Garden"));
    EXPECT_TRUE(ticks_space(host.app().global<gui::MenuBar>().menus, "Personal")) << "Personal is open";
}

// The keyboard alone: Tab reaches "Start without an app" and the sidebar's rows, the
// window's shortcuts keep working while a row has focus, and the sheet they open has its
// name field focused where a screen reader finds it.
TEST(ShellEndToEnd, AShortcutWorksWithFocusOnASidebarRow) {
    if (!std::getenv("ZORV_DEVCLOUD_PROGRAM"))
        GTEST_SKIP() << "ZORV_DEVCLOUD_PROGRAM names no cloud service program";
    Shipped shipped("shell-keys-on-a-row");
    ASSERT_EQ(shipped.open(), "");
    auto& window = shipped.window;
    ASSERT_TRUE(shipped.shows("sign-in-name"));
    window->type("Ada");
    window->key("enter");
    ASSERT_TRUE(shipped.shows("welcome-composer"));
    auto tab_to = [&](std::string const& id) {
        for (int i = 0; i < 60; ++i) {
            window->run_until_idle();
            auto const ids = window->window().focused_element_ids();
            if (!ids.empty() && ids.back() == id)
                return true;
            window->key("tab");
        }
        return false;
    };
    ASSERT_TRUE(tab_to("start-without-an-app"));
    window->key("enter");
    ASSERT_TRUE(shipped.shows("open-settings"));
    ASSERT_TRUE(tab_to("open-settings"));
    window->key("shift-ctrl-n");
    ASSERT_TRUE(shipped.shows("space-sheet")) << "Ctrl+Shift+N with focus on the Settings row";
    // What a screen reader finds there: the sheet's name field, focused, holding what is typed.
    auto name_field = [&]() -> std::optional<gui::AccessibleObject> {
        for (auto const& o : window->window().accessible_objects())
            if (o.id == "space-name")
                return o;
        return std::nullopt;
    };
    ASSERT_TRUE(name_field());
    EXPECT_EQ(name_field()->info.role, gui::Role::TextField);
    EXPECT_EQ(name_field()->info.label, "Name");
    EXPECT_TRUE(name_field()->focused);
    window->type("Garden");
    window->run_until_idle();
    EXPECT_EQ(name_field()->text, "Garden");
    window->key("enter");
    EXPECT_TRUE(shipped.shows("space-garden"));

    // Ctrl+, with focus on a sidebar row, which Settings still draws, opens Settings with
    // focus on its first control; so it does after a sheet closed on Escape gave focus back.
    auto focus_on = [&](std::string const& id) {
        return zorv_test::redraw_until(*window, [&] {
            auto const ids = window->window().focused_element_ids();
            return !ids.empty() && ids.back() == id;
        }, 1500);
    };
    ASSERT_TRUE(tab_to("space-garden"));
    window->key("ctrl-,");
    ASSERT_TRUE(shipped.shows("settings-page"));
    EXPECT_TRUE(focus_on("settings-page-General")) << "Ctrl+, from a sidebar row";
    // A page picked from Settings' list by keys keeps focus on the list.
    ASSERT_TRUE(tab_to("settings-page-Appearance"));
    window->key("enter");
    ASSERT_TRUE(shipped.shows("describe-theme"));
    EXPECT_TRUE(focus_on("settings-page-Appearance")) << "a page picked from the list";
    window->key("escape");
    ASSERT_TRUE(shipped.shows("settings-page", false));
    window->key("shift-ctrl-n");
    ASSERT_TRUE(shipped.shows("space-sheet"));
    window->key("escape");
    ASSERT_TRUE(shipped.shows("space-sheet", false));
    window->key("ctrl-,");
    ASSERT_TRUE(shipped.shows("settings-page"));
    EXPECT_TRUE(focus_on("settings-page-General")) << "Ctrl+, after the New space sheet closed on Escape";
}

// Settings opened by its shortcut from a space's home gives its first control focus: the
// home's control that had it is not drawn there, and where the window put focus then (the
// area of the space's layout app, which had it) is no place Settings chose.
TEST(ShellEndToEnd, SettingsOpenedFromAHomeFocusesItsFirstControl) {
    if (!std::getenv("ZORV_DEVCLOUD_PROGRAM"))
        GTEST_SKIP() << "ZORV_DEVCLOUD_PROGRAM names no cloud service program";
    Shipped shipped("shell-settings-from-home");
    ASSERT_EQ(shipped.open(), "");
    auto& window = shipped.window;
    ASSERT_TRUE(shipped.shows("sign-in-name"));
    window->type("Ada");
    window->key("enter");
    ASSERT_TRUE(shipped.shows("start-without-an-app"));
    auto focus_on = [&](std::string const& id) {
        return zorv_test::redraw_until(*window, [&] {
            auto const ids = window->window().focused_element_ids();
            return !ids.empty() && ids.back() == id;
        }, 1500);
    };
    // Pressed as a screen reader presses it, through its object's action.
    for (auto const& o : window->window().accessible_objects()) {
        if (o.id == "start-without-an-app") {
            ASSERT_TRUE(window->window().click_accessible(o.key));
        }
    }
    // The space's layout app takes over drawing the home from the built-in sidebar; the
    // home gives its New app button focus again.
    ASSERT_TRUE(zorv_test::redraw_until(*window, [&] {
        auto const ids = window->window().focused_element_ids();
        return !ids.empty() && ids.back() == "home-new-app" && std::find(ids.begin(), ids.end(), "layout-app") != ids.end();
    }, 1500));
    window->key("ctrl-,");
    ASSERT_TRUE(shipped.shows("settings-page"));
    EXPECT_TRUE(focus_on("settings-page-General"));
}

// A space moved to the cloud leaves its old copy on this computer; the carry sheet's button
// and the space menu's entry each move it to the Trash.
TEST(ShellEndToEnd, TheCopyAMoveLeftGoesToTheTrashFromTheSheetAndFromTheMenu) {
    if (!std::getenv("ZORV_DEVCLOUD_PROGRAM"))
        GTEST_SKIP() << "ZORV_DEVCLOUD_PROGRAM names no cloud service program";
    std::vector<std::filesystem::path> trashed;
    Shipped shipped("shell-copy-left");
    auto const bin = shipped.folder.path / "trash";
    shipped.opening.computer.trash = [&](std::filesystem::path const& path) -> zorv_core::Result<void> {
        trashed.push_back(path);
        std::filesystem::create_directories(bin);
        std::filesystem::rename(path, bin / std::to_string(trashed.size()));
        return {};
    };
    ASSERT_EQ(shipped.open(), "");
    ASSERT_TRUE(shipped.shows("sign-in-name"));
    shipped.click("sign-in-name");
    shipped.window->key("ctrl-a");
    shipped.window->type("Ada");
    shipped.window->key("enter");
    ASSERT_TRUE(shipped.shows("welcome-composer"));
    shipped.window->key("ctrl-,");
    ASSERT_TRUE(shipped.shows("settings-page"));
    shipped.window->key("escape");
    ASSERT_TRUE(shipped.shows("rail"));

    auto const left = [&](std::string const& id) { return shipped.opening.root / "spaces" / id / "left-on-this-mac"; };
    // Makes the space and moves it to the cloud; the sheet then shows the move done.
    auto moved = [&](std::string const& name, std::string const& id) {
        shipped.window->key("shift-ctrl-n");
        EXPECT_TRUE(shipped.shows("space-sheet"));
        shipped.window->type(name);
        shipped.window->key("enter");
        EXPECT_TRUE(shipped.shows("space-" + id));
        shipped.click("space-" + id, gui::MouseButton::Right);
        EXPECT_TRUE(shipped.shows("menu-move-space"));
        shipped.click("menu-move-space");
        EXPECT_TRUE(shipped.shows("carry-go"));
        shipped.click("carry-go");
        EXPECT_TRUE(shipped.shows("carry-done")) << "the move ends";
        return std::filesystem::is_directory(left(id));
    };

    // The copy goes to the Trash on the worker pool once the window has drawn the press:
    // draw and wait for the Trash itself, not for the window.
    auto wait_trashed = [&](std::size_t count) {
        for (int i = 0; i < 1500 && trashed.size() < count; ++i) {
            shipped.window->window().refresh();
            shipped.window->run_until_idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };

    // A press that came before the frame that placed the button reaches what was there
    // before it: press again, after drawing, until the Trash has the copy (the press's own
    // handler moves it at once, so a press that reached the button is never repeated).
    auto press_until_trashed = [&](std::string const& id, std::size_t count) {
        for (int attempt = 0; attempt < 20 && trashed.size() < count; ++attempt) {
            shipped.window->window().refresh();
            shipped.window->run_until_idle();
            if (!shipped.window->click_element(id))
                break;
            for (int i = 0; i < 100 && trashed.size() < count; ++i) {
                shipped.window->window().refresh();
                shipped.window->run_until_idle();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
    };

    ASSERT_TRUE(moved("Garden", "garden"));
    ASSERT_TRUE(shipped.shows("carry-remove-left-copy"));
    press_until_trashed("carry-remove-left-copy", 1);
    shipped.window->run_until_idle();
    EXPECT_EQ(trashed, std::vector<std::filesystem::path>{left("garden")});
    EXPECT_FALSE(std::filesystem::exists(left("garden")));
    EXPECT_TRUE(shipped.shows("carry-done", false)) << "the sheet closes";

    ASSERT_TRUE(moved("Orchard", "orchard"));
    shipped.click("carry-done");
    shipped.click("space-orchard", gui::MouseButton::Right);
    ASSERT_TRUE(shipped.shows("menu-remove-copy-left"));
    shipped.click("menu-remove-copy-left");
    wait_trashed(2);
    EXPECT_EQ(trashed, (std::vector<std::filesystem::path>{left("garden"), left("orchard")}));
    EXPECT_FALSE(std::filesystem::exists(left("orchard")));
    shipped.click("space-orchard", gui::MouseButton::Right);
    ASSERT_TRUE(shipped.shows("space-menu"));
    EXPECT_FALSE(shipped.window->bounds("menu-remove-copy-left")) << "nothing is left to remove";
}

}
}
