#include "gui/gtk/keys.h"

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

}
}
