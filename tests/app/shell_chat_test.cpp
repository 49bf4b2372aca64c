// The window's side of Chat over stand-in loops: each loop answers the person's messages
// with a snapshot showing them, on the same executor as the window.
#include "app/shell/chat_controller.h"
#include "agent/channel_asio.h"
#include "app/live/pool_asio.h"
#include "app/shell/chat_data_sheet.h"
#include "app/shell/chat_fields.h"
#include "app/shell/field_entities.h"
#include "app/shell/shell.h"
#include "app/shell/view.h"
#include "app/shell/window_hands.h"
#include "screens/fixture.h"

#include "gui/headless/host.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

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

zorv_core::files::FileRef picture(std::string const& name) {
    return zorv_core::files::FileRef{zorv_core::files::Hash::of_content(name), name, "image/png", 1, {}, {}, {}, {}};
}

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
    // The stand-in space's kept files: every picture is kept under a hash of its name,
    // except those with a refusal; `opens` false: the space cannot be opened.
    bool opens = true;
    std::map<std::string, std::string> refusals;
    std::vector<std::string> clipboard_files;
    std::vector<std::string> kept_paths;
    // What the cloud was asked for (space and the conversations left alone), and the answer to give.
    std::vector<std::pair<std::string, std::set<std::string>>> cloud_asks;
    std::vector<std::function<void(std::vector<Conversation>)>> cloud_answers;
    // What the space folders were asked for, and the answers to give.
    std::vector<std::string> kept_asks;
    std::vector<std::function<void(std::vector<Conversation>)>> kept_answers;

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
        around.ui = live::pool_of(self.loops.io.get_executor());
        around.refresh_spaces = [&self] { ++self.refreshes; };
        around.transcript_at_end = [] { return true; };
        around.now_ms = [&self] { return self.now; };
        around.keep_pictures = [&self](std::string const&, std::vector<std::filesystem::path> pictures,
                                       std::function<void(std::vector<chat::Around::Kept>)> done) {
            if (!self.opens)
                return false;
            std::vector<chat::Around::Kept> kept;
            for (auto const& path : pictures) {
                self.kept_paths.push_back(path.string());
                if (auto refused = self.refusals.find(path.string()); refused != self.refusals.end())
                    kept.push_back(tl::make_unexpected(refused->second));
                else
                    kept.push_back(std::vector{picture(path.filename().string())});
            }
            boost::asio::post(self.loops.io, [done = std::move(done), kept = std::move(kept)] { done(kept); });
            return true;
        };
        around.pasted_files = [&self] { return self.clipboard_files; };
        around.from_cloud = [&self](std::string const& space, std::set<std::string> skip,
                                    std::function<void(std::vector<Conversation>)> done) {
            self.cloud_asks.emplace_back(space, std::move(skip));
            self.cloud_answers.push_back(std::move(done));
        };
        around.kept = [&self](std::string const& space, std::function<void(std::vector<Conversation>)> done) {
            self.kept_asks.push_back(space);
            self.kept_answers.push_back(std::move(done));
        };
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

    // The welcome's first request, which Chat did not take, goes back to its composer and
    // the welcome stays.
    WindowHands hands(chat.shell, {});
    chat.shell.hands = &hands;
    chat.shell.navigate([](nav::Nav& n) { n.screen = nav::Welcome{}; });
    chat.shell.fields[FieldId::Wish] = "A plant diary";
    chat.shell.on_field(FieldId::Wish, field_event::Submitted{"A plant diary"});
    EXPECT_EQ(chat.shell.fields[FieldId::Wish], "A plant diary");
    EXPECT_TRUE(std::holds_alternative<nav::Welcome>(chat.shell.nav.screen));
    // So does the ask field's.
    chat.shell.fields[FieldId::Ask] = "Track my spending";
    chat.shell.on_field(FieldId::Ask, field_event::Submitted{"Track my spending"});
    EXPECT_EQ(chat.shell.fields[FieldId::Ask], "Track my spending");
    chat.shell.hands = nullptr;

    // Blank text and no pictures: nothing is sent, nothing is said, and the field is emptied.
    chat.loops.refuse = false;
    chat.controller.attached.clear();
    chat.controller.composer_note.reset();
    for (auto const* blank : {"  \n", "\u3000\u00a0"}) {
        SCOPED_TRACE(blank);
        chat.shell.fields[FieldId::Composer] = blank;
        chat.controller.composer_submitted(blank);
        EXPECT_EQ(chat.loops.started, 0);
        EXPECT_FALSE(chat.controller.composer_note);
        EXPECT_EQ(chat.shell.fields[FieldId::Composer], "");
    }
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

    // Of two conversations (the model is newest first), the newest that names the app.
    for (std::string id : {"newer", "older"}) {
        Record r;
        r.id = id;
        chat.loops.stored[id] = r;
    }
    auto& listed = chat.controller.models["home"].conversations;
    listed.clear();
    listed.resize(2);
    listed[0].id = "newer";
    listed[0].apps = {"todo"};
    listed[1].id = "older";
    listed[1].apps = {"todo", "notes"};
    for (auto const& [app, to] : {std::pair{"todo", "newer"}, std::pair{"notes", "older"}}) {
        ASSERT_TRUE(chat.controller.fix_fault("home", app, "boom")) << app;
        chat.settle();
        EXPECT_EQ(chat.loops.heard.back().first, to) << app;
        EXPECT_TRUE(std::holds_alternative<chat_loop::command::FixFault>(chat.loops.heard.back().second)) << app;
    }

    // The repair of "todo" went to "newer": it gave up while that conversation rests on a
    // turn tallowin couldn't finish, and not while it works again or once the person writes.
    namespace tr = model::chat::transcript;
    EXPECT_FALSE(chat.controller.repair_gave_up("home", "todo")) << "no turn yet";
    tr::AgentTurn gave_up;
    gave_up.open = false;
    gave_up.ending = tr::ending::GaveUp{};
    listed[0].transcript.rows.emplace_back(tr::TurnBox(gave_up));
    EXPECT_TRUE(chat.controller.repair_gave_up("home", "todo"));
    EXPECT_FALSE(chat.controller.repair_gave_up("home", "notes")) << "its repair went to the other conversation";
    listed[1].transcript.rows.emplace_back(tr::TurnBox(gave_up));
    EXPECT_TRUE(chat.controller.repair_gave_up("home", "notes"));
    EXPECT_FALSE(chat.controller.repair_gave_up("home", "other")) << "never repaired";
    listed[0].phase = model::chat::Phase::Fixing;
    EXPECT_FALSE(chat.controller.repair_gave_up("home", "todo")) << "tried again";
    listed[0].phase = model::chat::Phase::Idle;
    listed[0].transcript.rows.emplace_back(std::in_place_type<tr::Said>, tr::Said{"Make it work", {}});
    EXPECT_FALSE(chat.controller.repair_gave_up("home", "todo")) << "the person wrote";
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

    // Only blanks: the field empties and no conversation starts.
    chat.shell.fields[FieldId::Ask] = "  \t";
    chat.shell.on_field(FieldId::Ask, field_event::Submitted{"  \t"});
    EXPECT_EQ(chat.shell.fields[FieldId::Ask], "");
    chat.settle();
    EXPECT_EQ(chat.loops.started, 2);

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

