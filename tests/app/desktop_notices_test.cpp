#include "app/services/desktop_notices.h"

#include "store_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace zorv_mac::services {
namespace {

bool notices_run(char const* kind) {
    char const* value = std::getenv("ZORV_NOTICES_TEST");
    return value && std::string_view(value) == kind;
}

// The mock daemon's ActionInvoked signal, as the server sends it when a notice is clicked.
void invoke(unsigned id, char const* action) {
    zorv_test::command_output("gdbus call --session --dest org.freedesktop.Notifications --object-path /org/freedesktop/Notifications "
          "--method org.freedesktop.DBus.Mock.EmitSignal org.freedesktop.Notifications ActionInvoked us "
          "\"[<uint32 " + std::to_string(id) + ">, <'" + action + "'>]\" >/dev/null");
}

std::optional<notices::Click> next_click(notices::Clicks& clicks) {
    for (int i = 0; i < 100; ++i) {
        dispatch_pending();
        if (auto click = clicks.try_take())
            return click;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

TEST(DesktopNotices, PostedNoticesAndTheirClicks) {
    if (!notices_run("server"))
        GTEST_SKIP() << "runs under tests/app/notices.sh";
    auto const notices = desktop_notices();
    auto clicks = notices->clicks();
    bool allowed = false;
    notices->request([&](bool answer) { allowed = answer; });
    EXPECT_TRUE(allowed);

    notices->post({"home", "notes", "Title one", "Sub", "Body"});   // id 1 of the mock
    notices->post({"home-2", "chat", "Title two", "", std::nullopt});  // id 2
    // The server reads a body as markup: an app's own text is shown as written.
    notices->post({"home", "notes", "Tom <&> Jerry", "A & B", "x < y > z"});  // id 3
    auto const calls = zorv_test::command_output("gdbus call --session --dest org.freedesktop.Notifications --object-path "
                             "/org/freedesktop/Notifications --method org.freedesktop.DBus.Mock.GetCalls");
    EXPECT_NE(calls.find("<'Title one'>, <'Sub\\nBody'>"), std::string::npos) << calls;
    EXPECT_NE(calls.find("<'Title two'>, <''>"), std::string::npos) << calls;
    EXPECT_NE(calls.find("<'Tom <&> Jerry'>, <'A &amp; B\\nx &lt; y &gt; z'>"), std::string::npos) << calls;
    EXPECT_NE(calls.find("<['default', 'Open']>"), std::string::npos) << calls;

    invoke(99, "default");  // another program's notice
    invoke(1, "other");     // not the notice's own click
    invoke(2, "default");
    EXPECT_EQ(next_click(clicks), (notices::Click{"home-2", "chat"}));
    invoke(1, "default");
    EXPECT_EQ(next_click(clicks), (notices::Click{"home", "notes"}));
    dispatch_pending();
    EXPECT_EQ(clicks.try_take(), std::nullopt) << "nothing but the two clicks of this run's notices";
}

TEST(DesktopNotices, AServerWithoutMarkupGetsTheBodyAsWritten) {
    if (!notices_run("plain"))
        GTEST_SKIP() << "runs under tests/app/notices.sh";
    auto const notices = desktop_notices();
    notices->post({"home", "notes", "Tom <&> Jerry", "A & B", "x < y"});
    auto const calls = zorv_test::command_output("gdbus call --session --dest org.freedesktop.Notifications --object-path "
                             "/org/freedesktop/Notifications --method org.freedesktop.DBus.Mock.GetCalls");
    EXPECT_NE(calls.find("<'Tom <&> Jerry'>, <'A & B\\nx < y'>"), std::string::npos) << calls;
}

TEST(DesktopNotices, WithoutABusNothingIsShownOrAllowed) {
    if (!notices_run("none"))
        GTEST_SKIP() << "runs under tests/app/notices.sh";
    auto const notices = desktop_notices();
    bool allowed = true;
    notices->request([&](bool answer) { allowed = answer; });
    EXPECT_FALSE(allowed);
    notices->post({"s", "a", "t", "", std::nullopt});
}

}
}
