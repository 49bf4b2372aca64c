#include "app/agents.h"

#include "store_fixture.h"

#include <gtest/gtest.h>

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <atomic>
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

}
}
