/*
 * Keeps the list of live queries and answers them from the store. subscribe_to puts a watcher in
 * the list and answers it; answer() runs its query, records which tables were read, then calls
 * back. The list and the recorded tables have separate mutexes, and neither is held during a
 * callback.
 */
#include "host/space/watchers.h"

#include "data/store/store.h"
#include "host/space/errors.h"
#include "host/space/inner.h"
#include "host/space/person.h"
#include "host/space/sources.h"

#include <algorithm>

namespace zorv_host::space {

std::function<void()> subscribe_to(Space const& space, std::string app, zorv_core::host::Query query,
                                   zorv_core::host::OnAnswer on_answer) {
    auto& subscriptions = space.inner().subscriptions;
    auto watcher = std::make_shared<Watcher>();
    watcher->id = subscriptions.next.fetch_add(1);
    // Taken before the next line moves `app` away.
    watcher->code_version = code_version(space, app);
    watcher->app = std::move(app);
    watcher->query = std::move(query);
    watcher->on_answer = std::move(on_answer);
    {
        std::scoped_lock lock(subscriptions.mutex);
        subscriptions.watchers.push_back(watcher);
    }
    // Registered first and answered second, with the list's mutex already released, so a change
    // that comes during the first answer finds the watcher in the list.
    answer(space, *watcher);
    return [watcher, weak = space.weak()] {
        watcher->stopped.store(true);
        auto inner = weak.lock();
        if (!inner)
            return;
        std::scoped_lock lock(inner->subscriptions.mutex);
        std::erase_if(inner->subscriptions.watchers, [id = watcher->id](auto const& w) { return w->id == id; });
    };
}

void answer(Space const& space, Watcher& watcher) {
    std::scoped_lock answering(watcher.answer_mutex);
    // Checked under the answer lock, so a call that waited for an earlier answer still sees a stop
    // made meanwhile.
    if (watcher.stopped.load())
        return;
    auto read = space.store().and_then([&](std::shared_ptr<zorv_data::store::Store> store) {
        return store->read_query(watcher.query, me(space).id).map_error(general);
    });
    if (!read) {
        {
            std::scoped_lock lock(watcher.tables_mutex);
            watcher.tables.clear();
        }
        watcher.on_answer(zorv_core::host::Problem{problem_text(read.error())});
        return;
    }
    std::vector<std::string> tables;
    for (auto const& table : read->tables)
        tables.push_back(zorv_data::catalog::table_id_text(table));
    {
        // Stored before the callback runs, so a change during the callback is matched against the
        // tables of this answer.
        std::scoped_lock lock(watcher.tables_mutex);
        watcher.tables = std::move(tables);
    }
    watcher.on_answer(zorv_core::host::Rows{std::move(read->rows)});
}

std::vector<std::shared_ptr<Watcher>> watchers(Space const& space) {
    auto& subscriptions = space.inner().subscriptions;
    std::scoped_lock lock(subscriptions.mutex);
    return subscriptions.watchers;
}

}
