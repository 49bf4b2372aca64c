// The window's side of Chat over stand-in loops: each loop answers the person's messages
// with a snapshot showing them, on the same executor as the window.
#include "app/shell/chat_controller.h"
#include "app/shell/chat_fields.h"
#include "app/shell/shell.h"
#include "screens/fixture.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <regex>

namespace zorv_mac::shell::chat_test {
namespace {

namespace channel = zorv_agent::channel;
using chat::Command;
using chat::Conversation;
using chat::Record;
using chat::Said;

struct Quiet final : Outside {
    int scrolls = 0;
    void ask(Ask asked) override { scrolls += std::holds_alternative<ask::ScrollChatToBottom>(asked); }
};

// Loops that echo every message into their transcript; `refuse` makes starting fail.
struct Loops {
    boost::asio::io_context io;
    std::vector<std::pair<std::string, Command>> heard;  // conversation id, command
    std::map<std::string, Record> stored;                // by conversation id
    std::map<std::string, chat::Snapshots> senders;            // of the newest loop of each conversation
    bool refuse = false;
    int started = 0;

    std::optional<chat::LoopStart> start(std::string const&, Record record, chat::Snapshots snapshots) {
        if (refuse)
            return std::nullopt;
        ++started;
        Conversation first;
        first.id = record.id;
        first.about = record.about;
        first.agent = record.agent;
        senders.insert_or_assign(record.id, snapshots);
        auto run = [this, first, snapshots](channel::Receiver<Command> commands) mutable {
            boost::asio::co_spawn(
                io,
                [this, conversation = first, snapshots, commands = std::move(commands)]() mutable -> boost::asio::awaitable<void> {
                    for (;;) {
                        auto command = co_await commands.receive();
                        if (!command)
                            co_return;
                        heard.emplace_back(conversation.id, *command);
                        if (auto const* say = std::get_if<chat_loop::command::Say>(&*command)) {
                            conversation.transcript.you_said(say->said);
                            snapshots.send(conversation);
                        }
                    }
                },
                boost::asio::detached);
        };
        return chat::LoopStart{run, first};
    }
};

live::workspace::Space space_with(std::string id, std::vector<std::string> apps) {
    live::workspace::Space s;
    s.id = std::move(id);
    s.name = s.id;
    for (auto& app : apps) {
        live::workspace::AppEntry entry;
        entry.manifest.id = app;
        entry.manifest.name = "The " + app;
        s.apps.push_back(entry);
    }
    return s;
}

struct Chat {
    Loops loops;
    Quiet outside;
    Shell shell;
    chat::Controller& controller;
    std::uint64_t now = 0x18c2a3b4c5dULL;
    int refreshes = 0;

    static Start start() {
        Start s;
        s.data.workspace.spaces = {space_with("home", {"notes", "todo"}), space_with("work", {})};
        s.data.settings.cloud.signed_in = live::account::signed_in::Account{"Ada", {}, {}, "laptop"};
        s.space = "home";
        return s;
    }
    Chat() : shell(start(), outside), controller(make(shell, *this)) {}
    // The loops end once their command channels close; the window's tasks then end too.
    ~Chat() {
        controller.loops.clear();
        loops.senders.clear();
        settle();
    }

    static chat::Controller& make(Shell& shell, Chat& self) {
        chat::Around around;
        around.start = [&self](std::string const& space, Record record, chat::Snapshots snapshots) {
            return self.loops.start(space, std::move(record), std::move(snapshots));
        };
        around.record = [&self](std::string const&, std::string const& id) -> std::optional<Record> {
            auto found = self.loops.stored.find(id);
            if (found == self.loops.stored.end())
                return std::nullopt;
            return found->second;
        };
        around.ui = self.loops.io.get_executor();
        around.refresh_spaces = [&self] { ++self.refreshes; };
        around.transcript_at_end = [] { return true; };
        around.now_ms = [&self] { return self.now; };
        shell.chat = std::make_unique<chat::Controller>(shell, std::move(around));
        return *shell.chat;
    }

