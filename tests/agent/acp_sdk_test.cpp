/*
 * Takes one whole turn, from start to stop, through the hub with an agent script run by node on
 * the pinned protocol package, so what the client writes has to be understood by the package's own
 * agent side. Without node or the package the test is skipped, not failed.
 */
#include "hub_fixture.h"
#include "print.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace zorv_test;
using namespace zorv_core::agent;
namespace fs = std::filesystem;
namespace link = zorv_agent::link;

// A folder where node finds the pinned protocol package and its schema library.
std::optional<fs::path> sdk_folder() {
    fs::path npm = ZORV_NPM_DIR;
    auto sdk = npm / "@agentclientprotocol__sdk@1.9.0";
    auto zod = npm / "zod@3.25.76";
    if (!fs::exists(sdk) || !fs::exists(zod))
        return std::nullopt;
    auto folder = fresh_folder("acp-sdk");
    fs::create_directories(folder / "node_modules/@agentclientprotocol");
    // The links are removed first because creating one throws if its name is taken. With an error
    // code, a link that isn't there is no failure, and remove takes away the link itself, not the
    // package it points to.
    std::error_code ec;
    fs::remove(folder / "node_modules/@agentclientprotocol/sdk", ec);
    fs::remove(folder / "node_modules/zod", ec);
    fs::create_directory_symlink(sdk, folder / "node_modules/@agentclientprotocol/sdk");
    fs::create_directory_symlink(zod, folder / "node_modules/zod");
    // Node looks for packages in node_modules folders from the importing script's folder upward,
    // so the script has to lie beside the links.
    fs::copy_file(zorv_fixtures::folder() + "/agent/sdk_agent.mjs", folder / "sdk_agent.mjs", fs::copy_options::overwrite_existing);
    return folder;
}

TEST(AcpSdkPeer, CompletesATurnWithAPermissionAgainstThePackagesAgentSide) {
    // A std::string can't be built from a null pointer, so an unset PATH is passed as an empty
    // one.
    auto node = zorv_agent::launch::SearchPath::merge(std::nullopt, std::nullopt, std::getenv("PATH") ? std::string(std::getenv("PATH")) : "")
                    .find("node");
    auto folder = sdk_folder();
    if (!node || !folder)
        GTEST_SKIP() << "node or the pinned protocol package is missing (scripts/setup fetches it)";
    // Symbolic links are kept as given, so the package finds its schema library beside it.
    zorv_agent::command::AgentCommand command("Antigravity", *node);
    command.arg("--preserve-symlinks").arg("--preserve-symlinks-main").arg((*folder / "sdk_agent.mjs").string());
    auto hub = make_hub();
    auto started = hub.start(start_in(*folder, command, AgentKind::Antigravity)).wait_for(20s);
    ASSERT_TRUE(started && *started);
    auto session = std::move(**started);
    EXPECT_EQ(*session.handle.info, (link::SessionInfo{"sdk-session", false}));
    // This note comes before any prompt; taking it here keeps it out of the events compared for
    // the turn.
    EXPECT_EQ(events_until(session.events, is<WithoutAutoMode>),
              std::vector<AgentEvent>{WithoutAutoMode{"Antigravity offers no Auto mode, so it asks before running commands, as before."}});
    session.handle.send(link::PromptCommand{{"hello", {}, {}}});
    // Gives the events up to and including the first Permission, and the later call goes on from
    // there, so the two lists together check the order of the whole turn.
    auto asked = events_until(session.events, is<Permission>);
    std::vector<AgentEvent> const expected_ask{
        MessageChunk{"You said: hello"},
        ToolCall{"call-1", "Edit notes.md", ToolKind::Edit, ToolStatus::Pending, {"/w/notes.md"}},
        Permission{1, "Edit notes.md", ToolKind::Edit, {"/w/notes.md"}, std::nullopt,
                   {{"allow", "Allow", PermissionKind::AllowOnce}, {"reject", "Reject", PermissionKind::RejectOnce}}},
    };
    EXPECT_EQ(asked, expected_ask);
    session.handle.send(link::Answer{1, "allow"});
    EXPECT_EQ(events_until(session.events, is<TurnEnded>),
              (std::vector<AgentEvent>{MessageChunk{"chose allow"}, TurnEnded{StopReason::EndTurn}}));
    session.handle.stop();
    EXPECT_TRUE(closes(session.events));
}

}
