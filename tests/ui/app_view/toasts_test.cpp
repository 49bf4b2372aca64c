// The app's toasts on the headless window's clock.
#include "view_fixture.h"

#include <gtest/gtest.h>

using namespace app_view_tests;
using tree::EventName;
namespace op = tree::op;

namespace {

// Raises toast `id`, numbered as the app's loop numbers them: from 1, in order.
void raise(Scene& s, std::uint64_t id, std::string text, std::optional<std::uint64_t> action = std::nullopt) {
    op::Toast toast{std::move(text), tree::Tone::Neutral, std::nullopt, id};
    if (action)
        toast.action = op::ToastAction{"Undo", *action};
    s.apply({toast});
    s.draw();
}

std::size_t showing(Scene const& s) {
    std::size_t n = 0;
    for (auto const& t : s.read().toasts())
        n += t.showing;
    return n;
}

bool drawn(Scene& s, std::uint64_t id) { return s.window->bounds("toast#" + std::to_string(id)).has_value(); }

}

TEST(AppViewToasts, ATimeOutOfFourSecondsOrEightWithAnAction) {
    Scene s;
    raise(s, 1, "Saved");
    raise(s, 2, "Deleted", 41);
    EXPECT_TRUE(drawn(s, 1));
    EXPECT_TRUE(drawn(s, 2));
    s.window->advance(gui::Duration::ms(3990));
    EXPECT_EQ(showing(s), 2u);
    s.window->advance(gui::Duration::ms(20));
    EXPECT_EQ(showing(s), 1u);
    s.window->advance(gui::Duration::ms(200));
    EXPECT_FALSE(drawn(s, 1));
    s.window->advance(gui::Duration::ms(4000));
    EXPECT_EQ(showing(s), 0u);
    s.window->advance(gui::Duration::ms(200));
    EXPECT_TRUE(s.read().toasts().empty());
}

TEST(AppViewToasts, AFourthToastSendsTheOldestAway) {
    Scene s;
    std::uint64_t id = 0;
    for (auto text : {"a", "b", "c", "d"})
        raise(s, ++id, text);
    EXPECT_EQ(showing(s), 3u);
    EXPECT_FALSE(s.read().toasts().front().showing);
}

TEST(AppViewToasts, TheCardStaysUnderThePointer) {
    Scene s;
    raise(s, 1, "Saved");
    s.with([&](AppView& v, auto& cx) { v.toast_hovered(1, true, cx); });
    s.window->advance(gui::Duration::seconds(10));
    EXPECT_EQ(showing(s), 1u);
    s.with([&](AppView& v, auto& cx) { v.toast_hovered(1, false, cx); });
    s.window->advance(gui::Duration::ms(1490));
    EXPECT_EQ(showing(s), 1u);
    s.window->advance(gui::Duration::ms(20));
    EXPECT_EQ(showing(s), 0u);

    // Leaving before the time is up keeps the first time-out.
    raise(s, 2, "Again");
    s.with([&](AppView& v, auto& cx) { v.toast_hovered(2, true, cx); });
    s.window->advance(gui::Duration::seconds(2));
    s.with([&](AppView& v, auto& cx) { v.toast_hovered(2, false, cx); });
    s.window->advance(gui::Duration::ms(2010));
    EXPECT_EQ(showing(s), 0u);
}

TEST(AppViewToasts, TheActionReachesTheAppUnlessItIsFaulted) {
    Scene s;
    raise(s, 1, "Moved", 42);
    ASSERT_TRUE(s.window->click_element("toast-action"));
    // The event names the toast by its number, not by the app's handler.
    EXPECT_EQ(s.take_events(), (std::vector{tree::UiEvent{0, EventName::ToastAction, json::Value(std::uint64_t{1})}}));
    EXPECT_FALSE(s.read().toasts().back().showing);
    s.window->advance(gui::Duration::ms(200));

    raise(s, 2, "Archived", 43);
    ASSERT_TRUE(s.window->click_element("toast-close"));
    EXPECT_TRUE(s.take_events().empty());
    EXPECT_FALSE(s.read().toasts().back().showing);
    s.window->advance(gui::Duration::ms(200));

    raise(s, 3, "Renamed", 44);
    s.apply({op::Fault{}});
    s.with([&](AppView& v, auto& cx) { v.toast_pressed(3, cx); });
    EXPECT_TRUE(s.take_events().empty());
    EXPECT_FALSE(s.read().toasts().back().showing);
}

// The view names a toast by the number the app's loop gave it, whatever it showed before:
// a view made after the app raised toasts (or an app restarted under an old view) agrees
// with the app on which toast an action belongs to.
TEST(AppViewToasts, AToastIsNamedByTheNumberTheAppGaveIt) {
    Scene s;
    s.apply({op::Toast{"Moved", tree::Tone::Neutral, op::ToastAction{"Undo", 42}, 7}});
    s.draw();
    EXPECT_TRUE(drawn(s, 7));
    EXPECT_FALSE(drawn(s, 1));
    ASSERT_TRUE(s.window->click_element("toast-action"));
    EXPECT_EQ(s.take_events(), (std::vector{tree::UiEvent{0, EventName::ToastAction, json::Value(std::uint64_t{7})}}));
}
