// host: the one interface through which a running app reaches its space (DataHost), its
// companion Offered, and the records that cross them. The app runtime holds one shared
// DataHost per running app and calls it from the app's thread; the space host implements
// it per running app, over a local store or a cloud space's link.
//
// Everything here is plain data except the two interfaces. Records are moved across the
// interface; callbacks belong to the implementer once handed over. Hosts must allow calls
// from any thread, and `on_answer` and `reply` may run on any thread, also inside the very
// call that handed them over, so they must not need anything the caller holds during it.
//
// Failures are values: a message text for the app's author or the person, shown by the
// runtime as the rejection of the app's promise or the error of its query.
//
// JSON forms: host_json.h.
#pragma once

#include "core/files.h"
#include "core/fingerprint.h"
#include "core/json.h"
#include "core/result.h"
#include "core/roles.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zorv_core::host {

// A message text for the app's author or the person.
using Message = std::string;

// A live query of an app: the plan named by `fingerprint`, with the template's slot values.
struct Query {
    std::string app;
    Fingerprint fingerprint;
    std::vector<json::Value> values;  // in slot order
    bool operator==(Query const&) const = default;
};

// The five edits of a write, in this order.
struct Insert {
    std::string table;
    json::Object values;  // column name to value
    bool operator==(Insert const&) const = default;
};

struct Update {
    std::string table;
    std::int64_t row = 0;
    json::Object values;  // the columns to set
    bool operator==(Update const&) const = default;
};

struct Remove {
    std::string table;
    std::int64_t row = 0;
    bool operator==(Remove const&) const = default;
};

// One write statement of the app's SQL dialect, named by its template's fingerprint.
struct Statement {
    Fingerprint fingerprint;
    std::vector<json::Value> values;
    bool operator==(Statement const&) const = default;
};

// Replaces a shared text cell's content: `text` was made against `base`, and the store
// merges against `base`; `by` is the typing session that made it.
struct Splice {
    std::string table;
    std::int64_t row = 0;
    std::string column;
    std::string base;
    std::string text;
    std::optional<std::string> by;
    bool operator==(Splice const&) const = default;
};

using Edit = std::variant<Insert, Update, Remove, Statement, Splice>;

// One write of an app; all its edits land as one commit.
struct Write {
    std::string app;
    std::vector<Edit> edits;  // in the order to apply
    std::string intent;       // one sentence for people, shown in the activity list and undo
    bool operator==(Write const&) const = default;
};

// What a write or a take-back gave; `id` is absent when nothing was committed.
struct Commit {
    std::optional<std::uint64_t> id;
    std::uint64_t changes = 0;  // rows changed
    bool operator==(Commit const&) const = default;
};

// The rows answering a live query, keyed by column name in result-column order.
struct Rows {
    std::vector<json::Object> rows;
    bool operator==(Rows const&) const = default;
};

// Why a query can't be answered, for the app's author.
struct Problem {
    Message text;
    bool operator==(Problem const&) const = default;
};

using QueryAnswer = std::variant<Rows, Problem>;

// A row found by a full-text search.
struct FoundRow {
    std::string app;
    std::string table;
    std::int64_t row = 0;
    std::string title;
    bool operator==(FoundRow const&) const = default;
};

// A member as apps see them. `color` is one of member_colors, chosen from the id alone
// (make), so the same id has the same colour on every device.
struct Member {
    std::string id;
    std::string name;
    std::string color;

    static Member make(std::string id, std::string name);
    bool operator==(Member const&) const = default;
};

inline constexpr std::string_view member_colors[] = {"orange", "violet", "blue", "green", "pink", "teal"};

// The colour of a member id: FNV-1a 64 of its bytes, modulo 6, indexes member_colors.
std::string_view member_color(std::string_view id);

// One member's presence as an app shares it.
struct Present {
    Member member;
    json::Value state;  // whatever the app passed to `presence`
    bool operator==(Present const&) const = default;
};

// A member of the space as apps list them.
struct SpaceMember {
    Member member;
    std::int64_t joined_at = 0;     // ms since 1970-01-01 UTC
    std::int64_t last_seen_at = 0;  // ms since 1970-01-01 UTC
    bool here = false;              // on the space now
    bool you = false;               // the asking person
    bool operator==(SpaceMember const&) const = default;
};

// Another member's pointer over a shared canvas, in that canvas's coordinates.
struct Pointer {
    std::string member;
    std::string name;
    std::string color;
    std::string canvas;
    double x = 0;
    double y = 0;
    bool operator==(Pointer const&) const = default;
};

// An event one app emits for the other apps of its space.
struct AppEvent {
    std::string app;
    std::string name;
    json::Value value;
    bool operator==(AppEvent const&) const = default;
};

