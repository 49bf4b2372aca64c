// link: what the three agent adapters share: the session plan they are handed, the link
// through which they give the one start reply and emit events, the texts that name the
// agent, and a prompt turned into the texts and pictures agents take.
//
// A Link gives at most one start reply in its life (refuse or started, whichever comes
// first). Its stop mark makes "{} stopped unexpectedly." said at most once per session,
// whichever path finds the agent gone first.
#pragma once

#include "agent/channel.h"
#include "agent/command.h"
#include "agent/hub/start.h"
#include "agent/launch.h"
#include "core/agent.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_agent::link {

using zorv_core::agent::AgentEvent;

struct SessionInfo {
    std::string session;  // the agent's own session id
    bool resumed = false;
    bool operator==(SessionInfo const&) const = default;
};

using StartReply = std::variant<SessionInfo, hub::StartError>;

struct PromptCommand {
    hub::Prompt prompt;
};
struct Cancel {};
struct Answer {
    std::uint64_t request = 0;
    std::string option;
};
struct Stop {};
using Command = std::variant<PromptCommand, Cancel, Answer, Stop>;
// The command that waits on `commands`; a Stop once every sender is gone (nobody can ask
// anything more of the session); none while nothing waits.
std::optional<Command> next_command(channel::Receiver<Command>& commands);

struct SessionPlan {
    command::AgentCommand command;  // resolved and isolated
    std::filesystem::path folder;
    std::optional<std::string> resume;
    std::optional<hub::OfferedMcp> offered;
    std::shared_ptr<launch::SearchPath const> search_path;
    std::optional<std::string> sign_in;  // "claude", "codex", "agy"; none for a ready command
    launch::Limits limits;

    // The folder made absolute (no link resolved), when it names an existing folder.
    std::optional<std::filesystem::path> existing_folder() const;
};

struct Words {
    std::string name;  // "Claude Code", "Codex", "Antigravity"
    std::optional<std::string> sign_in;

    std::string sign_in_text() const;
    std::string stopped() const;        // "{} stopped unexpectedly."
    std::string could_not_start() const;  // "{} couldn't start."
    std::string not_installed() const;  // "{} isn't installed. ..."
    std::string guard_missing() const;  // tallowin's own agent guard can't run: reinstall
};

inline constexpr char const* no_folder = "The folder for this conversation can't be found.";

class Link {
public:
    Link(channel::Sender<StartReply> reply, channel::Sender<AgentEvent> events)
        : m_reply(std::move(reply)), m_events(std::move(events)) {}

    void emit(AgentEvent event) { m_events.send(std::move(event)); }
    void refuse(hub::StartError error);
    bool started(SessionInfo info);
    // Says "{} stopped unexpectedly." unless it was said already.
    void stop_report(Words const& words);

    bool has_replied() const { return !m_reply; }
    bool was_started() const { return m_started; }
    bool stop_mark() const { return m_stop_mark; }

private:
    std::optional<channel::Sender<StartReply>> m_reply;
    channel::Sender<AgentEvent> m_events;
    bool m_started = false;
    bool m_stop_mark = false;
};

struct SignInNeeded {
    bool operator==(SignInNeeded const&) const = default;
};
struct TurnFailed {
    bool operator==(TurnFailed const&) const = default;
};
using Ending = std::variant<zorv_core::agent::StopReason, SignInNeeded, TurnFailed>;
AgentEvent event_of(Ending const& ending, Words const& words);

struct PictureData {
    std::string media_type;
    std::string data;  // standard Base64 with padding
    bool operator==(PictureData const&) const = default;
};

std::vector<std::string> prompt_texts(hub::Prompt const& prompt, std::filesystem::path const& folder);
std::string file_link(std::filesystem::path const& folder, std::filesystem::path const& file);
std::string file_uri(std::filesystem::path const& path);
// The last component (invalid UTF-8 replaced), or the whole path when it has none.
std::string shown_name(std::filesystem::path const& path);
std::optional<zorv_core::agent::ShellCommand> shell_command(std::optional<std::string> const& text,
                                                            std::vector<std::optional<std::string>> const& purposes);
std::vector<PictureData> picture_data(std::vector<hub::PromptPicture> const& pictures);

// The text for a spawn failure: the guard missing when the guard program could not run, not
// installed for "not found", else couldn't start.
hub::StartError spawn_failure(std::error_code const& error, Words const& words);

}
