/*
 * Checks the editor's two key tables, one for Linux and one for the Command key, as plain data and
 * through a live app. The first test registers the field and editor actions, binds both sets of
 * keys, then looks each Linux keystroke up in the keymap. The second pins single keys to actions
 * and rules out duplicate keys.
 */
#include "ui/editor/actions.h"
#include "ui/field/actions.h"

#include "gui/app.h"
#include "gui/keymap.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace editor = zorv_ui::editor;

namespace {

// A set, so an action bound to several keys counts once and the tables may differ in length.
std::set<std::string> actions_of(std::span<editor::Binding const> table) {
    std::set<std::string> out;
    for (auto const& b : table)
        out.insert(std::string(b.action));
    return out;
}

}

TEST(EditorKeys, BothTablesBindTheSameActionsAndEveryKeyResolvesInTheEditorContext) {
    EXPECT_EQ(editor::command_key_bindings().size(), 51u);
    EXPECT_EQ(actions_of(editor::linux_bindings()), actions_of(editor::command_key_bindings()));
    gui::FixedClock clock;
    gui::App app(clock.source());
    zorv_ui::field::register_actions(app.actions());
    editor::register_actions(app.actions());
    zorv_ui::field::bind_keys(app);
    editor::init(app);
    for (auto const& b : editor::linux_bindings()) {
        SCOPED_TRACE(b.keystroke);
        auto k = gui::parse_keystroke(b.keystroke);
        ASSERT_TRUE(k);
        auto found = app.keymap().matches(*k, {std::string(editor::key_context)}, false);
        ASSERT_FALSE(found.empty());
        // Only the first match is compared, so the table's own action has to win over other
        // bindings that match.
        EXPECT_EQ(found[0].name(), b.action);
    }
    // The Command-key table parses too, and names only registered actions.
    for (auto const& b : editor::command_key_bindings()) {
        SCOPED_TRACE(b.keystroke);
        EXPECT_TRUE(gui::parse_keystroke(b.keystroke));
        EXPECT_TRUE(app.actions().contains(std::string(b.action)));
        EXPECT_TRUE(app.actions().build(std::string(b.action), "[1, 2]"));
    }
}

TEST(EditorKeys, LinuxKeysFollowTheDesktopConventions) {
    // Stops at the first row with this exact spelling; a later row for the same key would go
    // unseen here.
    auto bound = [](std::string const& key, std::string const& action) {
        for (auto const& b : editor::linux_bindings())
            if (b.keystroke == key)
                return b.action == action;
        return false;
    };
    EXPECT_TRUE(bound("home", "text_field::MoveToLineStart"));
    EXPECT_TRUE(bound("ctrl-left", "text_field::MoveWordLeft"));
    EXPECT_TRUE(bound("ctrl-home", "text_field::MoveToStart"));
    EXPECT_TRUE(bound("ctrl-backspace", "text_field::DeleteWordLeft"));
    EXPECT_TRUE(bound("ctrl-delete", "text_field::DeleteWordRight"));
    EXPECT_TRUE(bound("ctrl-y", "text_field::Redo"));
    EXPECT_TRUE(bound("ctrl-a", "text_field::SelectAll"));
    EXPECT_TRUE(bound("tab", "rich_text_editor::Indent"));
    EXPECT_TRUE(bound("escape", "rich_text_editor::Dismiss"));
    std::set<std::string> seen;
    for (auto const& b : editor::linux_bindings()) {
        auto k = gui::parse_keystroke(b.keystroke);
        ASSERT_TRUE(k) << b.keystroke;
        // Compares the displayed form of the parsed key, so two spellings that display alike count
        // as duplicates.
        EXPECT_TRUE(seen.insert(gui::display_keystroke(*k)).second) << b.keystroke;
    }
}
