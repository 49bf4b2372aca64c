/*
 * Runs one conversation as a coroutine that takes one command at a time. A message goes from ask
 * through catch_up, start, prompt_for and turn to check, which lands the agent's work, sends it
 * back for fixing or gives up; fix_fault joins the same path for an app that stopped. Steps that
 * wait for the agent or for an answer read the same command channel themselves and put new
 * messages in m_queued for run. host and agent write an event to m_record and m_transcript
 * together and send out a whole snapshot. Slow work on the space goes to the pool with copies of
 * what it needs.
 */
#include "app/chat_loop/loop.h"

#include "app/chat_loop/asking.h"
#include "app/chat_loop/links.h"
#include "app/chat_loop/on_pool.h"
#include "app/chat_loop/prompt_facts.h"
#include "app/log.h"
#include "core/overloaded.h"
#include "core/white_space.h"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/this_coro.hpp>

#include <chrono>

// g++ 12 inlines Asio's coroutine frame allocation into the frame's deletion and then warns
// that they do not match, although both are the frame's own operators.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace zorv_mac::chat_loop {

namespace agent = zorv_core::agent;
namespace net = boost::asio;
namespace tr = model::chat::transcript;
using namespace boost::asio::experimental::awaitable_operators;
using zorv_agent::hub::Session;

namespace {

// What a blocking call gives when the worker pool dropped it unrun.
zorv_core::Error unrun() { return zorv_core::Error::failed("the worker pool is shutting down"); }

}

// How a start went. `session` is filled with Started alone, and `message` with CouldNotStart
// alone; Closed means the command channel ended while waiting, which makes run stop.
struct ChatLoop::Start {
    enum Kind { Started, CouldNotStart, Abandoned, Closed } kind = Abandoned;
    std::optional<Session> session;
    std::string message;
};

ChatLoop::ChatLoop(net::any_io_executor executor, std::shared_ptr<Place> space, Reach reach, record::Record record,
                   channel::Sender<model::chat::Conversation> snapshots, std::shared_ptr<kept::Conversations> cloud)
    : m_executor(executor), m_space(std::move(space)), m_reach(std::move(reach)), m_record(std::move(record)),
      m_snapshots(std::move(snapshots)), m_heard_bell(channel::make<channel::Unit>(executor)) {
    m_transcript = m_record.rebuilt();
    auto const* last = m_transcript.last_turn();
    // A stored conversation whose last turn gave up must still tell the agent so in its next
    // prompt. The flag isn't read from a field of the record but found again from the rebuilt
    // transcript's ending.
    m_last_change_failed = last && last->ending && std::holds_alternative<tr::ending::GaveUp>(*last->ending);
    m_keeper = kept::CloudKeeper::for_space(std::move(cloud));
    // The server's callback holds its own copy of the bell's sender, not `this`. turn waits on the
    // other end, m_heard_bell.second, to learn that the server has heard something.
    auto bell = m_heard_bell.first;
    m_server = std::make_unique<Server>([bell] { bell.send(channel::Unit{}); });
}

ChatLoop::~ChatLoop() = default;

