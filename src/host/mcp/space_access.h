// space_access: what the MCP server needs of the space host, as two small interfaces the
// host implements: a space (its words, what it holds, reads, writes and function calls on
// someone's behalf, the changes made for a client) and the host of all spaces (which
// spaces there are, opening one, the data root and the clock).
//
// Failures meant for the model are sentences (whole plain sentences, or a failure with its
// causes joined by ": "), since every one of them goes back to the caller as it stands.
#pragma once

#include "check/offers.h"
#include "core/app.h"
#include "core/host.h"
#include "core/json.h"
#include "core/result.h"
#include "core/roles.h"
#include "data/catalog.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_host::mcp {

// A sentence for the model or the person.
using Sentence = std::string;

// One app of a space as the tools show it.
struct Holding {
    zorv_core::app::AppManifest app;
    std::vector<zorv_data::catalog::CatalogTable> tables;        // not hidden, in catalog order
    std::vector<zorv_check::offers::OfferedFunction> functions;  // of functions.ts; empty without one
    bool operator==(Holding const&) const = default;
};

// One change made by or for a client.
struct ClientChange {
    std::string space;
    std::string intent;
    std::uint64_t id = 0;
    std::int64_t at = 0;  // ms since 1970
    bool undone = false;
    bool undoable = false;
    bool operator==(ClientChange const&) const = default;
};

// Who a change is made for: an outside client ("mcp:<id>") or the chat agent ("agent:<kind>").
struct ForClient {
    std::string client;
    bool operator==(ForClient const&) const = default;
};
struct ForAgent {
    std::string kind;  // "claude-code", "codex" or "agy"
    bool operator==(ForAgent const&) const = default;
};
using OnBehalf = std::variant<ForClient, ForAgent>;

// The author text of changes made for `who`.
std::string author_of(OnBehalf const& who);

// A one-off select of a client or the chat agent.
struct OneOffRead {
    std::string app;
    std::string sql;
    std::vector<zorv_core::json::Value> values;
    std::optional<std::string> client;  // the outside client it is read for; none for the agent
    bool operator==(OneOffRead const&) const = default;
};

// A member of the space as make_private names them.
struct SpaceMember {
    std::string id;
    std::string name;
    bool operator==(SpaceMember const&) const = default;
};

class SpaceAccess {
public:
    virtual ~SpaceAccess();

    virtual std::string id() const = 0;
    virtual std::string name() const = 0;
    virtual bool lives_in_cloud() const = 0;
    // Whether the chat agent may read the space's data.
    virtual bool chat_reads_data() const = 0;

    virtual zorv_core::Result<std::vector<Holding>, Sentence> holdings() = 0;
    virtual zorv_core::Result<std::vector<zorv_core::app::AppManifest>, Sentence> apps() = 0;
    virtual std::vector<SpaceMember> members() = 0;
    // Keeps the wish that the app a turn is making be used only by `users`.
    virtual void ask_private(std::string const& app, zorv_core::roles::AppUsers users) = 0;

    // At most 1001 rows, as the person would see them; a read for a client is logged.
    virtual zorv_core::Result<std::vector<zorv_core::json::Object>, Sentence> read_for_client(OneOffRead const& read) = 0;
    virtual zorv_core::Result<zorv_core::host::Commit, Sentence> write_on_behalf(zorv_core::host::Write const& write,
                                                                                 OnBehalf const& who) = 0;
    // The refusal write_on_behalf would give, in its words, found without changing anything:
    // the intent, and on this computer the app, its tables and columns, the values' kinds and
    // the right to use the app. What only the write can tell is left to it, as is a cloud
    // space's write, which the cloud checks.
    virtual zorv_core::Result<void, Sentence> check_write(zorv_core::host::Write const& write, OnBehalf const& who) = 0;
    virtual zorv_core::Result<zorv_core::json::Value, Sentence> call_on_behalf(std::string const& app,
                                                                             std::string const& function,
                                                                             zorv_core::json::Array const& arguments,
                                                                             OnBehalf const& who) = 0;

    // The newest change whose author text is exactly `author`, among the newest 1000.
    virtual std::optional<ClientChange> newest_commit_by(std::string const& author) = 0;
    // The changes made by "mcp:<client>" or by an app asked by it, newest first, at most `limit`.
    virtual std::vector<ClientChange> changes_of_client(std::string const& client, std::size_t limit) = 0;
    virtual zorv_core::Result<void, Sentence> try_undo_change(std::uint64_t change) = 0;
};

class HostAccess {
public:
    virtual ~HostAccess();

    // The ids of the space folders, "home" first, then by id.
    virtual zorv_core::Result<std::vector<std::string>> spaces() = 0;
    // The space already open, or the space opened now.
    virtual zorv_core::Result<std::shared_ptr<SpaceAccess>> open_space(std::string const& id) = 0;
    virtual std::filesystem::path root() const = 0;
    // Where the data root is when ZORV_ROOT does not move it, when that can be worked out.
    virtual std::optional<std::filesystem::path> default_root() const = 0;
    virtual std::int64_t now_ms() const = 0;
};

}
