/*
 * Wraps a store so that reads go through to it and writes come back as one fixed refusal. The
 * wrapper keeps no data or state besides its shared hold on the inner store, so a read shows
 * whatever that store holds at the moment. Callers get it through read_only() as a plain Store and
 * learn of the refusal only from the error a write returns.
 */
#include "host/space/read_only.h"

namespace zorv_host::space {

namespace {

namespace store = zorv_data::store;
namespace history = zorv_data::history;
namespace members = zorv_data::members;
namespace audit = zorv_data::audit;
using store::Answer;
using store::ChangeId;

// The refusals below are all made here, so they carry the same kind and text whichever write was
// tried.
zorv_data::DataError refused() { return zorv_data::DataError::refused(support_copy_refusal); }

// A method added to Store needs a place in one of the two groups below: pass it on if it only
// reads, refuse it if it can change what is stored.
class ReadOnly final : public store::Store {
public:
    // The inner store must not be null: the methods that pass on use it without a check.
    explicit ReadOnly(std::shared_ptr<Store> inner) : m_inner(std::move(inner)) {}

    // Reads, passed on.
    Answer<zorv_data::snapshot::Snapshot> snapshot() override { return m_inner->snapshot(); }
    Answer<std::vector<history::Segment>> archives() override { return m_inner->archives(); }
    // Returns the catalog without an Answer around it, so unlike most reads here it has no way to
    // report an error.
    store::Versioned<zorv_data::catalog::Catalog> catalog() const override { return m_inner->catalog(); }
    Answer<zorv_data::catalog::Catalog> catalog_at(ChangeId at) override { return m_inner->catalog_at(at); }
    Answer<std::vector<std::string>> apps() override { return m_inner->apps(); }
    Answer<store::Versioned<history::Files>> sources(std::string const& app) override { return m_inner->sources(app); }
    Answer<history::Files> sources_at(std::string const& app, ChangeId at) override { return m_inner->sources_at(app, at); }
    Answer<store::Versioned<std::optional<store::SpaceDefinition>>> space() override { return m_inner->space(); }
    Answer<zorv_data::sql::Plan> plan(std::string const& app, zorv_core::Fingerprint const& fingerprint) override {
        return m_inner->plan(app, fingerprint);
    }
    Answer<std::vector<history::TemplateParts>> templates_at(std::string const& app, ChangeId at) override {
        return m_inner->templates_at(app, at);
    }
    // The member id goes on unchanged, here and in the other reads that take one; the wrapper
    // decides nothing about what a member may see.
    Answer<store::QueryRows> read_query(zorv_core::host::Query const& query, std::string const& member) override {
        return m_inner->read_query(query, member);
    }
    Answer<store::QueryRows> read_once(std::string const& app, zorv_data::sql::Template const& query,
                                       std::vector<zorv_core::json::Value> const& values,
                                       std::string const& member) override {
        return m_inner->read_once(app, query, values, member);
    }
    // The row limit and the time budget are only handed on; keeping to them is up to the inner
    // store.
    Answer<store::QueryRows> read_once_at_most(std::string const& app, zorv_data::sql::Template const& query,
                                               std::vector<zorv_core::json::Value> const& values,
                                               std::string const& member, std::size_t most,
                                               std::chrono::milliseconds budget) override {
        return m_inner->read_once_at_most(app, query, values, member, most, budget);
    }
    Answer<std::vector<zorv_core::host::FoundRow>> search(std::string const& text, std::string const& member) override {
        return m_inner->search(text, member);
    }
    Answer<bool> any_id_exists(std::string const& app, std::string const& table,
                               std::vector<std::int64_t> const& ids) override {
        return m_inner->any_id_exists(app, table, ids);
    }
    Answer<std::vector<store::Change>> changes(store::ChangeQuery const& query) override { return m_inner->changes(query); }
    Answer<std::vector<store::RowChange>> row_changes(ChangeId commit) override { return m_inner->row_changes(commit); }
    // The watcher is registered with the inner store itself, so it can hear of changes made by
    // others who hold that store directly.
    store::Watch watch(store::Watcher watcher) override { return m_inner->watch(std::move(watcher)); }
    // Gives out the inner store's own live object, not a wrapped one.
    std::shared_ptr<store::Live> live() override { return m_inner->live(); }
    Answer<std::vector<members::MemberRecord>> members() override { return m_inner->members(); }
    Answer<zorv_data::roles::Roles> roles() override { return m_inner->roles(); }
    Answer<std::vector<members::InvitationRecord>> invitations() override { return m_inner->invitations(); }
    Answer<std::vector<audit::AuditEntry>> activity_log() override { return m_inner->activity_log(); }
    // The matching write, index_written, is refused below, so a caller can see what is due but
    // can't mark it done through this store. Work that repeats until nothing is due would not come
    // to an end here.
    Answer<std::vector<members::IndexDue>> index_due() override { return m_inner->index_due(); }
    Answer<std::optional<zorv_core::json::Value>> recall(std::string const& app, std::string const& member,
                                                         std::string const& key) override {
        return m_inner->recall(app, member, key);
    }
    // Shows the wrapping in diagnostics: an inner "A" reads as "ReadOnly(A)".
    std::string diagnostic() const override { return "ReadOnly(" + m_inner->diagnostic() + ")"; }