    void settle() {
        loops.io.restart();
        loops.io.poll();
    }
    Conversation const* shown() { return controller.shown(); }
};

TEST(ShellChat, ComposingStartsAConversationAndItsMessageComesBack) {
    Chat chat;
    chat.shell.fields[FieldId::Composer] = "Make a reading list";
    chat.controller.composer_submitted("Make a reading list");
    EXPECT_EQ(chat.shell.fields[FieldId::Composer], "") << "cleared once the loop took the message";
    auto const* app = std::get_if<nav::App>(&chat.shell.nav.screen);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->id, "chat");
    auto const* chosen = std::get_if<std::string>(&chat.shell.nav.conversation);
    ASSERT_TRUE(chosen);
    auto const first_id = *chosen;
    auto const* id = &first_id;
    EXPECT_TRUE(std::regex_match(*id, std::regex("18c2a3b4c5d-[0-9]+-[0-9a-f]{8}"))) << *id;
    EXPECT_EQ(chat.controller.awaited.count(*id), 1u);
    chat.settle();
    ASSERT_EQ(chat.loops.heard.size(), 1u);
    ASSERT_TRUE(chat.shown());
    EXPECT_EQ(chat::said_rows(*chat.shown()), 1u);
    EXPECT_EQ(chat.controller.awaited.count(*id), 0u) << "the transcript shows the message";
    EXPECT_EQ(chat.refreshes, 1) << "an idle snapshot rereads the spaces";

    // A second message goes into the shown conversation.
    chat.controller.composer_submitted("Sort it by author");
    chat.settle();
    EXPECT_EQ(chat.loops.started, 1);
    EXPECT_EQ(chat::said_rows(*chat.shown()), 2u);

