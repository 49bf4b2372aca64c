// loop: one open conversation between the person, their coding agent and a space. The
// loop alone owns the conversation's record, its transcript, the agent session, the
// working copy and the chat MCP session; the window reaches it only through commands and
// learns every effect from the snapshots it sends. One request at a time: the prompt with
// its notes, the agent's turn, then the check that lands the change as one turn, asks the
// agent to fix what was rejected (twice at most) or gives up.
//
// Runs as one coroutine on an executor of its own (a strand); the space's blocking work
// (working copies, checks, pictures) goes through `Place` on the worker pool of `Reach`,
// and the loop resumes on its strand with the result.
#pragma once

#include "agent/channel_asio.h"
#include "agent/hub.h"
#include "app/chat/model.h"
#include "app/chat_loop/command.h"
#include "app/chat_loop/kept.h"
#include "app/chat_loop/place.h"
#include "app/chat_loop/record.h"
#include "app/chat_loop/steps.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_mac::chat_loop {

using model::chat::transcript::Said;
using zorv_core::agent::AgentKind;

struct Fault {
    std::string app;
    std::string error;
};

// The chat MCP session of one agent session.
struct ChatAccess {
    std::string address;
    std::string token;
    std::uint16_t port = 0;
    std::shared_ptr<void> held;  // dropping it ends the session
};

// What the loop reaches outside its conversation.
struct Reach {
    std::filesystem::path agents;  // the agents' own configuration folder
    std::filesystem::path bridge;  // the zorv-mcp program
    std::function<zorv_agent::hub::SessionStart(AgentKind, std::filesystem::path const&)> sessions;
    std::function<zorv_agent::hub::PendingStart(zorv_agent::hub::SessionStart)> start;
    std::function<zorv_core::Result<ChatAccess>(std::string const& space, AgentKind,
                                                std::shared_ptr<zorv_host::mcp::ChatSteps>)>
        chat_mcp;
    record::IconKnown icon_known;
    std::function<std::uint64_t()> now_ms;
    // Where the space's blocking calls run; none: on the loop's own executor.
    boost::asio::any_io_executor blocking;
    // How long an agent has to end its turn after Stop before its session is ended.
    std::chrono::milliseconds stop_wait{5000};
};

namespace channel = zorv_agent::channel;

class ChatLoop {
public:
    ChatLoop(boost::asio::any_io_executor executor, std::shared_ptr<Place> space, Reach reach, record::Record record,
             channel::Sender<model::chat::Conversation> snapshots, std::shared_ptr<kept::Conversations> cloud = nullptr);
    ~ChatLoop();

    // The loop's task: ends when the command channel closes and the work in flight is over.
    static boost::asio::awaitable<void> run(std::shared_ptr<ChatLoop> loop, channel::Receiver<Command> commands);

    record::Record const& record() const { return m_record; }

private:
    // Unanswered: the agent did not end its turn within `stop_wait` of Stop and was stopped.
    enum class End { Ended, Failed, Gone, Closed, Unanswered };
    struct TurnEnd {
        End end = End::Ended;
        zorv_core::agent::StopReason reason = zorv_core::agent::StopReason::EndTurn;
        std::string message;
    };
    struct Checked {
        bool closed = false;
        bool keep = true;
    };

    void emit();
    void host(model::chat::transcript::HostEvent event);
    void agent(zorv_core::agent::AgentEvent event);
    void save();
    void use_agent(AgentKind kind);
    void set_phase(Phase phase);
    std::uint64_t now() const;
    // Changes are asked about again from now on: kept in the record, and shown.
    void stop_allowing_changes();

