#include "app/services/desktop_notices.h"

#include "store_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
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

// The calls the mock daemon has heard.
std::string mock_calls() {
    return zorv_test::command_output("gdbus call --session --dest org.freedesktop.Notifications --object-path "
                                     "/org/freedesktop/Notifications --method org.freedesktop.DBus.Mock.GetCalls");
}

// The calls once `count` notices were shown (the program's calls do not wait for the
// server: their replies come as the main context runs).
std::string calls_after_notices(std::size_t count) {
    std::string calls;
    for (int i = 0; i < 500; ++i) {
        dispatch_pending();
        calls = mock_calls();
        std::size_t shown = 0;
        for (auto at = calls.find("'Notify'"); at != std::string::npos; at = calls.find("'Notify'", at + 1))
            ++shown;
        if (shown >= count)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    dispatch_pending();
    return calls;
}

// The answer to a request for permission, once it came.
std::optional<bool> answer_of(notices::Notices& notices) {
    auto answer = std::make_shared<std::optional<bool>>();
    notices.request([answer](bool allowed) { *answer = allowed; });
    for (int i = 0; i < 500 && !*answer; ++i) {
        dispatch_pending();
        if (!*answer)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return *answer;
}

TEST(DesktopNotices, PostedNoticesAndTheirClicks) {
    if (!notices_run("server"))
        GTEST_SKIP() << "runs under tests/app/notices.sh";
    auto const notices = desktop_notices();
    auto clicks = notices->clicks();
    EXPECT_EQ(answer_of(*notices), true);

    notices->post({"home", "notes", "Title one", "Sub", "Body"});   // id 1 of the mock
    notices->post({"home-2", "chat", "Title two", "", std::nullopt});  // id 2
    // The server reads a body as markup: an app's own text is shown as written.
    notices->post({"home", "notes", "Tom <&> Jerry", "A & B", "x < y > z"});  // id 3
    auto const calls = calls_after_notices(3);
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
    auto const calls = calls_after_notices(1);
    EXPECT_NE(calls.find("<'Tom <&> Jerry'>, <'A & B\\nx < y'>"), std::string::npos) << calls;
}

// A server that answers only once the test lets it: asking and posting come back at once,
// and the answers, when they come, are taken as they would have been at once.
TEST(DesktopNotices, ASlowServerHoldsNothing) {
    if (!notices_run("slow"))
        GTEST_SKIP() << "runs under tests/app/notices.sh";
    auto const gate = std::string(std::getenv("ZORV_NOTICES_GATE"));
    auto const notices = desktop_notices();
    auto clicks = notices->clicks();
    auto answer = std::make_shared<std::optional<bool>>();
    notices->request([answer](bool allowed) { *answer = allowed; });
    notices->post({"home", "notes", "Later", "", std::nullopt});
    EXPECT_EQ(*answer, std::nullopt) << "the request waited for the server";
    std::FILE* opened = std::fopen(gate.c_str(), "w");  // the server answers from now on
    ASSERT_NE(opened, nullptr);
    std::fclose(opened);
    for (int i = 0; i < 500 && !*answer; ++i) {
        dispatch_pending();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(*answer, true);
    EXPECT_NE(calls_after_notices(1).find("<'Later'>"), std::string::npos);
    invoke(1, "default");
    EXPECT_EQ(next_click(clicks), (notices::Click{"home", "notes"}));
}

TEST(DesktopNotices, WithoutABusNothingIsShownOrAllowed) {
    if (!notices_run("none"))
        GTEST_SKIP() << "runs under tests/app/notices.sh";
    auto const notices = desktop_notices();
    EXPECT_EQ(answer_of(*notices), false);
    notices->post({"s", "a", "t", "", std::nullopt});
}

}
}
