/*
 * Gives the MCP callers their view of the program's real spaces. HostedSpaces opens a space by id
 * and wraps it in a HostedSpace, which serves every later request on it. Work on a cloud space is
 * handed to the cloud functions, and its members and changes come from the link's kept snapshot;
 * for a space on this computer the same questions go to its store. Writes carry who asked, as a
 * stamp locally and as a Behalf in the cloud, and library errors are turned into sentences on the
 * way out.
 */
#include "host/mcp/hosted.h"

#include "host/mcp/function_call.h"

#include "host/cloud/calls.h"
#include "host/cloud/link.h"
#include "host/host.h"
#include "host/space.h"
#include "host/space/app_folders.h"
#include "host/space/look.h"
#include "host/space/person.h"
#include "host/space/sources.h"
#include "host/turns/answer.h"

#include "check/offers.h"
#include "core/author.h"
#include "core/utf8.h"
#include "core/white_space.h"
#include "data/access/decisions.h"
#include "data/audit/audited.h"
#include "data/sql/plan.h"
#include "data/store/store.h"

#include <algorithm>
#include <chrono>

namespace zorv_host::mcp {

namespace {

namespace json = zorv_core::json;
namespace store = zorv_data::store;
using zorv_core::make_unexpected;

// How long one read of an outside client may run before it is stopped.
constexpr std::chrono::seconds client_read_budget{5};

// Who the cloud is told a change or a call is for.
zorv_host::cloud::Behalf behalf_of(OnBehalf const& who) {
    // Exactly one of the two fields is filled: the client's id for an outside client, the agent's
    // kind for the chat agent.
    if (auto const* client = std::get_if<ForClient>(&who))
        return {client->client, std::nullopt};
    return {std::nullopt, std::get<ForAgent>(who).kind};
}

// Flattens an error to its text, so that ZORV_TRY can hand it on from methods whose error type is
// Sentence.
template<class T>
zorv_core::Result<T, Sentence> sentence_of(zorv_core::Result<T> result) {
    if (!result)
        return make_unexpected(result.error().to_string());
    // A void result has nothing to move out, so the dereference in the other branch must not even
    // be compiled for it.
    if constexpr (std::is_void_v<T>)
        return {};
    else
        return std::move(*result);
}

// Whether an author text is the client's own, or an app's asked by the client.
bool made_for_client(std::string const& author, std::string const& client) {
    namespace author_text = zorv_core::author;
    auto read = author_text::read(author);
    // An author text that can't be read belongs to no client, so its change is left out of the
    // client's list.
    if (!read)
        return false;
    if (auto const* mcp = std::get_if<author_text::Mcp>(&*read))
        return mcp->client == client;
    // An app's change counts only when the app was asked by this same client. One with no asker,
    // or asked by the chat agent, falls through to false.
    if (auto const* app = std::get_if<author_text::App>(&*read); app && app->asker)
        if (auto const* asker = std::get_if<author_text::asker::Mcp>(&*app->asker))
            return asker->client == client;
    return false;
}

// The changes of a cloud space's kept copy, in the copy's order, that `keep` takes.
template<class Keep>
std::vector<ClientChange> kept_changes(space::Space const& space, std::size_t limit, Keep&& keep) {
    std::vector<ClientChange> found;
    for (auto const& entry : space.link()->snapshot().activity) {
        // Tested before an entry is added, so a limit of 0 gives an empty list. The limit counts
        // the entries taken, not those looked at.
        if (found.size() >= limit)
            break;
        // The snapshot entry offers no tables to test against the person's roles here, so an entry
        // counts as undoable exactly when it isn't undone yet.
        if (keep(entry.author))
            found.push_back(ClientChange{space.id(), entry.intent, entry.commit, entry.at_ms, entry.undone, !entry.undone});
    }
    return found;
}

ClientChange change_of(std::string const& space, store::Change const& change, bool undoable) {
    return ClientChange{space, change.intent, change.id, change.at, change.undone_by.has_value(), undoable};
}

// Owns its Space for as long as a caller holds the access. Methods that make the cloud do
// something branch on in_cloud(), those that only look something up branch on link() and read the
// snapshot.
class HostedSpace : public SpaceAccess {
public:
    explicit HostedSpace(space::Space space) : m_space(std::move(space)) {}

