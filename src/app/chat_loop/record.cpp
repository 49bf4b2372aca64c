/*
 * Keeps a conversation as a log of entries and moves it between memory, the shown model and a JSON
 * file. Entries enter through `push`, `rebuilt` replays them into a transcript, and `conversation`
 * joins a transcript with the record's other fields. `save` writes the record through the
 * `to_json` overloads, and `load_all` brings files back through `read_record` and the readers
 * below it. Writers and readers share no schema, so each key and type name must be spelled the
 * same on both sides.
 */
#include "app/chat_loop/record.h"

#include "app/json_file.h"
#include "core/agent_json.h"
#include "core/atomic_file.h"
#include "core/files_json.h"
#include "core/overloaded.h"
#include "core/pages/link_json.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>

namespace zorv_mac::chat_loop::record {

namespace json = zorv_core::json;
namespace host = transcript::host;
using zorv_core::Error;
using zorv_core::Result;

namespace {

// Shared by all threads of the process, so two records made in the same millisecond still get
// different numbers.
std::atomic<std::uint64_t> made{0};

std::string hex(std::uint64_t n) {
    // 64 bits take at most 16 hex digits and the terminator, which fits: 255 gives "ff", without
    // padding.
    char buffer[20];
    std::snprintf(buffer, sizeof buffer, "%llx", static_cast<unsigned long long>(n));
    return buffer;
}

std::uint64_t now_ms() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    // A clock set before the epoch gives a negative count, which the cast would turn into a huge
    // time; it counts as 0 instead.
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

}

Record Record::make(AgentKind agent) { return make(agent, now_ms()); }

Record Record::make(AgentKind agent, std::uint64_t now) {
    // The random part keeps two computers of one cloud space from making the same id.
    static thread_local std::mt19937 random{std::random_device{}()};
    // Eight digits and the terminator: the generator gives 32 bits, and shorter values are padded
    // with zeros.
    char tail[9];
    std::snprintf(tail, sizeof tail, "%08x", static_cast<unsigned>(random()));
    Record record;
    // Time 255, counter 0 and random value 42 give "ff-0-0000002a". Hex digits and hyphens are all
    // that `is_safe_id` accepts and `file_of` keeps, so the id is also the file's name unchanged.
    record.id = hex(now) + "-" + std::to_string(made.fetch_add(1)) + "-" + tail;
    record.agent = agent;
    record.updated_ms = now;
    return record;
}

void Record::push(Entry entry) {
    // An agent's message arrives in pieces. A chunk directly after another chunk is joined to it,
    // so "Hel" and "lo" leave one entry "Hello" and the log doesn't grow with each piece. Any
    // other entry in between, from the person, the host or the agent itself, makes the next chunk
    // start an entry of its own.
    if (auto* agent = std::get_if<entry::Agent>(&entry); agent && !log.empty())
        if (auto* chunk = std::get_if<zorv_core::agent::MessageChunk>(&agent->event))
            if (auto* last = std::get_if<entry::Agent>(&log.back()))
                if (auto* last_chunk = std::get_if<zorv_core::agent::MessageChunk>(&last->event)) {
                    last_chunk->text += chunk->text;
                    return;
                }
    log.push_back(std::move(entry));
}

// Replays the log from the oldest entry, since the transcript's state builds up event by event.
// The log itself stays untouched, and `settle` runs once, after the last entry.
transcript::Transcript Record::rebuilt() const {
    transcript::Transcript t;
    for (auto const& item : log)
        std::visit(zorv_core::Overloaded{
                       [&](entry::You const& you) { t.you_said(transcript::Said{you.text, you.pictures}); },
                       [&](entry::Agent const& agent) { t.apply(agent.event); },
                       [&](entry::Host const& h) { t.apply_host(h.event); },
                   },
                   item);
    t.settle();
    return t;
}

// The transcript comes from the caller and is moved in, not rebuilt here, so a caller holding a
// live one doesn't pay for a replay of the log.
model::chat::Conversation Record::conversation(Phase phase, transcript::Transcript t, IconKnown const& known) const {
    model::chat::Conversation c;
    c.id = id;
    c.title = title;
    c.about = about;
    c.apps = apps;
    c.draft = draft;
    c.agent = agent;
    c.updated_ms = updated_ms;
    c.allows_changes = allows_changes;
    c.phase = phase;
    c.transcript = std::move(t);
    // Searched from the newest entry back, so the latest Ready card decides the icon and colour.
    // After cards A and B the conversation looks like B. Without a Ready card both keep the
    // model's defaults.
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
        auto const* h = std::get_if<entry::Host>(&*it);
        auto const* ready = h ? std::get_if<host::Ready>(&h->event) : nullptr;
        if (!ready)
            continue;
        // `known` is tested first because calling an empty std::function throws. Without it, or
        // for an icon it refuses, "chat" is shown; the card's colour is taken either way.
        c.icon = known && known(ready->card.icon) ? ready->card.icon : "chat";
        c.color = ready->card.color;
        break;
    }
    return c;
}

