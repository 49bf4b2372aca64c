#include "app/keys.h"
#include "app/shell/shell.h"
#include "app/shell/view.h"

#include "gui/headless/host.h"

#include <gtest/gtest.h>

namespace zorv_mac::settings {
namespace {

struct Asks final : shell::Outside {
    std::vector<shell::Ask> asks;
    void ask(shell::Ask asked) override { asks.push_back(std::move(asked)); }
    template<class Kind>
    int count() const {
        return static_cast<int>(std::count_if(asks.begin(), asks.end(), [](auto const& a) { return std::holds_alternative<Kind>(a); }));
    }
};

shell::Start signed_in_start() {
    shell::Start start;
    live::workspace::Space home;
    home.id = "home";
    home.name = "Home";
    start.data.workspace.spaces = {home};
    start.data.settings.cloud.signed_in = live::account::signed_in::Account{"Ada", {}, {}, "laptop"};
    start.data.settings.mcp = live::mcp_model::McpModel::starting(7311, "https://cloud.tallowin.app", true);
    start.space = "home";
    return start;
}

// The window's own frame with the real key bindings: the settings screen fills the main
// panel, its navigation moves the shell, and its fields report to the shell.
TEST(SettingsInShell, TheScreenFillsThePanelAndMovesTheShell) {
    gui::headless::Host host;
    Asks outside;
    shell::Shell shell(signed_in_start(), outside);
    auto w = host.open({1280, 800}, [&](gui::Window& window, gui::App& app) { return shell::render(shell, window, app); });
    host.app().keymap().bind_all(keys::key_bindings());
    w->run_until_idle();
    EXPECT_FALSE(w->bounds("settings-nav"));

    ASSERT_TRUE(w->key("ctrl-,"));
    w->run_until_idle();
    auto nav = w->bounds("settings-nav");
    auto panel = w->bounds("panel");
    ASSERT_TRUE(nav && panel);
    EXPECT_FLOAT_EQ(nav->origin.x, panel->origin.x) << "the navigation stands at the panel's left edge";
    EXPECT_TRUE(w->bounds("settings-scroll-General"));

    ASSERT_TRUE(w->click_element("settings-page-MCP"));
    w->run_until_idle();
    EXPECT_EQ(shell.nav.screen, nav::Screen{nav::Settings{nav::SettingsPage::Mcp}});
    EXPECT_EQ(outside.count<shell::ask::RefreshMcp>(), 1) << "entering the MCP page rereads it";
    EXPECT_TRUE(w->bounds("settings-scroll-MCP"));

    // Typing a client's name reaches the shell's field; Allow follows it.
    auto name = w->bounds("setting-Name-control");
    ASSERT_TRUE(name);
    w->click({name->origin.x + 40, name->origin.y + name->size.height / 2});
    w->type("laptop");
    w->run_until_idle();
    EXPECT_EQ(shell.fields[shell::FieldId::McpClientName], "laptop");

    // The Appearance page: the custom dot opens the hue row and puts the caret in its field.
    ASSERT_TRUE(w->click_element("settings-page-Appearance"));
    w->run_until_idle();
    EXPECT_FALSE(w->bounds("accent-hue"));
    auto const before = w->window().focused();
    ASSERT_TRUE(w->click_element("accent-custom"));
    w->run_until_idle();
    EXPECT_TRUE(w->bounds("accent-hue"));
    EXPECT_NE(w->window().focused(), before) << "the hex field takes the focus";
    ASSERT_TRUE(w->click_element("accent-custom"));
    w->run_until_idle();
    EXPECT_FALSE(w->bounds("accent-hue")) << "a second press hides the row";

    ASSERT_TRUE(w->key("escape"));
    w->run_until_idle();
    EXPECT_FALSE(std::holds_alternative<nav::Settings>(shell.nav.screen));
    EXPECT_FALSE(w->bounds("settings-nav"));
}

}
}