    std::string id() const override { return m_space.id(); }
    std::string name() const override { return space::name(m_space); }
    bool lives_in_cloud() const override { return m_space.in_cloud(); }

    bool chat_reads_data() const override {
        if (auto const& link = m_space.link())
            return link->snapshot().chat_reads_data;
        auto kept = m_space.store();
        if (!kept)
            return true;
        // Two layers to unwrap: the read can fail, and a read that succeeds can find no
        // definition. The order of the tests keeps either from being dereferenced.
        auto definition = (*kept)->space();
        return !definition || !definition->value || definition->value->chat_reads_data;
    }

    zorv_core::Result<std::vector<Holding>, Sentence> holdings() override {
        // A failure in the catalog, the app list or any one app's sources fails the whole answer;
        // no shortened list is returned.
        auto tables = ZORV_TRY(sentence_of(space::catalog(m_space)));
        auto apps = ZORV_TRY(sentence_of(space::apps(m_space)));
        std::vector<Holding> held;
        for (auto& manifest : apps) {
            Holding holding;
            auto recorded = ZORV_TRY(sentence_of(space::sources(m_space, manifest.id)));
            auto const functions = recorded.files.find("functions.ts");
            auto const& frontend = m_space.services().frontend;
            // An app without functions.ts, or with one that isn't valid UTF-8, is still listed
            // with its tables, just with no functions; the same holds for each app when the space
            // has no frontend to parse with.
            if (functions != recorded.files.end() && frontend && zorv_core::utf8::is_valid(functions->second))
                holding.functions = zorv_check::offers::offered_functions(*frontend, functions->second);
            for (auto const& table : tables)
                if (table.app == manifest.id && !table.hidden)
                    holding.tables.push_back(table);
            // Moved last, because the lookups above still need manifest.id.
            holding.app = std::move(manifest);
            held.push_back(std::move(holding));
        }
        return held;
    }

    zorv_core::Result<std::vector<zorv_core::app::AppManifest>, Sentence> apps() override {
        return sentence_of(space::apps(m_space));
    }

    std::vector<SpaceMember> members() override {
        std::vector<SpaceMember> found;
        if (auto const& link = m_space.link()) {
            for (auto const& member : link->snapshot().members)
                found.push_back(SpaceMember{member.member.id, member.member.name});
            return found;
        }
        // A store that can't be opened, or members that can't be read, give an empty list, since
        // this method has no way to report an error.
        auto kept = m_space.store();
        if (!kept)
            return found;
        if (auto records = (*kept)->members())
            for (auto const& record : *records)
                if (!record.left_at)
                    found.push_back(SpaceMember{record.member.id, record.member.name});
        return found;
    }

    void ask_private(std::string const& app, zorv_core::roles::AppUsers users) override {
        m_space.ask_private(app, std::move(users));
    }