bool is_safe_id(std::string_view id) {
    // Needed because all_of is true for an empty range, which would let an empty id pass.
    if (id.empty())
        return false;
    // Plain ASCII ranges, so the answer doesn't depend on the locale. Dots and slashes are
    // refused: "a-1" passes, "../a" doesn't.
    return std::all_of(id.begin(), id.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-';
    });
}

// Characters outside the set of `is_safe_id` are dropped, not reported: "../a-1" gives "a-1.json"
// inside the folder. An id that passes `is_safe_id` keeps its exact spelling. The two character
// sets must stay the same for that to hold.
std::filesystem::path file_of(std::filesystem::path const& conversations, std::string_view id) {
    std::string name;
    for (char ch : id)
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-')
            name += ch;
    return conversations / (name + ".json");
}

// ---- writing ----------------------------------------------------------------------------

json::Value to_json(transcript::AppCard const& card) {
    json::Object o;
    o.add("app", card.app).add("name", card.name).add("icon", card.icon).add("color", card.color);
    o.add("description", card.description);
    // Page and commit are left out when there is none; `read_card` reads both as optional.
    if (card.page)
        o.add("page", zorv_core::pages::to_json(*card.page));
    if (card.commit)
        o.add("commit", *card.commit);
    return o;
}

json::Value to_json(transcript::HostEvent const& event) {
    json::Object o;
    // The visit stops compiling when an event type has no handler here, but the reader gives no
    // such warning. A new event also needs its name in `host_types` and a case in
    // `read_host_event`.
    std::visit(zorv_core::Overloaded{
                   [&](host::Fixing const&) { o.add("type", "fixing"); },
                   [&](host::Ready const& e) { o.add("type", "ready").add("card", to_json(e.card)); },
                   [&](host::GaveUp const&) { o.add("type", "gave-up"); },
                   [&](host::CouldNotStart const& e) { o.add("type", "could-not-start").add("message", e.message); },
                   [&](host::Rejected const& e) { o.add("type", "rejected").add("problems", e.problems); },
                   [&](host::CheckFailed const& e) { o.add("type", "check-failed").add("error", e.error); },
                   [&](host::AskedWhoSeesTheLayout const& e) { o.add("type", "asked-who-sees-the-layout").add("space", e.space); },
                   [&](host::DataChanged const& e) { o.add("type", "data-changed").add("card", to_json(e.card)); },
                   [&](host::EndedUnanswered const& e) { o.add("type", "ended-unanswered").add("agent", e.agent); },
               },
               event);
    return o;
}

json::Value to_json(Entry const& item) {
    json::Object o;
    std::visit(zorv_core::Overloaded{
                   [&](entry::You const& you) {
                       o.add("entry", "you").add("text", you.text);
                       // The key is written only when there are pictures; `read_entry` turns a
                       // missing one into an empty list.
                       if (!you.pictures.empty()) {
                           json::Array pictures;
                           for (auto const& p : you.pictures)
                               pictures.push_back(zorv_core::files::to_json(p));
                           o.add("pictures", std::move(pictures));
                       }
                   },
                   [&](entry::Agent const& a) { o.add("entry", "agent").add("event", zorv_core::agent::to_json(a.event)); },
                   [&](entry::Host const& h) { o.add("entry", "host").add("event", to_json(h.event)); },
               },
               item);
    return o;
}

