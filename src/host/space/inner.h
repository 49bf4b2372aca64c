// inner: the record behind a Space handle, for the space host's own modules. Fields are
// guarded as their comments say; callers take each lock alone and call nothing under it.
#pragma once

#include "core/roles.h"
#include "data/catalog.h"
#include "data/store/watching.h"
#include "host/home.h"
#include "host/live/people.h"
#include "host/space.h"
#include "host/space/watchers.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

namespace zorv_data::store {
class SqliteStore;
}

namespace zorv_host::space {

template<class Listener>
struct ListenerList {
    std::mutex mutex;  // guards entries
    std::vector<std::pair<std::uint64_t, Listener>> entries;
};

struct Listeners {
    ListenerList<DataListener> data;
    ListenerList<EventListener> events;
    ListenerList<LiveListener> live;
    std::atomic<std::uint64_t> next{0};  // one counter for all three lists
};

struct Inner {
    Inner(home::Home home, std::string id, std::filesystem::path folder, Services services)
        : home(std::move(home)), people(services.identity), id(std::move(id)), folder(std::move(folder)),
          services(std::move(services)) {}

    home::Home const home;
    live::People people;
    std::string const id;
    std::filesystem::path const folder;
    Services const services;

    std::shared_mutex store_mutex;  // guards store; read side only to copy the handle
    std::shared_ptr<zorv_data::store::SqliteStore> store;

    std::shared_mutex catalog_mutex;  // guards catalog
    std::optional<std::vector<zorv_data::catalog::CatalogTable>> catalog;

    Listeners listeners;
    Subscriptions subscriptions;

    std::mutex watch_mutex;  // guards watch
    std::optional<zorv_data::store::Watch> watch;

    std::shared_ptr<cloud::Link> link;  // set at opening for a cloud space, never changed
    // Ends the space's hearing of its link's news; set at opening with the link.
    std::function<void()> stop_hearing_link;

    std::mutex private_mutex;  // guards private_asks
    std::map<std::string, zorv_core::roles::AppUsers> private_asks;

    // Serializes writing into the space folder: placing app folders, writing briefs.
    std::mutex placing;
    // Whether every app folder of the space has had its support files written since the
    // space opened (under placing): from then on, placing an app writes its own at once.
    bool support_written = false;

    std::atomic<bool> closed{false};
};

// Empties the catalog cache, as every applied turn must.
void forget_catalog(Inner& inner);

}

namespace zorv_host::space {

// The SQLite store itself, for the few reads the Store interface doesn't carry (the commit
// count, the activity listing); the same refusals as Space::store().
zorv_core::Result<std::shared_ptr<zorv_data::store::SqliteStore>> sqlite_store(Space const& space);

}