// A message heard on an app's live channel.
struct ChannelMessage {
    std::string channel;
    Member from;
    json::Value value;
    bool operator==(ChannelMessage const&) const = default;
};

// Tells a space's listeners that its stored data changed. With `sources_changed` the
// change came with new app sources, and query watchers whose app's code version no longer
// matches are not answered again.
struct DataChange {
    std::vector<std::string> tables;
    bool sources_changed = false;
    bool operator==(DataChange const&) const = default;
};

// What the asking person holds.
struct HeldRoles {
    std::vector<std::string> roles;  // the app roles held
    roles::SpaceRole role = roles::SpaceRole::Member;
    bool operator==(HeldRoles const&) const = default;
};

// The registration of one live query. Dropping it runs its end action exactly once (the
// implementer's action stops the answers); an empty Subscribed does nothing when dropped.
class Subscribed {
public:
    Subscribed() = default;
    explicit Subscribed(std::function<void()> end) : m_end(std::move(end)) {}
    Subscribed(Subscribed&& other) noexcept : m_end(std::exchange(other.m_end, nullptr)) {}
    Subscribed& operator=(Subscribed&& other) noexcept;
    Subscribed(Subscribed const&) = delete;
    Subscribed& operator=(Subscribed const&) = delete;
    ~Subscribed() { end(); }

    bool is_empty() const { return !m_end; }

private:
    void end();
    std::function<void()> m_end;  // taken out before it runs, so it runs once
};

class DataHost;
class Offered;

// How to run another app's offered function.
struct LocalOffering {
    std::filesystem::path folder;    // the offering app's folder, where functions.ts lies
    std::shared_ptr<DataHost> host;  // for the offering app, acting for the asking app
};

// Runs it elsewhere (in the cloud).
struct RemoteOffering {
    std::shared_ptr<Offered> offered;
};

using Offering = std::variant<LocalOffering, RemoteOffering>;

// Called with each answer of a live query; shared and callable from any thread.
using OnAnswer = std::function<void(QueryAnswer)>;
// Called exactly once with the commit or the message.
using CommitReply = std::function<void(Result<Commit, Message>)>;
using ValueReply = std::function<void(Result<json::Value, Message>)>;

// The interface of one running app's host. The operations are in the order of the
// interface's table; each is answered at once unless it takes a reply.
class DataHost {
public:
    virtual ~DataHost();

    // `on_answer` gets a first answer (maybe before this returns), then another whenever
    // the rows may have changed, until the Subscribed is dropped. A query of another app
    // than the host's own gets one Problem at once and an empty Subscribed.
    virtual Subscribed subscribe(Query query, OnAnswer on_answer) = 0;
    // `reply` is called exactly once: before this returns when refused or done in place,
    // later from another thread over a cloud link. A write of another app is refused.
    virtual void write(Write write, CommitReply reply) = 0;
    // Kept values, per app, per person and per key; none when nothing is kept.
    virtual Result<std::optional<json::Value>, Message> recall(std::string const& app, std::string const& key) = 0;
    virtual Result<void, Message> remember(std::string const& app, std::string const& key, json::Value value) = 0;
    // A short text about the space's connection to show over the app.
    virtual std::optional<std::string> note() = 0;
    // The person asking; none when the host has no member for them.
    virtual std::optional<Member> member() = 0;
    virtual HeldRoles roles() = 0;
    virtual Result<Offering, Message> offering(std::string const& app) = 0;
    virtual Result<void, Message> emit(std::string const& name, json::Value value) = 0;
    virtual Result<void, Message> presence(json::Value state) = 0;
    // The host may drop messages beyond its rate and say so in the message.
    virtual Result<void, Message> send(std::string const& channel, json::Value value) = 0;
    // Copies the files into the space's kept files; empty `kinds` accepts any file.
    virtual Result<std::vector<files::FileRef>, Message> keep_files(std::vector<std::filesystem::path> paths,
                                                                   std::vector<std::string> kinds) = 0;
    // Takes back (or with `redo` puts back again) one change of the app, as a turn;
    // `reply` is called exactly once, from another thread.
    virtual void take_back(std::string const& app, std::uint64_t change, bool redo, CommitReply reply) = 0;
};

// Runs another app's offered function elsewhere; `reply` is called exactly once, from
// any thread, with the function's result or a message.
class Offered {
public:
    virtual ~Offered();
    virtual void call(std::string const& function, std::vector<json::Value> args, ValueReply reply) = 0;
};

// The intent a host records: `intent`, or "Change data in <app name>" when it is empty
// after trimming white space.
std::string intent_or_default(std::string_view intent, std::string_view app_name);

// The host's words for `offering` of an app that left the space.
Message not_in_space(std::string_view app);

// What the app's promise resolves to for a commit: {"changes": n, "commit": id or null}.
json::Value resolved(Commit const& commit);

}
