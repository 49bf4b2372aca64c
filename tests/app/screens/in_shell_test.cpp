// The screens as the shell's view draws them, with a real Shell: what each press changes
// in the Shell, and what it asks of the hands.
#include "app/live/pool_asio.h"
#include "app/shell/chat_controller.h"
#include "app/shell/shell.h"
#include "app/shell/view.h"

#include "app/screens/ui.h"

#include "fixture.h"

#include "core/utf8.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

namespace zorv_mac::screens {
namespace {

struct Quiet final : shell::Outside {
    void ask(shell::Ask) override {}
};

live::workspace::Space a_space(live::LayoutPreset layout) {
    live::workspace::Space s;
    s.id = "home";
    s.name = "Home";
    s.letter = "H";
    s.color = "green";
    s.layout = layout;
    return s;
}

struct InShell {
    gui::headless::Host host;
    Quiet outside;
    testing::Recorded hands;
    shell::Shell shell;
    std::unique_ptr<gui::headless::TestWindow> window;

    explicit InShell(shell::Start start) : shell(std::move(start), outside) {
        shell.hands = &hands;
        window = host.open({1280, 800}, [this](gui::Window& w, gui::App& app) { return shell::render(shell, w, app); });
        window->run_until_idle();
    }
    void redraw() {
        window->window().refresh();
        window->run_until_idle();
    }
    bool press(std::string const& id) {
        bool found = window->click_element(id);
        window->run_until_idle();
        return found;
    }
    // Gives the shell a chat controller whose work runs on `io`; `at_end`: the window says
    // the transcript is seen at its end.
    void start_chat(boost::asio::io_context& io, bool at_end) {
        shell::chat::Around around;
        around.ui = live::pool_of(io.get_executor());
        if (at_end)
            around.transcript_at_end = [] { return true; };
        around.now_ms = [] { return std::uint64_t{0}; };
        shell.chat = std::make_unique<shell::chat::Controller>(shell, std::move(around));
    }
    // Opens the chat on `conversation`, the home space's only one.
    void show_chat(model::chat::Conversation const& conversation) {
        shell.chat->models["home"].conversations = {conversation};
        shell.navigate([](nav::Nav& nav) { nav.screen = nav::App{"chat"}; });
    }
};

// Conversation c1, where the person said "Make a list".
model::chat::Conversation make_a_list(std::string title) {
    model::chat::Conversation c;
    c.id = "c1";
    c.title = std::move(title);
    c.transcript.rows.emplace_back(std::in_place_type<model::chat::transcript::Said>, model::chat::transcript::Said{"Make a list", {}});
    return c;
}

shell::Start first_start(live::LayoutPreset layout = live::LayoutPreset::Dock) {
    shell::Start start;
    start.data.workspace.spaces = {a_space(layout)};
    start.space = "home";
    start.first_launch = true;
    start.person = "Ada";
    start.data.welcome = live::welcome::WelcomeModel::of({});
    return start;
}

// The start of a window past its first launch, signed in as Ada, with the sidebar layout.
shell::Start signed_in_start() {
    auto start = first_start(live::LayoutPreset::Sidebar);
    start.first_launch = false;
    start.data.settings.cloud.signed_in = live::account::signed_in::Account{"Ada", {}, {}, "laptop"};
    return start;
}

TEST(ScreensInTheShell, SignInThenTheWelcome) {
    InShell in(first_start());
    EXPECT_TRUE(in.window->bounds("sign-in-column")) << "the sign-in screen gates every space";
    EXPECT_FALSE(in.window->bounds("welcome"));
    EXPECT_TRUE(in.press("sign-in-with-google"));
    EXPECT_EQ(in.hands.asked, (std::vector<std::string>{"sign_in_with_google"}));

    in.shell.data.settings.cloud.signed_in = live::account::signed_in::Account{"Ada", {}, {}, "laptop"};
    in.redraw();
    EXPECT_FALSE(in.window->bounds("sign-in"));
    ASSERT_TRUE(in.window->bounds("welcome"));
    EXPECT_TRUE(in.window->bounds("layout-ring"));
    EXPECT_FLOAT_EQ(in.window->bounds("layout-ring")->left(), in.window->bounds("layout#1")->left() - 2) << "the space's Dock is chosen";
    in.press("layout#2");
    auto const column = in.window->bounds("welcome-scroll").value();  // the button lies below it until scrolled
    in.window->scroll({column.left() + column.size.width / 2, column.top() + column.size.height / 2}, {0, -1000});
    in.window->run_until_idle();
    in.press("start-without-an-app");
    EXPECT_EQ(in.hands.asked.back(), "start_without_an_app");
    EXPECT_EQ(in.hands.asked[1], "choose_layout(2)");
}

TEST(ScreensInTheShell, HomeAndChatPressesMoveTheShell) {
    auto start = signed_in_start();
    live::home::SpaceHome home;
    home.name = "Home";
    home.apps = {{"groceries", "Groceries", "orange", "list", "Made by you", "What to buy"}};
    start.data.homes["home"] = home;
    start.data.chats["home"].conversations = {{"c1", "Plants", std::nullopt, "green", "heart"}, {"c2", "Clocks", std::nullopt, "blue", "clock"}};
    InShell in(std::move(start));
    ASSERT_TRUE(in.window->bounds("home-app-groceries")) << "the home fills the panel";
    in.press("home-app-groceries");
    EXPECT_EQ(in.shell.nav.screen, (nav::Screen{nav::App{"groceries"}}));

    in.shell.navigate([](nav::Nav& nav) { nav.screen = nav::Home{}; });
    in.redraw();
    in.press("home-new-app");
    EXPECT_EQ(in.shell.nav.screen, (nav::Screen{nav::App{"chat"}}));
    EXPECT_EQ(in.shell.nav.conversation, (nav::Conversation{nav::NewConversation{}}));
    EXPECT_EQ(in.hands.asked, (std::vector<std::string>{"focus_composer"}));

    in.redraw();
    ASSERT_TRUE(in.window->bounds("chat-list"));
    EXPECT_TRUE(in.window->bounds("conversation-new"));
    in.press("conversation-c2");
    EXPECT_EQ(in.shell.nav.conversation, (nav::Conversation{std::string("c2")}));
    in.redraw();
    EXPECT_FALSE(in.window->bounds("conversation-new"));
}

TEST(ScreensInTheShell, ChatShowsTheLoopsConversations) {
    auto start = signed_in_start();
    start.data.chats["home"].conversations = {{"old", "Only a summary", std::nullopt, "green", "heart"}};
    InShell in(std::move(start));
    boost::asio::io_context io;
    in.start_chat(io, true);
    in.show_chat(make_a_list("Groceries"));
    in.redraw();
    EXPECT_TRUE(in.window->bounds("conversation-c1"));
    EXPECT_FALSE(in.window->bounds("conversation-old")) << "the loops' conversations, not the summaries";
    EXPECT_TRUE(in.window->bounds("said-c1-0")) << "the newest conversation is open with its transcript";
    in.shell.chat.reset();
}

// The label above the person's own messages is their name as Settings keeps it (the kept
// name, else this computer's full name), not the name a cloud account was signed in with;
// it follows the Name field, and a name of spaces reads "You".
TEST(ScreensInTheShell, ThePersonsMessagesAreLabelledWithTheirName) {
    auto start = first_start(live::LayoutPreset::Sidebar);
    start.first_launch = false;
    start.person = "Ada Lovelace";
    start.data.settings.cloud.signed_in = live::account::signed_in::Account{"Grace", {}, {}, "laptop"};
    InShell in(std::move(start));
    std::vector<std::string> label;
    gui::headless::Host host;
    auto window = host.open({1280, 800}, [&](gui::Window& w, gui::App& app) {
        gui::Element drawn(shell::render(in.shell, w, app));
        label.clear();
        if (auto const* said = testing::find_box(drawn, "said-c1-0"))
            for (auto const& child : const_cast<gui::Div*>(said)->child_elements())
                testing::collect_texts(child, label);
        return drawn;
    });
    boost::asio::io_context io;
    in.start_chat(io, true);
    in.show_chat(make_a_list(""));
    struct Case {
        std::string name, label;
    };
    for (auto const& [name, shown] : {Case{"", "Ada Lovelace"}, Case{"  Ada  ", "Ada"}, Case{"   ", "You"}}) {
        if (!name.empty())
            in.shell.fields[shell::FieldId::PersonName] = name;
        window->window().refresh();
        window->run_until_idle();
        ASSERT_FALSE(label.empty()) << "the message is drawn";
        EXPECT_EQ(label.front(), shown) << "name " << name;
    }
    in.shell.chat.reset();
}

// The text the window's last frame drew, one line per run of glyphs.
std::string drawn_text(gui::headless::TestWindow const& window) {
    std::string out;
    for (auto const* run : window.display_list().all<gui::GlyphRunPrimitive>()) {
        for (auto const& glyph : run->glyphs)
            zorv_core::utf8::append(out, static_cast<char32_t>(glyph.id));
        out += '\n';
    }
    return out;
}

// The transcript keeps its end in view as turns come (the chat asks the window for it), and
// what it shows is drawn: the reply of a conversation too short to scroll, and in a long one
// every reply in view, not the spacers that stand for text far from the view.
TEST(ScreensInTheShell, RepliesAreDrawnWhileTheTranscriptFollowsItsEnd) {
    namespace ct = model::chat::transcript;
    auto start = signed_in_start();
    InShell in(std::move(start));
    boost::asio::io_context io;
    in.start_chat(io, false);
    model::chat::Conversation c;
    c.id = "c1";
    c.title = "Habits";
    auto add_turn = [&c](std::string asked, std::string replied) {
        c.transcript.rows.emplace_back(std::in_place_type<ct::Said>, ct::Said{std::move(asked), {}});
        ct::AgentTurn turn;
        turn.text = std::move(replied);
        turn.open = false;
        c.transcript.rows.emplace_back(ct::TurnBox(std::move(turn)));
    };
    add_turn("Make a habit tracker", "I'll make a habit tracker: one row a day.\n\nMade Habits: tick what you did today.");
    in.show_chat(c);
    in.shell.chat_to_end_asked = true;
    in.redraw();
    ASSERT_TRUE(in.window->bounds("turn-c1-1"));
    auto drawn = drawn_text(*in.window);
    EXPECT_NE(drawn.find("make a habit tracker"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("Made Habits"), std::string::npos) << drawn;
    in.redraw();
    EXPECT_NE(drawn_text(*in.window).find("Made Habits"), std::string::npos) << "and in the frames after";

    for (int i = 10; i < 40; ++i)
        add_turn("Change " + std::to_string(i), "Changed part " + std::to_string(i) + " as asked.\n\nIt is ready.");
    in.shell.chat->models["home"].conversations = {c};
    in.shell.chat_to_end_asked = true;
    in.redraw();
    auto const view = in.window->bounds("transcript");
    ASSERT_TRUE(view);
    drawn = drawn_text(*in.window);
    EXPECT_NE(drawn.find("Changed part 39 as asked."), std::string::npos) << "the newest reply, at the end";
    int in_view = 0;
    for (std::size_t row = 1; row < c.transcript.rows.size(); row += 2) {
        auto const turn = in.window->bounds("turn-c1-" + std::to_string(row));
        if (!turn || turn->bottom() <= view->top() || turn->top() >= view->bottom())
            continue;
        ++in_view;
        auto const part = row == 1 ? std::string("Made Habits") : "Changed part " + std::to_string(10 + (row - 3) / 2) + " as asked.";
        EXPECT_NE(drawn.find(part), std::string::npos) << "the reply of row " << row << ", in view";
    }
    EXPECT_GE(in_view, 3);
    in.shell.chat.reset();
}

// The transcript moves by keys once focus is in it (a click on it, or a control in it
// reached by Tab): Page Up and Page Down by most of its height, Home and End to its ends,
// Up and Down a little; the keys typed in the composer stay the composer's.
TEST(ScreensInTheShell, TheTranscriptMovesByKeys) {
    namespace ct = model::chat::transcript;
    InShell in(signed_in_start());
    boost::asio::io_context io;
    in.start_chat(io, false);
    model::chat::Conversation c;
    c.id = "c1";
    c.title = "Habits";
    for (int i = 0; i < 30; ++i) {
        c.transcript.rows.emplace_back(std::in_place_type<ct::Said>, ct::Said{"Change " + std::to_string(i), {}});
        ct::AgentTurn turn;
        turn.text = "Changed part " + std::to_string(i) + " as asked.\n\nIt is ready.";
        turn.open = false;
        c.transcript.rows.emplace_back(ct::TurnBox(std::move(turn)));
    }
    in.show_chat(c);
    in.shell.chat_to_end_asked = true;
    in.redraw();
    in.redraw();
    auto& scroll = in.shell.chat_scroll;
    auto const box = in.window->bounds("transcript").value();
    float const end = -scroll.max_offset().y;
    ASSERT_LT(end, -2 * box.size.height);
    auto offset = [&] { return scroll.offset().y; };
    ASSERT_EQ(offset(), end);

    ASSERT_TRUE(in.window->bounds("composer"));
    in.press("composer");
    for (auto const* key : {"pageup", "home", "up", "end", "down"}) {
        in.window->key(key);
        EXPECT_EQ(offset(), end) << key << " in the composer";
    }

    // How far the view stands above the end, which moves a little as rows come into view
    // and are measured.
    auto above_end = [&] { return offset() + scroll.max_offset().y; };
    in.window->click({box.left() + 4, box.top() + box.size.height / 2});
    in.window->run_until_idle();
    float const page = 0.9f * box.size.height;
    in.window->key("pageup");
    in.window->key("pageup");
    EXPECT_NEAR(above_end(), 2 * page, 0.05f * page);  // rows measured as they come may move it a little
    float at = above_end();
    in.window->key("pagedown");
    EXPECT_NEAR(above_end(), at - page, 0.05f * page);
    at = above_end();
    in.window->key("up");
    float const step = above_end() - at;
    EXPECT_GT(step, 0);
    EXPECT_LT(step, box.size.height / 4);
    in.window->key("down");
    EXPECT_NEAR(above_end(), at, 1);
    in.window->key("home");
    EXPECT_EQ(offset(), 0);
    in.window->key("end");
    in.redraw();
    EXPECT_EQ(above_end(), 0) << "at the end of what the rows now measure";

    // From a control in the transcript, reached by keys from the composer.
    in.press("composer");
    in.window->key("shift-tab");
    ASSERT_FALSE(in.window->window().focused_element_ids().empty());
    in.window->key("home");
    EXPECT_EQ(offset(), 0) << "focus on " << in.window->window().focused_element_ids().back();
    in.shell.chat.reset();
}

// A message sent while the transcript stands in the middle of a long conversation brings
// it to its end, the message in view there: the rows between, measured only as the view
// reaches them, come out shorter or taller than their guess.
TEST(ScreensInTheShell, AMessageSentFromTheMiddleBringsTheTranscriptToItsEnd) {
    namespace ct = model::chat::transcript;
    for (int const paragraphs : {1, 12}) {
        SCOPED_TRACE(std::to_string(paragraphs) + " paragraphs a reply");
        InShell in(signed_in_start());
        boost::asio::io_context io;
        in.start_chat(io, false);
        model::chat::Conversation c;
        c.id = "c1";
        c.title = "Habits";
        for (int i = 0; i < 40; ++i) {
            c.transcript.rows.emplace_back(std::in_place_type<ct::Said>, ct::Said{"Change " + std::to_string(i), {}});
            ct::AgentTurn turn;
            for (int p = 0; p < paragraphs * (1 + i % 3); ++p)
                turn.text += "Changed part " + std::to_string(i) +
                             " as asked, in a sentence long enough to wrap over the column once or twice.\n\n";
            turn.open = false;
            c.transcript.rows.emplace_back(ct::TurnBox(std::move(turn)));
        }
        in.show_chat(c);
        in.shell.chat_to_end_asked = true;
        in.redraw();
        auto& scroll = in.shell.chat_scroll;
        scroll.set_offset({0, scroll.offset().y / 2});
        in.redraw();
        // Sending asks for the end; the message comes back from the loop a moment later.
        in.shell.chat_to_end_asked = true;
        in.redraw();
        c.transcript.rows.emplace_back(std::in_place_type<ct::Said>, ct::Said{"From the middle", {}});
        in.shell.chat->models["home"].conversations = {c};
        in.redraw();
        auto const box = in.window->bounds("transcript").value();
        auto const row = in.window->bounds("said-c1-80");
        ASSERT_TRUE(row);
        EXPECT_GE(row->top(), box.top());
        EXPECT_LE(row->bottom(), box.bottom() + 0.5f);
        EXPECT_NEAR(scroll.offset().y, -scroll.max_offset().y, 0.5f);
        in.shell.chat.reset();
    }
}

// Every paragraph of every reply in view is drawn wherever the transcript stands: the
// conversation grows turn by turn at its end, then the box goes up to its top and down to
// its end again in small steps, in short and long conversations.
TEST(ScreensInTheShell, EveryReplyIsDrawnAtEveryOffsetOfTheTranscript) {
    namespace ct = model::chat::transcript;
    for (int const turns : {2, 4, 12}) {
        SCOPED_TRACE(std::to_string(turns) + " turns");
        auto start = signed_in_start();
        InShell in(std::move(start));
        boost::asio::io_context io;
        in.start_chat(io, false);
        model::chat::Conversation c;
        c.id = "c1";
        c.title = "Habits";
        auto first_words = [](int turn) { return "Made part " + std::to_string(turn) + ":"; };
        auto second_words = [](int turn) { return "Part " + std::to_string(turn) + " keeps"; };
        for (int turn = 0; turn < turns; ++turn) {
            c.transcript.rows.emplace_back(std::in_place_type<ct::Said>, ct::Said{"Make part " + std::to_string(turn), {}});
            ct::AgentTurn reply;
            reply.text = first_words(turn) + " a list of the days you kept a habit, one row a day, with a box to tick.\n\n" +
                         second_words(turn) + " what you ticked, and you can rename or remove a habit from its row.";
            reply.cards.push_back(ct::AppCard{"habits", "Habits", "check", "green", "Your habits, day by day.", {}, {}});
            reply.open = false;
            c.transcript.rows.emplace_back(ct::TurnBox(std::move(reply)));
            if (turn == 0)
                in.show_chat(c);
            else
                in.shell.chat->models["home"].conversations = {c};
            in.shell.chat_to_end_asked = true;
            in.redraw();
        }
        auto const box = in.window->bounds("transcript");
        ASSERT_TRUE(box);
        auto& scroll = in.shell.chat_scroll;
        float const end = scroll.max_offset().y;
        if (turns > 2) {
            ASSERT_GT(end, 0);
        }
        int missing = 0;
        auto check = [&](float y) {
            auto const drawn = drawn_text(*in.window);
            for (int turn = 0; turn < turns; ++turn) {
                auto const row = in.window->bounds("reply-c1-" + std::to_string(2 * turn + 1));
                if (!row || row->bottom() <= box->top() || row->top() >= box->bottom())
                    continue;
                for (auto const& words : {first_words(turn), second_words(turn)})
                    if (drawn.find(words) == std::string::npos && ++missing <= 10)
                        ADD_FAILURE() << "at " << y << " px: \"" << words << "\" is not drawn";
            }
        };
        auto go = [&](float y) {
            scroll.set_offset({0, -y});
            in.redraw();
            check(-scroll.offset().y);
        };
        // Steps of 5 px near both ends of the box, where the view's guess of its place is
        // tried hardest, and of 25 px between.
        auto step = [&](float y) { return y < 100 || y > end - 100 ? 5.f : 25.f; };
        for (float y = end; y > 0; y -= step(y))
            go(y);
        go(0);
        for (float y = 0; y < end; y += step(y))
            go(y);
        go(end);
        EXPECT_EQ(missing, 0);
        in.shell.chat.reset();
    }
}

TEST(ScreensInTheShell, PressesAfterTheShellIsGoneDoNothing) {
    Reach reach;
    {
        Quiet outside;
        shell::Shell shell(first_start(), outside);
        reach = Reach{shell.handle, &shell, nullptr};
    }
    bool ran = false;
    auto press = ui::on_shell(reach, [&ran](ToShell&, gui::Window&, gui::App&) { ran = true; });
    gui::headless::Host host;
    auto window = host.open({100, 100}, [](gui::Window&, gui::App&) { return gui::Element(gui::div()); });
    press(window->window(), host.app());
    press(window->window(), host.app());
    EXPECT_FALSE(ran) << "the released Shell is never reached";
}

}
}
