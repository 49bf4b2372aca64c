/*
 * Collects the newest commits that made_by_someone() accepts, widening the listing until `count`
 * of them are found or the history runs out.
 */
#include "data/history/activity.h"

#include <limits>

namespace zorv_data::history {

zorv_core::Result<std::vector<store::Change>, DataError> activity(Listing const& listing, std::string const& member,
                                                                 std::size_t count) {
    std::size_t n = count == 0 ? 1 : count;
    for (;;) {
        // The limit doubles before the first query too, so a count of 10 asks for 20, then 40,
        // then 80; past half the range it stays put instead of overflowing.
        n = n > std::numeric_limits<std::size_t>::max() / 2 ? n : n * 2;
        store::ChangeQuery query;
        query.seen_by = member;
        query.limit = static_cast<std::int64_t>(std::min<std::size_t>(n, std::numeric_limits<std::int64_t>::max()));
        query.newest_first = true;
        auto listed = ZORV_TRY(listing(query));
        std::vector<store::Change> kept;
        for (auto& change : listed.changes) {
            if (kept.size() == count)
                break;
            if (change.made_by_someone())
                kept.push_back(std::move(change));
        }
        if (listed.listed < n || kept.size() == count)
            return kept;
    }
}

}
