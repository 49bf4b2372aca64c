/*
 * Checks menus from the logic up to the drawn panel. Stepping and MenuPath work on plain entry
 * lists and need no window; a path takes a key, moves its highlights and returns an outcome that
 * tells whether it moved, chose a key or ignored the input. Later tests send real keys through the
 * bindings to such a path and read the drawn rows. The last one guards against recursion over very
 * deep menus.
 */
#include "ui/kit/overlay/keys.h"
#include "ui/kit/overlay/menu.h"

#include "ui/theme/theme.h"

#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace zorv_ui::kit::overlay;

namespace {

MenuEntry disabled(MenuEntry e) {
    e.disabled = true;
    return e;
}

MenuEntry with_children(MenuEntry e, std::vector<MenuEntry> children) {
    e.children = std::move(children);
    return e;
}

// [A, separator, B (disabled), C]
std::vector<MenuEntry> plain() {
    return {MenuEntry::item("A", "a"), MenuEntry::line(), disabled(MenuEntry::item("B", "b")), MenuEntry::item("C", "c")};
}

// [Open, More > [X, Y], Quit]
std::vector<MenuEntry> nested() {
    return {MenuEntry::item("Open", "open"),
            with_children(MenuEntry::item("More", "more"), {MenuEntry::item("X", "x"), MenuEntry::item("Y", "y")}),
            MenuEntry::item("Quit", "quit")};
}

// The chosen key, or an empty string for any other outcome, so the entries in these tests have
// keys that are not empty.
std::string chosen(Outcome const& o) {
    auto c = std::get_if<Chosen>(&o);
    return c ? c->key : "";
}

}

TEST(KitMenu, SteppingSkipsSeparatorsAndDisabledItemsWithoutWrapping) {
    auto e = plain();
    struct Step {
        std::optional<std::size_t> from;
        MenuKey key;
        std::optional<std::size_t> to;
    } steps[] = {
        {std::nullopt, MenuKey::Down, 0}, {0, MenuKey::Down, 3}, {3, MenuKey::Down, 3}, {3, MenuKey::Up, 0},
        {0, MenuKey::Up, 0},             {std::nullopt, MenuKey::Up, 3}, {2, MenuKey::First, 0},
    };
    for (auto s : steps)
        EXPECT_EQ(stepped(e, s.from, s.key), s.to);
    std::vector<MenuEntry> ends_in_line{MenuEntry::item("A", "a"), MenuEntry::item("B", "b"), MenuEntry::line()};
    EXPECT_EQ(stepped(ends_in_line, std::nullopt, MenuKey::Last), 1u);
    // With nothing to land on, the result is no index rather than the separator's.
    EXPECT_FALSE(stepped({MenuEntry::line()}, std::nullopt, MenuKey::Down));
}

TEST(KitMenu, ASubmenuOpensOnHighlightAndIsEnteredAndLeftByKeys) {
    auto e = nested();
    MenuPath p;
    p.key(e, MenuKey::Down);
    p.key(e, MenuKey::Down);  // More: its submenu opens, not entered
    // Levels holds one highlight per open menu, outermost first. A last level without a value is a
    // submenu that is shown but not entered, so Up and Down still act on its parent.
    EXPECT_EQ(p.levels, (std::vector<std::optional<std::size_t>>{1, std::nullopt}));
    p.key(e, MenuKey::Down);  // still moves in the parent
    // Leaving More drops the submenu's level along with the highlight.
    EXPECT_EQ(p.levels, (std::vector<std::optional<std::size_t>>{2}));
    p.key(e, MenuKey::Up);
    // In fills the empty last level with the submenu's first item, turning {1, none} into {1, 0}.
    EXPECT_TRUE(std::holds_alternative<Moved>(p.key(e, MenuKey::In)));
    EXPECT_EQ(p.levels, (std::vector<std::optional<std::size_t>>{1, 0}));
    p.key(e, MenuKey::Down);
    EXPECT_EQ(chosen(p.key(e, MenuKey::Choose)), "y");
    EXPECT_TRUE(std::holds_alternative<Moved>(p.key(e, MenuKey::Out)));
    EXPECT_EQ(p.levels, (std::vector<std::optional<std::size_t>>{1}));
    // At the outermost menu there is nothing to leave, so the path stays as it is and the caller
    // can tell the key was not used.
    EXPECT_TRUE(std::holds_alternative<Ignored>(p.key(e, MenuKey::Out)));
    // Choosing an item with children enters it instead.
    EXPECT_TRUE(std::holds_alternative<Moved>(p.choose(e, 0, 1)));
    EXPECT_EQ(p.levels, (std::vector<std::optional<std::size_t>>{1, 0}));
    MenuPath fresh;
    // A new path has no highlight, so there is nothing to choose.
    EXPECT_TRUE(std::holds_alternative<Ignored>(fresh.key(e, MenuKey::Choose)));
}

