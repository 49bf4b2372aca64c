/*
 * Exercises the pieces around a chat loop without a running agent. In the server tests, questions
 * and changes enter through the hands, wait in a queue until taken, and a taken question then gets
 * an id by which it can be answered or refused. The tests hold on to one half of a one-time answer
 * and read from it what the server decided. The remaining tests compare texts and settings built
 * for the agent and the person: the offered server, short forms, prompts, picture limits and
 * layout descriptions.
 */
#include "app/chat_loop/asking.h"
#include "app/chat_loop/steps.h"
#include "person_answer.h"

#include <gtest/gtest.h>

namespace {

namespace chat_loop = zorv_mac::chat_loop;
namespace mcp = zorv_host::mcp;
using zorv_core::agent::AgentKind;

// A question's one-time answer, and what it was: allowed, refused or not yet answered.
struct Answer {
    // Kept here after reply() has handed the same answer to the server, so allowed() can still
    // read the outcome once that server is gone.
    std::shared_ptr<mcp::OneAnswer> one = mcp::one_answer();
    mcp::Reply reply() { return mcp::Reply(one); }
    std::optional<bool> allowed() { return zorv_test::answer_given(*one); }
};

// Trailing dots and question marks are dropped in any mix before a single question mark is added,
// so "Add?." gives "Add?". A text made of nothing else still yields "?".
TEST(ChatSteps, QuestionTextsEndInOneQuestionMark) {
    for (auto const& [what, shown] : std::vector<std::pair<std::string, std::string>>{
             {"Add a row.", "Add a row?"}, {"Add a row", "Add a row?"}, {"Add...", "Add?"}, {"Add?.", "Add?"}, {"?.?", "?"}})
        EXPECT_EQ(chat_loop::question_text(what), shown) << what;
}

// The first id is 4'294'967'297, which is 2^32 + 1, so ids need 64 bits throughout. Narrowed to 32
// bits, it would become 1.
TEST(ChatSteps, QuestionsGetIdsAboveTheSessionsAndAreAnsweredOnce) {
    int woken = 0;
    chat_loop::Server server([&] { ++woken; });
    Answer first, second, third;
    server.hands()->ask({"Chat", "Home", "Add a row"}, first.reply());
    server.hands()->ask({"Chat", "Home", "Drop a row"}, second.reply());
    server.hands()->changed({"tracker", "  Added a row \n", 7});
    // Both questions and the change each wake the loop once, before anything is taken.
    EXPECT_EQ(woken, 3);
    auto a = server.hands()->take();
    auto b = server.hands()->take();
    auto c = server.hands()->take();
    ASSERT_TRUE(a && b && c);
    // An empty queue gives back an empty value instead of blocking.
    EXPECT_FALSE(server.hands()->take());
    EXPECT_EQ(std::get<chat_loop::heard::Changed>(*c).intent, "Added a row");
    EXPECT_EQ(server.waiting_for(std::get<chat_loop::heard::Ask>(*a).answer), 4'294'967'297ull);
    EXPECT_EQ(server.waiting_for(std::get<chat_loop::heard::Ask>(*b).answer), 4'294'967'298ull);
    // An id that was never handed out is turned down, and so is a second answer to the same id.
    // The first answer stands: the later "allow" leaves the second question refused.
    EXPECT_FALSE(server.answered(7, "allow"));
    EXPECT_TRUE(server.answered(4'294'967'298ull, "dont-allow"));
    EXPECT_FALSE(server.answered(4'294'967'298ull, "allow"));
    EXPECT_EQ(second.allowed(), false);
    EXPECT_EQ(first.allowed(), std::nullopt);
    EXPECT_TRUE(server.answered(4'294'967'297ull, "allow-for-conversation"));
    EXPECT_EQ(first.allowed(), true);

    // A cancel refuses everything still waiting.
    server.hands()->ask({"Chat", "Home", "More"}, third.reply());
    // Taking a question is not enough to make it waiting; this call registers it under an id. The
    // id itself isn't needed here.
    server.waiting_for(std::get<chat_loop::heard::Ask>(*server.hands()->take()).answer);
    server.refuse_waiting();
    EXPECT_EQ(third.allowed(), false);
    EXPECT_FALSE(server.has_waiting());
}

// The hands are shared and can outlive the server. A question still queued when the server goes is
// refused, and a later one is refused on arrival, so no asker is left without an answer. A late
// change is simply dropped.
TEST(ChatSteps, AQuestionToAGoneLoopIsRefusedAtOnce) {
    Answer queued, late;
    std::shared_ptr<chat_loop::Hands> hands;
    {
        chat_loop::Server server;
        hands = server.hands();
        hands->ask({"Chat", "Home", "Queued"}, queued.reply());
    }
    EXPECT_EQ(queued.allowed(), false);
    hands->ask({"Chat", "Home", "Late"}, late.reply());
    EXPECT_EQ(late.allowed(), false);
    hands->changed({"a", "b", 1});
    EXPECT_FALSE(hands->take());
}

// The one token must appear both in the HTTP header and in the bridge's environment, where the
// port is passed as text.
TEST(ChatSteps, TheOfferedServerCarriesTheSameToken) {
    auto mcp = chat_loop::offered("http://127.0.0.1:40123/mcp", "tok", 40123, "/usr/bin/zorv-mcp");
    EXPECT_EQ(mcp.name, "tallowin");
    EXPECT_EQ(mcp.headers, (std::vector<std::pair<std::string, std::string>>{{"Authorization", "Bearer tok"}}));
    EXPECT_EQ(mcp.bridge_env,
              (std::vector<std::pair<std::string, std::string>>{{"ZORV_MCP_TOKEN", "tok"}, {"ZORV_MCP_PORT", "40123"}}));
}

// The first line that isn't blank is trimmed and then cut, with the ellipsis counted in the limit:
// for 8, seven characters of "Hello world" remain plus the ellipsis. Spaces left at the cut go
// too, so a limit of 7 gives only six characters for "Hello  world".
TEST(ChatAsking, ShortFormsOfAMessage) {
    EXPECT_EQ(chat_loop::shortened("  \n  Hello world  \nnext", 8), "Hello w\u2026");
    EXPECT_EQ(chat_loop::shortened("  \r\n  Hello world  \nnext", 100), "Hello world");
    EXPECT_EQ(chat_loop::shortened("Hello  world", 7), "Hello\u2026");
    EXPECT_EQ(chat_loop::shortened(" \n ", 10), "");
    zorv_core::files::FileRef picture{*zorv_core::files::Hash::from_str(std::string(64, 'b')), "p", "image/png", 1, {}, {}, {}, {}};
    EXPECT_EQ(chat_loop::in_short({"", {picture}}, 60), "A picture");
    EXPECT_EQ(chat_loop::in_short({"", {picture, picture}}, 60), "2 pictures");
    EXPECT_EQ(chat_loop::default_summary({"Make a tracker", {}}), "\u201CMake a tracker\u201D");
    EXPECT_EQ(chat_loop::default_summary({"", {picture}}), "A picture");
}

// Parts are joined by one blank line, and an absent part leaves no gap.
TEST(ChatAsking, PromptPartsInTheirOrder) {
    chat_loop::PromptParts parts;
    parts.text = "Make a tracker";
    parts.reminder = "(R)";
    EXPECT_EQ(chat_loop::prompt_text(parts), "Make a tracker\n\n(R)");
    parts.reminder.reset();
    EXPECT_EQ(chat_loop::prompt_text(parts), "Make a tracker");
    parts.last_change_failed = true;
    parts.notes = {"(N1)", "(N2)"};
    parts.pointed = "(P)";
    parts.language = "(L)";
    EXPECT_EQ(chat_loop::prompt_text(parts),
              std::string("Make a tracker\n\n") + chat_loop::failed_change_note + "\n\n(N1)\n\n(N2)\n\n(P)\n\n(L)");
    // With no text the reminder stands alone, without leading blank lines.
    chat_loop::PromptParts pictures_only;
    pictures_only.reminder = "(R)";
    EXPECT_EQ(chat_loop::prompt_text(pictures_only), "(R)");
}

TEST(ChatAsking, LimitsAuthorsAndFixes) {
    auto claude = chat_loop::picture_limits(AgentKind::ClaudeCode);
    EXPECT_EQ(claude.max_bytes, 3'932'160u);
    EXPECT_EQ(claude.max_side, 2000u);
    EXPECT_FALSE(claude.max_pixels);
    auto codex = chat_loop::picture_limits(AgentKind::Codex);
    EXPECT_EQ(codex.max_pixels, 10'000'000u);
    // A kind of limit that an agent doesn't have reads as false, so callers must test for it
    // before comparing sizes.
    EXPECT_FALSE(codex.max_bytes || codex.max_side);
    EXPECT_EQ(chat_loop::picture_limits(AgentKind::Antigravity).max_side, 2576u);
    EXPECT_EQ(chat_loop::author_of(AgentKind::Antigravity), "agent:agy");
    EXPECT_EQ(chat_loop::fault_fix_prompt("Tracker", "tracker", "boom"),
              "The app Tracker (the folder tracker/) stopped with an error while the person was using it. They only see "
              "that it stopped, never the error. Find the cause in the app's code and fix it so the app runs again.\n\nboom");
    // For the person's own layout the space's name is not used. Without a name, the text makes no
    // claim about who sees the layout.
    EXPECT_EQ(chat_loop::layout_description(true, "Home"), "Your own layout, changed as you asked. Only you see it.");
    EXPECT_EQ(chat_loop::layout_description(false, "Home"), "Home's layout, changed as you asked. Everyone in Home sees it.");
    EXPECT_EQ(chat_loop::layout_description(false, std::nullopt), "The layout of this space, changed as you asked.");
}

}
