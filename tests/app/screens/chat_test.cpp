/*
 * Builds conversations by hand, draws the chat screen from them in a headless window, and checks
 * which elements appear, how large they are and what presses ask for. A test fills a Chat, and its
 * draw() returns a Drawn, which renders from the Chat's fields again at each redraw; so a test
 * changes those fields, calls redraw() and looks again. Presses change no conversation here: they
 * are recorded as text in the order made, and asked() gives them joined with "; " until
 * hands.asked is cleared. Later sections draw a transcript alone, go through a card's states, and
 * compare pictures with golden images.
 */
#include "app/screens/chat.h"
#include "app/screens/transcript.h"

#include "fixture.h"
#include "fixtures/golden_png.h"

#include "ui/field/actions.h"
#include "ui/field/text_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace zorv_mac::screens {
namespace {

using zorv_mac::model::chat::Phase;
using testing::Drawn;
namespace ct = model::chat::transcript;
namespace cu = chat::card_undo;
using zorv_core::agent::PermissionKind;
using zorv_core::agent::ToolKind;
using zorv_core::agent::ToolStatus;

// Milliseconds, fixed so that ages on the screen do not depend on the day the tests run. The view
// gets it as now_ms, and conversation() counts back from it.
constexpr std::int64_t now = 1'765'000'000'000;

// Last changed 5 * 60'000 = 300'000 ms before now, which an idle conversation's row shows as "5
// min ago". The transcript starts empty; tests push rows onto it.
chat::Conversation conversation(std::string id, std::string title, Phase phase = Phase::Idle) {
    chat::Conversation c;
    c.id = std::move(id);
    c.title = std::move(title);
    c.phase = phase;
    c.updated_ms = static_cast<std::uint64_t>(now - 5 * 60'000);
    return c;
}

// What one chat screen is drawn from, with defaults that suit most tests. The drawing reads these
// fields through a pointer, so a Chat must stay in place and outlive the Drawn it gave.
struct Chat {
    std::vector<chat::Conversation> conversations;
    chat::CardUndos undo;
    live::workspace::Space space;
    // Empty until the first frame, because making the field needs a window. A test can type into
    // it or focus it only after draw().
    std::optional<zorv_ui::kit::Field> field;
    // An index and not a pointer, so the vector may be replaced or grow between frames.
    std::optional<std::size_t> open = 0;  // none: a new conversation
    float bottom_room = 0;
    bool needs_an_agent = false;
    std::optional<std::string> refused;
    std::vector<zorv_core::files::FileRef> attached;
    std::optional<chat::PointMenu> menu;
    std::vector<std::string> cannot_change;

    Chat() {
        space.id = "s";
        space.name = "Kitchen";
    }

    // The closure runs for the first frame and again at each redraw, filling a new view from the
    // fields as they are then. That is why a test can change a phase or the open conversation
    // after drawing.
    Drawn draw(bool dark = false) {
        return Drawn([this](auto const& theme, Reach const& reach, gui::Window& w, gui::App& app) {
            // Made once and then kept: a new field at each frame would lose the text and the
            // focus.
            if (!field)
                field = app.create(zorv_ui::field::TextField::make(w));
            chat::ChatView view;
            view.conversations = &conversations;
            view.name = "Ada";
            view.composer = field;
            view.undo = &undo;
            view.space = &space;
            // An index past the end counts as no open conversation, so the default 0 over an empty
            // list draws the new one and does not read outside the vector.
            view.open = open && *open < conversations.size() ? &conversations[*open] : nullptr;
            view.bottom_room = bottom_room;
            view.needs_an_agent = needs_an_agent;
            view.pictures.refused = refused;
            view.pictures.attached = attached;
            view.point_menu = menu;
            view.cannot_change = cannot_change;
            view.now_ms = now;
            return chat::render(view, theme, reach, w, app);
        }, dark);
    }
};

// The digit repeated 64 times is the hash, so equal digits mean the same picture. It must be a hex
// digit, as the parsed hash is taken without a check. Leaving out w and h gives a picture of
// unknown size.
zorv_core::files::FileRef picture(char digit, std::optional<std::uint32_t> w = {}, std::optional<std::uint32_t> h = {}) {
    zorv_core::files::FileRef f{*zorv_core::files::Hash::from_str(std::string(64, digit)), "photo.png", "image/png", 10, w, h, {}, {}};
    return f;
}

// One button place holds either Stop or Send, chosen by the open conversation's phase. Each row
// draws a new screen, so no text or ask carries over from the row before.
TEST(ChatScreen, SendOrStopByActivity) {
    struct Row {
        std::optional<Phase> phase;  // none: no conversation open
        bool stop;
        bool disabled;
    };
    // Checking is the odd one: a turn is under way, yet Stop is not offered; Send stays in its
    // place, disabled.
    Row const rows[] = {{std::nullopt, false, false}, {Phase::Idle, false, false},    {Phase::Starting, true, false},
                        {Phase::Thinking, true, false}, {Phase::Checking, false, true}, {Phase::WaitingForLayoutAnswer, true, false},
                        {Phase::Fixing, true, false}};
    for (auto const& row : rows) {
        // -1 marks the row without a conversation in a failure's message, as the phases print as
        // their numbers.
        SCOPED_TRACE(row.phase ? static_cast<int>(*row.phase) : -1);
        Chat chat;
        chat.conversations = {conversation("c1", "Groceries", row.phase.value_or(Phase::Idle))};
        // The conversation stays in the list; it is just not the open one.
        if (!row.phase)
            chat.open.reset();
        auto drawn = chat.draw();
        EXPECT_EQ(drawn.has("stop"), row.stop);
        EXPECT_EQ(drawn.has("send"), !row.stop);
        EXPECT_EQ(drawn.disabled(row.stop ? "stop" : "send"), row.disabled);
        // With no conversation open the left side is false, so the picker must be enabled, as it
        // is for an idle one.
        EXPECT_EQ(drawn.disabled("agent-picker"), row.phase && *row.phase != Phase::Idle) << "the agent stays while a turn runs";
        // Typed after the first frame, since the field does not exist before it.
        chat.field->update(drawn.host.app(), [](auto& f, auto& cx) { f.set_text("add milk", cx); });
        drawn.press(row.stop ? "stop" : "send");
        // Stop names the conversation, Send carries the typed text, and a press on the disabled
        // Send must leave nothing recorded. For Checking, then, the expected text is empty.
        EXPECT_EQ(drawn.asked(), row.stop ? "command_here(c1, Cancel)" : row.disabled ? "" : "send_composed(add milk)");
        EXPECT_EQ(std::string(chat.field->read().text.view()), "add milk") << "the text stays until the loop confirms it";
    }
    // No agent, or pictures the agent refuses: Send is disabled.
    Chat no_agent;
    no_agent.conversations = {conversation("c1", "Groceries")};
    // The conversation is idle, so the missing agent alone must be what disables Send; the notice
    // also takes the agent picker's place.
    no_agent.needs_an_agent = true;
    auto drawn = no_agent.draw();
    EXPECT_TRUE(drawn.disabled("send"));
    EXPECT_TRUE(drawn.has("needs-an-agent"));
    EXPECT_FALSE(drawn.has("agent-picker"));
    Chat refused;
    refused.conversations = {conversation("c1", "Groceries")};
    // The phase is idle here too, so Send is held back by the refusal. Its text is shown to the
    // user as the view got it.
    refused.refused = "Codex on this computer doesn't take pictures. Remove them to send your message.";
    refused.attached = {picture('a')};
    auto with_refusal = refused.draw();
    EXPECT_TRUE(with_refusal.disabled("send"));
    EXPECT_NE(with_refusal.shown().find("doesn't take pictures"), std::string::npos);
}

// A row's last words depend on its phase: waiting for an answer gives "Needs you", a running turn
// "Building", and an idle conversation its age.
TEST(ChatScreen, ConversationRows) {
    Chat chat;
    chat.conversations = {conversation("a", "Plants", Phase::WaitingForLayoutAnswer), conversation("b", "Clocks", Phase::Thinking),
                          conversation("c", "Spending")};
    auto drawn = chat.draw();
    // Only the list's part of the text is compared. " | Plants | " first stands at 4, right after
    // "Chat"; searching from 10 skips that one and finds the next, where the open conversation's
    // own title follows the list. The cut falls there.
    EXPECT_EQ(drawn.shown().substr(0, drawn.shown().find(" | Plants | ", 10)),
              "Chat | Plants | Needs you | Clocks | Building | Spending | 5 min ago");
    EXPECT_FALSE(drawn.has("conversation-new")) << "the newest is open";
    EXPECT_FLOAT_EQ(drawn.bounds("chat-list").size.width, chat::list_width);
    EXPECT_FLOAT_EQ(drawn.bounds("conversation-a").size.height, 40);
    drawn.press("conversation-c");
    drawn.press("new-chat");
    EXPECT_EQ(drawn.asked(), "") << "the Shell is gone in this fixture: presses that need it do nothing";

    Chat fresh;
    // With nothing open, the list gains a row for the new conversation and the pane shows its
    // invitation to describe an app.
    fresh.open.reset();
    auto empty = fresh.draw();
    EXPECT_TRUE(empty.has("conversation-new"));
    EXPECT_TRUE(empty.has("chat-empty"));
    EXPECT_NE(empty.shown().find("What should we make? | Describe an app in your own words"), std::string::npos);
}

// A space used for long keeps every conversation: a frame builds the rows in view (the
// chat redraws with each piece of a reply), and the list still scrolls to the oldest.
TEST(ChatScreen, ALongListBuildsTheRowsInView) {
    Chat chat;
    for (int i = 0; i < 2000; ++i)
        chat.conversations.push_back(conversation("c" + std::to_string(i), "Conversation " + std::to_string(i)));
    // No open conversation puts the new one's row above c0, which lets the distance between two
    // neighbours be measured: 40 of height and 2 of gap make 42.
    chat.open.reset();
    auto drawn = chat.draw();
    ASSERT_TRUE(drawn.has("conversation-new"));
    ASSERT_TRUE(drawn.has("conversation-c0"));
    EXPECT_FLOAT_EQ(drawn.bounds("conversation-c0").size.height, 40);
    EXPECT_NEAR(drawn.bounds("conversation-c0").origin.y - drawn.bounds("conversation-new").origin.y, 42, 0.01) << "2 apart";
    // Far outside the view, so it must not have been built at all; has() looks at the elements of
    // the last frame.
    EXPECT_FALSE(drawn.has("conversation-c1000"));
    auto list = drawn.bounds("conversations");
    // One large scroll need not reach the end while most rows are unbuilt, so it is repeated with
    // a redraw after each. The limit of 40 makes a list that never arrives fail at the check below
    // and not hang.
    for (int i = 0; i < 40 && !drawn.has("conversation-c1999"); ++i) {
        drawn.window->scroll({list.left() + 20, list.top() + 20}, {0, -1'000'000});
        drawn.redraw();
    }
    ASSERT_TRUE(drawn.has("conversation-c1999")) << "the oldest is reached";
    // The last row ends 10 above the list's bottom: its own gap of 2 and the padding of 8, within
    // 1 for rounding.
    EXPECT_NEAR(drawn.bounds("conversation-c1999").bottom(), list.bottom() - 2 - 8, 1) << "above its gap and the list's padding";
    // The rows at the top are dropped once they are out of view, so the cost of a frame does not
    // grow as one scrolls.
    EXPECT_FALSE(drawn.has("conversation-c0"));
}

// bottom_room is added to each part's own padding, so that neither the last row nor the composer
// ends up under what lies at the bottom.
TEST(ChatScreen, DockRoomAndReach) {
    Chat chat;
    chat.bottom_room = 62;
    chat.space.reach = live::workspace::SpaceReach::Gone;
    auto drawn = chat.draw();
    // The two names are entered before a redraw, and the values read after it are those of that
    // frame.
    drawn.paddings = {{"conversations", {}}, {"composer", {}}};
    drawn.redraw();
    // 62 of room and the list's own 8 make 70; the composer below has 18 of its own, so 62 + 18 =
    // 80.
    EXPECT_FLOAT_EQ(drawn.paddings["conversations"].bottom.value, 70);
    EXPECT_FLOAT_EQ(drawn.paddings["composer"].bottom.value, 80);
    // The icon's number is part of the element's id, so this checks which icon is drawn and not
    // just that there is one.
    EXPECT_TRUE(drawn.has("chat-reach-icon#" + std::to_string(static_cast<int>(zorv_ui::icons::IconName::Warning))));
}

TEST(ChatScreen, DroppedFilesGoToTheComposer) {
    Chat chat;
    chat.open.reset();
    auto drawn = chat.draw();
    // The drop lands 20 inside the empty pane, not on the composer. Both paths must arrive in a
    // single ask and in order, the PDF along with the picture.
    auto b = drawn.bounds("chat-empty");
    drawn.window->drop_files({b.left() + 20, b.top() + 20}, {"/tmp/a.png", "/tmp/b.pdf"});
    EXPECT_EQ(drawn.asked(), "attach(/tmp/a.png /tmp/b.pdf)");
}

TEST(ChatComposer, PicturesNoticesAndTheMentionMenu) {
    Chat chat;
    chat.conversations = {conversation("c1", "Groceries")};
    chat.conversations[0].allows_changes = true;
    // The same picture twice, so the hash alone cannot tell the elements apart: their ids carry
    // the position too, as in "remove-picture-1-" before the hash.
    chat.attached = {picture('a'), picture('a'), picture('b')};
    chat.cannot_change = {"Budget is changed by Bo; you may not change it."};
    chat.menu = chat::PointMenu{{{"Budget", "green", zorv_ui::icons::IconName::Yen}, {"Groceries", "orange", zorv_ui::icons::IconName::List}}, 1};
    auto drawn = chat.draw();
    EXPECT_NE(drawn.shown().find("Chat changes your data in this conversation without asking first. | Ask again | Budget is changed by Bo"),
              std::string::npos);
    EXPECT_FLOAT_EQ(drawn.bounds("attached-holder-0-" + std::string(64, 'a')).size.width, 64);
    // The second of the two equal pictures is pressed, yet the recorded ask names only the hash,
    // not the position.
    drawn.press("remove-picture-1-" + std::string(64, 'a'));
    drawn.press("mention-0");
    drawn.press("ask-first-again-c1");
    auto menu = drawn.bounds("mention-menu"), box = drawn.bounds("composer-box");
    // The menu hangs upward from the box: its bottom lies 8 - 1 = 7 above the box's top.
    EXPECT_FLOAT_EQ(menu.bottom(), box.top() - 8 + 1) << "above the box, its left edge on the box's";
    EXPECT_FLOAT_EQ(menu.size.width, 320);
    EXPECT_EQ(drawn.asked(), "remove_picture(" + std::string(64, 'a') + "); choose_mention(0); command_here(c1, StopAllowingChanges)");

    // Up and Down move the highlight while the menu is open; Paste attaches when it can.
    drawn.hands.asked.clear();
    // An action goes to what has the focus, so without this line the three actions below would not
    // reach the field.
    chat.field->read().focus(drawn.window->window());
    drawn.window->window().dispatch_action(gui::AnyAction(zorv_ui::field::MoveUp{}));
    drawn.window->window().dispatch_action(gui::AnyAction(zorv_ui::field::MoveDown{}));
    drawn.hands.pastes = true;
    drawn.window->window().dispatch_action(gui::AnyAction(zorv_ui::field::Paste{}));
    EXPECT_EQ(drawn.asked(), "move_in_mention(up); move_in_mention(down); paste_pictures");
}

// A reply in the middle of its work: one step done, one running. The text holds bold marks, a link
// and two spaces at the end, which the copy test needs. The running step keeps a spinner turning
// until a test sets it to Done.
ct::AgentTurn turn_with_steps() {
    ct::AgentTurn turn;
    turn.text = "I made **Groceries** for you. See [the list](zorv:groceries/list).  ";
    turn.plan = {{"Plan the lists", {}, ToolStatus::Done}, {"Write the app", {}, ToolStatus::Running}};
    turn.tools = {{"t1", {"apps/groceries/main.tsx"}, ToolStatus::Done, ToolKind::Edit}};
    return turn;
}

TEST(TranscriptView, RowsPicturesAndTheWorkingLine) {
    Chat chat;
    auto c = conversation("c1", "Groceries", Phase::Starting);
    // Three cases of size: larger than allowed, smaller than allowed, and unknown.
    c.transcript.rows.push_back(ct::Said{"Make a list", {picture('a', 4000, 1000), picture('b', 100, 50), picture('c')}});
    chat.conversations = {c};
    auto drawn = chat.draw();
    auto size = [&](int i) { return drawn.bounds("said-c1-0-picture-" + std::to_string(i)).size; };
    // A picture is shrunk to fit a width of 240 with its shape kept: 4000 by 1000 is scaled by
    // 0.06 to 240 by 60. One of 100 by 50 fits already and is not enlarged, and one of unknown
    // size gets 240 by 180.
    EXPECT_EQ(size(0), (gui::Size{240, 60}));
    EXPECT_EQ(size(1), (gui::Size{100, 50}));
    EXPECT_EQ(size(2), (gui::Size{240, 180}));
    EXPECT_TRUE(drawn.has("working")) << "a working line under the message until the turn's first event";
    EXPECT_NE(drawn.shown().find("Kitchen | Ada"), std::string::npos) << "the name above the message";

    // The phase and the turn's row change together before the redraw, as when a turn's first event
    // arrives.
    chat.conversations[0].phase = Phase::Thinking;
    chat.conversations[0].transcript.rows.push_back(ct::TurnBox(turn_with_steps()));
    drawn.redraw();
    EXPECT_FALSE(drawn.has("working")) << "the line moved into the turn";
    EXPECT_TRUE(drawn.has("steps-c1-1-divider"));
    EXPECT_FALSE(drawn.has("copy-c1-1-holder")) << "the reply may still grow";
    // Copy is offered only now that the conversation is idle, when the text can no longer change
    // under the button.
    chat.conversations[0].phase = Phase::Idle;
    std::get<ct::TurnBox>(chat.conversations[0].transcript.rows[1])->plan[1].status = ToolStatus::Done;  // no spinner from here on
    drawn.redraw();
    EXPECT_TRUE(drawn.has("copy-c1-1-holder"));
    drawn.press("copy-c1-1");
    // The copy keeps the bold marks, turns the link into its label, as its address means nothing
    // outside the program, and drops the spaces at the end.
    EXPECT_EQ(drawn.host.app().read_clipboard_text(), "I made **Groceries** for you. See the list.");
    EXPECT_TRUE(drawn.window->window().accessibility_of("copy-c1-1")->label == "Copied");
    // The first press would end its "Copied" at 1500 ms. The second comes at 1000, so at 2000 only
    // 1000 have passed since it and the label must still stand; at 2600 it is 1600, past the 1500,
    // and "Copy" is back.
    drawn.window->advance(gui::Duration::ms(1000));
    drawn.press("copy-c1-1");
    drawn.window->advance(gui::Duration::ms(1000));
    EXPECT_EQ(drawn.window->window().accessibility_of("copy-c1-1")->label, "Copied") << "1.5 s from the last press";
    drawn.window->advance(gui::Duration::ms(600));
    EXPECT_EQ(drawn.window->window().accessibility_of("copy-c1-1")->label, "Copy");
}

TEST(TranscriptView, NameOfSpacesIsYouAndEndings) {
    Chat chat;
    auto c = conversation("c1", "Groceries");
    c.transcript.rows.push_back(ct::Said{"One", {}});
    ct::AgentTurn gave_up;
    gave_up.ending = ct::ending::GaveUp{};
    c.transcript.rows.push_back(ct::TurnBox(gave_up));
    c.transcript.rows.push_back(ct::Said{"Two", {}});
    // Two turns ended the same way, but "Try again" appears once, under the last: an older turn
    // has been followed by another message.
    c.transcript.rows.push_back(ct::TurnBox(gave_up));
    chat.conversations = {c};
    auto drawn = Drawn([&](auto const& theme, Reach const& reach, gui::Window& w, gui::App& app) {
        // The transcript is drawn without the screen around it, so shown() holds nothing else. A
        // name of spaces alone counts as no name and is shown as "You".
        return transcript::render({&chat.conversations[0], "   ", std::nullopt, nullptr, nullptr}, theme, reach, w, app);
    });
    // (the messages themselves are selectable text, drawn by their own element)
    EXPECT_EQ(drawn.shown(), "You | tallowin couldn't finish this change, so your app stays as it was. | You | "
                             "tallowin couldn't finish this change, so your app stays as it was. | Try again");
    drawn.press("try-again");
    EXPECT_EQ(drawn.asked(), "command_here(c1, TryAgain)");
}

TEST(TranscriptView, PermissionAndLayoutQuestions) {
    Chat chat;
    auto c = conversation("c1", "Groceries", Phase::Thinking);
    ct::AgentTurn asking;
    // The 7 identifies this question: it is in the buttons' ids and goes back with the answer.
    // Each option has an id, a label and a kind.
    asking.asking = ct::PermissionAsk{"Run a command?", {"scripts/seed.sh"}, {{"yes", "Allow", PermissionKind::AllowOnce},
                                      {"always", "Always allow", PermissionKind::AllowAlways}, {"no", "Deny", PermissionKind::RejectOnce}},
                                      "To fill the list.", "bash scripts/seed.sh", 7};
    c.transcript.rows.push_back(ct::TurnBox(asking));
    auto c2 = conversation("c2", "Layout", Phase::WaitingForLayoutAnswer);
    ct::AgentTurn layout;
    layout.layout_question = "Kitchen";
    c2.transcript.rows.push_back(ct::TurnBox(layout));
    chat.conversations = {c, c2};
    auto drawn = chat.draw();
    EXPECT_NE(drawn.shown().find("Run a command? | scripts/seed.sh | To fill the list. | Show the command | Allow | Always allow | Deny"),
              std::string::npos) << drawn.shown();
    drawn.press("permission-7-no");
    EXPECT_EQ(drawn.asked(), "command_here(c1, Answer 7 no)") << "the option's id, not its label";
    // The command starts folded away behind "Show the command"; one press unfolds it and the next
    // folds it again.
    drawn.press("permission-c1-7-command");
    EXPECT_TRUE(drawn.has("permission-c1-7-command-code"));
    drawn.press("permission-c1-7-command");
    EXPECT_FALSE(drawn.has("permission-c1-7-command-code"));

    // The second conversation was there from the start; changing the index and redrawing is what
    // brings up its question.
    chat.open = 1;
    drawn.redraw();
    drawn.hands.asked.clear();
    EXPECT_NE(drawn.shown().find("Who sees the new layout? | Everyone in Kitchen gets it, or you keep it to yourself. | Everyone in Kitchen | Only me"),
              std::string::npos);
    // Both answers can be pressed in turn, since the fixture only records them and the question
    // stays on the screen.
    drawn.press("layout-for-everyone-c2");
    drawn.press("layout-for-me-c2");
    EXPECT_EQ(drawn.asked(), "command_here(c2, LayoutAnswer everyone); command_here(c2, LayoutAnswer own)");
}

// The undo state decides a card's buttons and its description. A data card, one with a commit,
// keeps only Open once undone; the themes and layout cards offer Redo in Undo's place. After a
// failure the themes card's buttons are disabled and the reason stands as its description.
TEST(ChatCards, ButtonsForEachStateAndKind) {
    using State = std::optional<chat::CardUndo>;
    struct Row {
        std::string app;
        std::optional<std::uint64_t> commit;
        State state;
        std::vector<std::pair<std::string, bool>> buttons;  // id after "-card-c1-0-0" and disabled
        std::string description;
    };
    std::string const undid = "Undid “Added milk”.";
    Row const rows[] = {
        {"groceries", 5, std::nullopt, {{"undo-5", false}, {"open-zorv:groceries", false}}, "Added milk"},
        {"groceries", 5, cu::Working{}, {{"undo-5", true}, {"open-zorv:groceries", false}}, "Added milk"},
        {"groceries", 5, cu::Undone{undid, 5}, {{"open-zorv:groceries", false}}, undid},
        {"groceries", 5, cu::Redoing{undid}, {{"open-zorv:groceries", false}}, undid},
        {"themes", {}, std::nullopt, {{"undo-themes", false}, {"choose-themes", false}}, "A new look for this space, to choose in Settings › Appearance."},
        {"themes", {}, cu::Working{}, {{"undo-themes", true}, {"choose-themes", true}}, "A new look for this space, to choose in Settings › Appearance."},
        {"themes", {}, cu::Undone{"Took the new look back.", {}}, {{"redo-themes", false}, {"choose-themes", true}}, "Took the new look back."},
        {"themes", {}, cu::Failed{"There is no theme change to undo."}, {{"undo-themes", true}, {"choose-themes", true}},
         "There is no theme change to undo."},
        {"default-layout", {}, std::nullopt, {{"undo-default-layout", false}}, "The layout of this space, changed as you asked."},
        {"default-layout@", {}, cu::Redoing{"Back as it was."}, {{"redo-default-layout@", true}}, "Back as it was."},
        {"default-layout@", {}, std::nullopt, {{"undo-default-layout@", false}}, "Your own layout, changed as you asked. Only you see it."},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.app + " " + row.description);
        Chat chat;
        auto c = conversation("c1", "Groceries");
        ct::AgentTurn turn;
        // Only the data card brings its own description; for the others it is empty, and the card
        // must supply the words the row expects.
        turn.cards = {{row.app, "Groceries", "list", "orange", row.app == "groceries" ? "Added milk" : "", std::nullopt, row.commit}};
        c.transcript.rows.push_back(ct::TurnBox(turn));
        chat.conversations = {c};
        // States are kept under the conversation's id and the card's key. No entry at all means
        // that nothing has been undone.
        if (row.state)
            chat.undo[{"c1", transcript::card_key(turn.cards[0])}] = *row.state;
        auto drawn = chat.draw();
        EXPECT_NE(drawn.shown().find("Groceries | " + row.description), std::string::npos) << drawn.shown();
        std::size_t count = 0;
        for (auto const& [id, bounds] : drawn.window->window().element_bounds()) {
            // A button's id has the card's place in the middle: "undo-card-c1-0-0-5" has the
            // marker at 4, and cutting it out leaves "undo-5", the form used in the rows. Ids
            // without the marker, or starting with it, are not buttons of this card.
            auto at = id.find("-card-c1-0-0");
            if (at == std::string::npos || at == 0)
                continue;
            ++count;
            auto name = id.substr(0, at) + id.substr(at + std::string("-card-c1-0-0").size());
            auto want = std::find_if(row.buttons.begin(), row.buttons.end(), [&](auto const& b) { return b.first == name; });
            // It must stop here when the button is unknown, because the next line reads through
            // want.
            ASSERT_NE(want, row.buttons.end()) << name;
            EXPECT_EQ(drawn.disabled(id), want->second) << name;
        }
        // The loop catches buttons that should not be there; the count catches those that are
        // missing.
        EXPECT_EQ(count, row.buttons.size());
    }
}

TEST(ChatCards, PressesCarryTheirCardsArguments) {
    Chat chat;
    auto c = conversation("c1", "Groceries");
    ct::AgentTurn turn;
    zorv_core::pages::PageLink page{"groceries", std::string("list"), {}};
    // The first card names an icon that does not exist and must still be drawn with a working
    // Open. It also has a page, so its link leads to that page and not to the app's start.
    turn.cards = {{"groceries", "Groceries", "no-such-icon", "orange", "Made a list", page, std::nullopt},
                  {"groceries", "Groceries", "list", "orange", "Added milk", std::nullopt, 5},
                  {"groceries", "Groceries", "list", "orange", "Added eggs", std::nullopt, 6},
                  {"default-layout", "Layout", "layers", "blue", "", std::nullopt, std::nullopt}};
    c.transcript.rows.push_back(ct::TurnBox(turn));
    chat.conversations = {c};
    // A data card's key comes from its commit, not its app: three cards here belong to groceries,
    // and only the one with commit 5 is marked undone. The layout card is keyed by its app's name.
    chat.undo[{"c1", "commit-5"}] = cu::Undone{"Undid “Added milk”.", 5};
    chat.undo[{"c1", "default-layout"}] = cu::Undone{"Back as it was.", {}};
    auto drawn = chat.draw();
    EXPECT_TRUE(drawn.press("open-card-c1-0-0-zorv:groceries/list"));
    EXPECT_TRUE(drawn.press("open-card-c1-0-1-zorv:groceries")) << "a data card opens the app's start";
    EXPECT_FALSE(drawn.has("undo-card-c1-0-1-5")) << "undone: Open only";
    EXPECT_TRUE(drawn.press("undo-card-c1-0-2-6")) << "the other data card of the app is untouched";
    EXPECT_TRUE(drawn.press("redo-card-c1-0-3-default-layout"));
    // Undo carries the conversation, the commit and the card's description; Redo of the layout
    // carries the conversation and the card's key.
    EXPECT_EQ(drawn.asked(), "open_link(zorv:groceries/list); open_link(zorv:groceries); undo_chat_change(c1, 6, Added eggs); "
                             "redo_change(c1, default-layout)");
}

TEST(TranscriptView, SpinnersTurnTogether) {
    // Not zero, so that an instant before it can be tried below.
    gui::Instant epoch{1'000};
    EXPECT_FLOAT_EQ(transcript::spinner_angle(epoch, epoch), 0);
    // A full turn takes 900 ms, so 450 ms is half of it, pi. After 1125 ms one whole turn is
    // dropped and the 225 left give a quarter, pi / 2.
    EXPECT_NEAR(transcript::spinner_angle(epoch + gui::Duration::ms(450), epoch), std::numbers::pi, 1e-5);
    EXPECT_NEAR(transcript::spinner_angle(epoch + gui::Duration::ms(900 + 225), epoch), std::numbers::pi / 2, 1e-5);
    EXPECT_FLOAT_EQ(transcript::spinner_angle(gui::Instant{0}, epoch), 0) << "a clock that went back counts as no time";
}

TEST(ChatScreen, MatchesItsGoldenImages) {
    Chat chat;
    auto c = conversation("c1", "Groceries", Phase::Thinking);
    c.transcript.rows.push_back(ct::Said{"Make me a grocery list I can share with Bo.", {}});
    // One scene with a message, a running step, both kinds of card and an open question, so that a
    // change in the look of any of them shows in the images.
    auto turn = turn_with_steps();
    turn.cards = {{"groceries", "Groceries", "list", "orange", "A list of what to buy", std::nullopt, std::nullopt},
                  {"groceries", "Groceries", "list", "orange", "Added milk", std::nullopt, 5}};
    turn.asking = ct::PermissionAsk{"Run a command?", {"scripts/seed.sh"}, {{"yes", "Allow", PermissionKind::AllowOnce},
                                    {"no", "Deny", PermissionKind::RejectOnce}}, std::nullopt, "bash scripts/seed.sh", 7};
    c.transcript.rows.push_back(ct::TurnBox(turn));
    chat.conversations = {c, conversation("c2", "Plants")};
    // The same data in both themes, each compared with its own image.
    for (bool dark : {false, true}) {
        auto drawn = chat.draw(dark);
        zorv_fixtures::expect_golden_png(drawn.window->raster(), dark ? "app/screens/chat_dark.png" : "app/screens/chat_light.png",
                                         {2, 400});  // the spinner turns with the clock
    }
}

}
}
