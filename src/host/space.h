// space: one open space, the in-memory side of one space folder <root>/spaces/<id>.
//
// A Space is a shared handle to one record (space/inner.h); copies share it and the record
// goes with the last handle. Subscriptions and the ending functions of query watchers hold
// it weakly and never keep a space alive. Every other part of the program reaches a space's
// data only through it: its store (a space on this computer), its cloud link (a cloud
// space), its listeners and the live query watchers of its running apps.
//
// States: open from the end of open() until close(); closed after. A closed space refuses
// store work with "the space <id> was closed" and is never opened again: the host makes a
// new record from the folder.
//
// Lock order inside a space: the store lock, the catalog lock, the watch lock, the listener
// lists and the watcher list are each taken alone and released before any callback or
// store call; `placing` (writing into the folder) may be held while the store is called.
//
// The operations of the other concerns of a space are free functions over a Space, in the
// headers beside this one: space/look.h, space/sources.h, space/app_folders.h,
// space/watchers.h, space/person.h, space/place.h, space/layout.h.
#pragma once

#include "core/clock.h"
#include "core/host.h"
#include "core/result.h"
#include "core/roles.h"
#include "data/store/stamp.h"
#include "host/home.h"
#include "host/live/note.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::store {
class Store;
}
namespace zorv_check::syntax {
class Frontend;
}
namespace zorv_runtime::compile {
class CompileService;
}
namespace zorv_host {
class Identity;
class Pictures;
}
namespace zorv_host::cloud {
class CloudAccess;
class Link;
}
namespace zorv_host::live {
class People;
}

namespace zorv_host::space {

struct Inner;

using DataListener = std::function<void(zorv_core::host::DataChange const&)>;
using EventListener = std::function<void(zorv_core::host::AppEvent const&)>;
using LiveListener = std::function<void(live::LiveNote const&)>;

// One registration of a listener. Dropping it removes the listener from its space, when
// the space still exists; an empty Subscription does nothing.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<Inner> space, std::uint64_t id) : m_space(std::move(space)), m_id(id) {}
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(Subscription const&) = delete;
    Subscription& operator=(Subscription const&) = delete;
    ~Subscription();

    std::uint64_t id() const { return m_id; }

private:
    void end();
    std::weak_ptr<Inner> m_space;
    std::uint64_t m_id = 0;
};

// The services a space is opened with; the host hands the same ones to every space.
struct Services {
    std::filesystem::path program;  // this program's executable, for the type-check worker
    std::shared_ptr<cloud::CloudAccess> cloud;
    std::shared_ptr<Identity> identity;
    std::shared_ptr<Pictures> pictures;
    std::shared_ptr<zorv_core::Clock> clock;
    // The TypeScript front end that finds the SQL templates of recorded sources.
    std::shared_ptr<zorv_check::syntax::Frontend> frontend;
    // Compiles app sources for the functions an MCP client or the chat agent calls.
    std::shared_ptr<zorv_runtime::compile::CompileService> compiler;
};

// The size of a space on this computer: its SQLite file and its commits.
struct Size {
    std::uint64_t bytes = 0;
    std::uint64_t commits = 0;
    bool operator==(Size const&) const = default;
};

// An app's recorded files: path relative to the app folder to bytes, in byte order.
using Files = std::map<std::string, std::string>;

class Space {
public:
    // Opens the space in `folder`; called by the host only, under its lock. A failure has
    // one of the two unopened texts (space/unopened.h) as its outermost context.
    static zorv_core::Result<Space> open(std::string id, std::filesystem::path folder, Services services);

    // Idempotent. Stops the link and the live layer, ends the store's calls and lets go of
    // the store; the listener lists and watchers stay.
    void close() const;
    bool is_closed() const;
    // "the space <id> was closed"
    static zorv_core::Error closed_error(std::string_view id);

    // The store of a space on this computer; the closed error, or "the space <id> lives in
    // tallowin cloud, which keeps its data" for a cloud space.
    zorv_core::Result<std::shared_ptr<zorv_data::store::Store>> store() const;
    // Nothing without a store or when a figure can't be read.
    std::optional<Size> size() const;
    std::optional<std::string> newest_author() const;
    // Records new sources for the layout app as one commit; the folder is the caller's.
    zorv_core::Result<void> put_sources(std::string author, std::string intent, Files sources) const;
    // Nothing for no edits (no commit) or when no row changed.
    zorv_core::Result<std::optional<zorv_core::host::Commit>> write_edits(std::string const& app,
                                                                          std::vector<zorv_core::host::Edit> const& edits,
                                                                          zorv_data::store::Stamp const& stamp) const;
    // The refusal write_edits would give, found without writing (the store's check_edits).
    zorv_core::Result<void> check_edits(std::string const& app, std::vector<zorv_core::host::Edit> const& edits,
                                        zorv_data::store::Stamp const& stamp) const;

    // Keeps who may use an app that is being made, replacing an earlier wish for the same
    // app; the next landing of that app carries it and forgets it.
    void ask_private(std::string const& app, zorv_core::roles::AppUsers users) const;

    // Listeners, called on the delivering thread in registration order, never under a lock.
    Subscription subscribe(DataListener listener) const;
    Subscription hear(EventListener listener) const;
    Subscription hear_live(LiveListener listener) const;
    void send(zorv_core::host::AppEvent const& event) const;
    void tell(live::LiveNote const& note) const;
    // Answers the live queries the change touches, then tells every data listener. With
    // `sources_changed` every query may have changed; watchers of an app whose code
    // changed since they subscribed are left for the app's reload.
    void notify(zorv_core::host::DataChange const& change) const;

    std::string const& id() const;
    std::filesystem::path const& folder() const;
    // <folder>/apps
    std::filesystem::path apps_dir() const;
    home::Home const& home() const;
    Services const& services() const;
    live::People& people() const;
    // The cloud link; null unless the space lives in the cloud.
    std::shared_ptr<cloud::Link> const& link() const;
    bool in_cloud() const;

    Inner& inner() const { return *m_inner; }
    std::weak_ptr<Inner> weak() const { return m_inner; }
    static Space of(std::shared_ptr<Inner> inner) { return Space(std::move(inner)); }
    bool operator==(Space const& other) const { return m_inner == other.m_inner; }

private:
    explicit Space(std::shared_ptr<Inner> inner) : m_inner(std::move(inner)) {}
    std::shared_ptr<Inner> m_inner;
};

}
