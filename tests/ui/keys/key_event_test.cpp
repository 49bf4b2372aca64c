/*
 * Checks how a keystroke, the text it typed and the repeat flag become the JSON key event. The key
 * member depends on the typed text, while code comes from the keystroke's own key, so the two can
 * differ for one press. The helper tables for function keys and named keys are also called
 * directly, for the names they must refuse.
 */
#include "ui/keys/key_event.h"

#include <gtest/gtest.h>

namespace {

namespace json = zorv_core::json;
using zorv_ui::keys::key_event;

gui::Keystroke stroke(std::string key, gui::Modifiers m = {}) { return {m, std::move(key)}; }
// The flags are positional: control, alt, shift, then a fourth that stays false in these tests.
gui::Modifiers const shift{false, false, true, false};
gui::Modifiers const alt{false, true, false, false};

// Typed text becomes the key unless it is a control character or the key has a name of its own.
// Without typed text, shift raises a letter: "a" gives "A". The code ignores what was typed, so
// shift and "1" give "!" with Digit1. A key that is not known passes through unchanged as both.
TEST(KeyEvent, KeyAndCodeOfEachKind) {
    struct Case {
        gui::Keystroke keystroke;
        std::optional<std::string> typed;
        char const* key;
        char const* code;
    } const cases[] = {
        {stroke("a", shift), "A", "A", "KeyA"},
        {stroke("a", shift), std::nullopt, "A", "KeyA"},
        {stroke("a"), std::nullopt, "a", "KeyA"},
        {stroke("1", shift), "!", "!", "Digit1"},
        {stroke("a", alt), "å", "å", "KeyA"},
        {stroke("enter"), "\r", "Enter", "Enter"},  // the named key wins over the typed return
        {stroke("right"), std::nullopt, "ArrowRight", "ArrowRight"},
        {stroke("pageup"), std::nullopt, "PageUp", "PageUp"},
        {stroke("space"), " ", " ", "Space"},
        {stroke("f12"), std::nullopt, "F12", "F12"},
        {stroke("f05"), std::nullopt, "F5", "F5"},
        {stroke("f+7"), std::nullopt, "F7", "F7"},
        {stroke("f25"), std::nullopt, "f25", "f25"},
        {stroke("f0"), std::nullopt, "f0", "f0"},
        {stroke("escape"), "\x1b", "Escape", "Escape"},
        {stroke("["), std::nullopt, "[", "BracketLeft"},
        {stroke("/", shift), "?", "?", "Slash"},
        {stroke("'"), std::nullopt, "'", "Quote"},
        {stroke("§"), "\x1b", "§", "§"},  // a control character typed is ignored
        {stroke("x"), "\xc2\x85", "x", "KeyX"},  // so is a C1 control
        {stroke(""), std::nullopt, "", ""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.keystroke.key);
        auto event = key_event(c.keystroke, c.typed, false);
        auto const* o = event.object();
        ASSERT_TRUE(o);
        EXPECT_EQ(*o->find("key"), json::Value(c.key));
        EXPECT_EQ(*o->find("code"), json::Value(c.code));
    }
}

// Holding ctrl is reported as command, and control stays false. Comparing the compact text instead
// of single members also fixes their order.
TEST(KeyEvent, CtrlIsCommandAndTheOrderIsFixed) {
    gui::Modifiers ctrl_shift{true, false, true, false};
    auto event = key_event(stroke("s", ctrl_shift), "S", true);
    EXPECT_EQ(json::compact(event),
              R"({"key":"S","code":"KeyS","keys":{"shift":true,"alt":false,"command":true,"control":false},"repeat":true})");
}

// The number must follow the "f" completely and lie in 1 to 24: "f+" has no digits and "f1a" has
// something after them.
TEST(KeyEvent, FunctionKeysAreOneToTwentyFour) {
    for (auto key : {"f", "f0", "f25", "f-1", "f+", "f256", "g5", "f1a"})
        EXPECT_FALSE(zorv_ui::keys::function_key(key)) << key;
    EXPECT_EQ(zorv_ui::keys::function_key("f24"), "F24");
    // named_key does not know "enter", although key_event reports it as "Enter"; the table alone
    // does not tell which keys have names.
    EXPECT_FALSE(zorv_ui::keys::named_key("enter"));
    EXPECT_EQ(zorv_ui::keys::named_key("backspace"), "Backspace");
}

}