    boost::asio::awaitable<bool> ask(Said said, channel::Receiver<Command>& commands);
    // The pictures sent in Chat, kept in the cloud for a cloud space (on the pool).
    boost::asio::awaitable<void> share_pictures(std::vector<zorv_core::files::FileRef> const& pictures);
    // The prompt of a message: its notes read of the space on the pool, with the notes kept
    // for the next prompt, and the pictures' copies for the agent.
    boost::asio::awaitable<zorv_agent::hub::Prompt> prompt_for(Said const& said);
    // After the agent's turn on a message: an ended turn is checked and landed unless it was
    // stopped; the others are told. Whether the loop closes and the session stays.
    boost::asio::awaitable<Checked> after_asked_turn(zorv_agent::hub::Session& session, channel::Receiver<Command>& commands,
                                                     TurnEnd const& ended, std::string const& fallback);
    struct Start;
    boost::asio::awaitable<Start> start(channel::Receiver<Command>& commands);
    // The chat MCP session for the agent, offered in its plan; none when there is none to
    // offer or it didn't open.
    std::optional<ChatAccess> offer_chat_mcp(zorv_agent::hub::SessionStart& plan);
    // Waits for the session to start while taking the commands that come meanwhile: messages
    // wait in the queue, Cancel abandons the start, a closed channel closes the loop.
    boost::asio::awaitable<Start> wait_for_start(zorv_agent::hub::SessionStart plan, channel::Receiver<Command>& commands);
    // A started session's chat MCP session kept, whether it resumed one that was reminded
    // already, and its id for the next start.
    void keep_started(zorv_agent::hub::Session const& session, std::optional<ChatAccess> access);
    boost::asio::awaitable<std::optional<std::string>> work();
    boost::asio::awaitable<void> catch_up();
    boost::asio::awaitable<TurnEnd> turn(zorv_agent::hub::Session& session, channel::Receiver<Command>& commands, bool quiet);
    // An agent event during a turn, shown unless `quiet`; the turn's end when it ends it.
    std::optional<TurnEnd> take_turn_event(zorv_core::agent::AgentEvent const& event, bool quiet);
    // A command during a turn; Stop sets when the agent must have ended it by.
    void take_turn_command(Command& command, zorv_agent::hub::Session& session,
                           std::optional<std::chrono::steady_clock::time_point>& stop_by);
    boost::asio::awaitable<Checked> check(zorv_agent::hub::Session& session, channel::Receiver<Command>& commands,
                                          bool after_fault);
    // The check and the landing of the working copy, on the pool.
    boost::asio::awaitable<zorv_core::Result<Outcome>> finish_work_copy(std::optional<bool> layout);
    // The check rejected the change: the agent is asked to fix it, twice at most, and then the
    // loop gives up. None: the fixed change is to be checked again.
    boost::asio::awaitable<std::optional<Checked>> fix_rejected(zorv_agent::hub::Session& session,
                                                                channel::Receiver<Command>& commands,
                                                                std::string const& for_agent, int& rounds);
    // Who sees the changed layout of a shared space: the person's answer (true: their own
    // layout), or how the check ends instead.
    boost::asio::awaitable<std::variant<bool, Checked>> ask_who_sees_layout(channel::Receiver<Command>& commands);
    boost::asio::awaitable<void> applied(std::vector<std::string> apps, bool own_layout);
    boost::asio::awaitable<void> give_up();
    boost::asio::awaitable<bool> fix_fault(Fault fault, channel::Receiver<Command>& commands);
    void heard_from_the_server(Heard heard);
    void answer(command::Answer const& answer, zorv_agent::hub::Session& session);
    void end_session(std::optional<zorv_agent::hub::Session> session);
    // After a turn: the session waits for the next message when `keep`, else it ends.
    void keep_or_end(std::optional<zorv_agent::hub::Session> session, bool keep);
    // The turn's end: the record saved with the time, the loop idle.
    void go_idle();
    void drain_heard_at_turn_end();
    // A turn that Stop could not end: it ends as stopped, saying that tallowin ended the agent.
    void ended_unanswered();

    boost::asio::any_io_executor m_executor;
    std::shared_ptr<Place> m_space;
    Reach m_reach;
    record::Record m_record;
    model::chat::transcript::Transcript m_transcript;
    channel::Sender<model::chat::Conversation> m_snapshots;
    std::deque<Said> m_queued;
    std::string m_last_summary;
    std::vector<std::string> m_notes;
    std::optional<std::string> m_work_copy;  // the working copy's name, once made
    std::optional<Fault> m_pending_fault;
    std::pair<channel::Sender<channel::Unit>, channel::Receiver<channel::Unit>> m_heard_bell;
    std::unique_ptr<Server> m_server;
    std::unique_ptr<kept::CloudKeeper> m_keeper;
    std::optional<zorv_agent::hub::Session> m_session;
    std::optional<ChatAccess> m_chat_access;
    bool m_reminded = false;
    bool m_fault_fix_asked = false;
    bool m_last_change_failed = false;
    Phase m_phase = Phase::Idle;
};

}