TEST(KitMenu, ShortcutsAreFoundDepthFirstPastDisabledItems) {
    auto k = *zorv_core::keys::Shortcut::parse("cmd+k");
    // Comes first in the list with the same shortcut, so the search has to go on past it, into the
    // submenu, to find the other.
    auto off = disabled(MenuEntry::item("Off", "off"));
    off.shortcut = k;
    auto deep = MenuEntry::item("Deep", "deep");
    deep.shortcut = k;
    std::vector<MenuEntry> e{off, with_children(MenuEntry::item("Sub", "sub"), {deep})};
    EXPECT_EQ(MenuPath::shortcut(e, k), "deep");
    EXPECT_FALSE(MenuPath::shortcut(e, *zorv_core::keys::Shortcut::parse("cmd+j")));
    // Both spellings name the one Control key; the other modifiers must agree.
    EXPECT_EQ(MenuPath::shortcut(e, *zorv_core::keys::Shortcut::parse("ctrl+k")), "deep");
    EXPECT_FALSE(MenuPath::shortcut(e, *zorv_core::keys::Shortcut::parse("shift+cmd+k")));
    EXPECT_FALSE(MenuPath::shortcut(e, *zorv_core::keys::Shortcut::parse("k")));
}

TEST(KitMenu, TheMenuKeysDriveThePathThroughTheBindings) {
    gui::headless::Host host;
    // Has to come before the keys are sent: the bindings turn them into the menu actions handled
    // below.
    bind_keys(host.app());
    auto entries = nested();
    MenuPath path;
    std::vector<std::string> picked;
    bool closed = false;
    // Made once and kept over frames; a new handle on each render would no longer be the one that
    // was focused.
    std::optional<gui::FocusHandle> focus;
    auto w = host.open({400, 300}, [&](gui::Window& win, gui::App& app) {
        if (!focus)
            focus = win.focus_handle(true);
        auto on = [&](MenuKey k) {
            // The key is captured by value because the parameter is gone when the handler runs.
            // The path and the lists outlive the window's handlers as locals of the test.
            return [&, k](auto const&, gui::ActionControl&, gui::Window& ww, gui::App&) {
                auto outcome = path.key(entries, k);
                if (auto c = std::get_if<Chosen>(&outcome))
                    picked.push_back(c->key);
                ww.refresh();
            };
        };
        auto panel = MenuPanel::make("menu", "test", entries);
        // Only the outermost highlight is drawn here; the deeper levels are checked on the path
        // itself.
        panel.highlight = path.levels[0];
        return gui::Element(gui::div()
                                .key_context(menu_context)
                                .track_focus(*focus)
                                .on_action<MenuUp>(on(MenuKey::Up))
                                .on_action<MenuDown>(on(MenuKey::Down))
                                .on_action<MenuFirst>(on(MenuKey::First))
                                .on_action<MenuLast>(on(MenuKey::Last))
                                .on_action<MenuIn>(on(MenuKey::In))
                                .on_action<MenuOut>(on(MenuKey::Out))
                                .on_action<MenuChoose>(on(MenuKey::Choose))
                                .on_action<CloseOverlay>([&](CloseOverlay const&, gui::ActionControl&, gui::Window&, gui::App&) { closed = true; })
                                .child(std::move(panel).render(win, app)));
    });
    w->run_until_idle();
    // Key actions go to the focused element, so without this none of the handlers would run.
    w->window().focus(*focus, gui::InputSource::Keyboard);
    w->key("end");
    EXPECT_EQ(path.levels, (std::vector<std::optional<std::size_t>>{2}));
    w->key("home");
    w->key("down");
    // Home and down have brought the highlight to More, so right enters its submenu at X.
    w->key("right");
    EXPECT_EQ(path.levels, (std::vector<std::optional<std::size_t>>{1, 0}));
    w->key("left");
    EXPECT_EQ(path.levels, (std::vector<std::optional<std::size_t>>{1}));
    w->key("up");
    // Up has moved the highlight back to Open. Enter and space both choose it, hence the same key
    // twice.
    w->key("enter");
    w->key("space");
    EXPECT_EQ(picked, (std::vector<std::string>{"open", "open"}));
    w->key("escape");
    EXPECT_TRUE(closed);
}

