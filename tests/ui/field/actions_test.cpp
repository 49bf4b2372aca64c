/*
 * Holds the text field's two key tables, one built on the Command key and one for Linux, against
 * each other, the action registry and the keymap. Two helpers reduce a table to what a test needs:
 * its actions in order, or the keys of each action. The order shows that both tables cover the
 * same actions, and each name is then built through the registry. The keys show where Linux
 * differs, and the last test installs the bindings in an app and looks one up by context.
 */
#include "ui/field/actions.h"

#include "gui/app.h"
#include "gui/keymap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace field = zorv_ui::field;

namespace {

// Only neighbours are compared, so the bindings of one action must stand together in a table;
// split apart, the action is listed twice and the count of 38 fails.
std::vector<std::string> actions_in_order(std::span<field::Binding const> table) {
    std::vector<std::string> out;
    for (auto const& b : table)
        if (out.empty() || out.back() != b.action)
            out.emplace_back(b.action);
    return out;
}

// A multimap, since an action may have several keys: on Linux MoveWordLeft has both ctrl-left and
// alt-left.
std::multimap<std::string, std::string> keys_by_action(std::span<field::Binding const> table) {
    std::multimap<std::string, std::string> out;
    for (auto const& b : table)
        out.emplace(b.action, b.keystroke);
    return out;
}

}

TEST(FieldActions, BothTablesBindAll38ActionsInOneOrder) {
    auto const mac = actions_in_order(field::command_key_bindings());
    // More bindings than actions, as some actions have several keys. A new binding changes this
    // figure, a new action the next one too.
    EXPECT_EQ(field::command_key_bindings().size(), 53u);
    EXPECT_EQ(mac.size(), 38u);
    EXPECT_EQ(actions_in_order(field::linux_bindings()), mac);
    gui::ActionRegistry registry;
    field::register_actions(registry);
    for (auto const& name : mac) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(registry.contains(name));
        // An action must still build when it is handed JSON data.
        EXPECT_TRUE(registry.build(name, "{\"ignored\": 1}"));
    }
}

// Where the Linux table differs from the Command-key table, and why.
TEST(FieldActions, LinuxKeysFollowTheDesktopConventions) {
    auto mac = keys_by_action(field::command_key_bindings());
    auto here = keys_by_action(field::linux_bindings());
    // Adds the "text_field::" prefix, so the checks below name the bare action.
    auto has = [](auto const& table, std::string const& action, std::string const& key) {
        auto [lo, hi] = table.equal_range("text_field::" + action);
        return std::any_of(lo, hi, [&](auto const& kv) { return kv.second == key; });
    };
    // The Emacs-style control caret keys are left out.
    for (auto key : {"ctrl-a", "ctrl-e", "ctrl-k", "ctrl-d", "ctrl-h", "ctrl-b", "ctrl-f", "ctrl-p", "ctrl-n"})
        for (auto const& [action, k] : here)
            EXPECT_FALSE(k == key && action != "text_field::SelectAll") << key << " on " << action;
    EXPECT_TRUE(has(mac, "MoveToLineStart", "cmd-left"));
    EXPECT_TRUE(has(here, "MoveToLineStart", "home"));
    EXPECT_TRUE(has(here, "MoveWordLeft", "ctrl-left"));
    EXPECT_TRUE(has(here, "MoveWordLeft", "alt-left"));  // the Alt form stays as an alias
    EXPECT_TRUE(has(here, "MoveToStart", "ctrl-home"));
    EXPECT_TRUE(has(here, "DeleteWordLeft", "ctrl-backspace"));
    EXPECT_TRUE(has(here, "DeleteWordRight", "ctrl-delete"));
    EXPECT_TRUE(has(here, "Redo", "ctrl-y"));
    EXPECT_TRUE(has(here, "SelectAll", "ctrl-a"));
    EXPECT_TRUE(has(here, "ShowCharacterPalette", "ctrl-."));
    // No keystroke is bound twice: Ctrl is the primary modifier, so each must parse apart.
    std::set<std::string> seen;
    // Keystrokes are compared in their parsed and displayed form, so two spellings of the same key
    // count as a clash.
    for (auto const& b : field::linux_bindings()) {
        auto k = gui::parse_keystroke(b.keystroke);
        ASSERT_TRUE(k) << b.keystroke;
        EXPECT_TRUE(seen.insert(gui::display_keystroke(*k)).second) << b.keystroke;
    }
}

TEST(FieldActions, BindKeysInstallsOneBatchInTheFieldContext) {
    gui::FixedClock clock;
    gui::App app(clock.source());
    field::bind_keys(app);
    // The context list decides the match: "home" finds exactly one action inside TextField and
    // none in another context.
    auto home = app.keymap().matches(*gui::parse_keystroke("home"), {"TextField"}, false);
    ASSERT_EQ(home.size(), 1u);
    EXPECT_EQ(home[0].name(), "text_field::MoveToLineStart");
    EXPECT_TRUE(app.keymap().matches(*gui::parse_keystroke("home"), {"Other"}, false).empty());
}
