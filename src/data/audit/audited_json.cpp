// The JSON form of Audited: written in its one exact form, read leniently.
#include "data/audit/audited.h"

#include "core/overloaded.h"
#include "core/protocol/state_json.h"
#include "core/roles_json.h"

namespace zorv_data::audit {

namespace json = zorv_core::json;
using json::Fields;
using json::Object;
using json::Read;
using zorv_core::make_unexpected;

// A text's position is its kind's number: to_json looks it up by the variant's index, and the
// reader switches on the same number. "joined" stands at 6, as Joined does in Audited and as `case
// 6` does in the reader. Moving an entry means moving all three, and changing a text changes the
// bytes that are hashed for entries already stored.
std::array<std::string_view, 23> const kind_texts{
    "space_made",      "space_renamed",   "layout_made_everyones", "invitation_made", "invitation_taken_back",
    "invitation_waits", "joined",         "removed",               "left",            "owner_handed_on",
    "role_changed",    "app_role_made",   "app_role_given",        "app_role_taken",  "changers_chosen",
    "users_chosen",    "exported",        "imported",              "sent_to_support", "brought_to_mac",
    "moved_to_cloud",  "client_read",     "chat_reads_data",
};

// The enum's value is the index, so whom_texts must keep the order of the enumerators.
std::string_view text(Whom whom) { return whom_texts[static_cast<std::size_t>(whom)]; }

// The inverse of text(): the index of the matching text is cast back to Whom. The comparison is
// exact, so "One" gives nullopt.
std::optional<Whom> read_whom(std::string_view text) {
    for (std::size_t i = 0; i < whom_texts.size(); ++i)
        if (whom_texts[i] == text)
            return static_cast<Whom>(i);
    return std::nullopt;
}

namespace {

using namespace event;
using zorv_core::protocol::read_who;
using zorv_core::roles::to_json;
using zorv_core::protocol::to_json;

json::Value who(Who const& w) { return zorv_core::protocol::to_json(w); }

// The list is written in the order given, which therefore becomes part of the hashed bytes.
json::Array people(std::vector<Who> const& list) {
    json::Array out;
    for (auto const& w : list)
        out.push_back(who(w));
    return out;
}

json::Array counted(std::vector<Counted> const& tables) {
    json::Array out;
    // `rows` is written even when it is 0, unlike `files` in counts().
    for (auto const& t : tables)
        out.push_back(Object{}.add("table", t.table).add("rows", t.rows));
    return out;
}

json::Value domain(std::optional<std::string> const& d) { return d ? json::Value(*d) : json::Value(nullptr); }

// Shared by Exported and Imported, so the two differ only in their kind. With 0 files the object
// ends after "tables".
Object& counts(Object& o, std::vector<Counted> const& tables, std::uint64_t files) {
    o.add("tables", counted(tables));
    if (files > 0)
        o.add("files", files);
    return o;
}

Object& users(Object& o, UsersChosen const& e) {
    o.add("app", e.app);
    // This tests whether the setting is present, not its value: an app made public is written as
    // "private": false, while an unchanged setting leaves the key out.
    if (e.is_private)
        o.add("private", *e.is_private);
    if (!e.given.empty())
        o.add("given", people(e.given));
    if (!e.taken.empty())
        o.add("taken", people(e.taken));
    if (!e.roles_given.empty())
        o.add("roles_given", json::strings(e.roles_given));
    if (!e.roles_taken.empty())
        o.add("roles_taken", json::strings(e.roles_taken));
    return o;
}

// The fields after "kind".
void add_fields(Object& o, Audited const& what) {
    // std::visit needs a lambda for every alternative, so a new event without one here does not
    // compile. The kinds with empty lambdas consist of "kind" alone.
    std::visit(zorv_core::Overloaded{
                   [](SpaceMade const&) {}, [](LayoutMadeEveryones const&) {}, [](Left const&) {},
                   [](SentToSupport const&) {}, [](BroughtToMac const&) {},
                   [&](SpaceRenamed const& e) { o.add("name", e.name); },
                   [&](InvitationMade const& e) {
                       // The order of the add calls is the order of the keys in the text. Swapping
                       // two of them would change the hash of every entry of this kind.
                       o.add("whom", text(e.whom)).add("role", to_json(e.role)).add("domain", domain(e.domain));
                       o.add("expires_at_ms", e.expires_at_ms);
                   },
                   [&](InvitationTakenBack const& e) {
                       o.add("made_by", who(e.made_by)).add("whom", text(e.whom)).add("role", to_json(e.role));
                       o.add("domain", domain(e.domain));
                   },
                   [&](InvitationWaits const& e) { o.add("invited_by", who(e.invited_by)); },
                   [&](Joined const& e) { o.add("invited_by", who(e.invited_by)).add("role", to_json(e.role)); },
                   [&](Removed const& e) { o.add("member", who(e.member)); },
                   [&](OwnerHandedOn const& e) { o.add("to", who(e.to)); },
                   [&](RoleChanged const& e) {
                       o.add("member", who(e.member)).add("from", to_json(e.from)).add("to", to_json(e.to));
                   },
                   [&](AppRoleMade const& e) { o.add("role", e.role); },
                   [&](AppRoleGiven const& e) { o.add("member", who(e.member)).add("role", e.role); },
                   [&](AppRoleTaken const& e) { o.add("member", who(e.member)).add("role", e.role); },
                   [&](ChangersChosen const& e) { o.add("app", e.app).add("changers", to_json(e.changers)); },
                   [&](UsersChosen const& e) { users(o, e); },
                   [&](Exported const& e) { counts(o, e.tables, e.files); },
                   [&](Imported const& e) { counts(o, e.tables, e.files); },
                   [&](MovedToCloud const& e) { o.add("known_as", e.known_as); },
                   [&](ClientRead const& e) {
                       o.add("client", e.client).add("tables", json::strings(e.tables)).add("rows", e.rows);
                   },
                   [&](ChatReadsData const& e) { o.add("reads", e.reads); },
               },
               what);
}

}

// "kind" has to be added before add_fields appends the rest. An AppRoleMade for "editor" becomes
// {"kind":"app_role_made","role":"editor"}.
json::Value to_json(Audited const& what) {
    Object o;
    o.add("kind", kind_texts[what.index()]);
    add_fields(o, what);
    return o;
}

// The log stores this text and also hashes it. When the chain is checked, the text is made again
// from the parsed entry, so reading an event and writing it back must give the same bytes.
std::string json_text(Audited const& what) { return json::compact(to_json(what)); }

}