// "Change this app…" aims a new conversation at the app: the empty composer asks what
// should change in it, and says the plain words again once Chat is aimed at nothing.
TEST(ShellChat, TheComposerAsksAboutTheAppChatIsAimedAt) {
    Chat chat;
    gui::headless::Host host;
    auto window = host.open({1280, 800}, [&](gui::Window& w, gui::App& app) { return render(chat.shell, w, app); });
    // The placeholder the composer field paints while it is empty.
    auto shows = [&](std::string const& text) {
        window->window().refresh();
        window->run_until_idle();
        return chat.shell.entities && (*chat.shell.entities)[FieldId::Composer].read().placeholder == text;
    };
    EXPECT_TRUE(chat_fields::answer(chat.shell, chrome::AskAbout{"todo"}));
    EXPECT_TRUE(shows("What should change in The todo?"));
    chat.shell.navigate([](nav::Nav& n) { n.screen = nav::App{"chat"}; n.conversation = nav::NoConversation{}; });
    EXPECT_TRUE(shows(chat::plain_placeholder));
    EXPECT_FALSE(shows("What should change in The todo?"));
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

// Which dropped files Chat takes as pictures, and the sentence that names the others.
TEST(ShellChat, PicturesByExtensionAndTheLeftOutSentence) {
    struct Case {
        std::string path;
        bool picture;
    };
    for (auto const& c : std::vector<Case>{{"a.PNG", true}, {"/tmp/b.jpeg", true}, {"c.Heic", true}, {"d.webp", true},
                                           {"a.png.zip", false}, {"a.pdf", false}, {"png", false}, {".png", false},
                                           {"a.png" + std::string(13, 'x'), false},  // 16 bytes
                                           {"a." + std::string(15, 'x'), false},     // 15 bytes, no picture kind
                                           {"a.\xFF\xFEpng", false}})
        EXPECT_EQ(chat::chat_takes(c.path), c.picture) << c.path;

    using paths = std::vector<std::filesystem::path>;
    EXPECT_EQ(chat::left_out({}), std::nullopt);
    std::string const head = "Chat takes pictures (PNG, JPEG, GIF, WebP and HEIC), so ";
    EXPECT_EQ(chat::left_out(paths{"/docs/notes.pdf"}), head + "\u201Cnotes.pdf\u201D was left out.");
    EXPECT_EQ(chat::left_out(paths{"a", "/x/b"}), head + "\u201Ca\u201D and \u201Cb\u201D were left out.");
    EXPECT_EQ(chat::left_out(paths{"a", "b", "c"}), head + "\u201Ca\u201D, \u201Cb\u201D and \u201Cc\u201D were left out.");
    EXPECT_EQ(chat::left_out(paths{"r\xFFport.doc"}), head + "\u201Cr\uFFFDport.doc\u201D was left out.") << "not UTF-8";
}

TEST(ShellChat, AttachingKeepsEachPictureOnceAndNamesTheRest) {
    Chat chat;
    chat.controller.attach({"/in/Cat.PNG", "/in/a.pdf", "/in/b.txt"});
    EXPECT_TRUE(chat.controller.attached.empty()) << "nothing shows before the files are kept";
    chat.settle();
    EXPECT_EQ(chat.kept_paths, std::vector<std::string>{"/in/Cat.PNG"}) << "only pictures are kept";
    ASSERT_EQ(chat.controller.attached.size(), 1u);
    EXPECT_EQ(chat.controller.attached_space, "home");
    EXPECT_EQ(chat.controller.attached_note,
              "Chat takes pictures (PNG, JPEG, GIF, WebP and HEIC), so \u201Ca.pdf\u201D and \u201Cb.txt\u201D were left out.");

    // The same picture again keeps one copy; only pictures clear the note.
    chat.controller.attach({"/in/Cat.PNG", "/in/dog.jpg"});
    chat.settle();
    EXPECT_EQ(chat.controller.attached.size(), 2u);
    EXPECT_FALSE(chat.controller.attached_note);

    // A picture that cannot be kept gives the host's sentence, unless a left-out one came first.
    chat.refusals["/in/big.png"] = "\u201Cbig.png\u201D is too large.";
    chat.controller.attach({"/in/big.png", "/in/owl.gif"});
    chat.settle();
    EXPECT_EQ(chat.controller.attached.size(), 3u) << "the other picture is attached";
    EXPECT_EQ(chat.controller.attached_note, "\u201Cbig.png\u201D is too large.");
    chat.controller.attach({"/in/big.png", "/in/x.zip"});
    chat.settle();
    EXPECT_EQ(chat.controller.attached_note,
              "Chat takes pictures (PNG, JPEG, GIF, WebP and HEIC), so \u201Cx.zip\u201D was left out.");

    chat.controller.remove_picture(picture("dog.jpg").hash.text());
    EXPECT_EQ(chat.controller.attached.size(), 2u);
    EXPECT_TRUE(chat.controller.attached_note) << "removing keeps the note";

    // A space that cannot be opened takes nothing and says nothing.
    chat.opens = false;
    chat.controller.attach({"/in/new.png", "/in/y.pdf"});
    chat.settle();
    EXPECT_EQ(chat.controller.attached.size(), 2u);

    // Attaching in another space starts its own attachments; this space's are not shown there.
    chat.opens = true;
    chat.shell.open_space_by_id("work");
    chat.controller.attach({"/in/work.png"});
    chat.settle();
    EXPECT_EQ(chat.controller.attached_space, "work");
    ASSERT_EQ(chat.controller.attached.size(), 1u);
    EXPECT_FALSE(chat.controller.attached_note);

    // Sending takes the pictures with the message and clears the note.
    chat.controller.attach({"/in/z.pdf"});
    chat.settle();
    chat.controller.composer_submitted("");
    chat.settle();
    ASSERT_EQ(chat.loops.heard.size(), 1u);
    auto const& said = std::get<chat_loop::command::Say>(chat.loops.heard[0].second).said;
    EXPECT_EQ(said.text, "") << "pictures alone make a message";
    ASSERT_EQ(said.pictures.size(), 1u);
    EXPECT_EQ(said.pictures[0].name, "work.png");
    EXPECT_TRUE(chat.controller.attached.empty());
    EXPECT_FALSE(chat.controller.attached_note);
}

TEST(ShellChat, PastingFilesAttachesThemAndTextPastesAsUsual) {
    Chat chat;
    EXPECT_FALSE(chat.controller.paste_pictures()) << "no files: the field pastes";
    chat.clipboard_files = {"/run/user/1/tallowin/zorv-pasted/00000000000000ab/Pasted picture.png"};
    EXPECT_TRUE(chat.controller.paste_pictures());
    chat.settle();
    ASSERT_EQ(chat.controller.attached.size(), 1u);
    EXPECT_EQ(chat.controller.attached[0].name, "Pasted picture.png");
}

// What a message points at: the conversation's app, and the apps the person may not change.
TEST(ShellChat, PointingGivesTheConversationItsAppAndWarns) {
    Chat chat;
    EXPECT_EQ(chat.controller.the_one_app_pointed_at("Add tags to @The notes"), "notes");
    EXPECT_EQ(chat.controller.the_one_app_pointed_at("Join @The notes and @The todo"), std::nullopt);
    EXPECT_EQ(chat.controller.the_one_app_pointed_at("No app at all"), std::nullopt);

    chat.controller.composer_submitted("Add tags to @The notes");
    chat.settle();
    ASSERT_TRUE(chat.shown());
    EXPECT_EQ(chat.shown()->about, "notes");
    chat.shell.nav.conversation = nav::NewConversation{};
    chat.controller.ask_about("todo");
    chat.controller.composer_submitted("Add tags to @The notes");
    chat.settle();
    EXPECT_EQ(chat.shown()->about, "todo") << "the aimed-at app wins";

    // Warnings by role and by who changes the app.
    auto& home = chat.shell.data.workspace.spaces[0];
    home.apps[0].changers = zorv_core::roles::AppChangers::Admins;
    home.apps[1].changers = zorv_core::roles::AppChangers::Owner;
    std::string const both = "@The notes and @The todo";
    EXPECT_TRUE(chat.controller.cannot_change(both).empty()) << "the owner changes every app";
    home.role = zorv_core::roles::SpaceRole::Member;
    EXPECT_EQ(chat.controller.cannot_change(both),
              (std::vector<std::string>{"The notes is changed by the admins and the owner; you may not change it.",
                                        "The todo is changed by the owner alone; you may not change it."}));
    home.role = zorv_core::roles::SpaceRole::Admin;
    EXPECT_EQ(chat.controller.cannot_change(both).size(), 1u);
    home.role = zorv_core::roles::SpaceRole::Guest;
    home.apps[0].changers = zorv_core::roles::AppChangers::Members;
    EXPECT_EQ(chat.controller.cannot_change("@The notes"),
              std::vector<std::string>{"The notes is changed by every member but guests; you may not change it."});
}

// The targets of a mention are those of the moment it opened.
TEST(ShellChat, AMentionKeepsTheTargetsItOpenedWith) {
    Chat chat;
    auto type = [&](std::string const& text) { chat.shell.on_field(FieldId::Composer, field_event::Changed{text}); };
    type("@");
    auto& apps = chat.shell.data.workspace.spaces[0].apps;
    apps[0].manifest.name = "Journal";
    type("@The n");
    ASSERT_EQ(chat.controller.mention_rows().size(), 1u);
    EXPECT_EQ(chat.controller.mention_rows()[0].name, "The notes");
    apps.erase(apps.begin());
    EXPECT_TRUE(chat.controller.mention_rows().empty()) << "an app gone from the space gives no row";
}

// The Chat and data sheet's switch: the choice shows at once; a failure puts the stored value
// back; a success is kept in the window's copy of the space, so the sheet opened again shows it.
TEST(ShellChat, TheChatAndDataChoiceStaysOnceKept) {
    Chat chat;
    auto const& work = chat.shell.data.workspace.spaces[1];
    ASSERT_TRUE(work.chat_reads_data);
    chat_data::show(chat.shell, "work");
    EXPECT_EQ(chat.shell.overlay, Overlay(overlay::ChatAndData{"work"}));
    chat_data::chosen(chat.shell, "work", false);
    EXPECT_FALSE(chat_data::shown_value(chat.controller.chat_data, work));
    chat_data::kept(chat.shell, "work", false, "tallowin cloud didn't hear this.");
    EXPECT_EQ(chat.controller.chat_data, chat_data::Asked(chat_data::asked::Failed{"tallowin cloud didn't hear this."}));
    EXPECT_TRUE(chat_data::shown_value(chat.controller.chat_data, work)) << "the stored value again";

    chat_data::show(chat.shell, "work");
    EXPECT_EQ(chat.controller.chat_data, chat_data::Asked(chat_data::asked::Nothing{})) << "reopening forgets the failure";
    chat_data::chosen(chat.shell, "work", false);
    chat_data::kept(chat.shell, "work", false, std::nullopt);
    chat_data::show(chat.shell, "work");
    EXPECT_FALSE(chat_data::shown_value(chat.controller.chat_data, work)) << "reopened after the change";
    EXPECT_TRUE(chat.shell.data.workspace.spaces[0].chat_reads_data) << "another space keeps its own";
}

Conversation kept_conversation(std::string id, std::string title, std::uint64_t updated) {
    Conversation c;
    c.id = std::move(id);
    c.title = std::move(title);
    c.updated_ms = updated;
    return c;
}

// Conversations kept in the cloud come into the chat model, except those this window talks to.
TEST(ShellChat, ConversationsFromTheCloudLeaveTalkedToOnesAlone) {
    Chat chat;
    chat.shell.data.workspace.spaces[1].in_cloud = true;
    Record record;
    record.id = "talking";
    ASSERT_TRUE(chat.controller.spawn_loop("work", record));
    chat.controller.bring_from_every_cloud_space();
    ASSERT_EQ(chat.cloud_asks.size(), 1u) << "only the cloud space is asked";
    EXPECT_EQ(chat.cloud_asks[0].first, "work");
    EXPECT_EQ(chat.cloud_asks[0].second, std::set<std::string>{"talking"});

    // A loop that starts while the cloud is asked keeps its own conversation.
    record.id = "started-meanwhile";
    ASSERT_TRUE(chat.controller.spawn_loop("work", record));
    int const refreshes = chat.refreshes;
    chat.cloud_answers[0]({kept_conversation("started-meanwhile", "from the cloud", 9),
                           kept_conversation("older", "Older", 1), kept_conversation("newer", "Newer", 5)});
    auto const& model = chat.controller.models["work"];
    std::vector<std::string> titles;
    for (auto const& c : model.conversations)
        titles.push_back(c.id + ":" + c.title);
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "started-meanwhile:from the cloud"), 0) << ::testing::PrintToString(titles);
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "newer:Newer"), 1);
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "older:Older"), 1);
    EXPECT_EQ(chat.refreshes, refreshes + 1) << "the spaces are read again once";

    // Opening a space asks for its conversations; an empty answer changes nothing.
    chat.shell.open_space_by_id("work");
    ASSERT_EQ(chat.cloud_asks.size(), 2u);
    chat.cloud_answers[1]({});
    EXPECT_EQ(chat.refreshes, refreshes + 1);
}