std::uint64_t ChatLoop::now() const {
    if (m_reach.now_ms)
        return m_reach.now_ms();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // A clock set before 1970 counts below zero, and a bare cast would turn -1 into
    // 18446744073709551615, a time far in the future. Such a clock gives 0 instead.
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

// Sends the whole conversation, built anew from the record, the phase and the transcript. A change
// to one of these stays unseen until the next emit, so code that edits them directly has to call
// it.
void ChatLoop::emit() { m_snapshots.send(m_record.conversation(m_phase, m_transcript, m_reach.icon_known)); }

void ChatLoop::set_phase(Phase phase) {
    m_phase = phase;
    emit();
}

// Logs the event before applying it, since the constructor rebuilds the transcript from the
// record: an event applied to the transcript alone would be gone after a reload. It reaches the
// disk with the next save, not here.
void ChatLoop::host(tr::HostEvent event) {
    m_record.push(record::entry::Host{event});
    m_transcript.apply_host(event);
    emit();
}

// The same pairing as host, for the agent's events. Permission questions don't come through here;
// take_turn_event applies them to the transcript alone.
void ChatLoop::agent(agent::AgentEvent event) {
    m_record.push(record::entry::Agent{event});
    m_transcript.apply(event);
    emit();
}

// A failed save is logged and the conversation goes on. The cloud keeper is handed the record even
// then, as the two copies don't depend on each other.
void ChatLoop::save() {
    auto saved = m_record.save(m_space->folder());
    if (!saved)
        log::failed("a conversation could not be saved", saved.error());
    if (m_keeper)
        m_keeper->keep(m_record);
}

// Stops the agent first and then lets go of its access to the chat server. The access is dropped
// even when no session is given, so a caller may pass an empty optional.
void ChatLoop::end_session(std::optional<Session> session) {
    if (session)
        session->handle.stop();
    m_chat_access.reset();
}

// A kept session waits in m_session, where the next start finds it and goes on without launching
// an agent. One that isn't kept is stopped together with its server access.
void ChatLoop::keep_or_end(std::optional<Session> session, bool keep) {
    if (keep)
        m_session = std::move(session);
    else
        end_session(std::move(session));
}

// The time is set before the save so that the stored record carries it, and Idle is shown last,
// once the save has been tried.
void ChatLoop::go_idle() {
    m_record.updated_ms = now();
    save();
    set_phase(Phase::Idle);
}

void ChatLoop::stop_allowing_changes() {
    m_record.allows_changes = false;
    save();
    emit();
}

// The stored session id belongs to the agent being left, so it is cleared: start would otherwise
// ask the new agent to resume a session that isn't its own. The live session is ended for the same
// reason. Choosing the agent already in use changes nothing and keeps its session.
void ChatLoop::use_agent(AgentKind kind) {
    if (m_record.agent == kind)
        return;
    m_record.agent = kind;
    m_record.session.reset();
    auto session = std::move(m_session);
    m_session.reset();
    end_session(std::move(session));
    save();
    emit();
}

// The shared pointer is a parameter so that the coroutine's frame keeps the loop alive for as long
// as it runs. It ends when the command channel closes, noticed either here or by a nested step
// that returns true.
net::awaitable<void> ChatLoop::run(std::shared_ptr<ChatLoop> loop, channel::Receiver<Command> commands) {
    auto& self = *loop;
    self.emit();
    for (;;) {
        std::optional<Command> next;
        // Messages sent during a turn come before new commands and in the order they were sent:
        // two sent while the agent worked become two turns of their own, one after the other.
        if (!self.m_queued.empty()) {
            next = command::Say{std::move(self.m_queued.front())};
            self.m_queued.pop_front();
        } else {
            next = co_await commands.receive();
            if (!next)
                break;
        }
        bool closed = false;
        if (auto* say = std::get_if<command::Say>(&*next)) {
            // The text is trimmed before the test, so a message of blanks alone is dropped, while
            // one with a picture and no text goes through.
            Said said{std::string(zorv_core::white_space::trimmed(say->said.text)), say->said.pictures};
            if (said.text.empty() && said.pictures.empty())
                continue;
            if (self.m_record.title.empty())
                self.m_record.title = in_short(said, 60);
            // A new message starts afresh: one FixFault is accepted again, and a fault left over
            // from an earlier failed fix is forgotten, so that TryAgain repeats this message and
            // not the old fix.
            self.m_fault_fix_asked = false;
            self.m_pending_fault.reset();
            // The message is logged here and not in ask. TryAgain can therefore call ask with the
            // same words without adding a second entry for them.
            self.m_record.push(record::entry::You{said.text, said.pictures});
            self.m_transcript.you_said(said);
            closed = co_await self.ask(std::move(said), commands);
        } else if (std::holds_alternative<command::TryAgain>(*next)) {
            if (auto fault = std::move(self.m_pending_fault)) {
                // Moving out of an optional leaves it engaged with an emptied value, so without
                // the reset the next TryAgain would try to fix a fault with nothing in it.
                // fix_fault sets it again if the fix fails.
                self.m_pending_fault.reset();
                closed = co_await self.fix_fault(std::move(*fault), commands);
            } else {
                // With no fault pending, the log is searched from its end for the newest message,
                // which is asked again with its pictures. A log without a message leaves the
                // command without effect.
                for (auto it = self.m_record.log.rbegin(); it != self.m_record.log.rend(); ++it)
                    if (auto const* you = std::get_if<record::entry::You>(&*it)) {
                        Said again{you->text, you->pictures};
                        closed = co_await self.ask(std::move(again), commands);
                        break;
                    }
            }
        } else if (auto* fix = std::get_if<command::FixFault>(&*next)) {
            // One fix is accepted per message of the user, so an app that keeps stopping can't set
            // off fix after fix by itself. TryAgain doesn't pass this test and may repeat a failed
            // fix.
            if (!self.m_fault_fix_asked) {
                self.m_fault_fix_asked = true;
                // Named first: g++ 12 destroys a temporary argument of a coroutine call
                // inside co_await twice.
                Fault fault{fix->app, fix->error};
                closed = co_await self.fix_fault(std::move(fault), commands);
            }
        } else if (auto* use = std::get_if<command::UseAgent>(&*next)) {
            self.use_agent(use->kind);
        } else if (std::holds_alternative<command::StopAllowingChanges>(*next)) {
            self.stop_allowing_changes();
        }
        if (closed)
            break;
    }
    auto session = std::move(self.m_session);
    // The moved-from optional still counts as engaged, so it is reset before the session is ended.
    self.m_session.reset();
    self.end_session(std::move(session));
    // Dropping the keeper waits for its last upload: that wait belongs on the pool, never
    // on the executor the loops share.
    if (self.m_keeper && self.m_reach.blocking)
        net::post(self.m_reach.blocking, [keeper = std::move(self.m_keeper)]() mutable { keeper.reset(); });
}

// Makes the working copy, named by the conversation's id, and remembers the name so that later
// calls return at once. After a failure nothing is remembered, and the next call tries again.
net::awaitable<std::optional<std::string>> ChatLoop::work() {
    if (m_work_copy)
        co_return m_work_copy;
    // The job captures the space's shared pointer and a copy of the id, not `this`: it runs on a
    // pool thread, where the loop's members may not be touched.
    auto job = [space = m_space, id = m_record.id] { return space->work_copy(id); };
    auto made = co_await on_pool(m_reach.blocking, std::move(job));
    // Two things can fail here: an empty `made` means the pool never ran the job, and an empty
    // `*made` carries the space's own error.
    if (!made || !*made) {
        log::failed("a working copy could not be made", made ? made->error() : unrun());
        co_return std::nullopt;
    }
    m_work_copy = m_record.id;
    co_return m_work_copy;
}

// A failure to catch up is logged and doesn't hold up the turn. When there is no working copy at
// all, start meets the same failure in its own call of work and tells the user.
net::awaitable<void> ChatLoop::catch_up() {
    auto name = co_await work();
    if (!name)
        co_return;
    auto job = [space = m_space, name = *name] { return space->catch_up(name); };
    auto caught = co_await on_pool(m_reach.blocking, std::move(job));
    if (!caught || !*caught)
        log::failed("a working copy could not catch up", caught ? caught->error() : unrun());
}

// Carries one message from start to idle and returns true when the command channel closed, which
// tells run to stop. The message must already be in the log. It is saved before the agent is
// started, so that it is on record whatever the start does.
net::awaitable<bool> ChatLoop::ask(Said said, channel::Receiver<Command>& commands) {
    auto fallback = default_summary(said);
    m_record.updated_ms = now();
    save();
    set_phase(Phase::Starting);
    if (!said.pictures.empty())
        co_await share_pictures(said.pictures);
    co_await catch_up();
    auto started = co_await start(commands);
    std::optional<Session> session;
    switch (started.kind) {
    // A closed channel leaves without go_idle; run then ends the loop. The failed and abandoned
    // starts fall through with no session, skip the turn and go idle.
    case Start::Closed: co_return true;
    case Start::CouldNotStart: host(tr::host::CouldNotStart{started.message}); break;
    // Stopped before the agent answered its start: it was ended, and the transcript says so.
    case Start::Abandoned: ended_unanswered(); break;
    case Start::Started: session = std::move(started.session); break;
    }
    if (session) {
        // This must follow start: keep_started sets m_reminded for the session, and prompt_for
        // reads it to decide whether the prompt carries the reminder.
        auto prompt = co_await prompt_for(said);
        session->handle.send(zorv_agent::link::PromptCommand{std::move(prompt)});
        set_phase(Phase::Thinking);
        auto ended = co_await turn(*session, commands, false);
        auto after = co_await after_asked_turn(*session, commands, ended, fallback);
        // The session is kept for the next message only if the turn ended well enough for that and
        // the channel is still open; otherwise its agent is stopped here.
        keep_or_end(std::move(session), after.keep && !after.closed);
        if (after.closed)
            co_return true;
    }
    go_idle();
    co_return false;
}

net::awaitable<void> ChatLoop::share_pictures(std::vector<zorv_core::files::FileRef> const& pictures) {
    auto job = [space = m_space, pictures] { return space->share_files(pictures); };
    auto failed = co_await on_pool(m_reach.blocking, std::move(job));
    if (failed && *failed)
        log::failed("the pictures sent in Chat could not be kept in tallowin cloud", **failed);
}

// Gathers the prompt's parts on the pool and adds what the loop alone knows. The reminder goes out
// once per session: with a new session the first prompt has it and the second doesn't, and with a
// resumed one even the first goes without.
net::awaitable<zorv_agent::hub::Prompt> ChatLoop::prompt_for(Said const& said) {
    // The prompt's notes and the pictures' copies read the space's files: on the pool.
    bool remind = !m_reminded;
    m_reminded = true;
    auto job = [space = m_space, remind, about = m_record.about, said, limits = picture_limits(m_record.agent)] {
        return prompt_facts(*space, said, remind, about, limits);
    };
    auto facts = co_await on_pool(m_reach.blocking, std::move(job));
    // If the pool dropped the job, the agent still gets the user's words. The list of pictures is
    // made as long as the message's, so the loop below can index it: three pictures give three
    // empty places and three log lines.
    if (!facts)
        facts.emplace(PromptParts{said.text, {}, false, {}, {}, {}}, PromptPictures(said.pictures.size()));
    auto& parts = facts->first;
    // The failed change and the notes on links are told to the agent once. Both are cleared as
    // they go into this prompt, or the following ones would repeat them.
    parts.last_change_failed = m_last_change_failed;
    m_last_change_failed = false;
    parts.notes = std::move(m_notes);
    m_notes.clear();
    zorv_agent::hub::Prompt prompt{prompt_text(parts), {}, {}};
    for (std::size_t i = 0; i < said.pictures.size(); ++i) {
        if (auto const& copy = facts->second[i])
            prompt.pictures.push_back(*copy);
        else
            log::failed("a picture sent in Chat could not be given to its agent", said.pictures[i].hash.text());
    }
    co_return prompt;
}

// Turns the end of an asked turn into what becomes of its session: the first field of Checked says
// the channel closed, the second that the session may be kept. A turn the user stopped keeps its
// session but isn't checked, while a failed, vanished or unanswering agent loses it.
net::awaitable<ChatLoop::Checked> ChatLoop::after_asked_turn(Session& session, channel::Receiver<Command>& commands,
                                                             TurnEnd const& ended, std::string const& fallback) {
    switch (ended.end) {
    case End::Ended: {
        agent(agent::TurnEnded{ended.reason});
        if (ended.reason == agent::StopReason::Canceled)
            co_return Checked{false, true};
        auto const* last = m_transcript.last_turn();
        // The summary becomes the intent under which finish_work_copy hands over the change, so it
        // has to be set before check. A reply without one falls back on the summary made from the
        // user's message.
        auto summary = last ? last->summary() : std::nullopt;
        m_last_summary = summary ? *summary : fallback;
        auto checked = co_await check(session, commands, false);
        co_return checked;
    }
    case End::Failed: agent(agent::Failed{ended.message}); break;
    // The agent's event channel closed without a word, so there is no message to pass on.
    case End::Gone: agent(agent::Failed{""}); break;
    case End::Closed: co_return Checked{true, false};
    case End::Unanswered: ended_unanswered(); break;
    }
    co_return Checked{false, false};
}

// Gives the session for the next prompt: the one kept from the last turn if there is one, else a
// new one in the working copy. A kept session is moved out of m_session, and the caller hands it
// back through keep_or_end.
net::awaitable<ChatLoop::Start> ChatLoop::start(channel::Receiver<Command>& commands) {
    Start out;
    if (m_session) {
        out.kind = Start::Started;
        out.session = std::move(m_session);
        m_session.reset();
        co_return out;
    }
    auto name = co_await work();
    if (!name) {
        out.kind = Start::CouldNotStart;
        out.message = "tallowin couldn't prepare a place for this change. Try again.";
        co_return out;
    }
    auto job = [space = m_space, name = *name] { return space->work_copy(name); };
    auto folder = co_await on_pool(m_reach.blocking, std::move(job));
    auto plan = m_reach.sessions(m_record.agent, folder && *folder ? **folder : std::filesystem::path()).isolated(m_reach.agents);
    // This changes `plan`, adding the server to it, and so must come before the start. The access
    // is held here while the agent starts and passes to m_chat_access on success; after a failed
    // start it is released with this coroutine.
    auto access = offer_chat_mcp(plan);
    if (m_record.session)
        plan.resume = m_record.session;
    // ask has already set this phase, but fix_fault comes here without doing so.
    set_phase(Phase::Starting);
    out = co_await wait_for_start(std::move(plan), commands);
    if (out.kind == Start::Started)
        keep_started(*out.session, std::move(access));
    co_return out;
}

// Opens an access for this agent and adds it to the plan. An agent can work without it, so a
// failure is logged and the start goes on with the plan as it was.
std::optional<ChatAccess> ChatLoop::offer_chat_mcp(zorv_agent::hub::SessionStart& plan) {
    if (!m_reach.chat_mcp)
        return std::nullopt;
    auto opened = m_reach.chat_mcp(m_space->id(), m_record.agent, m_server->hands());
    if (!opened) {
        log::failed("Chat's agent wasn't given tallowin's server", opened.error());
        return std::nullopt;
    }
    // The plan takes the address, token and port before `opened` is moved from in the return.
    plan = plan.offering(offered(opened->address, opened->token, opened->port, m_reach.bridge));
    return std::move(opened).value();
}

namespace {

using StartResult = zorv_core::Result<Session, zorv_agent::hub::StartError>;

// The pending start waits in a task of its own, which drops it (abandoning the start) when
// `abandoned` fires; its reply comes back on the channel given, so that waiting for it
// beside the commands never takes it away.
channel::Receiver<StartResult> start_apart(net::any_io_executor executor, zorv_agent::hub::PendingStart pending,
                                           channel::Receiver<channel::Unit> abandoned) {
    auto [reply_sender, reply] = channel::make<StartResult>(executor);
    net::co_spawn(
        executor,
        [pending = std::move(pending), abandoned = std::move(abandoned),
         sender = std::move(reply_sender)]() mutable -> net::awaitable<void> {
            // The first of the two to finish cancels the other, and index 0 means that the start
            // answered. When the abandon signal wins, nothing is sent, and the reply channel
            // closes as the task's sender goes away.
            auto won = co_await (pending.wait() || channel::fired(abandoned));
            if (won.index() == 0)
                sender.send(std::move(std::get<0>(won)));
        },
        net::detached);
    return std::move(reply);
}

}

// Waits for the agent to start while still listening to the user. Each round polls the reply
// first, so a start that has already answered wins over a Cancel still in the channel, which turn
// then reads. Commands other than Say and Cancel are dropped here.
net::awaitable<ChatLoop::Start> ChatLoop::wait_for_start(zorv_agent::hub::SessionStart plan,
                                                         channel::Receiver<Command>& commands) {
    Start out;
    std::vector<Said> kept_messages;
    auto executor = co_await net::this_coro::executor;
    auto [abandon, abandoned] = channel::make<channel::Unit>(executor);
    // The sender sits in an optional so that it can be destroyed early: resetting it is the signal
    // that makes start_apart's task drop the pending start.
    std::optional<channel::Sender<channel::Unit>> abandon_sender(std::move(abandon));
    auto reply = start_apart(executor, m_reach.start(std::move(plan)), std::move(abandoned));
    for (;;) {
        auto polled = reply.poll();
        if (auto* got = std::get_if<StartResult>(&polled)) {
            if (*got) {
                out.kind = Start::Started;
                out.session = std::move(*got).value();
            } else {
                out.kind = Start::CouldNotStart;
                out.message = got->error().message;
            }
            break;
        }
        if (std::holds_alternative<channel::Closed>(polled)) {
            out.kind = Start::CouldNotStart;
            out.message = "The agent couldn't start.";
            break;
        }
        auto command = commands.poll();
        if (std::holds_alternative<channel::Closed>(command)) {
            abandon_sender.reset();
            out.kind = Start::Closed;
            break;
        }
        if (auto* got = std::get_if<Command>(&command)) {
            if (auto* say = std::get_if<command::Say>(got))
                kept_messages.push_back(std::move(say->said));
            else if (std::holds_alternative<command::Cancel>(*got)) {
                abandon_sender.reset();
                out.kind = Start::Abandoned;
                break;
            }
            continue;
        }
        // Reached when both channels were polled empty. The wait tells that something has come but
        // takes nothing, so the next round polls again to find out which.
        co_await (reply.wait() || commands.wait());
    }
    // Runs for each way out of the loop, so messages typed during a failed or abandoned start get
    // their own turn too.
    for (auto& said : kept_messages)
        m_queued.push_back(std::move(said));
    co_return out;
}

// Takes over the server access, replacing an earlier one, and saves the session's id so that a
// later start, even after a reload, can resume it. A resumed session has had the reminder already.
void ChatLoop::keep_started(Session const& session, std::optional<ChatAccess> access) {
    m_chat_access = std::move(access);
    m_reminded = session.handle.info && session.handle.info->resumed;
    if (session.handle.info)
        m_record.session = session.handle.info->session;
    save();
}

// A question can come from tallowin's server or from the agent itself. The server is tried first,
// and an answer to a request it doesn't know goes on to the agent. Allowing changes for the whole
// conversation applies to the server's questions alone.
void ChatLoop::answer(command::Answer const& answer, Session& session) {
    if (m_server->answered(answer.request, answer.option)) {
        if (answer.option == tr::allow_for_conversation) {
            m_record.allows_changes = true;
            save();
        }
    } else {
        session.handle.send(zorv_agent::link::Answer{answer.request, answer.option});
    }
    // The question is taken down only if it is the one answered, so a late answer to an earlier
    // request leaves a newer question standing.
    if (auto* last = m_transcript.last_turn(); last && last->asking && last->asking->request == answer.request)
        last->asking.reset();
    emit();
}

void ChatLoop::ended_unanswered() {
    agent(agent::TurnEnded{agent::StopReason::Canceled});
    host(tr::host::EndedUnanswered{std::string(zorv_core::agent::name(m_record.agent))});
}

// Nobody is left to answer once the turn is over, so waiting questions are refused. Taking what
// the server heard last may show further cards but may also add new questions, hence the second
// refusal.
void ChatLoop::drain_heard_at_turn_end() {
    m_server->refuse_waiting();
    while (auto heard = m_server->hands()->take())
        heard_from_the_server(std::move(*heard));
    m_server->refuse_waiting();
}

// An empty result means the turn goes on. `quiet` hides what the agent says during a fix, but a
// permission question is shown even then, because the agent waits for its answer. The end of a
// turn isn't recorded here: the callers decide whether the transcript shows it.
std::optional<ChatLoop::TurnEnd> ChatLoop::take_turn_event(agent::AgentEvent const& event, bool quiet) {
    return std::visit(zorv_core::Overloaded{
                          [&](agent::ThoughtChunk const&) -> std::optional<TurnEnd> { return std::nullopt; },
                          [&](agent::Permission const& ask) -> std::optional<TurnEnd> {
                              m_transcript.apply(ask);
                              emit();
                              return std::nullopt;
                          },
                          [&](agent::WithoutAutoMode const& without) -> std::optional<TurnEnd> {
                              log::failed("Chat's agent runs without its own auto mode", without.message);
                              return std::nullopt;
                          },
                          [&](agent::TurnEnded const& ended) -> std::optional<TurnEnd> {
                              TurnEnd out;
                              out.end = End::Ended;
                              out.reason = ended.reason;
                              return out;
                          },
                          [&](agent::Failed const& failed) -> std::optional<TurnEnd> {
                              TurnEnd out;
                              out.end = End::Failed;
                              out.message = failed.message;
                              return out;
                          },
                          [&](auto const& shown) -> std::optional<TurnEnd> {
                              if (!quiet)
                                  agent(shown);
                              return std::nullopt;
                          },
                      },
                      event);
}

// Commands that make no sense in the middle of a turn, such as TryAgain or UseAgent, fall to the
// last case and are dropped.
void ChatLoop::take_turn_command(Command& command, Session& session,
                                 std::optional<std::chrono::steady_clock::time_point>& stop_by) {
    std::visit(zorv_core::Overloaded{
                   [&](command::Say& say) { m_queued.push_back(std::move(say.said)); },
                   [&](command::Answer const& a) { answer(a, session); },
                   [&](command::Cancel const&) {
                       m_server->refuse_waiting();
                       session.handle.cancel();
                       // A second Stop doesn't move the deadline: if stop_wait were 10 seconds,
                       // pressing at 0 and again at 8 would still end the wait at 10.
                       if (!stop_by)
                           stop_by = std::chrono::steady_clock::now() + m_reach.stop_wait;
                   },
                   [&](command::StopAllowingChanges const&) { stop_allowing_changes(); },
                   [&](auto const&) {},
               },
               command);
}

// Follows the agent until its turn ends, taking whatever is ready in a fixed order: the agent's
// events, then commands, then what the server heard. It sleeps when all three are empty. Each
// `continue` starts again at the events, so commands wait until the events at hand are used up.
// The caller still owns the session and must keep or end it.
net::awaitable<ChatLoop::TurnEnd> ChatLoop::turn(Session& session, channel::Receiver<Command>& commands, bool quiet) {
    TurnEnd out;
    // Set by Stop: a hung agent never ends its turn, and then its session is ended.
    std::optional<std::chrono::steady_clock::time_point> stop_by;
    net::steady_timer stop_timer(co_await net::this_coro::executor);
    for (;;) {
        auto event = session.events.poll();
        if (std::holds_alternative<channel::Closed>(event)) {
            out.end = End::Gone;
            break;
        }
        if (auto* got = std::get_if<agent::AgentEvent>(&event)) {
            if (auto ended = take_turn_event(*got, quiet)) {
                out = std::move(*ended);
                break;
            }
            continue;
        }
        auto polled = commands.poll();
        if (std::holds_alternative<channel::Closed>(polled)) {
            out.end = End::Closed;
            break;
        }
        if (auto* got = std::get_if<Command>(&polled)) {
            take_turn_command(*got, session, stop_by);
            continue;
        }
        // The bell is emptied before the server is asked, not after. A ring that comes after the
        // emptying then stays in the channel and ends the wait below; emptied afterwards, it could
        // be swallowed and its news left lying. One round takes one item, and `continue` comes
        // back for the rest.
        while (std::holds_alternative<channel::Unit>(m_heard_bell.second.poll())) {
        }
        if (auto heard = m_server->hands()->take()) {
            heard_from_the_server(std::move(*heard));
            continue;
        }
        if (!stop_by) {
            co_await (session.events.wait() || commands.wait() || m_heard_bell.second.wait());
            continue;
        }
        if (std::chrono::steady_clock::now() >= *stop_by) {
            // Ending the session ends the agent's whole process tree.
            session.handle.stop();
            out.end = End::Unanswered;
            break;
        }
        // Set again for each wait, because an event or command that wins the race cancels the
        // timer. The deadline itself stays the same.
        stop_timer.expires_at(*stop_by);
        boost::system::error_code ec;
        co_await (session.events.wait() || commands.wait() || m_heard_bell.second.wait() ||
                  stop_timer.async_wait(net::redirect_error(net::use_awaitable, ec)));
    }
    // The breaks above all lead here, so no question of the server is left waiting after the turn.
    drain_heard_at_turn_end();
    co_return out;
}

// Tries to land the working copy and repeats until there is a final outcome: a rejection goes to
// the agent for fixing and a layout question to the user, and then the landing is tried again.
// `layout` stays empty until the user has answered and goes with each later try.
net::awaitable<ChatLoop::Checked> ChatLoop::check(Session& session, channel::Receiver<Command>& commands, bool after_fault) {
    int rounds = 0;
    std::optional<bool> layout;
    for (;;) {
        set_phase(Phase::Checking);
        auto finished = co_await finish_work_copy(layout);
        if (!finished) {
            log::failed("the app could not be checked", finished.error());
            host(tr::host::CheckFailed{finished.error().to_string()});
            co_await give_up();
            co_return Checked{};
        }
        if (auto* landed = std::get_if<outcome::Landed>(&*finished)) {
            auto apps = landed->apps;
            co_await applied(std::move(apps), landed->own_layout);
            co_return Checked{};
        }
        if (std::holds_alternative<outcome::NoChange>(*finished)) {
            // No change is a normal end for a first try, as when the user merely asked something;
            // applied still runs, for the reply's links. After a fault or a rejected try it means
            // that nothing was fixed, so the loop gives up.
            if (rounds == 0 && !after_fault)
            {
                std::vector<std::string> none;  // named: see FixFault in run
                co_await applied(std::move(none), false);
            }
            else
                co_await give_up();
            co_return Checked{};
        }
        if (auto* rejected = std::get_if<outcome::Rejected>(&*finished)) {
            auto fixed = co_await fix_rejected(session, commands, rejected->for_agent, rounds);
            if (fixed)
                co_return *fixed;
            continue;
        }
        auto answered = co_await ask_who_sees_layout(commands);
        if (auto const* ended = std::get_if<Checked>(&answered))
            co_return *ended;
        layout = std::get<bool>(answered);
    }
}

// Needs a working copy, which work must have made earlier. The job gets copies of the name and the
// summary, and the pool's own failure is turned into an ordinary error so that check has one kind
// to handle.
net::awaitable<zorv_core::Result<Outcome>> ChatLoop::finish_work_copy(std::optional<bool> layout) {
    if (!m_work_copy)
        co_return zorv_core::make_unexpected(zorv_core::Error::failed("the conversation has no working copy"));
    // The check and the landing run on the pool: the type check alone takes seconds.
    auto job = [space = m_space, name = *m_work_copy, author = author_of(m_record.agent), intent = m_last_summary, layout] {
        return space->finish_turn(name, author, intent, layout);
    };
    auto got = co_await on_pool(m_reach.blocking, std::move(job));
    if (!got)
        co_return zorv_core::make_unexpected(unrun());
    co_return std::move(*got);
}

// An empty result tells check to try the landing again; a filled one ends the check. `rounds`
// belongs to check and counts the fixes asked for: rejections at 0 and 1 each get a prompt, and
// the third, at 2, gives up.
net::awaitable<std::optional<ChatLoop::Checked>> ChatLoop::fix_rejected(Session& session, channel::Receiver<Command>& commands,
                                                                        std::string const& for_agent, int& rounds) {
    host(tr::host::Rejected{for_agent});
    if (rounds == 2) {
        co_await give_up();
        co_return Checked{};
    }
    ++rounds;
    host(tr::host::Fixing{});
    set_phase(Phase::Fixing);
    session.handle.send(zorv_agent::link::PromptCommand{zorv_agent::hub::Prompt{for_agent, {}, {}}});
    auto ended = co_await turn(session, commands, true);
    if (ended.end == End::Ended && ended.reason == agent::StopReason::Canceled) {
        agent(agent::TurnEnded{ended.reason});
        co_return Checked{};
    }
    if (ended.end == End::Unanswered) {
        ended_unanswered();
        co_return Checked{false, false};
    }
    if (ended.end == End::Ended)
        co_return std::nullopt;
    if (ended.end == End::Closed)
        co_return Checked{true, false};
    // What remains is an agent that failed or went away during the fix, so its half-done work is
    // reset.
    co_await give_up();
    co_return Checked{false, false};
}

// Gives the user's choice as a bool, or a Checked when the channel closed or the user stopped.
// Messages sent meanwhile aren't taken as the answer but queued for after the turn.
net::awaitable<std::variant<bool, ChatLoop::Checked>> ChatLoop::ask_who_sees_layout(channel::Receiver<Command>& commands) {
    auto name = m_space->name().value_or("this space");
    // Set without set_phase because host sends the snapshot: the new phase and its question then
    // appear together.
    m_phase = Phase::WaitingForLayoutAnswer;
    host(tr::host::AskedWhoSeesTheLayout{name});
    for (;;) {
        auto next = co_await commands.receive();
        if (!next)
            co_return Checked{true, false};
        if (auto* answered = std::get_if<command::LayoutAnswer>(&*next)) {
            if (auto* last = m_transcript.last_turn(); last && last->layout_question)
                last->layout_question.reset();
            emit();
            co_return answered->own;
        }
        if (auto* say = std::get_if<command::Say>(&*next))
            m_queued.push_back(std::move(say->said));
        else if (std::holds_alternative<command::StopAllowingChanges>(*next)) {
            stop_allowing_changes();
        } else if (std::holds_alternative<command::Cancel>(*next)) {
            agent(agent::TurnEnded{agent::StopReason::Canceled});
            co_return Checked{};
        }
    }
}

// Resets the working copy so that the next turn doesn't build on the rejected work, and notes the
// failure for the next prompt. The turn is marked as given up even if the reset fails.
net::awaitable<void> ChatLoop::give_up() {
    auto name = co_await work();
    if (name) {
        auto job = [space = m_space, name = *name] { return space->reset(name); };
        auto reset = co_await on_pool(m_reach.blocking, std::move(job));
        if (!reset || !*reset)
            log::failed("a working copy could not be reset", reset ? reset->error() : unrun());
    }
    m_last_change_failed = true;
    host(tr::host::GaveUp{});
}

namespace {

// Leaves the page and the commit empty; callers fill in the one they have.
tr::AppCard card_of(AppFacts const& app) { return tr::AppCard{app.id, app.name, app.icon, app.color, app.description, {}, {}}; }

// The cards of a landed turn in order, the apps the conversation now holds, and the links
// of the reply that are shown as plain text (their problems, and the notes for the agent).
struct Landing {
    std::vector<tr::AppCard> cards;
    std::vector<std::string> held;
    std::vector<std::string> problems;
    std::vector<std::string> notes;
};

// Landed apps come first, each taking the first link to it as its page and the link's title as its
// description. Links left over get cards of their own. With notes and default-layout landed and
// links to notes page a, notes page b and tasks page c, the cards are notes at a, the layout,
// notes at b and tasks at c.
Landing landing_of(Place& space, std::optional<std::string> const& reply, std::vector<std::string> const& apps, bool own_layout) {
    Landing out;
    std::vector<links::Good> good;
    if (reply) {
        links::Lookup lookup;
        lookup.has_app = [&](std::string const& id) { return space.app(id).has_value(); };
        lookup.pages = [&](std::string const& id) { return space.pages(id); };
        auto checked = links::checked(*reply, lookup);
        good = std::move(checked.good);
        for (auto const& bad : checked.bad) {
            out.problems.push_back(bad.problem);
            out.notes.push_back(space.link_not_shown(bad.target, bad.problem, bad.app));
        }
    }
    for (auto const& id : apps) {
        // Themes have a fixed card and aren't looked up as an app, nor do they count among the
        // apps the conversation holds.
        if (id == "themes") {
            out.cards.push_back({"themes", "New theme", "sun", "orange", "", {}, {}});
            continue;
        }
        auto app = space.app(id);
        if (!app)
            continue;
        out.held.push_back(id);
        auto card = card_of(*app);
        if (id == "default-layout") {
            std::optional<std::string> shared;
            // The space's name goes into the description only when the space has a cloud id.
            if (space.cloud_id())
                shared = space.name();
            card.description = layout_description(own_layout, shared);
            if (own_layout)
                card.app = "default-layout@";
        } else {
            auto link = std::find_if(good.begin(), good.end(), [&](links::Good const& g) { return g.link.app == id; });
            if (link != good.end()) {
                card.page = link->link;
                card.description = link->title;
                // Erased so that the loop below doesn't show the same link on a second card.
                good.erase(link);
            }
        }
        out.cards.push_back(std::move(card));
    }
    for (auto const& left : good) {
        auto app = space.app(left.link.app);
        if (!app)
            continue;
        auto card = card_of(*app);
        card.page = left.link;
        card.description = left.title;
        out.cards.push_back(std::move(card));
    }
    return out;
}

}

// Shows the result of a landed or unchanged turn. The job takes copies of the reply and the apps
// because the transcript belongs to the loop's executor. If the pool drops the job, no cards are
// shown.
net::awaitable<void> ChatLoop::applied(std::vector<std::string> apps, bool own_layout) {
    std::optional<std::string> reply;
    if (auto const* last = m_transcript.last_turn())
        reply = last->text;
    auto job = [space = m_space, reply = std::move(reply), apps = std::move(apps), own_layout] {
        return landing_of(*space, reply, apps, own_layout);
    };
    auto landing = co_await on_pool(m_reach.blocking, std::move(job));
    if (!landing)
        co_return;
    for (auto const& problem : landing->problems)
        log::failed("a link in the agent's reply was shown as plain text", problem);
    for (auto& note : landing->notes)
        m_notes.push_back(std::move(note));
    // An app changed in several turns is listed once. The longer list is stored by the save in
    // go_idle.
    for (auto const& id : landing->held)
        if (std::find(m_record.apps.begin(), m_record.apps.end(), id) == m_record.apps.end())
            m_record.apps.push_back(id);
    for (auto& card : landing->cards)
        host(tr::host::Ready{std::move(card)});
}

// Works like ask but with a prompt made from the fault, and its turn is quiet. An app that is no
// longer in the space needs no fix. Returns true when the channel closed.
net::awaitable<bool> ChatLoop::fix_fault(Fault fault, channel::Receiver<Command>& commands) {
    auto app = m_space->app(fault.app);
    if (!app)
        co_return false;
    host(tr::host::Fixing{});
    co_await catch_up();
    auto started = co_await start(commands);
    std::optional<Session> session;
    switch (started.kind) {
    case Start::Closed: co_return true;
    case Start::Abandoned: ended_unanswered(); break;
    case Start::CouldNotStart:
        // Remembered so that TryAgain repeats this fix and not the last message.
        m_pending_fault = fault;
        host(tr::host::CouldNotStart{started.message});
        break;
    case Start::Started: session = std::move(started.session); break;
    }
    bool closed = false;
    if (session) {
        set_phase(Phase::Fixing);
        // This prompt doesn't go through prompt_for, so waiting notes and the reminder stay for
        // the next message.
        session->handle.send(
            zorv_agent::link::PromptCommand{zorv_agent::hub::Prompt{fault_fix_prompt(app->name, app->id, fault.error), {}, {}}});
        auto ended = co_await turn(*session, commands, true);
        bool keep = false;
        if (ended.end == End::Failed || ended.end == End::Gone) {
            m_pending_fault = fault;
            co_await give_up();
        } else if (ended.end == End::Unanswered) {
            ended_unanswered();
        } else if (ended.end == End::Closed) {
            closed = true;
        } else if (ended.reason == agent::StopReason::Canceled) {
            agent(agent::TurnEnded{ended.reason});
            keep = true;
        } else {
            m_last_summary = "Fixed a problem that made it stop";
            auto checked = co_await check(*session, commands, true);
            closed = checked.closed;
            keep = checked.keep;
            // Checked doesn't say whether the fix landed, so the transcript's ending is read: if
            // check gave up, the fault stays pending for TryAgain.
            auto const* last = m_transcript.last_turn();
            if (last && last->ending && std::holds_alternative<tr::ending::GaveUp>(*last->ending))
                m_pending_fault = fault;
        }
        keep_or_end(std::move(session), keep && !closed);
        if (closed)
            co_return true;
    }
    go_idle();
    co_return false;
}

// Handles one item from the server: a question before a change, or word of a change made. Once
// changes are allowed for the conversation, a question is answered yes at once and not shown.
void ChatLoop::heard_from_the_server(Heard heard) {
    if (auto* ask = std::get_if<heard::Ask>(&heard)) {
        if (m_record.allows_changes) {
            (*ask->answer)(true);
            return;
        }
        // The server keeps the callback under this id, and the user's answer finds it again
        // through `answer`. The question goes to the transcript alone, not to the log.
        auto id = m_server->waiting_for(ask->answer);
        m_transcript.asked_first(id, question_text(ask->question.what));
        emit();
        return;
    }
    auto& changed = std::get<heard::Changed>(heard);
    auto app = m_space->app(changed.app);
    if (!app)
        return;
    auto card = card_of(*app);
    card.description = changed.intent;
    card.commit = changed.commit;
    host(tr::host::DataChanged{card});
}

}
