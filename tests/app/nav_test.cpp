#include "app/nav.h"

#include <gtest/gtest.h>

namespace zorv_mac::nav {
namespace {

TEST(Nav, OpenSpaceKeepsTheConversationOnlyForTheSameSpace) {
    auto nav = Nav::first("home", false);
    nav.screen = App{"chat"};
    nav.conversation = std::string("c1");
    nav.open_space("home");
    EXPECT_EQ(nav.screen, Screen{Home{}});
    EXPECT_EQ(nav.conversation, Conversation{std::string("c1")});
    nav.conversation = NewConversation{};
    nav.open_space("work");
    EXPECT_EQ(nav.space, "work");
    EXPECT_EQ(nav.conversation, Conversation{NoConversation{}});
}

TEST(Nav, SettingsRemembersWhereToReturn) {
    struct Case {
        Screen from;
        Screen back;
    };
    for (auto const& c : std::vector<Case>{{Welcome{}, Home{}}, {Home{}, Home{}}, {App{"chat"}, App{"chat"}}, {App{"notes"}, App{"notes"}}}) {
        Nav nav = Nav::first("s", false);
        nav.screen = c.from;
        nav.open_settings_page(SettingsPage::Mcp);
        nav.open_settings_page(SettingsPage::Appearance);  // from Settings: back stays
        EXPECT_EQ(nav.back, c.back);
        EXPECT_EQ(nav.screen, Screen{Settings{SettingsPage::Appearance}});
        EXPECT_EQ(nav.settings_page, SettingsPage::Appearance);
        nav.screen = nav.back;  // leaving Settings, as the shell does
        nav.open_settings();
        EXPECT_EQ(nav.screen, Screen{Settings{SettingsPage::Appearance}}) << "the page shown last";
    }
    auto fresh = Nav::first("s", true);
    EXPECT_EQ(fresh.screen, Screen{Welcome{}});
    fresh.open_settings();
    EXPECT_EQ(fresh.screen, Screen{Settings{SettingsPage::General}});
    EXPECT_EQ(fresh.back, Screen{Home{}});
}

TEST(Nav, TheShellsComparisonLooksAtScreenConversationAndSpace) {
    auto const before = Nav::first("s", false);
    auto after = before;
    after.back = App{"x"};
    after.settings_page = SettingsPage::Backup;
    EXPECT_TRUE(same_view(before, after));
    EXPECT_FALSE(before == after);
    for (auto change : std::vector<void (*)(Nav&)>{
             [](Nav& n) { n.screen = App{"a"}; },
             [](Nav& n) { n.conversation = NewConversation{}; },
             [](Nav& n) { n.space = "t"; },
             [](Nav& n) { n.screen = Settings{SettingsPage::Cloud}; },
         }) {
        auto changed = before;
        change(changed);
        EXPECT_FALSE(same_view(before, changed));
    }
    auto a = before, b = before;
    a.screen = App{"a"};
    b.screen = App{"b"};
    EXPECT_FALSE(same_view(a, b)) << "apps compare by id";
}

}
}