    zorv_core::Result<std::vector<json::Object>, Sentence> read_for_client(OneOffRead const& read) override {
        // The cloud gets the client's id along with the query, and nothing is recorded in a local
        // store on this path.
        if (m_space.in_cloud())
            return cloud::read_for_client(m_space, {read.app, read.sql, read.values, read.client});
        auto kept = ZORV_TRY(sentence_of(m_space.store()));
        auto const member = space::me(m_space).id;
        auto const query = zorv_data::sql::Template::from_sql(read.sql);
        // Runs as the person on this computer and stops at the time budget. The limit is one above
        // the 1000 that the record below counts to, so 1001 rows coming back mean that more than
        // 1000 matched.
        auto answer = kept->read_once_at_most(read.app, query, read.values, member, 1001, client_read_budget);
        if (!answer)
            return make_unexpected(answer.error().to_string());
        // Only a read for an outside client leaves this record. The query's table ids are turned
        // into "app/table" names for it, and the count is capped: 1001 rows are recorded as 1000.
        if (read.client) {
            std::vector<std::string> tables;
            if (auto catalog = space::catalog(m_space))
                for (auto const& table : *catalog)
                    if (std::find(answer->tables.begin(), answer->tables.end(), table.id) != answer->tables.end())
                        tables.push_back(table.app + "/" + table.name);
            auto const rows = std::min<std::uint64_t>(answer->rows.size(), 1000);
            auto recorded = kept->record(space::asker(m_space), zorv_data::audit::event::ClientRead{*read.client, tables, rows});
            // The record comes before the rows are handed over, so a read that can't be recorded
            // returns an error and no data.
            if (!recorded)
                return make_unexpected(recorded.error().to_string());
        }
        return std::move(answer->rows);
    }

    zorv_core::Result<zorv_core::host::Commit, Sentence> write_on_behalf(zorv_core::host::Write const& write,
                                                                         OnBehalf const& who) override {
        // Checked before the branch, so a write without an intent is refused here and never sent
        // to the cloud.
        auto const intent = ZORV_TRY(intent_of(write));
        if (m_space.in_cloud())
            return cloud::write_on_behalf(m_space, write, behalf_of(who));
        auto written = ZORV_TRY(sentence_of(m_space.write_edits(write.app, write.edits, stamp_for(who, intent))));
        // A write that succeeds without making a commit comes back as a Commit with no id and 0,
        // not as an error.
        return written.value_or(zorv_core::host::Commit{std::nullopt, 0});
    }

    zorv_core::Result<void, Sentence> check_write(zorv_core::host::Write const& write, OnBehalf const& who) override {
        auto const intent = ZORV_TRY(intent_of(write));
        // For a cloud space only the intent is checked here, so passing doesn't promise that the
        // cloud will accept the write. Locally the edits are tried against the same stamp that
        // write_on_behalf would use.
        if (m_space.in_cloud())
            return {};
        return sentence_of(m_space.check_edits(write.app, write.edits, stamp_for(who, intent)));
    }

    zorv_core::Result<json::Value, Sentence> call_on_behalf(std::string const& app, std::string const& function,
                                                           json::Array const& arguments, OnBehalf const& who) override {
        if (m_space.in_cloud())
            return cloud::call_on_behalf(m_space, app, function, std::vector<json::Value>(arguments.begin(), arguments.end()),
                                         behalf_of(who));
        return call_function(m_space, app, function, arguments, who);
    }

    std::optional<ClientChange> newest_commit_by(std::string const& author) override {
        if (m_space.link()) {
            // Takes the first match, so it is the newest one only as long as the snapshot lists
            // its activity newest first.
            auto found = kept_changes(m_space, 1, [&](std::string const& text) { return text == author; });
            return found.empty() ? std::nullopt : std::optional(found.front());
        }
        store::ChangeQuery query;
        // Looks through the newest 1000 changes of all authors; a match older than those is not
        // found. The author text must be equal to the letter.
        query.limit = 1000;
        query.newest_first = true;
        auto listed = changes(query);
        for (auto const& [change, undoable] : listed)
            if (change.author == author)
                return change_of(m_space.id(), change, undoable);
        return std::nullopt;
    }

    std::vector<ClientChange> changes_of_client(std::string const& client, std::size_t limit) override {
        std::vector<ClientChange> found;
        // A zero limit is answered here and never reaches the store's query.
        if (limit == 0)
            return found;
        if (m_space.link())
            return kept_changes(m_space, limit, [&](std::string const& author) { return made_for_client(author, client); });
        store::ChangeQuery query;
        // The store filters by client itself, where the cloud branch reads each entry's author
        // text to the same end.
        query.client = client;
        query.limit = static_cast<std::int64_t>(limit);
        query.newest_first = true;
        for (auto const& [change, undoable] : changes(query))
            found.push_back(change_of(m_space.id(), change, undoable));
        return found;
    }

