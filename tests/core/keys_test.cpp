/*
 * Checks how shortcut texts become Shortcut values, how those are shown, and which of them the
 * program keeps for itself. Parsing folds case, outer white space and aliases into one form, and
 * the later checks work on that form rather than on the typed spelling. Refusals are compared as
 * whole messages, which quote the typed text and end with the same advice on how to write a
 * shortcut.
 */
#include "core/keys.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using namespace zorv_core::keys;

namespace {

// The shared tail of the refusal messages. It must match the core's wording exactly, and the rows
// below add the final full stop.
constexpr std::string_view hint =
    "write one key after cmd, shift, alt or ctrl, joined with +, as in \"cmd+shift+k\", \"alt+up\", \"space\" "
    "or \"f5\"; keys are letters, digits, f1 to f20, enter, escape, space, tab, backspace, delete, up, down, "
    "left, right, home, end, pageup, pagedown, plus, minus and the punctuation - = [ ] \\ ; ' , . / `";

std::string parse_error(std::string_view text) {
    auto shortcut = Shortcut::parse(text);
    return shortcut ? "ok" : shortcut.error();
}

}

TEST(Shortcut, ReadsKeysAndModifiers) {
    struct Case { std::string_view text; Shortcut shortcut; std::string_view symbols; };
    // After the key, the flags stand for cmd, shift, alt and ctrl in that order: "alt+up" sets
    // only the third. The flags for cmd and ctrl stay apart in the value, but symbols() shows both
    // as Ctrl, and a shortcut with both shows it once. The key is stored under one name, so
    // "return" gives enter and "pgdown" gives pagedown.
    Case const cases[] = {
        {"Cmd+Shift+K", {"k", true, true, false, false}, "Ctrl+Shift+K"},
        {" cmd + k ", {"k", true, false, false, false}, "Ctrl+K"},
        {"\u3000cmd+k\u00a0", {"k", true, false, false, false}, "Ctrl+K"},  // Unicode white space is trimmed
        {"cmd+plus", {"+", true, false, false, false}, "Ctrl++"},
        {"cmd+=", {"=", true, false, false, false}, "Ctrl+="},
        {"command+minus", {"-", true, false, false, false}, "Ctrl+-"},
        {"ctrl+alt+shift+cmd+delete", {"delete", true, true, true, true}, "Ctrl+Alt+Shift+Delete"},
        {"space", {"space", false, false, false, false}, "Space"},
        {"insert", {"insert", false, false, false, false}, "Ins"},
        {"F7", {"f7", false, false, false, false}, "F7"},
        {"f20", {"f20", false, false, false, false}, "F20"},
        {"alt+up", {"up", false, false, true, false}, "Alt+Up"},
        {"control+pgdown", {"pagedown", false, false, false, true}, "Ctrl+Page Down"},
        {"return", {"enter", false, false, false, false}, "Enter"},
        {"esc", {"escape", false, false, false, false}, "Esc"},
        {"cmd+[", {"[", true, false, false, false}, "Ctrl+["},
        {"cmd+\\", {"\\", true, false, false, false}, "Ctrl+\\"},
        {"shift+`", {"`", false, true, false, false}, "Shift+`"},
        {"7", {"7", false, false, false, false}, "7"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto shortcut = Shortcut::parse(c.text);
        // Stops here on a refusal, because the lines below read the parsed value.
        ASSERT_TRUE(shortcut) << shortcut.error();
        EXPECT_EQ(*shortcut, c.shortcut);
        EXPECT_EQ(shortcut->symbols(), c.symbols);
    }
    // The plus and equals keys are different shortcuts, even though many keyboards have them on
    // one key.
    EXPECT_NE(Shortcut::parse("cmd+plus").value(), Shortcut::parse("cmd+=").value());
}

TEST(Shortcut, RefusalsQuoteTheTextAndSayHowToWriteOne) {
    // The messages are joined at run time, so each row must own its text; a string_view would
    // point into a destroyed temporary.
    struct Case { std::string_view text; std::string message; };
    std::string const h(hint);
    // The whole text is quoted as typed, but the part at fault is named in lower case: " Cmd+Hyper
    // " has hyper. An empty part beside a + is reported as the + itself. Aliases count as one
    // modifier, so "cmd+command+k" is a repeat and the second spelling is named, while two keys
    // are named in their stored form, as escape for "esc".
    Case const cases[] = {
        {"", "\"\" names no key: " + h + "."},
        {"  ", "\"  \" names no key: " + h + "."},
        {"cmd", "\"cmd\" names no key: " + h + "."},
        {"cmd+", "\"cmd+\" has +, which is not a key: " + h + "."},
        {"cmd++", "\"cmd++\" has +, which is not a key: " + h + "."},
        {"+k", "\"+k\" has +, which is not a key: " + h + "."},
        {"cmd+command+k", "\"cmd+command+k\" names command twice: " + h + "."},
        {"Alt+OPT+x", "\"Alt+OPT+x\" names opt twice: " + h + "."},
        {"a+b", "\"a+b\" names two keys, a and b: a shortcut is one key, " + h + "."},
        {"esc+tab", "\"esc+tab\" names two keys, escape and tab: a shortcut is one key, " + h + "."},
        {" Cmd+Hyper ", "\" Cmd+Hyper \" has hyper, which is not a key: " + h + "."},
        {"f0", "\"f0\" has f0, which is not a key: " + h + "."},
        {"f05", "\"f05\" has f05, which is not a key: " + h + "."},
        {"f21", "\"f21\" has f21, which is not a key: " + h + "."},
        {"ä", "\"ä\" has ä, which is not a key: " + h + "."},
        {"cmd+\"", "\"cmd+\\\"\" has \", which is not a key: " + h + "."},  // the quoted text is escaped
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_error(c.text), c.message);
    }
    EXPECT_TRUE(hint.ends_with(" `"));
}

