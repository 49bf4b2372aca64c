/*
 * Feeds hand-made agent and host events into transcripts and checks the turns that result. Events
 * either open a turn or alter the last one; a turn gathers text, tools, plan, cards and questions,
 * from which its steps and summary are worked out. The model tests then cover the order of the
 * conversation list and the line shown while an agent works, which depends on both the
 * conversation's phase and its transcript.
 */
#include "app/chat/model.h"
#include "app/chat/transcript.h"

#include <gtest/gtest.h>

namespace {

namespace agent = zorv_core::agent;
namespace chat = zorv_mac::model::chat;
namespace tr = zorv_mac::model::chat::transcript;
using agent::ToolKind;
using agent::ToolStatus;

agent::AgentEvent chunk(std::string text) { return agent::MessageChunk{std::move(text)}; }
agent::AgentEvent tool(std::string id, ToolKind kind, ToolStatus status, std::vector<std::string> paths = {}) {
    return agent::ToolCall{std::move(id), "t", kind, status, std::move(paths)};
}
// Without a commit or page set, cards differ only by app, which lets the tests vary one property
// at a time.
tr::AppCard card(std::string app, std::optional<std::uint64_t> commit = {}) {
    return tr::AppCard{std::move(app), "N", "sun", "blue", "d", std::nullopt, commit};
}

// Events that only update or close something leave an empty transcript empty, while those with
// something to show open a turn. A failure counts among the latter, a rejected or failed check
// does not.
TEST(ChatTranscript, WhatStartsATurnOnAnEmptyTranscript) {
    std::vector<agent::AgentEvent> nothing{agent::ToolUpdate{"x", {}, {}, {}, {}}, agent::TurnEnded{}, agent::ThoughtChunk{"t"},
                                           agent::WithoutAutoMode{"m"}};
    for (auto const& event : nothing) {
        // Each event gets a fresh transcript, since a turn opened by one would hide whether the
        // next can open its own.
        tr::Transcript t;
        t.apply(event);
        EXPECT_TRUE(t.rows.empty()) << event.index();
    }
    for (auto const& event : std::vector<tr::HostEvent>{tr::host::Rejected{"p"}, tr::host::CheckFailed{"e"}}) {
        tr::Transcript t;
        t.apply_host(event);
        EXPECT_TRUE(t.rows.empty());
    }
    std::vector<agent::AgentEvent> starting{chunk("a"), tool("1", ToolKind::Read, ToolStatus::Running), agent::Failed{"f"},
                                            agent::Plan{}, agent::Permission{}};
    for (auto const& event : starting) {
        tr::Transcript t;
        t.apply(event);
        EXPECT_EQ(t.rows.size(), 1u) << event.index();
    }
    for (auto const& event : std::vector<tr::HostEvent>{tr::host::Fixing{}, tr::host::Ready{card("a")}, tr::host::GaveUp{},
                                                        tr::host::CouldNotStart{"m"}, tr::host::AskedWhoSeesTheLayout{"s"},
                                                        tr::host::DataChanged{card("a")}}) {
        tr::Transcript t;
        t.apply_host(event);
        EXPECT_EQ(t.rows.size(), 1u) << event.index();
    }
}

TEST(ChatTranscript, ChunksAroundToolsBecomeParagraphs) {
    tr::Transcript t;
    // A tool ahead of any text must not put a blank line before "First".
    t.apply(tool("0", ToolKind::Read, ToolStatus::Running));
    t.apply(chunk("First"));
    t.apply(tool("1", ToolKind::Edit, ToolStatus::Running));
    t.apply(chunk("Second"));
    auto const& turn = *t.last_turn();
    EXPECT_EQ(turn.text, "First\n\nSecond");
    // "First" and the blank line take 5 + 2 characters, so the text after the last tool begins at
    // offset 7.
    EXPECT_EQ(turn.reply_from, 7u);
    // The same id replaces the tool in place; an unknown update changes nothing.
    t.apply(tool("0", ToolKind::Search, ToolStatus::Done));
    t.apply(agent::ToolUpdate{"9", {}, {}, ToolStatus::Failed, {}});
    ASSERT_EQ(t.last_turn()->tools.size(), 2u);
    EXPECT_EQ(t.last_turn()->tools[0].kind, ToolKind::Search);
    EXPECT_EQ(t.last_turn()->tools[1].status, ToolStatus::Running);
}

// Pending and running tools both end as done, even on a cancel, while the plan keeps its last
// reported status. Only the cancel leaves an ending on the turn; a normal end leaves it unset.
TEST(ChatTranscript, TurnEndsCloseToolsButNotThePlan) {
    for (auto reason : {agent::StopReason::EndTurn, agent::StopReason::Canceled}) {
        tr::Transcript t;
        t.apply(tool("0", ToolKind::Read, ToolStatus::Pending));
        t.apply(tool("1", ToolKind::Edit, ToolStatus::Running));
        t.apply(agent::Plan{{{"step", agent::PlanStatus::Running}}});
        t.apply(agent::TurnEnded{reason});
        auto const& turn = *t.last_turn();
        EXPECT_FALSE(turn.open);
        EXPECT_EQ(turn.tools[0].status, ToolStatus::Done);
        EXPECT_EQ(turn.tools[1].status, ToolStatus::Done);
        EXPECT_EQ(turn.plan[0].status, ToolStatus::Running);
        EXPECT_EQ(turn.ending.has_value(), reason == agent::StopReason::Canceled);
    }
}

// A ready card replaces an earlier one for the same app and page. The card with a page doesn't
// replace the one without, so three events leave two cards.
TEST(ChatTranscript, CardsReplaceTheirOwnPage) {
    tr::Transcript t;
    t.apply_host(tr::host::Ready{card("a")});
    auto newer = card("a");
    newer.description = "newer";
    t.apply_host(tr::host::Ready{newer});
    auto paged = card("a");
    paged.page = zorv_core::pages::PageLink{"a", "issue", {}};
    t.apply_host(tr::host::Ready{paged});
    ASSERT_EQ(t.last_turn()->cards.size(), 2u);
    EXPECT_EQ(t.last_turn()->cards[0].description, "newer");

    // Four different apps leave only two cards here, so a data change doesn't get a card of its
    // own merely by naming another app.
    tr::Transcript d;
    d.apply_host(tr::host::DataChanged{card("a", 4)});
    d.apply_host(tr::host::DataChanged{card("b", 4)});
    d.apply_host(tr::host::DataChanged{card("c")});
    d.apply_host(tr::host::DataChanged{card("d")});
    EXPECT_EQ(d.last_turn()->cards.size(), 2u);
}

// The first turn is closed without an ending because the person wrote again after it. Only the
// turn still open at the end is marked failed, and its layout question is withdrawn, so it can't
// be answered any more.
TEST(ChatTranscript, SettleFailsOnlyTheLastOpenTurn) {
    tr::Transcript t;
    t.apply(chunk("half"));
    t.you_said({"again", {}});
    t.apply(chunk("also half"));
    t.apply_host(tr::host::AskedWhoSeesTheLayout{"Home"});
    t.settle();
    auto const& first = *std::get<tr::TurnBox>(t.rows[0]);
    EXPECT_FALSE(first.ending);
    EXPECT_FALSE(first.open);
    auto const& last = *t.last_turn();
    EXPECT_EQ(last.ending, tr::Ending{tr::ending::Failed{}});
    EXPECT_FALSE(last.layout_question);
}

// Five tools and a fix become three steps. The two reads share the text "Read the screen" and the
// file name "app.tsx", so they merge and the name appears once. The command without paths and the
// failed edit give no step, and the fix comes last.
TEST(ChatTranscript, StepsMergeEqualDoneTexts) {
    tr::AgentTurn turn;
    turn.tools = {{"1", {"a/app.tsx"}, ToolStatus::Done, ToolKind::Read},
                  {"2", {"b/app.tsx"}, ToolStatus::Done, ToolKind::Read},
                  {"3", {"a/schema.ts"}, ToolStatus::Running, ToolKind::Edit},
                  {"4", {}, ToolStatus::Running, ToolKind::Execute},
                  {"5", {"x.ts"}, ToolStatus::Failed, ToolKind::Edit}};
    turn.fix = ToolStatus::Done;
    auto steps = turn.steps();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0], (tr::Step{"Read the screen", {"app.tsx"}, ToolStatus::Done}));
    EXPECT_EQ(steps[1], (tr::Step{"Changing the data", {"schema.ts"}, ToolStatus::Running}));
    EXPECT_EQ(steps[2], (tr::Step{"Fixed a problem", {}, ToolStatus::Done}));
    // The wording follows the status, so the same tool moves from "Changing" to "Changed".
    turn.tools[2].status = ToolStatus::Done;
    EXPECT_EQ(turn.steps()[1].text, "Changed the data");
}