    zorv_core::Result<void, Sentence> try_undo_change(std::uint64_t change) override {
        auto undone = turns::try_undo_change(m_space, change);
        // The failure is a variant; the visit needs each of its kinds to have a text member.
        if (!undone)
            return make_unexpected(std::visit([](auto const& failure) { return failure.text; }, undone.error()));
        return {};
    }

private:
    // The write's intent trimmed, or the sentence a write without one gets.
    static zorv_core::Result<std::string, Sentence> intent_of(zorv_core::host::Write const& write) {
        // "  Add lunch " becomes "Add lunch", and an intent of nothing but white space counts as
        // missing.
        auto intent = std::string(zorv_core::white_space::trimmed(write.intent));
        if (intent.empty())
            return make_unexpected(Sentence(
                "A change says why in intent: a few words the person would recognize, such as \"Add lunch at Mori\"."));
        return intent;
    }

    // A change here is made for the person on this computer, whoever asked for it.
    store::Stamp stamp_for(OnBehalf const& who, std::string const& intent) const {
        // Two identities go into a stamp: the author is the client or agent that acted, the member
        // is the person it acted for.
        return store::Stamp::make(author_of(who), intent).asked_by_member(space::me(m_space).id);
    }

    // The changes a query lists, each with whether the person here may still undo it.
    std::vector<std::pair<store::Change, bool>> changes(store::ChangeQuery const& query) {
        std::vector<std::pair<store::Change, bool>> listed;
        auto kept = m_space.store();
        // A store, roles or changes that can't be read give an empty list, so callers can't tell a
        // failure from a space without changes.
        if (!kept)
            return listed;
        // Catalog and roles are read once and applied to every change, so undoing is judged by
        // today's tables and roles, not by those at the time of the change.
        auto const catalog = (*kept)->catalog().value;
        auto roles = (*kept)->roles();
        if (!roles)
            return listed;
        auto const member = space::me(m_space).id;
        auto const held = zorv_data::access::member_roles(*roles, member);
        auto changes = (*kept)->changes(query);
        if (!changes)
            return listed;
        for (auto& change : *changes) {
            // Worked out before the change is moved into the list, since it reads the change's
            // tables.
            bool const undoable = zorv_data::access::change_is_undoable(change.undone_by.has_value(), change.tables, catalog, held);
            listed.emplace_back(std::move(change), undoable);
        }
        return listed;
    }

    space::Space m_space;
};

// Shares ownership of the Host, so the Host outlives every caller that still holds this access.
class HostedSpaces : public HostAccess {
public:
    HostedSpaces(std::shared_ptr<Host> host, std::optional<std::filesystem::path> default_root)
        : m_host(std::move(host)), m_default_root(std::move(default_root)) {}

    zorv_core::Result<std::vector<std::string>> spaces() override { return m_host->spaces(); }
    zorv_core::Result<std::shared_ptr<SpaceAccess>> open_space(std::string const& id) override {
        auto opened = ZORV_TRY(m_host->space(id));
        // Each call makes a new wrapper, so two opens of one id give two separate SpaceAccess
        // objects.
        return std::shared_ptr<SpaceAccess>(std::make_shared<HostedSpace>(std::move(opened)));
    }
    std::filesystem::path root() const override { return m_host->root(); }
    std::optional<std::filesystem::path> default_root() const override { return m_default_root; }
    std::int64_t now_ms() const override { return m_host->services().clock->now_ms(); }

private:
    std::shared_ptr<Host> m_host;
    std::optional<std::filesystem::path> m_default_root;
};

}

std::shared_ptr<HostAccess> hosted(std::shared_ptr<Host> host, std::optional<std::filesystem::path> default_root) {
    return std::make_shared<HostedSpaces>(std::move(host), std::move(default_root));
}

}
