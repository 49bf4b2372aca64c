/*
 * Runs a chat loop against a space in memory and scripted agent sessions, on an io_context that
 * the test itself pumps. The harness sends the loop commands as the window would, and plays the
 * agent by answering a session's start and sending its events. It pumps after each of these steps,
 * so the loop has reacted before the test looks. The usual order is a message, the answer to the
 * start, some events and the end of the turn, after which the space hands back a prepared outcome.
 * Results are read from the commands sent to the session, the conversation's record, the snapshots
 * and the calls the space noted.
 */
#include "app/chat_loop/asking.h"
#include "app/chat_loop/loop.h"
#include "person_answer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <unistd.h>

namespace {

namespace agent = zorv_core::agent;
namespace chat_loop = zorv_mac::chat_loop;
namespace channel = zorv_agent::channel;
namespace hub = zorv_agent::hub;
namespace link = zorv_agent::link;
namespace record = zorv_mac::chat_loop::record;
namespace tr = zorv_mac::model::chat::transcript;
namespace fs = std::filesystem;
using chat_loop::Command;
namespace command = chat_loop::command;

// A space in memory: apps, and the outcomes finishing the turns will give, in order.
class FakePlace final : public chat_loop::Place {
public:
    fs::path dir;
    std::map<std::string, chat_loop::AppFacts> apps_by_id;
    // Each finished turn takes one from the front, so a test queues them before it ends the turn.
    std::deque<chat_loop::Outcome> outcomes;
    std::vector<std::string> intents;
    // The `own` argument of each call: empty as long as nobody has answered who sees the layout.
    std::vector<std::optional<bool>> layouts;
    int resets = 0;

    std::string id() const override { return "space-1"; }
    fs::path folder() const override { return dir; }
    std::optional<std::string> cloud_id() const override { return std::nullopt; }
    std::optional<chat_loop::AppFacts> app(std::string const& id) override {
        auto found = apps_by_id.find(id);
        if (found == apps_by_id.end())
            return std::nullopt;
        return found->second;
    }
    std::optional<std::vector<chat_loop::AppFacts>> apps() override {
        std::vector<chat_loop::AppFacts> out;
        for (auto const& [id, app] : apps_by_id)
            out.push_back(app);
        return out;
    }
    std::optional<zorv_core::pages::AppPages> pages(std::string const&) override { return std::nullopt; }
    std::optional<std::string> name() override { return "Home"; }
    zorv_core::Result<fs::path> work_copy(std::string const& name) override { return dir / "work" / name; }
    zorv_core::Result<chat_loop::Outcome> finish_turn(std::string const&, std::string const& author, std::string const& intent,
                                                      std::optional<bool> own) override {
        // The harness makes its record for Claude Code, and no test finishes a turn after changing
        // the agent.
        EXPECT_EQ(author, "agent:claude-code");
        intents.push_back(intent);
        layouts.push_back(own);
        // With nothing queued a turn simply changed nothing, so tests that are not about the check
        // need no outcome.
        if (outcomes.empty())
            return chat_loop::Outcome{chat_loop::outcome::NoChange{}};
        auto next = outcomes.front();
        outcomes.pop_front();
        return next;
    }
    zorv_core::Result<void> reset(std::string const&) override {
        ++resets;
        return {};
    }
    zorv_core::Result<void> catch_up(std::string const&) override { return {}; }
    std::string reminder(std::optional<chat_loop::AppFacts> const& about) override {
        // A short marker in place of the real reminder, so that prompts can be compared as whole
        // strings.
        return about ? "(R " + about->id + ")" : "(R)";
    }
    std::optional<std::string> reply_language(std::string const& text) override {
        // One hiragana letter in the message is enough to bring the language note into the prompt.
        if (text.find("\u3053") != std::string::npos)
            return "(Japanese)";
        return std::nullopt;
    }
    std::string link_not_shown(std::string const& target, std::string const&, std::optional<std::string> const&) override {
        return "(link " + target + ")";
    }
    std::optional<hub::PromptPicture> picture_for_agent(zorv_core::files::FileRef const&,
                                                       zorv_host::data_host::PictureLimits const&) override {
        return std::nullopt;
    }
    std::optional<std::string> share_files(std::vector<zorv_core::files::FileRef> const&) override { return std::nullopt; }
};

// One scripted agent session: the test answers the start and sends the events.
struct FakeSession {
    // These are the agent's ends of the four channels. The loop holds the other ends through the
    // pending start it was given, so when it drops that, `stop` reads as closed here.
    std::optional<channel::Sender<link::StartReply>> reply;
    std::optional<channel::Sender<agent::AgentEvent>> events;
    std::optional<channel::Receiver<link::Command>> commands;
    std::optional<channel::Receiver<channel::Unit>> stop;
};

struct Harness {
    // Declared first so that it is destroyed last: the loop and the channels below run on its
    // executor.
    boost::asio::io_context context;
    std::shared_ptr<FakePlace> place = std::make_shared<FakePlace>();
    // Grows together with `starts`, so the same index means the same session in both.
    std::vector<FakeSession> sessions;
    std::vector<hub::SessionStart> starts;
    std::optional<channel::Sender<Command>> commands;
    std::optional<channel::Receiver<zorv_mac::model::chat::Conversation>> snapshots;
    std::shared_ptr<chat_loop::ChatLoop> loop;
    // Null until the loop asks for the chat server through `chat_mcp` below; tests then use it to
    // play the server's side.
    std::shared_ptr<zorv_host::mcp::ChatSteps> steps;
    // Set when the loop's coroutine ends, whether or not it ended with an exception.
    bool finished = false;