TEST(ChatTranscript, SummaryPrefersTheReplyAfterTheLastTool) {
    tr::Transcript t;
    t.apply(chunk("Looking first."));
    t.apply(tool("1", ToolKind::Edit, ToolStatus::Done));
    t.apply(chunk("```\nx\n```"));
    // The text after the tool is only a code block, which can't serve as a summary, so the text
    // before the tool is used.
    EXPECT_EQ(t.last_turn()->summary(), "Looking first.");
    // The newline ends the closing fence's line, leaving "Made it. Done" as prose; its first
    // sentence becomes the summary.
    t.apply(chunk("\nMade it. Done"));
    EXPECT_EQ(t.last_turn()->summary(), "Made it.");
}

// A question opens a turn by itself on an empty transcript. The option ids are what gets sent back
// as the answer, so they must stay apart from the labels shown.
TEST(ChatTranscript, AskedFirstOffersThreeAnswers) {
    tr::Transcript t;
    t.asked_first(4'294'967'297ull, "Add a row?");
    auto const& asking = *t.last_turn()->asking;
    EXPECT_EQ(asking.request, 4'294'967'297ull);
    ASSERT_EQ(asking.options.size(), 3u);
    EXPECT_EQ(asking.options[1].id, "allow-for-conversation");
    EXPECT_EQ(asking.options[2].label, "Don't allow");
}

chat::Conversation named(std::string id, std::uint64_t ms) {
    chat::Conversation c;
    c.id = std::move(id);
    c.updated_ms = ms;
    return c;
}

std::vector<std::string> ids(chat::ChatModel const& model) {
    std::vector<std::string> out;
    for (auto const& c : model.conversations)
        out.push_back(c.id);
    return out;
}

// A new conversation goes to the front whatever its time, and a known one is replaced where it
// stands: "c" stays last even with time 100.
TEST(ChatModel, UpsertAndBrought) {
    chat::ChatModel model{{named("a", 9), named("b", 7), named("c", 5)}};
    model.upsert(named("d", 1));
    EXPECT_EQ(ids(model), (std::vector<std::string>{"d", "a", "b", "c"}));
    model.upsert(named("c", 100));
    EXPECT_EQ(ids(model), (std::vector<std::string>{"d", "a", "b", "c"}));

    // Here the time decides, newest first. At equal times the newcomer goes after those present,
    // so "x" follows "b" at 7. A known id is moved, not duplicated: "a" at 6 lands between "x" and
    // "c".
    chat::ChatModel cloud{{named("a", 9), named("b", 7), named("c", 5)}};
    cloud.brought(named("x", 7));
    EXPECT_EQ(ids(cloud), (std::vector<std::string>{"a", "b", "x", "c"}));
    cloud.brought(named("a", 6));
    EXPECT_EQ(ids(cloud), (std::vector<std::string>{"b", "x", "a", "c"}));
    cloud.brought(named("old", 1));
    EXPECT_EQ(ids(cloud).back(), "old");

    chat::ChatModel drafts{{named("a", 3), named("b", 2), named("c", 1)}};
    drafts.conversations[1].draft = "tracker";
    EXPECT_EQ(drafts.drafts(), (std::vector<std::string>{"tracker"}));
}

// The line fills in only when the transcript shows no activity itself. A running read has its own
// step, so there is none; a running command without paths has no step, so "Thinking" appears. An
// unanswered question hides it again, as the agent is then waiting for the person.
TEST(ChatModel, WorkingLine) {
    auto c = named("a", 1);
    c.phase = zorv_mac::model::chat::Phase::Thinking;
    c.transcript.apply(tool("1", ToolKind::Read, ToolStatus::Running, {"a/app.tsx"}));
    EXPECT_FALSE(c.at_work());
    c.transcript.apply(agent::ToolUpdate{"1", {}, {}, ToolStatus::Done, {}});
    c.transcript.apply(tool("2", ToolKind::Execute, ToolStatus::Running));
    EXPECT_EQ(c.at_work(), (tr::Step{"Thinking", {}, ToolStatus::Running}));
    c.transcript.asked_first(5, "Q?");
    EXPECT_FALSE(c.at_work());
    auto starting = named("b", 1);
    starting.agent = agent::AgentKind::Codex;
    starting.phase = zorv_mac::model::chat::Phase::Starting;
    EXPECT_EQ(starting.at_work()->text, "Starting Codex");
    starting.phase = zorv_mac::model::chat::Phase::Idle;
    starting.transcript.apply(chunk("open"));
    // An idle conversation shows no line even though its turn is still open.
    EXPECT_FALSE(starting.at_work());
    starting.phase = zorv_mac::model::chat::Phase::Fixing;
    EXPECT_EQ(starting.at_work()->text, "Getting it ready");
}

}