TEST(Shortcut, KnowsTheShortcutsKeptForTheProgram) {
    EXPECT_EQ(Shortcut::parse("command+Q").value().taken_by_zorv(), "quits tallowin");
    EXPECT_EQ(Shortcut::parse("cmd+alt+h").value().taken_by_zorv(), "hides this computer's other apps");
    EXPECT_EQ(Shortcut::parse("cmd+plus").value().taken_by_zorv(), "zooms in on the canvas or Zoom in the open app");
    // The order in which the modifiers are written makes no difference.
    EXPECT_EQ(Shortcut::parse("shift+ctrl+tab").value().taken_by_zorv(), "moves focus to the app's previous control");
    EXPECT_EQ(Shortcut::parse("cmd+shift+k").value().taken_by_zorv(), std::nullopt);
    // "cmd" and "ctrl" are the same key here: every spelling of a kept press is kept.
    EXPECT_EQ(Shortcut::parse("ctrl+q").value().taken_by_zorv(), "quits tallowin");
    EXPECT_EQ(Shortcut::parse("control+shift+n").value().taken_by_zorv(), "makes a new space");
    EXPECT_EQ(Shortcut::parse("cmd+tab").value().taken_by_zorv(), "moves focus to the app's next control");
    // The chord of both is kept as written only: Ctrl+S alone is the app's.
    EXPECT_EQ(Shortcut::parse("cmd+ctrl+s").value().taken_by_zorv(), "shows or hides the sidebar");
    // Both spellings of a single modifier are free here, although the chord of cmd and ctrl with s
    // is kept.
    EXPECT_EQ(Shortcut::parse("cmd+s").value().taken_by_zorv(), std::nullopt);
    EXPECT_EQ(Shortcut::parse("ctrl+j").value().taken_by_zorv(), std::nullopt);
}

TEST(Shortcut, ListsTheKeptShortcutsOnceEachInOrder) {
    // Entries are joined with a comma and a space, so "Ctrl+,, " is the comma key followed by the
    // separator. Ctrl+S stands for the chord of cmd and ctrl, whose symbols show one Ctrl; it does
    // not mean that Ctrl+S alone is kept.
    EXPECT_EQ(zorv_shortcut_symbols(),
              "Ctrl+Q, Ctrl+H, Ctrl+Alt+H, Ctrl+,, Ctrl+K, Ctrl+Shift+N, Ctrl+M, Ctrl+Z, Ctrl+Shift+Z, Ctrl+X, "
              "Ctrl+C, Ctrl+V, Ctrl+A, Ctrl+Shift+H, Ctrl+Shift+C, Ctrl+S, Ctrl+\\, Ctrl+=, Ctrl++, Ctrl+-, "
              "Ctrl+0, Ctrl+[, Ctrl+], Tab, Shift+Tab, Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+1, Ctrl+2, Ctrl+3, "
              "Ctrl+4, Ctrl+5, Ctrl+6, Ctrl+7, Ctrl+8, Ctrl+9");
}
