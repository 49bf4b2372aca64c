// protocol/state: a cloud space's state as the space protocol carries it (whole as a
// Snapshot, in pieces in later news, and from the device in greetings and turns), also
// stored by the device as its copy of the snapshot, and a few answers of the cloud
// service's HTTP interface that use the same records.
//
// Records are plain values that copy whole, folders and lists included.
// JSON forms: protocol/state_json.h.
#pragma once

#include "core/app.h"
#include "core/files.h"
#include "core/host.h"
#include "core/protocol/app_folder.h"
#include "core/roles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorv_core::protocol {

// How the space is shown.
struct SpaceLook {
    std::string name;
    std::string letter;
    std::string color;
    bool operator==(SpaceLook const&) const = default;
};

// One step of undo or redo: the commit it takes back or brings back, and what it did.
struct StepBack {
    std::uint64_t commit = 0;
    std::string summary;
    bool operator==(StepBack const&) const = default;
};

struct AppState {
    std::string id;
    app::AppManifest manifest;
    AppFolder sources;
    std::optional<std::uint64_t> commit;  // the commit holding the current sources
    std::optional<std::string> made_by;   // who made them
    std::optional<StepBack> undo;
    std::optional<StepBack> redo;
    roles::AppChangers changers = roles::AppChangers::Members;
    roles::AppUsers users;
    bool locked = false;
    bool operator==(AppState const&) const = default;
};

// The person's own copy of the layout app.
struct OwnLayout {
    AppFolder sources;
    std::optional<std::uint64_t> commit;
    std::optional<std::uint64_t> forked_from;  // the space layout's commit it was made from
    std::optional<StepBack> undo;
    std::optional<StepBack> redo;
    bool operator==(OwnLayout const&) const = default;
};

// One entry of the space's activity, newest first in lists.
struct Activity {
    std::uint64_t commit = 0;
    std::string author;  // the author text form (core/author.h), kept as sent
    std::string intent;
    std::int64_t at_ms = 0;  // ms since 1970-01-01 UTC
    std::vector<std::string> apps;
    bool undone = false;  // the change has been taken back
    std::optional<std::string> conversation;
    bool operator==(Activity const&) const = default;
};

struct MemberState {
    host::Member member;
    std::int64_t joined_at_ms = 0;
    std::int64_t last_seen_at_ms = 0;
    bool here = false;
    roles::SpaceRole role = roles::SpaceRole::Member;
    std::vector<std::string> roles;  // app roles held
    bool operator==(MemberState const&) const = default;
};

// The whole state of a space as one member sees it.
struct Snapshot {
    std::optional<std::uint64_t> commit;  // absent while the space has no commit
    std::optional<SpaceLook> look;
    std::vector<AppState> apps;
    std::vector<Activity> activity;
    std::vector<MemberState> members;
    std::optional<OwnLayout> own_layout;
    bool chat_reads_data = true;  // the chat agent may read the space's rows
    bool operator==(Snapshot const&) const = default;
};

// A person named in the greeting.
struct Who {
    std::string id;
    std::string name;
    bool operator==(Who const&) const = default;
};

// One app folder in a turn.
struct TurnApp {
    std::string id;
    std::optional<std::uint64_t> made_from;  // the commit of the sources the change was made from
    AppFolder sources;
    std::optional<roles::AppUsers> users;  // set only when the turn sets who may use the app
    bool operator==(TurnApp const&) const = default;
};

// The cloud service's answer to storing a file.
struct KeptFile {
    files::Hash hash;
    std::uint64_t size = 0;
    bool operator==(KeptFile const&) const = default;
};

// One of the space's kept chat conversations.
struct KeptConversation {
    std::string id;
    std::uint64_t updated_ms = 0;
    bool operator==(KeptConversation const&) const = default;
};

// The answer when a space is brought from the cloud to this computer.
struct Structure {
    std::optional<SpaceLook> look;
    std::vector<TurnApp> apps;
    bool operator==(Structure const&) const = default;
};

}
