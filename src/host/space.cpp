/*
 * Carries out a space's shutdown, its access to the local SQLite store, and the reads and writes
 * that go through that store. Callers reach the store through sqlite_store or store(), which
 * refuse a closed space and one with a cloud link, so the edits, sources and newest author work
 * only on local data. All state sits in the shared Inner, where each part has its own mutex.
 * close() sets the closed flag before it takes anything apart, and the accessors check both the
 * flag and the pointer.
 */
#include "host/space.h"

#include "data/history/commits.h"
#include "data/store/sqlite_store.h"
#include "host/cloud/access.h"
#include "host/cloud/link.h"
#include "host/files.h"
#include "host/space/errors.h"
#include "host/space/inner.h"
#include "host/space/read_only.h"

#include <mutex>
#include <system_error>

namespace zorv_host::space {

namespace fs = std::filesystem;
using zorv_core::Error;
using zorv_core::Result;

// The lock is exclusive, so no reader holding catalog_mutex sees the catalog disappear under it.
void forget_catalog(Inner& inner) {
    std::unique_lock lock(inner.catalog_mutex);
    inner.catalog.reset();
}

void Space::close() const {
    auto& inner = *m_inner;
    // Set before anything is taken down, so that later callers are refused while the rest of the
    // closing runs. The release pairs with the acquire in is_closed.
    inner.closed.store(true, std::memory_order_release);
    // A writer into the space's folder that began before (support files written ahead of a
    // turn on the pool) finishes before the space is closed, so that nothing is written into
    // a folder its caller moves away once this returns.
    { std::scoped_lock placing(inner.placing); }
    if (inner.link) {
        inner.link->stop();
        if (inner.stop_hearing_link)
            inner.stop_hearing_link();
    }
    inner.people.leave();
    std::optional<zorv_data::store::Watch> watch;
    {
        std::scoped_lock lock(inner.watch_mutex);
        watch = std::move(inner.watch);
        // A moved-from optional still counts as holding a value; the reset makes it truly empty.
        inner.watch.reset();
    }
    watch.reset();  // outside the lock: dropping it takes the store's watcher lock
    // Only Inner's reference is dropped, and only after store_mutex is free again. Someone who
    // copied the pointer earlier keeps the store alive until they let go of it.
    std::shared_ptr<zorv_data::store::SqliteStore> store;
    {
        std::unique_lock lock(inner.store_mutex);
        store = std::move(inner.store);
        inner.store.reset();
    }
}

bool Space::is_closed() const { return m_inner->closed.load(std::memory_order_acquire); }

Error Space::closed_error(std::string_view id) { return Error::failed("the space " + std::string(id) + " was closed"); }

// Hands out a shared pointer, so a caller can finish its work even if the space is closed
// meanwhile.
Result<std::shared_ptr<zorv_data::store::SqliteStore>> sqlite_store(Space const& space) {
    auto& inner = space.inner();
    if (space.is_closed())
        return tl::make_unexpected(Space::closed_error(inner.id));
    if (inner.link)
        return tl::make_unexpected(Error::failed("the space " + inner.id + " lives in " + cloud::service_name +
                                                 ", which keeps its data"));
    std::shared_ptr<zorv_data::store::SqliteStore> store;
    {
        std::shared_lock lock(inner.store_mutex);
        store = inner.store;
    }
    // close() may have run between the check of the flag and the copy, which leaves a null pointer
    // here; the caller gets the same error as for a space closed long ago.
    if (!store)
        return tl::make_unexpected(Space::closed_error(inner.id));
    return store;
}

// A space whose home is Support gets its store wrapped by read_only; any other gets the store
// itself. Errors from sqlite_store pass through unchanged.
Result<std::shared_ptr<zorv_data::store::Store>> Space::store() const {
    auto const support = std::holds_alternative<home::Support>(home());
    return sqlite_store(*this).map([support](std::shared_ptr<zorv_data::store::SqliteStore> store) {
        std::shared_ptr<zorv_data::store::Store> held = std::move(store);
        return support ? read_only(std::move(held)) : held;
    });
}

// Gives a size only when both numbers are known: a closed space, an unreadable file or a failed
// count each give nothing. The two are taken one after the other, so a write in between can show
// in the count and not in the bytes.
std::optional<Size> Space::size() const {
    std::shared_ptr<zorv_data::store::SqliteStore> store;
    {
        std::shared_lock lock(m_inner->store_mutex);
        store = m_inner->store;
    }
    if (!store || is_closed())
        return std::nullopt;
    // With an error code file_size reports a missing file here instead of throwing.
    std::error_code ec;
    auto const bytes = fs::file_size(m_inner->folder / "space.sqlite", ec);
    if (ec)
        return std::nullopt;
    std::uint64_t commits = 0;
    auto counted = store->read_sql([&](zorv_data::driver::Sql& sql) -> Result<void, zorv_data::DataError> {
        commits = ZORV_TRY(zorv_data::history::commits(sql));
        return {};
    });
    if (!counted)
        return std::nullopt;
    return Size{bytes, commits};
}

// The last ask for an app wins: a second one replaces the users of the first and doesn't add to
// them.
void Space::ask_private(std::string const& app, zorv_core::roles::AppUsers users) const {
    std::scoped_lock lock(m_inner->private_mutex);
    m_inner->private_asks.insert_or_assign(app, std::move(users));
}

// Asks for a single change, newest first. Nothing comes back both for an empty history and for a
// store that can't be opened or read.
std::optional<std::string> Space::newest_author() const {
    auto held = store();
    if (!held)
        return std::nullopt;
    zorv_data::store::ChangeQuery query;
    query.newest_first = true;
    query.limit = 1;
    auto changes = (*held)->changes(query);
    if (!changes || changes->empty())
        return std::nullopt;
    return changes->front().author;
}

Result<void> Space::put_sources(std::string author, std::string intent, Files sources) const {
    auto store = ZORV_TRY(this->store());
    // The recorded sources are read first because the code change is built with their recorded.at.
    auto const recorded = ZORV_TRY(store->sources(std::string(zorv_core::app::layout_app)).map_error(general));
    zorv_data::store::Apply change;
    change.sources.push_back(files::code_change(*services().frontend, std::string(zorv_core::app::layout_app),
                                                recorded.at, std::move(sources)));
    ZORV_TRY(store->apply(zorv_data::store::Stamp::make(std::move(author), std::move(intent)), change).map_error(general));
    // Reached only after apply succeeded, as a failure returns above it; listeners aren't told of
    // a change that wasn't made.
    notify({});
    return {};
}

Result<std::optional<zorv_core::host::Commit>> Space::write_edits(std::string const& app,
                                                                  std::vector<zorv_core::host::Edit> const& edits,
                                                                  zorv_data::store::Stamp const& stamp) const {
    // Returns before the store is opened, so an empty list succeeds even on a closed space.
    if (edits.empty())
        return std::optional<zorv_core::host::Commit>{};
    auto store = ZORV_TRY(this->store());
    auto const written = ZORV_TRY(store->write_edits(stamp, app, edits).map_error(general));
    // The store can accept the edits and still make no commit; the caller then gets an empty
    // optional, which is a success and not an error.
    if (!written.commit)
        return std::optional<zorv_core::host::Commit>{};
    return std::optional<zorv_core::host::Commit>(zorv_core::host::Commit{written.commit, written.rows});
}

// Takes the same path as write_edits, with the same early return for no edits, but calls the
// store's check and yields only success or the error.
Result<void> Space::check_edits(std::string const& app, std::vector<zorv_core::host::Edit> const& edits,
                                zorv_data::store::Stamp const& stamp) const {
    if (edits.empty())
        return {};
    auto store = ZORV_TRY(this->store());
    return store->check_edits(stamp, app, edits).map_error(general);
}

// The references handed out from here on point into Inner and are valid only as long as it lives.
std::string const& Space::id() const { return m_inner->id; }
fs::path const& Space::folder() const { return m_inner->folder; }
fs::path Space::apps_dir() const { return m_inner->folder / "apps"; }
home::Home const& Space::home() const { return m_inner->home; }
Services const& Space::services() const { return m_inner->services; }
live::People& Space::people() const { return m_inner->people; }
std::shared_ptr<cloud::Link> const& Space::link() const { return m_inner->link; }
// A link is what makes a space a cloud space; sqlite_store refuses on the same test.
bool Space::in_cloud() const { return m_inner->link != nullptr; }

}