json::Value to_json(Record const& r) {
    json::Object o;
    o.add("id", r.id).add("title", r.title);
    if (r.about)
        o.add("about", *r.about);
    json::Array apps;
    for (auto const& app : r.apps)
        apps.emplace_back(app);
    o.add("apps", std::move(apps));
    if (r.draft)
        o.add("draft", *r.draft);
    o.add("agent", zorv_core::agent::to_json(r.agent));
    // Written as null when there is no session, unlike `about` and `draft`, whose keys are left
    // out. `read_record` reads all three as optional.
    o.add("session", r.session ? json::Value(*r.session) : json::Value(nullptr));
    o.add("updated_ms", r.updated_ms);
    // Written only when true, since a missing key reads as false.
    if (r.allows_changes)
        o.add("allows_changes", true);
    json::Array log;
    log.reserve(r.log.size());
    for (auto const& item : r.log)
        log.push_back(to_json(item));
    o.add("log", std::move(log));
    return o;
}

std::string text_of(Record const& record) { return json::compact(to_json(record)); }

// ---- reading ----------------------------------------------------------------------------

namespace {

// The position of a name is the case number in `read_host_event`: "gave-up" stands at index 2 and
// is read by case 2. Reordering the names without the cases would read stored events as other
// ones.
constexpr std::array<std::string_view, 9> host_types{"fixing",       "ready",
                                                     "gave-up",      "could-not-start",
                                                     "rejected",     "check-failed",
                                                     "asked-who-sees-the-layout", "data-changed",
                                                     "ended-unanswered"};
// Positions matter here too: `read_entry` takes 0 as the person, 1 as the agent and the rest as
// the host.
constexpr std::array<std::string_view, 3> entry_kinds{"you", "agent", "host"};

}

json::Read<transcript::AppCard> read_card(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct AppCard"));
    transcript::AppCard card;
    card.app = ZORV_TRY(fields.required("app", json::read_string));
    card.name = ZORV_TRY(fields.required("name", json::read_string));
    card.icon = ZORV_TRY(fields.required("icon", json::read_string));
    card.color = ZORV_TRY(fields.required("color", json::read_string));
    card.description = ZORV_TRY(fields.required("description", json::read_string));
    card.page = ZORV_TRY(fields.optional("page", zorv_core::pages::read_page_link));
    card.commit = ZORV_TRY(fields.optional("commit", json::read_u64));
    return card;
}

json::Read<transcript::HostEvent> read_host_event(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "enum HostEvent"));
    // The lambda binds the table of names, because `required` hands its reader nothing but the
    // value.
    auto type = ZORV_TRY(fields.required("type", [](json::Value const& v) { return json::read_variant(v, host_types); }));
    switch (type) {
    case 0: return transcript::HostEvent{host::Fixing{}};
    case 1: return transcript::HostEvent{host::Ready{ZORV_TRY(fields.required("card", read_card))}};
    case 2: return transcript::HostEvent{host::GaveUp{}};
    case 3: return transcript::HostEvent{host::CouldNotStart{ZORV_TRY(fields.required("message", json::read_string))}};
    case 4: return transcript::HostEvent{host::Rejected{ZORV_TRY(fields.required("problems", json::read_string))}};
    case 5: return transcript::HostEvent{host::CheckFailed{ZORV_TRY(fields.required("error", json::read_string))}};
    case 6: return transcript::HostEvent{host::AskedWhoSeesTheLayout{ZORV_TRY(fields.required("space", json::read_string))}};
    case 7: return transcript::HostEvent{host::DataChanged{ZORV_TRY(fields.required("card", read_card))}};
    // Takes index 8, the last name of `host_types`. A name added after it without a case of its
    // own would end up here as well.
    default: return transcript::HostEvent{host::EndedUnanswered{ZORV_TRY(fields.required("agent", json::read_string))}};
    }
}

