#include "gui/gtk/keys.h"

#include "gui/headless/host.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

namespace gui::gtk {
namespace {

struct NameCase {
    unsigned keyval;
    char const* name;
};

// The framework's names for GDK's key values.
constexpr NameCase name_cases[] = {
    {GDK_KEY_a, "a"},
    {GDK_KEY_A, "a"},  // the name is lower case; Shift travels as a modifier
    {GDK_KEY_Return, "enter"},
    {GDK_KEY_KP_Enter, "enter"},
    {GDK_KEY_ISO_Left_Tab, "tab"},  // Shift+Tab's own key value
    {GDK_KEY_BackSpace, "backspace"},
    {GDK_KEY_Page_Down, "pagedown"},
    {GDK_KEY_F5, "f5"},
    {GDK_KEY_F12, "f12"},
    {GDK_KEY_bracketleft, "["},
    {GDK_KEY_comma, ","},
    {GDK_KEY_minus, "-"},
    {GDK_KEY_space, "space"},
    {GDK_KEY_adiaeresis, "\xc3\xa4"},  // ä on a German layout
    {GDK_KEY_Shift_L, ""},  // a modifier alone has no name
    {GDK_KEY_dead_acute, ""},  // a dead key types nothing by itself
};

TEST(GtkKeys, NamesFollowTheFrameworksKeys) {
    for (auto const& c : name_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(key_name(c.keyval), c.name);
    }
}

TEST(GtkKeys, TypedTextLeavesOutKeysThatTypeNothing) {
    EXPECT_EQ(typed_text(GDK_KEY_A), "A");
    EXPECT_EQ(typed_text(GDK_KEY_question), "?");
    EXPECT_EQ(typed_text(GDK_KEY_space), " ");
    EXPECT_EQ(typed_text(GDK_KEY_EuroSign), "\xe2\x82\xac");
    EXPECT_EQ(typed_text(GDK_KEY_Return), std::nullopt);
    EXPECT_EQ(typed_text(GDK_KEY_BackSpace), std::nullopt);
    EXPECT_EQ(typed_text(GDK_KEY_Left), std::nullopt);
    EXPECT_EQ(typed_text(GDK_KEY_Delete), std::nullopt);
}

TEST(GtkKeys, CtrlIsTheCommandModifierAndSuperIsNotPassedOn) {
    auto m = modifiers_of(GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_SUPER_MASK);
    EXPECT_TRUE(m.control);
    EXPECT_TRUE(m.command());
    EXPECT_TRUE(m.shift);
    EXPECT_FALSE(m.alt);
    EXPECT_FALSE(m.function);
    EXPECT_TRUE(modifiers_of(GDK_ALT_MASK).alt);
    EXPECT_FALSE(modifiers_of(GDK_SUPER_MASK).any());
}

// The action each binding of the shortcut test runs, named by its keystroke.
struct Bound {
    static constexpr char const* name = "test::Bound";
    std::string keystroke;
    bool operator==(Bound const&) const = default;
};

struct PressCase {
    KeyValues values;  // as GDK reports them on a US layout
    unsigned state;
    char const* reaches;  // the binding the press runs
};

constexpr unsigned ctrl = GDK_CONTROL_MASK, shift = GDK_SHIFT_MASK;
constexpr PressCase press_cases[] = {
    {{GDK_KEY_plus, GDK_KEY_equal, GDK_KEY_equal}, ctrl | shift, "cmd-+"},  // Ctrl and + on the main keys
    {{GDK_KEY_KP_Add, GDK_KEY_KP_Add, GDK_KEY_KP_Add}, ctrl, "cmd-+"},     // the keypad's +
    {{GDK_KEY_equal, GDK_KEY_equal, GDK_KEY_equal}, ctrl, "cmd-="},
    {{GDK_KEY_minus, GDK_KEY_minus, GDK_KEY_minus}, ctrl, "cmd--"},
    {{GDK_KEY_question, GDK_KEY_slash, GDK_KEY_slash}, shift, "shift-/"},   // the key as pressed comes before "?"
    {{GDK_KEY_N, GDK_KEY_n, GDK_KEY_n}, ctrl | shift, "shift-cmd-n"},
};

// A shortcut written with the character printed on a key is reached by the keys a person
// presses for it, whether that character takes Shift or not.
TEST(GtkKeys, ShortcutsAreReachedByTheKeysThatTypeThem) {
    headless::Host host;
    for (auto const* k : {"cmd-=", "cmd-+", "cmd--", "shift-/", "shift-cmd-n", "?"})
        ASSERT_TRUE(host.app().keymap().bind(k, Bound{k}));
    std::vector<std::string> ran;
    host.app().on_action<Bound>([&](Bound const& b, Window&, App&) { ran.push_back(b.keystroke); });
    auto window = host.open({200, 100}, [](Window&, App&) { return Element(div().size(50)); });
    window->run_until_idle();
    for (auto const& c : press_cases) {
        SCOPED_TRACE(c.reaches);
        ran.clear();
        auto e = key_down_event(c.values, c.state, false);
        ASSERT_TRUE(e);
        EXPECT_TRUE(window->window().dispatch_key_down(*e));
        EXPECT_EQ(ran, std::vector<std::string>{c.reaches});
    }
}

}
}