    // `blocking`: where the space's blocking calls go; none: on the loop's own executor.
    // `stop_wait`: how long the agent has to end its turn after Stop.
    explicit Harness(boost::asio::any_io_executor blocking = {}, std::chrono::milliseconds stop_wait = std::chrono::milliseconds(5000)) {
        place->dir = fs::temp_directory_path() / ("chat-loop-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(place->dir);
        place->apps_by_id["tracker"] = {"tracker", "Tracker", "bolt", "teal", "Issues"};
        place->apps_by_id["default-layout"] = {"default-layout", "Layout", "grid", "sand", "The layout"};
        chat_loop::Reach reach;
        reach.agents = place->dir / "agents";
        // Fills in only the folder and the agent. The rest, such as `resume`, `isolated_in` and
        // `offered`, is added before `start` is called, so tests can check it in `starts`.
        reach.sessions = [](agent::AgentKind kind, fs::path const& folder) {
            hub::SessionStart start;
            start.folder = folder;
            start.agent = kind;
            return start;
        };
        // Nothing is answered here: the loop stays in its starting phase until the test calls
        // `started`, which lets a test act in between.
        reach.start = [this](hub::SessionStart start) {
            starts.push_back(start);
            auto ex = context.get_executor();
            auto [reply_tx, reply_rx] = channel::make<link::StartReply>(ex);
            auto [events_tx, events_rx] = channel::make<agent::AgentEvent>(ex);
            auto [stop_tx, stop_rx] = channel::make<channel::Unit>(ex);
            auto [commands_tx, commands_rx] = channel::make<link::Command>(ex);
            sessions.push_back({std::move(reply_tx), std::move(events_tx), std::move(commands_rx), std::move(stop_rx)});
            return hub::PendingStart(std::move(reply_rx), std::move(events_rx), std::move(stop_tx), std::move(commands_tx), nullptr);
        };
        reach.bridge = "/opt/zorv-mcp";
        reach.chat_mcp = [this](std::string const& space, agent::AgentKind, std::shared_ptr<zorv_host::mcp::ChatSteps> given) {
            EXPECT_EQ(space, "space-1");
            steps = std::move(given);
            return zorv_core::Result<chat_loop::ChatAccess>(chat_loop::ChatAccess{"http://127.0.0.1:4100/mcp", "tok", 4100, nullptr});
        };
        reach.icon_known = [](std::string_view) { return true; };
        // The clock stands still, so times in the record do not depend on when the test runs.
        reach.now_ms = [] { return std::uint64_t(1000); };
        reach.blocking = blocking;
        reach.stop_wait = stop_wait;
        auto [commands_tx, commands_rx] = channel::make<Command>(context.get_executor());
        auto [snap_tx, snap_rx] = channel::make<zorv_mac::model::chat::Conversation>(context.get_executor());
        commands = std::move(commands_tx);
        snapshots = std::move(snap_rx);
        auto r = record::Record::make(agent::AgentKind::ClaudeCode, 1);
        loop = std::make_shared<chat_loop::ChatLoop>(context.get_executor(), place, reach, r, std::move(snap_tx));
        boost::asio::co_spawn(context, chat_loop::ChatLoop::run(loop, std::move(commands_rx)), [this](std::exception_ptr) { finished = true; });
        // Brings the loop to the point where it waits for its first command.
        pump();
    }
    ~Harness() {
        // Dropping the sender closes the command channel, which ends the loop. The pump lets it
        // finish while the context and the folder still exist; only then is the folder removed. A
        // test that has already dropped the sender loses nothing by this.
        commands.reset();
        pump();
        fs::remove_all(place->dir);
    }
    void pump() {
        // A context that has run out of work counts as stopped, and `poll` would return at once
        // without the restart. Polling runs what is ready and does not wait for timers, so time
        // limits need `run_for` instead.
        context.restart();
        context.poll();
    }
    void send(Command c) {
        commands->send(std::move(c));
        pump();
    }
    void say(std::string text) { send(command::Say{{std::move(text), {}}}); }
    void started(std::size_t at, std::string id, bool resumed = false) {
        // `at` throws for a session that was not started, so a wrong index fails the test instead
        // of reading past the end.
        sessions.at(at).reply->send(link::SessionInfo{std::move(id), resumed});
        pump();
    }
    void event(std::size_t at, agent::AgentEvent e) {
        sessions.at(at).events->send(std::move(e));
        pump();
    }
    void end_turn(std::size_t at) { event(at, agent::TurnEnded{agent::StopReason::EndTurn}); }
    // The prompts and other commands the session was sent.
    std::vector<link::Command> sent(std::size_t at) {
        std::vector<link::Command> out;
        for (;;) {
            // Reading takes the commands out, so a second call returns only what came since the
            // first. Anything but a command, be it an empty or a closed channel, ends the loop.
            auto polled = sessions.at(at).commands->poll();
            auto* c = std::get_if<link::Command>(&polled);
            if (!c)
                return out;
            out.push_back(std::move(*c));
        }
    }
    // Goes through `sent`, so a Cancel or Stop among the prompts is taken out too and lost to a
    // later look. Use `sent` where those matter.
    std::vector<std::string> prompts(std::size_t at) {
        std::vector<std::string> out;
        for (auto const& c : sent(at))
            if (auto const* p = std::get_if<link::PromptCommand>(&c))
                out.push_back(p->prompt.text);
        return out;
    }
    record::Record const& rec() const { return loop->record(); }
    // The newest snapshot the loop sent.
    zorv_mac::model::chat::Conversation latest() {
        std::optional<zorv_mac::model::chat::Conversation> last;
        for (;;) {
            auto polled = snapshots->poll();
            auto* got = std::get_if<zorv_mac::model::chat::Conversation>(&polled);
            if (!got)
                break;
            last = std::move(*got);
        }
        // Fails when no snapshot has come since the last call, so it also shows that the loop did
        // send one. The default value lets the test run on to its other checks.
        EXPECT_TRUE(last);
        return last.value_or(zorv_mac::model::chat::Conversation{});
    }
    // The kinds of the record's host events, in order.
    std::vector<std::string> hosts() const {
        // Read from the log, which keeps everything, so unlike `prompts` this returns the whole
        // history on each call. The kind is the "type" of the JSON form, the same form the record
        // can be read back from.
        std::vector<std::string> out;
        for (auto const& e : rec().log)
            if (auto const* h = std::get_if<record::entry::Host>(&e)) {
                auto json = record::to_json(h->event);
                out.push_back(*json.object()->find("type")->string());
            }
        return out;
    }
};

TEST(ChatLoop, PromptsOfAFreshSessionAndTheNextMessage) {
    Harness h;
    // The blanks at both ends are trimmed for the prompt and for the title. Being the first prompt
    // of a new session, it gets the reminder after an empty line.
    h.say("  Make a tracker  ");
    ASSERT_EQ(h.sessions.size(), 1u);
    EXPECT_EQ(h.starts[0].folder, h.place->dir / "work" / h.rec().id);
    EXPECT_EQ(h.starts[0].isolated_in, h.place->dir / "agents");
    h.started(0, "s-1");
    EXPECT_EQ(h.prompts(0), (std::vector<std::string>{"Make a tracker\n\n(R)"}));
    EXPECT_EQ(h.rec().title, "Make a tracker");
    EXPECT_EQ(h.rec().session, "s-1");
    h.place->outcomes.push_back(chat_loop::outcome::Landed{{"tracker"}, false});
    h.event(0, agent::MessageChunk{"I made it. "});
    h.event(0, agent::MessageChunk{"It lists issues."});
    h.end_turn(0);
    EXPECT_EQ(h.place->intents, (std::vector<std::string>{"I made it."}));
    EXPECT_EQ(h.hosts(), (std::vector<std::string>{"ready"}));
    EXPECT_EQ(h.rec().apps, (std::vector<std::string>{"tracker"}));
    // The kept session gets the next message with no reminder; the Japanese note comes last.
    h.say("\u3053\u308C @Tracker");
    EXPECT_EQ(h.sessions.size(), 1u);
    // The word after @ is matched to the app's title, and the prompt gives the agent the folder to
    // look in.
    EXPECT_EQ(h.prompts(0), (std::vector<std::string>{"\u3053\u308C @Tracker\n\nThe person points at what they mean with @: "
                                                      "\u201C@Tracker\u201D is the app in tracker/.\n\n(Japanese)"}));
    h.end_turn(0);
    // Saved on disk as it is in memory.
    auto loaded = record::Record::load_all(h.place->dir);
    ASSERT_EQ(loaded.size(), 1u);
    // Compares the whole record, so a field that is not written or not read back shows up here.
    EXPECT_EQ(loaded[0], h.rec());
}

// The working copy and the check wait for the worker pool; the loop goes on where it runs
// once the pool has done them.
TEST(ChatLoop, TheSpacesBlockingWorkRunsOnThePool) {
    // No thread runs this pool; it moves only when `drain` polls it, so the states in between can
    // be checked without racing. It is declared before the harness so that it outlives the loop.
    boost::asio::io_context pool;
    Harness h(pool.get_executor());
    // Until neither the pool nor the loop has anything left to do (also when the test
    // stops early: no work of the pool may outlive the loop's executor).
    struct Drain {
        boost::asio::io_context& pool;
        Harness& h;
        void operator()() const {
            // Work on one side can post work to the other: a call finished on the pool resumes the
            // loop, which may then post the next call. One round is therefore not enough, and it
            // stops only when a round has run nothing on either side.
            for (;;) {
                pool.restart();
                h.context.restart();
                if (pool.poll() + h.context.poll() == 0)
                    return;
            }
        }
        ~Drain() { (*this)(); }
    } drain{pool, h};
    // Pumps the loop's context alone, so the request for a working copy is still waiting in the
    // pool.
    h.say("Make a tracker");
    EXPECT_TRUE(h.sessions.empty()) << "no agent before its working copy is made";
    EXPECT_EQ(h.latest().phase, chat_loop::Phase::Starting);
    drain();
    ASSERT_EQ(h.sessions.size(), 1u);
    h.started(0, "s-1");
    EXPECT_TRUE(h.prompts(0).empty()) << "the prompt's notes come from the pool";
    drain();
    ASSERT_EQ(h.prompts(0), (std::vector<std::string>{"Make a tracker\n\n(R)"}));
    h.place->outcomes.push_back(chat_loop::outcome::Landed{{"tracker"}, false});
    // The turn is over for the agent, but `finish_turn` is now queued on the pool and the
    // conversation is in its checking phase.
    h.end_turn(0);
    EXPECT_TRUE(h.place->intents.empty()) << "the check waits for the pool";
    EXPECT_EQ(h.latest().phase, chat_loop::Phase::Checking);
    h.say("And sort it");
    drain();
    EXPECT_EQ(h.place->intents.size(), 1u);
    EXPECT_EQ(h.rec().apps, (std::vector<std::string>{"tracker"}));
    EXPECT_EQ(h.hosts(), (std::vector<std::string>{"ready"}));
    // The message sent during the check is the next request, on the kept session.
    EXPECT_EQ(h.prompts(0), (std::vector<std::string>{"And sort it"}));
}

TEST(ChatLoop, ThreeRejectionsGiveUpAndTheNextPromptSaysSo) {
    Harness h;
    h.say("Make a tracker");
    h.started(0, "s-1");
    // One for each of the three turns that end below: the person's request and two attempts at a
    // fix.
    for (int i = 0; i < 3; ++i)
        h.place->outcomes.push_back(chat_loop::outcome::Rejected{"The check found 1 problem."});
    // After the first and the second rejection the loop sends the problem text back as a new
    // prompt on the same session. The third makes it give up and reset the working copy, so there
    // are three prompts in all and one reset.
    h.end_turn(0);
    h.event(0, agent::MessageChunk{"quiet fix"});
    h.end_turn(0);
    h.end_turn(0);
    EXPECT_EQ(h.hosts(), (std::vector<std::string>{"rejected", "fixing", "rejected", "fixing", "rejected", "gave-up"}));
    EXPECT_EQ(h.place->resets, 1);
    auto prompts = h.prompts(0);
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_EQ(prompts[1], "The check found 1 problem.");
    // What the agent writes while it fixes a rejected change does not go into the record.
    for (auto const& e : h.rec().log) {
        auto const* a = std::get_if<record::entry::Agent>(&e);
        auto const* chunk = a ? std::get_if<agent::MessageChunk>(&a->event) : nullptr;
        EXPECT_TRUE(!chunk || chunk->text.find("quiet") == std::string::npos);
    }
    h.say("Again");
    // The session was kept, so there is no reminder. The note tells the agent that its last change
    // did not go in.
    EXPECT_EQ(h.prompts(0), (std::vector<std::string>{std::string("Again\n\n") + chat_loop::failed_change_note}));
}

TEST(ChatLoop, TheLayoutQuestionAndItsAnswer) {
    Harness h;
    h.say("Move things");
    h.started(0, "s-1");
    // The same turn is finished twice: the first try leads to the question, and the second, made
    // once the person has answered, lands.
    h.place->outcomes.push_back(chat_loop::outcome::AskWhoSeesLayout{});
    h.place->outcomes.push_back(chat_loop::outcome::Landed{{"default-layout"}, true});
    h.end_turn(0);
    EXPECT_EQ(h.hosts(), (std::vector<std::string>{"asked-who-sees-the-layout"}));
    // Sent while the question is open, so it waits and must not be taken for the answer.
    h.say("queued meanwhile");
    h.send(command::LayoutAnswer{true});
    // The first call has no choice yet; the second carries the person's answer.
    EXPECT_EQ(h.place->layouts, (std::vector<std::optional<bool>>{std::nullopt, true}));
    bool found = false;
    for (auto const& e : h.rec().log) {
        auto const* host = std::get_if<record::entry::Host>(&e);
        auto const* ready = host ? std::get_if<tr::host::Ready>(&host->event) : nullptr;
        if (!ready)
            continue;
        // For a layout that only this person sees, the card's app id ends in @ and the description
        // says so.
        EXPECT_EQ(ready->card.app, "default-layout@");
        EXPECT_EQ(ready->card.description, "Your own layout, changed as you asked. Only you see it.");
        found = true;
    }
    EXPECT_TRUE(found);
    // The queued message is its own request, on the kept session.
    EXPECT_EQ(h.prompts(0), (std::vector<std::string>{"Move things\n\n(R)", "queued meanwhile"}));
}

// A Stop while the agent is still starting (hung at its start, say) ends it, and the
// transcript says so below the person's message, as for a turn whose agent did not answer.
TEST(ChatLoop, CancelWhileStartingSaysTheAgentWasEndedAndAClosedWindowStopsTheSession) {
    Harness h;
    // No answer to the start is sent, so the loop is still starting when the Cancel arrives.
    h.say("Hello");
    h.send(command::Cancel{});
    EXPECT_EQ(h.hosts(), (std::vector<std::string>{"ended-unanswered"}));
    auto shown = h.latest();
    ASSERT_EQ(shown.transcript.rows.size(), 2u) << "the person's message, then the sentence";
    ASSERT_TRUE(shown.transcript.last_turn());
    EXPECT_EQ(shown.transcript.last_turn()->ending, tr::Ending{tr::ending::Canceled{"Claude Code"}});
    EXPECT_EQ(shown.phase, zorv_mac::chat_loop::Phase::Idle);
    // The dropped pending start fires the hub's stop signal.
    auto stop = h.sessions[0].stop->poll();
    // Polling takes no value here; closed means that the loop has let go of its end.
    EXPECT_TRUE(std::holds_alternative<channel::Closed>(stop));
    h.say("Hello again");
    ASSERT_EQ(h.sessions.size(), 2u);
    h.started(1, "s-2");
    // Dropping the sender is how a closed window looks to the loop. It must stop the running
    // session before it ends, or the agent would go on with nobody listening.
    h.commands.reset();
    h.pump();
    EXPECT_TRUE(h.finished);
    auto sent = h.sent(1);
    ASSERT_FALSE(sent.empty());
    EXPECT_TRUE(std::holds_alternative<link::Stop>(sent.back()));
}

// An agent that does not answer Stop (hung, say) has its session ended after the wait, and
// the transcript says so; the next message starts a new session.
TEST(ChatLoop, StopThatTheAgentDoesNotAnswerEndsItsSession) {
    // A short wait in place of the five seconds the harness uses by default, since this test has
    // to let it pass.
    Harness h({}, std::chrono::milliseconds(50));
    h.say("Hello");
    h.started(0, "s-1");
    h.event(0, agent::MessageChunk{"Thinking"});
    h.send(command::Cancel{});
    std::vector<link::Command> sent;
    // Only an upper limit for a slow machine: the loop below ends as soon as the Stop has been
    // seen, normally soon after the 50 ms.
    auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until &&
           std::none_of(sent.begin(), sent.end(), [](auto const& c) { return std::holds_alternative<link::Stop>(c); })) {
        h.context.restart();
        // The wait is a timer, which `pump` would not sit out, so the context runs in slices of 10
        // ms and the commands are collected after each.
        h.context.run_for(std::chrono::milliseconds(10));
        for (auto& c : h.sent(0))
            sent.push_back(std::move(c));
    }
    // The prompt, the Cancel and the Stop, in that order. The check must come first because the
    // next lines index into the list.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<link::Cancel>(sent[1]));
    EXPECT_TRUE(std::holds_alternative<link::Stop>(sent.back()));
    h.pump();
    EXPECT_EQ(h.hosts(), (std::vector<std::string>{"ended-unanswered"}));
    auto shown = h.latest();
    ASSERT_TRUE(shown.transcript.last_turn());
    EXPECT_EQ(shown.transcript.last_turn()->ending, tr::Ending{tr::ending::Canceled{"Claude Code"}});
    EXPECT_EQ(shown.phase, zorv_mac::chat_loop::Phase::Idle);
    // The record reads back what it wrote.
    tr::HostEvent const ended = tr::host::EndedUnanswered{"Claude Code"};
    EXPECT_EQ(record::read_host_event(record::to_json(ended)), ended);
    h.say("Again");
    // The old session was ended, so the message cannot go to it and a second start is made.
    ASSERT_EQ(h.sessions.size(), 2u);
}

TEST(ChatLoop, ChatServerQuestionsAreAnsweredThroughTheLoop) {
    Harness h;
    h.say("Add a row");
    ASSERT_TRUE(h.starts[0].offered);
    // The port given by `chat_mcp` reaches the agent's bridge as the last entry of its
    // environment.
    EXPECT_EQ(h.starts[0].offered->bridge_env.back().second, "4100");
    h.started(0, "s-1");
    ASSERT_TRUE(h.steps);
    // Holds the answer to one question; the `Reply` made from it is what the loop answers through,
    // and the test reads the result from `first`.
    auto first = zorv_host::mcp::one_answer();
    h.steps->ask({"Chat", "Home", "Add a row."}, zorv_host::mcp::Reply(first));
    h.pump();
    auto shown = h.latest();
    ASSERT_TRUE(shown.transcript.last_turn() && shown.transcript.last_turn()->asking);
    // This number is 2^32 + 1. The loop knows its own question by it, while an answer with another
    // number, such as the 7 below, is passed on to the session.
    EXPECT_EQ(shown.transcript.last_turn()->asking->request, 4'294'967'297ull);
    // The sentence the server gave, "Add a row.", is shown as a question, with its full stop
    // turned into a question mark.
    EXPECT_EQ(shown.transcript.last_turn()->asking->question, "Add a row?");
    EXPECT_EQ(shown.phase, zorv_mac::chat_loop::Phase::Thinking);
    // An agent's own request id goes on to the session.
    h.send(command::Answer{7, "allow"});
    // Empty means that the question is still open: the answer to request 7 did not touch it.
    EXPECT_EQ(zorv_test::answer_given(*first), std::nullopt);
    h.send(command::Answer{4'294'967'297ull, "allow-for-conversation"});
    // This choice does two things: it says yes to the waiting question, and it sets the flag in
    // the record that lets later ones through.
    EXPECT_EQ(zorv_test::answer_given(*first), true);
    EXPECT_TRUE(h.rec().allows_changes);
    // From now on the loop allows without asking.
    auto second = zorv_host::mcp::one_answer();
    h.steps->ask({"Chat", "Home", "Another"}, zorv_host::mcp::Reply(second));
    h.pump();
    EXPECT_EQ(zorv_test::answer_given(*second), true);
    // With the flag off the loop asks again, which is why the third question below is left
    // waiting.
    h.send(command::StopAllowingChanges{});
    EXPECT_FALSE(h.rec().allows_changes);
    // A cancel refuses the waiting question before the session hears it.
    auto third = zorv_host::mcp::one_answer();
    h.steps->ask({"Chat", "Home", "Third"}, zorv_host::mcp::Reply(third));
    h.pump();
    h.send(command::Cancel{});
    EXPECT_EQ(zorv_test::answer_given(*third), false);
    auto sent = h.sent(0);
    // The prompt, the answer to request 7 and the Cancel. Answers to the loop's own question do
    // not appear, as the agent session has no part in them.
    ASSERT_EQ(sent.size(), 3u);
    auto const* passed = std::get_if<link::Answer>(&sent[1]);
    ASSERT_TRUE(passed);
    EXPECT_EQ(passed->request, 7u);
    EXPECT_TRUE(std::holds_alternative<link::Cancel>(sent[2]));
    // The cancelled turn must end first; until then "More" would only be queued, and the data
    // changes would fall into the old turn.
    h.event(0, agent::TurnEnded{agent::StopReason::Canceled});
    // A data change of the agent shows as a card; one for an app that is gone does not.
    h.say("More");
    h.steps->changed({"tracker", " Added a row ", 42});
    h.steps->changed({"ghost", "x", 43});
    h.pump();
    EXPECT_EQ(h.hosts(), (std::vector<std::string>{"data-changed"}));
    h.end_turn(0);
}

TEST(ChatLoop, FixFaultOnceUntilThePersonWrites) {
    Harness h;
    // Starts a request of its own without a message from the person. The prompt names the app by
    // title and by folder, and even on a new session it carries no reminder.
    h.send(command::FixFault{"tracker", "TypeError: x"});
    ASSERT_EQ(h.sessions.size(), 1u);
    h.started(0, "s-1");
    auto prompts = h.prompts(0);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].rfind("The app Tracker (the folder tracker/) stopped", 0), 0u);
    EXPECT_EQ(prompts[0].find("(R)"), std::string::npos);
    h.place->outcomes.push_back(chat_loop::outcome::Landed{{"tracker"}, false});
    h.end_turn(0);
    // The agent wrote nothing in this turn, so there is no sentence of its own to use, and the
    // change still gets an intent that can be read.
    EXPECT_EQ(h.place->intents.back(), "Fixed a problem that made it stop");
    // The app has already had its one try, so the second fault is dropped and no prompt goes out.
    // This keeps an app that goes on failing from starting one request after another.
    h.send(command::FixFault{"tracker", "again"});
    EXPECT_TRUE(h.prompts(0).empty());
}

TEST(ChatLoop, BlankMessagesAndUseAgent) {
    Harness h;
    // Nothing is left after trimming, so the message is dropped before it can give a title, a log
    // entry or a session.
    h.say("   \n ");
    EXPECT_TRUE(h.rec().log.empty());
    EXPECT_TRUE(h.rec().title.empty());
    EXPECT_TRUE(h.sessions.empty());
    h.send(command::UseAgent{agent::AgentKind::ClaudeCode});
    // Choosing the agent already in use changes nothing, so nothing is saved. The missing folder
    // shows it, as the first save would create it.
    EXPECT_FALSE(fs::exists(h.place->dir / "conversations"));
    h.send(command::UseAgent{agent::AgentKind::Codex});
    EXPECT_EQ(h.rec().agent, agent::AgentKind::Codex);
    // A real change is saved even though the conversation has no messages yet.
    EXPECT_TRUE(fs::exists(h.place->dir / "conversations"));
}

}

namespace {

TEST(ChatLoop, MessagesDuringATurnQueueAndTryAgainRepeatsTheLastOne) {
    Harness h;
    // A new conversation has no message to repeat, so no session starts.
    h.send(command::TryAgain{});
    EXPECT_TRUE(h.sessions.empty());
    h.say("First");
    h.started(0, "s-1");
    h.say("Second");
    h.say("Third");
    // Queued messages reach the record only when their request starts.
    std::size_t yous = 0;
    for (auto const& e : h.rec().log)
        yous += std::holds_alternative<record::entry::You>(e);
    // Only "First" is in the log; the other two are still queued.
    EXPECT_EQ(yous, 1u);
    // Each end of a turn starts the next queued message, so it takes three ends to get through all
    // of them.
    h.end_turn(0);
    h.end_turn(0);
    h.end_turn(0);
    EXPECT_EQ(h.prompts(0), (std::vector<std::string>{"First\n\n(R)", "Second", "Third"}));
    h.send(command::TryAgain{});
    // Repeats the last message that was sent, on the kept session, so again without a reminder.
    EXPECT_EQ(h.prompts(0), (std::vector<std::string>{"Third"}));
    h.end_turn(0);
    // A failed turn stops the session; the next request resumes the agent's own session.
    h.say("Fourth");
    h.event(0, agent::Failed{"It broke."});
    // The prompt for "Fourth" is still in the channel, so the Stop has to be the last command and
    // not the only one.
    EXPECT_TRUE(std::holds_alternative<link::Stop>(h.sent(0).back()));
    h.say("Fifth");
    ASSERT_EQ(h.starts.size(), 2u);
    // The loop asks for the earlier session by the id that came with the first start.
    EXPECT_EQ(h.starts[1].resume, "s-1");
    h.started(1, "s-1", true);
    // A session that was really resumed still has the earlier talk, so the prompt goes without the
    // reminder that a fresh one gets.
    EXPECT_EQ(h.prompts(1), (std::vector<std::string>{"Fifth"}));
    h.end_turn(1);
}

}

namespace {

// Every command that does not fit the loop's state is dropped: nothing is recorded or
// shown, the session hears nothing, and once the request has run its course nothing of
// the command comes after it.
TEST(ChatLoop, CommandsThatDontFitTheStateAreDropped) {
    // `LayoutWait` is the time after a turn has ended with the layout question and before the
    // person has answered it.
    enum class State { Idle, Starting, Turn, LayoutWait };
    struct Row {
        char const* name;
        State state;
        Command command;
    };
    // Only pairs that have to be dropped belong here. A Cancel during the start or a turn does
    // act, for one, and so does a layout answer while the question is open; other tests cover
    // those.
    std::vector<Row> const rows = {
        {"idle: answer", State::Idle, command::Answer{7, "allow"}},
        {"idle: cancel", State::Idle, command::Cancel{}},
        {"idle: layout answer", State::Idle, command::LayoutAnswer{true}},
        {"starting: answer", State::Starting, command::Answer{7, "allow"}},
        {"starting: try again", State::Starting, command::TryAgain{}},
        {"starting: use agent", State::Starting, command::UseAgent{agent::AgentKind::Codex}},
        {"starting: fix fault", State::Starting, command::FixFault{"tracker", "x"}},
        {"starting: layout answer", State::Starting, command::LayoutAnswer{true}},
        {"turn: try again", State::Turn, command::TryAgain{}},
        {"turn: use agent", State::Turn, command::UseAgent{agent::AgentKind::Codex}},
        {"turn: fix fault", State::Turn, command::FixFault{"tracker", "x"}},
        {"turn: layout answer", State::Turn, command::LayoutAnswer{true}},
        {"layout: answer", State::LayoutWait, command::Answer{7, "allow"}},
        {"layout: try again", State::LayoutWait, command::TryAgain{}},
        {"layout: use agent", State::LayoutWait, command::UseAgent{agent::AgentKind::Codex}},
        {"layout: fix fault", State::LayoutWait, command::FixFault{"tracker", "x"}},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        Harness h;
        // Each state builds on the one before: a message brings the loop to starting, the answered
        // start to the turn, and a turn that ends with the question to the layout wait.
        if (row.state != State::Idle)
            h.say("Move things");
        if (row.state == State::Turn || row.state == State::LayoutWait)
            h.started(0, "s-1");
        if (row.state == State::LayoutWait) {
            h.place->outcomes.push_back(chat_loop::outcome::AskWhoSeesLayout{});
            h.end_turn(0);
        }
        // Both channels are emptied before the command is sent, so whatever turns up afterwards
        // can only come from it. A session that is still starting has been sent nothing yet; its
        // prompt goes out once the start is answered.
        std::vector<link::Command> sent_before;
        if (!h.sessions.empty() && row.state != State::Starting)
            sent_before = h.sent(0);
        (void)h.latest();
        auto const log_before = h.rec().log.size();

        h.send(row.command);
        EXPECT_EQ(h.rec().log.size(), log_before);
        EXPECT_TRUE(std::holds_alternative<channel::Empty>(h.snapshots->poll())) << "a snapshot was sent";
        if (row.state == State::Idle) {
            EXPECT_TRUE(h.sessions.empty());
            // Without a request there is nothing to finish, so the row is done.
            continue;
        }
        if (row.state != State::Starting) {
            EXPECT_TRUE(h.sent(0).empty());
        }

        // The request runs its course as if the command had not come.
        if (row.state == State::Starting)
            h.started(0, "s-1");
        // The question has to be answered to end this request. No further outcome is queued, so
        // the second finish reports no change and the loop goes idle.
        if (row.state == State::LayoutWait)
            h.send(command::LayoutAnswer{false});
        else
            h.end_turn(0);
        EXPECT_EQ(h.latest().phase, chat_loop::Phase::Idle);
        // A dropped command must not be kept for later either: a late fix or repeat would show as
        // another prompt, and a late change of agent in the record.
        EXPECT_EQ(h.sessions.size(), 1u);
        EXPECT_EQ(h.rec().agent, agent::AgentKind::ClaudeCode);
        auto sent = h.sent(0);
        for (auto const& c : sent)
            EXPECT_FALSE(std::holds_alternative<link::Answer>(c));
        std::vector<std::string> prompts;
        for (auto const& c : sent)
            if (auto const* p = std::get_if<link::PromptCommand>(&c))
                prompts.push_back(p->prompt.text);
        // The starting rows get their first prompt only now. In the others it was taken out before
        // the command, so any prompt left here would come from the command.
        EXPECT_EQ(prompts, row.state == State::Starting ? std::vector<std::string>{"Move things\n\n(R)"} : std::vector<std::string>{});
    }
}

}