json::Read<Entry> read_entry(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "enum Entry"));
    auto kind = ZORV_TRY(fields.required("entry", [](json::Value const& v) { return json::read_variant(v, entry_kinds); }));
    switch (kind) {
    case 0: {
        entry::You you;
        you.text = ZORV_TRY(fields.required("text", json::read_string));
        auto read_pictures = [](json::Value const& v) { return json::read_array(v, zorv_core::files::read_file_ref); };
        you.pictures = ZORV_TRY(fields.or_default("pictures", read_pictures, std::vector<FileRef>{}));
        return Entry{std::move(you)};
    }
    case 1: return Entry{entry::Agent{ZORV_TRY(fields.required("event", zorv_core::agent::read_agent_event))}};
    // Index 2, "host"; a fourth kind needs its own case before this one.
    default: return Entry{entry::Host{ZORV_TRY(fields.required("event", read_host_event))}};
    }
}

json::Read<Record> read_record(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct Record"));
    Record r;
    r.id = ZORV_TRY(fields.required("id", json::read_string));
    r.title = ZORV_TRY(fields.required("title", json::read_string));
    r.about = ZORV_TRY(fields.optional("about", json::read_string));
    r.apps = ZORV_TRY(fields.required("apps", json::read_strings));
    r.draft = ZORV_TRY(fields.optional("draft", json::read_string));
    r.agent = ZORV_TRY(fields.required("agent", zorv_core::agent::read_agent_kind));
    r.session = ZORV_TRY(fields.optional("session", json::read_string));
    r.updated_ms = ZORV_TRY(fields.required("updated_ms", json::read_u64));
    // Without the key the record doesn't allow changes, so the permission exists only where it was
    // written down.
    r.allows_changes = ZORV_TRY(fields.or_default("allows_changes", json::read_bool, false));
    r.log = ZORV_TRY(fields.required("log", [](json::Value const& v) { return json::read_array(v, read_entry); }));
    return r;
}

Result<Record> parse(std::string_view text) { return json::read_text(text, read_record); }

// ---- files ------------------------------------------------------------------------------

namespace {

Error system_error(std::string const& context) { return Error::from_errno(errno).context(context); }

}

// Writes the record as it stands: `updated_ms` isn't touched, so the caller sets the time before
// saving.
Result<void> Record::save(std::filesystem::path const& space_folder) const {
    auto folder = space_folder / "conversations";
    std::error_code ec;
    // An existing folder is no error for create_directories, so the first save makes it and later
    // ones pass straight through.
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return zorv_core::make_unexpected(Error::from(ec).context("create " + folder.string()));
    // Whole or not at all: a crash never leaves an empty record in place of the old one.
    return zorv_core::atomic_file::write(file_of(folder, id), text_of(*this));
}

Result<void> Record::remove(std::filesystem::path const& space_folder) const {
    auto path = file_of(space_folder / "conversations", id);
    // unlink also fails when the file isn't there, so removing a record that was never saved
    // returns an error.
    if (::unlink(path.c_str()) != 0)
        return zorv_core::make_unexpected(system_error("remove " + path.string()));
    return {};
}

std::vector<Record> Record::load_all(std::filesystem::path const& space_folder) {
    std::vector<Record> records;
    std::error_code ec;
    std::filesystem::directory_iterator it(space_folder / "conversations", ec);
    // A space without a conversations folder, as before its first save, gives an empty list and no
    // error.
    if (ec)
        return records;
    // Advancing with `ec` reports a failure without throwing; the records read up to then are
    // still sorted and returned.
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        auto const& path = it->path();
        if (path.extension() != ".json")
            continue;
        auto bytes = json_file::read(path);
        // A file that can't be read or parsed is passed over without a report, so one bad file
        // doesn't hide the other conversations.
        if (!bytes)
            continue;
        auto record = parse(*bytes);
        if (record)
            records.push_back(std::move(record).value());
    }
    // Newest first: times 5, 9, 5 come out as 9, 5, 5. Records with equal times keep the order in
    // which the directory listed them, which the file system decides.
    std::stable_sort(records.begin(), records.end(),
                     [](Record const& a, Record const& b) { return a.updated_ms > b.updated_ms; });
    return records;
}

}