    // Writes, refused.
    Answer<std::optional<history::Archive>> archive(history::ArchivePolicy const&, std::int64_t) override {
        // An error and not an empty optional, so that a refusal can't be taken for a successful
        // call that had nothing to archive.
        return tl::make_unexpected(refused());
    }
    // The parameters of the writes are unnamed because nothing looks at them: even an empty or
    // unchanged value is refused.
    Answer<> take_back(std::string_view) override { return tl::make_unexpected(refused()); }
    // On such a store set_look() fails at this call for a new look, yet succeeds for the look
    // already kept, since it returns before applying.
    Answer<std::optional<ChangeId>> apply(store::Stamp const&, store::Apply const&) override {
        return tl::make_unexpected(refused());
    }
    Answer<store::Written> write_edits(store::Stamp const&, std::string const&,
                                       std::vector<zorv_core::host::Edit> const&) override {
        return tl::make_unexpected(refused());
    }
    // Checking is refused along with writing, so edits can't pass the check here and then fail in
    // write_edits.
    Answer<> check_edits(store::Stamp const&, std::string const&, std::vector<zorv_core::host::Edit> const&) override {
        return tl::make_unexpected(refused());
    }
    Answer<store::ImportedRows> import_rows(store::Stamp const&, audit::Asker const&,
                                            std::vector<store::ImportTable> const&) override {
        return tl::make_unexpected(refused());
    }
    // share_typing() turns a store's error into text, so for a local space this refusal would
    // reach the typist as a plain string.
    Answer<> type_into(std::string const&, std::string const&, std::string const&,
                       zorv_core::typing::TypingAsk const&) override {
        return tl::make_unexpected(refused());
    }
    // join() ignores the result of this call, so a refusal here doesn't stop a person from joining
    // the live layer.
    Answer<> record_member(zorv_core::host::Member const&, std::int64_t) override { return tl::make_unexpected(refused()); }
    Answer<> record_last_seen(std::string const&, std::int64_t) override { return tl::make_unexpected(refused()); }
    Answer<> record_departure(std::string const&, std::int64_t) override { return tl::make_unexpected(refused()); }
    Answer<> change_roles(zorv_data::roles::RoleChange const&) override { return tl::make_unexpected(refused()); }
    // Unlike record_member, a failure here ends the opening of an ordinary space on this computer.
    // The steps that settle a support copy don't make this call.
    Answer<> record_made(audit::Asker const&) override { return tl::make_unexpected(refused()); }
    Answer<members::Decision> decide(members::MembershipStep const&, members::Authenticated const&) override {
        return tl::make_unexpected(refused());
    }
    // Both set_look() and record_rename() return this error to their caller, so a rename that
    // can't be logged is reported as failed.
    Answer<> record(audit::Asker const&, audit::Audited const&) override { return tl::make_unexpected(refused()); }
    Answer<ChangeId> record_words(store::Stamp const&) override { return tl::make_unexpected(refused()); }
    Answer<> index_written(std::uint64_t) override { return tl::make_unexpected(refused()); }
    // Refused although recall() above still reads, so values remembered earlier stay readable but
    // can't be replaced through this store.
    Answer<> remember(std::string const&, std::string const&, std::string const&, zorv_core::json::Value const&) override {
        return tl::make_unexpected(refused());
    }

private:
    std::shared_ptr<Store> m_inner;
};

}

// The limit lies in the returned object, not in the store: whoever else holds the inner pointer
// can still write through it, and reads here will show those writes. The wrapper shares ownership,
// so the inner store lives at least as long as it does.
std::shared_ptr<zorv_data::store::Store> read_only(std::shared_ptr<zorv_data::store::Store> store) {
    return std::make_shared<ReadOnly>(std::move(store));
}

}