// After a restart Chat lists the conversations kept in the space's folder, with their
// transcripts, read once per space; a conversation a loop already talks to, or one brought
// from the cloud meanwhile, stays as it is.
TEST(ShellChat, KeptConversationsAreReadOnceASpaceIsOpened) {
    Chat chat;
    chat.controller.load_kept("home");
    chat.shell.open_space_by_id("work");
    chat.shell.open_space_by_id("home");
    chat.shell.open_space_by_id("work");
    EXPECT_EQ(chat.kept_asks, (std::vector<std::string>{"home", "work"})) << "each space once";

    Record record;
    record.id = "talking";
    ASSERT_TRUE(chat.controller.spawn_loop("work", record));
    chat.controller.models["work"].brought(kept_conversation("from-cloud", "Cloud's newer copy", 9));
    auto said = kept_conversation("groceries", "Groceries", 3);
    said.transcript.rows.emplace_back(std::in_place_type<Said>, Said{"Make a list", {}});
    chat.kept_answers[1]({kept_conversation("from-cloud", "Older copy here", 8), kept_conversation("talking", "Stored", 7), said,
                          kept_conversation("first", "First", 1)});
    std::vector<std::string> listed;
    for (auto const& c : chat.controller.models["work"].conversations)
        listed.push_back(c.id + ":" + c.title);
    EXPECT_EQ(listed, (std::vector<std::string>{"from-cloud:Cloud's newer copy", "groceries:Groceries", "first:First", "talking:"}))
        << ::testing::PrintToString(listed);
    chat.shell.navigate([](nav::Nav& n) { n.conversation = std::string("groceries"); });
    ASSERT_TRUE(chat.shown());
    EXPECT_EQ(chat::said_rows(*chat.shown()), 1u) << "the kept transcript is shown";
}

}
}

