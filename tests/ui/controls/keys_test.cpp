/*
 * Installs the control bindings into a headless application and compares the keymap that results
 * with a hand-written table. The comparison runs both ways: a key listed for a context must give
 * its action, and a key tried in a context that doesn't list it must give nothing. The keys tried
 * are gathered from the table plus a few extras, then crossed with each context the table names.
 * Two last checks cover an unknown context and a pair of nested ones.
 */
#include "ui/controls/keys.h"

#include "gui/app.h"
#include "gui/headless/host.h"
#include "gui/keymap.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace zorv_ui::controls;

// One expected binding. The keys are in the syntax gui::parse_keystroke reads, and the action
// leaves out the "zorv_controls::" prefix, which the test puts in front before comparing names.
struct Row {
    char const* context;
    char const* keys;
    char const* action;
};

// The bindings as the controls are meant to answer keys.
Row const table[] = {
    {"ZorvToggle", "space", "Toggle"},
    {"ZorvSegmented", "left", "Previous"}, {"ZorvSegmented", "right", "Next"},
    {"ZorvSegmented", "home", "First"}, {"ZorvSegmented", "end", "Last"},
    {"ZorvSelect", "up", "Previous"}, {"ZorvSelect", "down", "Next"}, {"ZorvSelect", "home", "First"},
    {"ZorvSelect", "end", "Last"}, {"ZorvSelect", "enter", "Confirm"}, {"ZorvSelect", "space", "Confirm"},
    {"ZorvSelect", "escape", "Cancel"},
    {"ZorvTabs", "left", "Previous"}, {"ZorvTabs", "right", "Next"}, {"ZorvTabs", "home", "First"},
    {"ZorvTabs", "end", "Last"},
    {"ZorvSlider", "left", "Previous"}, {"ZorvSlider", "down", "Previous"}, {"ZorvSlider", "right", "Next"},
    {"ZorvSlider", "up", "Next"}, {"ZorvSlider", "pagedown", "PreviousPage"}, {"ZorvSlider", "pageup", "NextPage"},
    {"ZorvSlider", "home", "First"}, {"ZorvSlider", "end", "Last"},
    {"ZorvDatePicker", "enter", "Confirm"}, {"ZorvDatePicker", "space", "Confirm"}, {"ZorvDatePicker", "down", "Down"},
    {"ZorvCalendar", "left", "Previous"}, {"ZorvCalendar", "right", "Next"}, {"ZorvCalendar", "up", "Up"},
    {"ZorvCalendar", "down", "Down"}, {"ZorvCalendar", "pageup", "PreviousPage"},
    {"ZorvCalendar", "pagedown", "NextPage"}, {"ZorvCalendar", "shift-pageup", "PreviousYear"},
    {"ZorvCalendar", "shift-pagedown", "NextYear"}, {"ZorvCalendar", "home", "First"},
    {"ZorvCalendar", "end", "Last"}, {"ZorvCalendar", "enter", "Confirm"}, {"ZorvCalendar", "space", "Confirm"},
    {"ZorvTimeParts", "up", "Up"}, {"ZorvTimeParts", "down", "Down"}, {"ZorvTimeParts", "left", "Previous"},
    {"ZorvTimeParts", "right", "Next"}, {"ZorvTimeParts", "enter", "Confirm"},
    {"ZorvColorPicker", "enter", "Confirm"}, {"ZorvColorPicker", "space", "Confirm"},
    {"ZorvColorPicker", "down", "Next"},
};

TEST(ControlKeys, EveryContextAnswersExactlyItsKeys) {
    // A binding added without a row here, or a row without a binding, makes the two counts differ
    // and stops the build.
    static_assert(std::size(table) == binding_count);
    gui::headless::Host host;
    auto& keymap = host.app().keymap();
    auto const before = keymap.version();
    bind_keys(host.app());
    EXPECT_EQ(keymap.version(), before + 1);  // one batch

    // "tab", "shift-tab" and "a" stand in no row, so every context has to leave them alone.
    // "escape" also comes from the ZorvSelect row, and the set keeps it once.
    std::set<std::string> contexts, keys{"tab", "shift-tab", "escape", "a"};
    for (auto const& r : table) {
        contexts.insert(r.context);
        keys.insert(r.keys);
    }
    // A misspelt context in a row would show up here as a tenth name.
    EXPECT_EQ(contexts.size(), 9u);
    for (auto const& context : contexts)
        for (auto const& k : keys) {
            auto const stroke = gui::parse_keystroke(k);
            ASSERT_TRUE(stroke) << k;
            auto const found = keymap.matches(*stroke, {context}, false);
            // Stays empty when no row pairs this context with this key: "home" expects nothing in
            // ZorvToggle but "zorv_controls::First" in ZorvTabs.
            std::string expected;
            for (auto const& r : table)
                if (r.context == context && r.keys == k)
                    expected = std::string("zorv_controls::") + r.action;
            if (expected.empty()) {
                EXPECT_TRUE(found.empty()) << context << " " << k;
            } else {
                // Exactly one match is wanted, so a key bound twice in a context fails too. The
                // assertion also guards the read of found[0].
                ASSERT_EQ(found.size(), 1u) << context << " " << k;
                EXPECT_EQ(found[0].name(), expected) << context << " " << k;
            }
        }
    // Outside every control context nothing answers.
    EXPECT_TRUE(keymap.matches(*gui::parse_keystroke("space"), {"Elsewhere"}, false).empty());
    // A slider inside a calendar's popover: the nearer context wins.
    auto const page = keymap.matches(*gui::parse_keystroke("pagedown"), {"ZorvSlider", "ZorvCalendar"}, false);
    // Both contexts bind "pagedown", the slider to PreviousPage and the calendar to NextPage, so
    // the first match tells which one won.
    ASSERT_FALSE(page.empty());
    EXPECT_TRUE(page[0].as<PreviousPage>());
}

}
