// record: one stored conversation, `<space folder>/conversations/<id>.json`. It keeps who
// the agent is, its session, the apps the conversation is about and the log of everything
// that happened; the transcript is rebuilt from the log. The file is compact JSON with no
// newline at the end, its keys in a fixed order; the cloud keeps the same object.
//
// Reading is strict where our own writer is exact: an unknown "entry" or "type", a
// missing required key or a value of the wrong JSON type makes the whole file unreadable.
#pragma once

#include "app/chat/model.h"
#include "app/chat_loop/phase.h"
#include "app/chat/transcript.h"
#include "core/agent.h"
#include "core/files.h"
#include "core/json.h"
#include "core/json/read.h"
#include "core/result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorv_mac::chat_loop::record {

namespace transcript = model::chat::transcript;
using zorv_core::agent::AgentEvent;
using zorv_core::agent::AgentKind;
using zorv_core::files::FileRef;

namespace entry {
struct You {
    std::string text;
    std::vector<FileRef> pictures;
    bool operator==(You const&) const = default;
};
struct Agent {
    AgentEvent event;
    bool operator==(Agent const&) const = default;
};
struct Host {
    transcript::HostEvent event;
    bool operator==(Host const&) const = default;
};
}
using Entry = std::variant<entry::You, entry::Agent, entry::Host>;

// Whether an icon name is one the window can draw.
using IconKnown = std::function<bool(std::string_view)>;

struct Record {
    std::string id;
    std::string title;
    std::optional<std::string> about;
    std::vector<std::string> apps;
    std::optional<std::string> draft;
    AgentKind agent = AgentKind::ClaudeCode;
    std::optional<std::string> session;
    std::uint64_t updated_ms = 0;
    bool allows_changes = false;
    std::vector<Entry> log;

    // A new, empty conversation whose id is "<hex ms>-<counter>-<8 random hex digits>".
    static Record make(AgentKind agent);
    static Record make(AgentKind agent, std::uint64_t now_ms);

    // Appends; a message chunk right after a message chunk joins it.
    void push(Entry entry);
    transcript::Transcript rebuilt() const;
    model::chat::Conversation conversation(Phase phase, transcript::Transcript transcript, IconKnown const& known) const;

    zorv_core::Result<void> save(std::filesystem::path const& space_folder) const;
    zorv_core::Result<void> remove(std::filesystem::path const& space_folder) const;
    // Every readable record of the space, newest first; never fails.
    static std::vector<Record> load_all(std::filesystem::path const& space_folder);

    bool operator==(Record const&) const = default;
};

// The file of a conversation: the id with every character but ASCII letters, digits and
// "-" removed, and ".json".
std::filesystem::path file_of(std::filesystem::path const& conversations, std::string_view id);
// Ids from outside (the cloud) are taken only when they are already such names, whole.
bool is_safe_id(std::string_view id);

zorv_core::json::Value to_json(transcript::AppCard const& card);
zorv_core::json::Value to_json(transcript::HostEvent const& event);
zorv_core::json::Value to_json(Entry const& entry);
zorv_core::json::Value to_json(Record const& record);
// The record file's bytes.
std::string text_of(Record const& record);

zorv_core::json::Read<transcript::AppCard> read_card(zorv_core::json::Value const& value);
zorv_core::json::Read<transcript::HostEvent> read_host_event(zorv_core::json::Value const& value);
zorv_core::json::Read<Entry> read_entry(zorv_core::json::Value const& value);
zorv_core::json::Read<Record> read_record(zorv_core::json::Value const& value);
zorv_core::Result<Record> parse(std::string_view text);

}