namespace zorv_mac::shell::chat_test {
namespace {

// Removing an app takes the conversations that go with it out of Chat, loops and all;
// one that also holds another app, and another space's, stay.
TEST(ShellChat, ARemovedAppTakesItsConversationsAlong) {
    Chat chat;
    auto conversation = [](std::string id, std::vector<std::string> apps, std::optional<std::string> about = {},
                           std::optional<std::string> draft = {}) {
        Conversation c;
        c.id = std::move(id);
        c.apps = std::move(apps);
        c.about = std::move(about);
        c.draft = std::move(draft);
        return c;
    };
    Record record;
    record.id = "only";
    ASSERT_TRUE(chat.controller.spawn_loop("home", record));
    chat.settle();
    auto& home = chat.controller.models["home"].conversations;
    home = {conversation("only", {"notes"}), conversation("both", {"notes", "todo"}), conversation("about", {}, "notes"),
            conversation("draft", {}, std::nullopt, "notes"), conversation("listed-other", {"todo"}, "notes")};
    chat.controller.models["work"].conversations = {conversation("work-notes", {"notes"})};
    chat.controller.app_removed("home", "notes");
    std::vector<std::string> left;
    for (auto const& c : chat.controller.models["home"].conversations)
        left.push_back(c.id);
    EXPECT_EQ(left, (std::vector<std::string>{"both", "listed-other"}));
    EXPECT_FALSE(chat.controller.loops.count("only")) << "its loop is let go";
    EXPECT_EQ(chat.controller.models["work"].conversations.size(), 1u);
}

}
}