TEST(KitMenu, APanelGivesEveryRowALeadSlotOnlyWhenOneNeedsIt) {
    gui::headless::Host host;
    auto entries = plain();
    auto w = host.open({400, 300}, [&](gui::Window& win, gui::App& app) {
        return gui::Element(gui::div().child(MenuPanel::make("m", "t", entries).render(win, app)));
    });
    w->run_until_idle();
    float bare = w->display_list().all<gui::GlyphRunPrimitive>()[0]->origin.x;
    // Checks the last row but measures the first one's text, which shows that one row's mark
    // shifts them all. The render callback holds the entries by reference, so a refresh is enough
    // to show the change.
    entries[3].checked = true;
    w->window().refresh();
    w->run_until_idle();
    float slotted = w->display_list().all<gui::GlyphRunPrimitive>()[0]->origin.x;
    EXPECT_FLOAT_EQ(slotted - bare, 14 + 8);
    // The check is drawn in the accent colour itself.
    auto const icons = w->display_list().all<gui::ImagePrimitive>();
    ASSERT_EQ(icons.size(), 1u);
    ASSERT_TRUE(icons[0]->tint);
    EXPECT_EQ(*icons[0]->tint, zorv_ui::theme::Theme::built_in_light().accent);
}

// An app may nest submenus as deep as it likes: copying, searching and dropping such a
// menu takes no call per level.
TEST(KitMenu, DeeplyNestedMenusAreCopiedSearchedAndDroppedWithoutRecursion) {
    // Deep enough that a function calling itself once per level would be likely to run out of
    // stack.
    constexpr int depth = 200'000;
    auto leaf = MenuEntry::item("Deepest", "deep");
    leaf.shortcut = *zorv_core::keys::Shortcut::parse("cmd+d");
    MenuEntry menu = leaf;
    for (int i = 0; i < depth; ++i) {
        auto outer = MenuEntry::item("Level", "level");
        // Moved, not copied: copying the menu built so far at each step would make the work grow
        // with the square of the depth.
        outer.children.push_back(std::move(menu));
        menu = std::move(outer);
    }
    std::vector<MenuEntry> entries{menu};  // a deep copy
    EXPECT_EQ(MenuPath::shortcut(entries, *zorv_core::keys::Shortcut::parse("cmd+d")), "deep");
    // Walked with a loop, so the check itself does not recurse either. The leaf has no children,
    // so the count ends at the number of wraps. Both menus are dropped at the end of the test,
    // which exercises the destructor at full depth.
    MenuEntry const* at = &entries[0];
    int levels = 0;
    while (!at->children.empty()) {
        at = &at->children[0];
        ++levels;
    }
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(at->label, "Deepest");
}
