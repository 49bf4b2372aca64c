#include "app/agents.h"

#include "app/agent_survey.h"

#include "store_fixture.h"

#include <gtest/gtest.h>

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <atomic>
#include <thread>
#include <sys/stat.h>

namespace zorv_mac::agents {
namespace {

using namespace std::chrono_literals;
using zorv_core::agent::AgentKind;

TEST(Agents, ASessionStartRunsTheKindsOwnCommandInTheFolder) {
    auto const start = session_start(AgentKind::Codex, "/spaces/home");
    EXPECT_EQ(start.folder, "/spaces/home");
    ASSERT_TRUE(std::holds_alternative<AgentKind>(start.agent));
    EXPECT_EQ(std::get<AgentKind>(start.agent), AgentKind::Codex);
    EXPECT_FALSE(start.resume || start.isolated_in || start.offered);
}

TEST(Agents, DetectionLearnsThePathAgainAndFindsAgentsAndToolsInOrder) {
    zorv_test::TempRoot bin("agents-bin");
    for (auto const* tool : {"node", "git"}) {
        zorv_test::put_file(bin.path / tool, "#!/bin/sh\necho 1.0\n");
        ::chmod((bin.path / tool).c_str(), 0755);
    }
    auto learned = std::make_shared<std::atomic<int>>(0);
    hub::Options options;
    options.learn = [folder = bin.path, learned](zorv_agent::launch::Limits const&)
        -> boost::asio::awaitable<zorv_agent::launch::SearchPath> {
        ++*learned;
        co_return zorv_agent::launch::SearchPath{{folder}};
    };
    auto made = hub::AgentHub::make(std::move(options));
    ASSERT_TRUE(made);
    auto found = detect_agents(*made).wait_for(20s);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->agents.size(), 3u);
    for (auto const& agent : found->agents)
        EXPECT_FALSE(agent.installed);
    ASSERT_EQ(found->tools.size(), 2u);
    EXPECT_EQ(found->tools[0].name, "git") << "in the order of the names, not of the folder";
    EXPECT_EQ(found->tools[1].name, "node");
    (void)detect_agents(*made).wait_for(20s);
    EXPECT_EQ(*learned, 2) << "each detection learns the search path again";
}


// A hub whose search path is learned only after `delay`, in an empty folder: detection then
// finds no agent and no tool.
hub::AgentHub slow_hub(std::chrono::milliseconds delay) {
    hub::Options options;
    options.learn = [delay](zorv_agent::launch::Limits const&) -> boost::asio::awaitable<zorv_agent::launch::SearchPath> {
        boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, delay);
        co_await timer.async_wait(boost::asio::use_awaitable);
        co_return zorv_agent::launch::SearchPath{};
    };
    auto made = hub::AgentHub::make(std::move(options));
    EXPECT_TRUE(made);
    return std::move(*made);
}

// Pumps the UI queue until `done` holds or `limit` passed.
template<class Done>
void pump_until(gui::ForegroundExecutor& ui, Done done, std::chrono::milliseconds limit = 20s) {
    auto const end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
        ui.run_until_idle();
        std::this_thread::sleep_for(5ms);
    }
}

TEST(AgentSurvey, OnlyTheNewestSurveyAnswersOnTheUiThread) {
    gui::ForegroundExecutor ui(gui::steady_clock());
    agents::Survey survey(ui);
    auto hub = slow_hub(50ms);
    std::vector<int> answered;
    auto const main = std::this_thread::get_id();
    bool on_ui = true;
    for (int number : {1, 2})
        survey.start(hub, detect_agents, [&, number](Found found) {
            on_ui = on_ui && std::this_thread::get_id() == main;
            EXPECT_EQ(found.agents.size(), 3u);
            answered.push_back(number);
        });
    pump_until(ui, [&] { return !answered.empty(); });
    // A dropped answer leaves no trace to wait for: the first survey's detection is given
    // four times its learning to answer, if it wrongly would.
    std::this_thread::sleep_for(200ms);
    ui.run_until_idle();
    EXPECT_EQ(answered, std::vector<int>{2}) << "the first survey's answer is dropped";
    EXPECT_TRUE(on_ui);
}

TEST(AgentSurvey, AQuitDuringASurveyLeavesItToEndOnTheHub) {
    // The window goes (its survey and the live state's hub with it) while the detection
    // still learns the search path: the detection keeps the hub's loop running under its
    // channels, ends there, and nothing reaches the UI queue.
    gui::ForegroundExecutor ui(gui::steady_clock());
    bool answered = false;
    {
        auto survey = std::make_unique<agents::Survey>(ui);
        auto hub = std::make_unique<hub::AgentHub>(slow_hub(150ms));
        survey->start(*hub, detect_agents, [&](Found) { answered = true; });
        std::this_thread::sleep_for(20ms);  // the detection begins its 150 ms; begun or not, nothing may post
        survey.reset();
        hub.reset();
    }
    // An answer that never comes leaves no trace to wait for: the detection is given well
    // over its 150 ms of learning to end and, if it wrongly would, to post.
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(ui.run_until_idle(), 0u);
    EXPECT_FALSE(answered);

    // The detection holds the hub: a survey whose hub copy is dropped still ends and answers.
    agents::Survey survey(ui);
    {
        auto hub = slow_hub(10ms);
        survey.start(hub, detect_agents, [&](Found) { answered = true; });
    }
    pump_until(ui, [&] { return answered; });
    EXPECT_TRUE(answered);
}
}
}