namespace zorv_mac::shell::chat_test {
namespace {

// A space that leaves this computer takes its conversations out of Chat: the window lets
// go of their loops, a snapshot still under way or a kept answer that comes late brings
// none back, and the space joined again reads its kept conversations anew.
TEST(ShellChat, ARemovedSpaceTakesItsConversationsAlong) {
    Chat chat;
    chat.controller.load_kept("home");
    chat.controller.load_kept("work");
    Record record;
    record.id = "talking";
    ASSERT_TRUE(chat.controller.spawn_loop("home", record));
    chat.settle();
    ASSERT_TRUE(chat.controller.loops.count("talking"));
    chat.kept_answers[1]({kept_conversation("work-kept", "Work", 1)});

    chat.controller.space_removed("home");
    EXPECT_FALSE(chat.controller.models.count("home"));
    EXPECT_FALSE(chat.controller.loops.count("talking")) << "its loop is let go";
    Conversation late;
    late.id = "talking";
    chat.loops.senders["talking"].send(late);
    chat.settle();
    chat.kept_answers[0]({kept_conversation("home-kept", "Home", 2)});
    EXPECT_FALSE(chat.controller.models.count("home")) << "neither the loop's snapshot nor the late answer brings it back";
    EXPECT_EQ(chat.controller.models["work"].conversations.size(), 1u) << "another space's stay";

    chat.controller.load_kept("home");
    ASSERT_EQ(chat.kept_asks, (std::vector<std::string>{"home", "work", "home"}));
    chat.kept_answers[2]({kept_conversation("home-kept", "Home", 2)});
    ASSERT_EQ(chat.controller.models["home"].conversations.size(), 1u);
    EXPECT_EQ(chat.controller.models["home"].conversations[0].id, "home-kept");
}

}
}
