// fakes: a space host in memory for the MCP server's tests: spaces whose rows live in a
// map, a keyring that can be told to fail, and approvals answered as the test says.
#pragma once

#include "host/mcp/caller.h"
#include "host/mcp/server.h"
#include "host/mcp/space_access.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>

namespace zorv_test::mcp {

namespace json = zorv_core::json;
using namespace zorv_host::mcp;

// A table of two columns, as the notes app of the fixtures keeps it.
zorv_data::catalog::CatalogTable notes_table();
// The app "notes" with the table above and the functions add(text: string, pinned?: boolean)
// and count(): number.
Holding notes_holding();

class FakeSpace : public SpaceAccess {
public:
    FakeSpace(std::string id, std::string name) : m_id(std::move(id)), m_name(std::move(name)) {}

    std::string id() const override { return m_id; }
    std::string name() const override { return m_name; }
    bool lives_in_cloud() const override { return cloud; }
    bool chat_reads_data() const override { return chat_reads; }
    zorv_core::Result<std::vector<Holding>, Sentence> holdings() override;
    zorv_core::Result<std::vector<zorv_core::app::AppManifest>, Sentence> apps() override;
    std::vector<SpaceMember> members() override { return space_members; }
    void ask_private(std::string const& app, zorv_core::roles::AppUsers users) override;
    zorv_core::Result<std::vector<json::Object>, Sentence> read_for_client(OneOffRead const& read) override;
    zorv_core::Result<zorv_core::host::Commit, Sentence> write_on_behalf(zorv_core::host::Write const& write,
                                                                         OnBehalf const& who) override;
    zorv_core::Result<void, Sentence> check_write(zorv_core::host::Write const& write, OnBehalf const& who) override;
    zorv_core::Result<json::Value, Sentence> call_on_behalf(std::string const& app, std::string const& function,
                                                           json::Array const& arguments, OnBehalf const& who) override;
    std::optional<ClientChange> newest_commit_by(std::string const& author) override;
    std::vector<ClientChange> changes_of_client(std::string const& client, std::size_t limit) override;
    zorv_core::Result<void, Sentence> try_undo_change(std::uint64_t change) override;

    // What the tests set and look at; guarded by `mutex` once requests run.
    std::mutex mutex;
    bool cloud = false;
    bool chat_reads = true;
    std::optional<Sentence> holdings_fail;
    std::vector<Holding> held{notes_holding()};
    std::vector<SpaceMember> space_members;
    std::map<std::int64_t, json::Object> rows;  // of notes/notes, by id
    std::int64_t next_row = 1;
    std::uint64_t next_commit = 1;
    std::size_t extra_rows = 0;  // rows a read gives besides those kept
    std::vector<OneOffRead> reads;
    std::vector<std::pair<zorv_core::host::Write, std::string>> writes;  // with the author text
    std::vector<std::pair<json::Array, std::string>> calls;              // arguments and the author text
    std::vector<ClientChange> changes;                                   // oldest first
    std::vector<std::pair<std::string, zorv_core::roles::AppUsers>> privates;
    std::vector<std::uint64_t> undone;

private:
    std::string m_id;
    std::string m_name;
};

class FakeHost : public HostAccess {
public:
    explicit FakeHost(std::filesystem::path root) : m_root(std::move(root)) {}

    zorv_core::Result<std::vector<std::string>> spaces() override;
    zorv_core::Result<std::shared_ptr<SpaceAccess>> open_space(std::string const& id) override;
    std::filesystem::path root() const override { return m_root; }
    std::optional<std::filesystem::path> default_root() const override { return fallback_root; }
    std::int64_t now_ms() const override { return 1'700'000'000'000; }

    std::shared_ptr<FakeSpace> add(std::string id, std::string name);

    std::mutex mutex;  // guards the spaces
    std::vector<std::shared_ptr<FakeSpace>> all;  // "home" first, then by id, as the host lists them
    std::vector<std::string> unopenable;          // listed, but fail to open
    std::optional<std::filesystem::path> fallback_root;

private:
    std::filesystem::path m_root;
};

class FakeKept : public KeptTokens {
public:
    zorv_core::Result<void> keep(std::string const& client, std::string const& token) override;
    zorv_core::Result<std::optional<std::string>> read(std::string const& client) override;
    zorv_core::Result<void> forget(std::string const& client) override;

    std::mutex mutex;
    std::map<std::string, std::string> tokens;
    bool refuses = false;
};

// Answers each question with `answer` (nothing: drops the reply unanswered) and keeps it.
class FakeApprovals : public Approvals {
public:
    void ask(AskedFirst asked, Reply reply) override;

    std::mutex mutex;
    std::vector<AskedFirst> asked;
    std::optional<bool> answer = true;
    // When set, the reply is kept here instead, to be answered later.
    bool holds = false;
    std::vector<Reply> held;
};

// A caller whose answers the test sets.
class FakeCaller : public Caller {
public:
    std::vector<std::shared_ptr<SpaceAccess>> reachable() override { return spaces; }
    bool lists_spaces() override { return lists; }
    bool writes() override { return may_write; }
    bool asks_first() override { return asks; }
    Sentence unreached(std::string const& id) override { return "unreached " + id; }
    std::string instructions() override { return "the instructions"; }
    zorv_core::Result<void, Sentence> approved(SpaceAccess& space, std::string const& what) override;
    zorv_core::Result<std::vector<json::Object>, Sentence> read(SpaceAccess& space, OneOffRead read) override;
    zorv_core::Result<zorv_core::host::Commit, Sentence> write(SpaceAccess& space, zorv_core::host::Write const& write) override;
    zorv_core::Result<void, Sentence> check_write(SpaceAccess& space, zorv_core::host::Write const& write) override;
    zorv_core::Result<json::Value, Sentence> call(SpaceAccess& space, std::string const& app, std::string const& function,
                                                 json::Array const& arguments) override;
    std::shared_ptr<SpaceAccess> makes_apps_private_in() override { return private_in; }

    std::vector<std::shared_ptr<SpaceAccess>> spaces;
    bool lists = true;
    bool may_write = true;
    bool asks = false;
    std::optional<Sentence> refuses;  // what approved() answers
    std::vector<std::string> asked;
    std::shared_ptr<SpaceAccess> private_in;
};

// A folder of its own under the temporary folder, empty.
std::filesystem::path fresh_folder(std::string const& name);

// Parses JSON the test wrote, failing the test when it does not parse.
json::Value parse(std::string_view text);

}