    // Two conversations started in the same millisecond differ by their counter.
    chat.shell.nav.conversation = nav::NewConversation{};
    chat.controller.composer_submitted("Another");
    EXPECT_NE(std::get<std::string>(chat.shell.nav.conversation), *id);
}

TEST(ShellChat, AMessageThatReachesNoLoopIsKept) {
    Chat chat;
    chat.loops.refuse = true;
    chat.shell.fields[FieldId::Composer] = "Make a reading list";
    chat.controller.attached_space = "home";
    chat.controller.attached = {zorv_core::files::FileRef{zorv_core::files::Hash::of_content("x"), "x.png", "image/png", 1, {}, {}, {}, {}}};
    chat.controller.composer_submitted("Make a reading list");
    EXPECT_EQ(chat.shell.fields[FieldId::Composer], "Make a reading list");
    EXPECT_EQ(chat.controller.attached.size(), 1u) << "the pictures stay";
    EXPECT_TRUE(std::holds_alternative<nav::Home>(chat.shell.nav.screen)) << "the page stays";
    EXPECT_EQ(chat.controller.composer_note, chat::not_delivered);
    EXPECT_TRUE(chat.controller.awaited.empty());

    // Blank text and no pictures: nothing is sent and nothing is said.
    chat.loops.refuse = false;
    chat.controller.attached.clear();
    chat.controller.composer_note.reset();
    chat.controller.composer_submitted("  \n");
    EXPECT_EQ(chat.loops.started, 0);
    EXPECT_FALSE(chat.controller.composer_note);
}

TEST(ShellChat, CommandsRestartEndedLoopsFromTheirRecord) {
    Chat chat;
    Record kept;
    kept.id = "kept-1";
    kept.apps = {"todo"};
    chat.loops.stored["kept-1"] = kept;
    EXPECT_FALSE(chat.controller.command("home", "unknown", chat_loop::command::Cancel{})) << "no record: nothing starts";
    EXPECT_EQ(chat.loops.started, 0);
    ASSERT_TRUE(chat.controller.command("home", "kept-1", chat_loop::command::TryAgain{}));
    chat.settle();
    EXPECT_EQ(chat.loops.started, 1);
    // The loop ends (its command channel closes); the next command starts it again.
    chat.controller.loops.at("kept-1").reset();
    ASSERT_TRUE(chat.controller.command("home", "kept-1", chat_loop::command::Cancel{}));
    chat.settle();
    EXPECT_EQ(chat.loops.started, 2);
    ASSERT_EQ(chat.loops.heard.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<chat_loop::command::Cancel>(chat.loops.heard[1].second));

    // A fault goes to the newest conversation of the space that holds the app.
    chat.controller.models["home"].conversations[0].apps = {"todo"};
    EXPECT_TRUE(chat.controller.fix_fault("home", "todo", "boom"));
    EXPECT_FALSE(chat.controller.fix_fault("home", "notes", "boom")) << "no conversation holds it";
    chat.settle();
    EXPECT_TRUE(std::holds_alternative<chat_loop::command::FixFault>(chat.loops.heard.back().second));
}

TEST(ShellChat, SnapshotsOfAReplacedLoopAreIgnored) {
    Chat chat;
    Record record;
    record.id = "c1";
    ASSERT_TRUE(chat.controller.spawn_loop("home", record));
    auto first = chat.loops.senders.at("c1");
    ASSERT_TRUE(chat.controller.spawn_loop("home", record));
    EXPECT_EQ(chat.controller.loops.size(), 1u);
    chat.controller.await_said("c1");
    Conversation stale;
    stale.id = "c1";
    stale.title = "from the old loop";
    first.send(stale);
    first.reset();  // the old loop's stream ends
    chat.settle();
    EXPECT_NE(chat.controller.models["home"].conversations.front().title, "from the old loop");
    EXPECT_EQ(chat.controller.awaited.count("c1"), 1u) << "the old stream's end leaves the new wait alone";
}

TEST(ShellChat, AimingAndChoosingTheAgent) {
    Chat chat;
    chat.controller.ask_about("todo");
    EXPECT_EQ(chat.controller.placeholder(), "What should change in The todo?");
    chat.controller.composer_submitted("Add due dates");
    chat.settle();
    ASSERT_TRUE(chat.shown());
    EXPECT_EQ(chat.shown()->about, "todo");
    EXPECT_EQ(chat.controller.placeholder(), chat::plain_placeholder);

    // On a shown conversation the choice goes to it; elsewhere it is the default.
    chat.controller.choose_agent(zorv_core::agent::AgentKind::Codex);
    EXPECT_EQ(chat.controller.agent, zorv_core::agent::AgentKind::ClaudeCode);
    chat.settle();
    EXPECT_TRUE(std::holds_alternative<chat_loop::command::UseAgent>(chat.loops.heard.back().second));
    chat.shell.navigate([](nav::Nav& n) { n.open_home(); });
    chat.controller.choose_agent(zorv_core::agent::AgentKind::Codex);
    EXPECT_EQ(chat.controller.agent, zorv_core::agent::AgentKind::Codex);
}

// Return in the fields that talk to Chat, through the shell's field events.
TEST(ShellChat, ReturnInTheChatFields) {
    Chat chat;
    screens::testing::Recorded hands;
    chat.shell.hands = &hands;

    // The chat composer sends its text; the field empties once the loop took it.
    chat.shell.on_field(FieldId::Composer, field_event::Changed{"Make a reading list"});
    chat.shell.on_field(FieldId::Composer, field_event::Submitted{"Make a reading list"});
    EXPECT_EQ(chat.shell.fields[FieldId::Composer], "");
    chat.settle();
    ASSERT_TRUE(chat.shown());
    EXPECT_EQ(chat::said_rows(*chat.shown()), 1u);

    // The welcome composer builds the first app, emptied at once.
    chat.shell.on_field(FieldId::Wish, field_event::Changed{"A plant diary"});
    chat.shell.on_field(FieldId::Wish, field_event::Submitted{"A plant diary"});
    EXPECT_EQ(hands.asked, std::vector<std::string>{"build_first_app(A plant diary)"});
    EXPECT_EQ(chat.shell.fields[FieldId::Wish], "");

    // The ask field with the palette closed starts a conversation with its text.
    chat.shell.navigate([](nav::Nav& n) { n.open_home(); });
    chat.shell.fields[FieldId::Ask] = "Track my spending";
    chat.shell.on_field(FieldId::Ask, field_event::Submitted{"Track my spending"});
    EXPECT_EQ(chat.shell.fields[FieldId::Ask], "");
    chat.settle();
    EXPECT_EQ(chat.loops.started, 2);
    ASSERT_TRUE(chat.shown());
    EXPECT_EQ(std::get<chat_loop::command::Say>(chat.loops.heard.back().second).said.text, "Track my spending");

    // With the palette open, Return chooses its highlighted entry: the Chat page here.
    chat.shell.navigate([](nav::Nav& n) { n.open_home(); });
    chat.shell.fields[FieldId::Ask] = "chat";
    chat.shell.overlay = overlay::Palette{0};
    chat.shell.on_field(FieldId::Ask, field_event::Submitted{"chat"});
    EXPECT_FALSE(chat.shell.overlay);
    EXPECT_EQ(chat.loops.started, 2) << "no conversation started";

    // Without a usable agent, Return in the welcome and ask fields does nothing.
    live::settings::AgentRow missing;
    missing.state = live::settings::AgentRow::State::Missing;
    chat.shell.data.settings.agents.rows = {missing};
    hands.asked.clear();
    chat.shell.fields[FieldId::Wish] = "Clocks";
    chat.shell.on_field(FieldId::Wish, field_event::Submitted{"Clocks"});
    chat.shell.fields[FieldId::Ask] = "Clocks";
    chat.shell.on_field(FieldId::Ask, field_event::Submitted{"Clocks"});
    EXPECT_TRUE(hands.asked.empty());
    EXPECT_EQ(chat.shell.fields[FieldId::Wish], "Clocks");
    EXPECT_EQ(chat.shell.fields[FieldId::Ask], "Clocks");
    EXPECT_EQ(chat.loops.started, 2);
    chat.shell.hands = nullptr;
}

TEST(ShellChat, TheChromeStartsAndAimsConversations) {
    Chat chat;
    EXPECT_TRUE(chat_fields::answer(chat.shell, chrome::StartConversation{"work", "Make a theme: calm"}));
    EXPECT_EQ(chat.shell.nav.space, "work") << "the space of the ask opens first";
    chat.settle();
    ASSERT_TRUE(chat.shown());
    EXPECT_EQ(chat.loops.started, 1);
    chat.shell.open_space_by_id("home");
    EXPECT_TRUE(chat_fields::answer(chat.shell, chrome::AskAbout{"todo"}));
    EXPECT_EQ(chat.shell.aimed_at, "todo");
    EXPECT_FALSE(chat_fields::answer(chat.shell, chrome::FocusComposer{}));
}

// Typing "@" and part of an app's name in the composer offers the apps; Return takes one.
TEST(ShellChat, MentionsInTheComposer) {
    Chat chat;
    auto type = [&](std::string const& text) { chat.shell.on_field(FieldId::Composer, field_event::Changed{text}); };
    type("mail a@t");
    EXPECT_FALSE(chat.controller.mention_open()) << "an @ inside a word is no mention";
    type("Sort @");
    ASSERT_EQ(chat.controller.mention_rows().size(), 2u) << "every app";
    type("Sort @T");
    EXPECT_EQ(chat.controller.mention_rows().size(), 2u) << "both names hold a t";
    type("Sort @The t");
    ASSERT_EQ(chat.controller.mention_rows().size(), 1u);
    EXPECT_EQ(chat.controller.mention_rows()[0].app, "todo");
    type("Sort @The ");
    EXPECT_FALSE(chat.controller.mention_open()) << "white space at the end closes it";
    type("Sort @");
    chat.controller.move_in_mention(false);
    EXPECT_EQ(chat.controller.mention->highlighted, 1u) << "up from the first row goes to the last";
    chat.controller.move_in_mention(true);
    EXPECT_EQ(chat.controller.mention->highlighted, 0u);
    chat.controller.move_in_mention(true);
    chat.shell.on_field(FieldId::Composer, field_event::Submitted{"Sort @"});
    EXPECT_EQ(chat.shell.fields[FieldId::Composer], "Sort @The todo ") << "Return chose the highlighted row";
    EXPECT_FALSE(chat.controller.mention);
    EXPECT_EQ(chat.loops.started, 0) << "nothing was sent";
    type("Sort @x");
    EXPECT_FALSE(chat.controller.choose_mention(0)) << "no row matches";
    EXPECT_EQ(chat.shell.fields[FieldId::Composer], "Sort @x");
}

}
}
