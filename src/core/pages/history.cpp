/*
 * Moves through visited pages much as a browser's back and forward buttons do: push and replace
 * cut off the entries after the current one, while go moves the position alone. fitted leaves its
 * history untouched and builds another from the entries that the new declarations accept. The
 * methods index pages[at] directly, so each must leave `at` on an entry for the next call.
 */
#include "core/pages.h"

#include <cassert>

namespace zorv_core::pages {

namespace {

// The same page with equal parameters under the same names; titles are not compared.
bool same_place(PageEntry const& current, PageEntry const& entry) {
    // With equal counts and no repeated names, looking up one side's names in the other is enough,
    // whatever their order.
    if (current.page != entry.page || current.params.members.size() != entry.params.members.size())
        return false;
    for (auto const& member : current.params.members) {
        auto const* other = entry.params.find(member.key);
        if (!other || !(*other == member.value))
            return false;
    }
    return true;
}

}

std::optional<PageHistory> PageHistory::at_first(AppPages const& declared) {
    if (declared.pages.empty())
        return std::nullopt;
    return PageHistory{{PageEntry{declared.pages.front().name, {}, {}}}, 0};
}

bool PageHistory::push(PageEntry entry) {
    assert((pages.empty() || at < pages.size()) && "a page history's position names one of its entries");
    if (!pages.empty() && same_place(pages[at], entry))
        return false;
    // With four entries and `at` 1, the last two go, and the new entry becomes the third, at
    // position 2.
    if (!pages.empty())
        pages.resize(at + 1);
    pages.push_back(std::move(entry));
    if (pages.size() > max_entries)
        pages.erase(pages.begin(), pages.end() - max_entries);
    at = pages.size() - 1;
    return true;
}

bool PageHistory::replace(PageEntry entry) {
    if (pages.empty()) {
        pages.push_back(std::move(entry));
        at = 0;
        return true;
    }
    assert(at < pages.size() && "a page history's position names one of its entries");
    if (same_place(pages[at], entry))
        return false;
    pages.resize(at + 1);
    pages[at] = std::move(entry);
    return true;
}

bool PageHistory::go(std::int64_t step) {
    // A step past either end is refused, not shortened: with five entries and `at` 2, steps from
    // -2 to 2 move, while -3 and 3 change nothing.
    if (pages.empty() || step == 0)
        return false;
    // Compared without forming at + step, which could overflow for extreme steps.
    if (step < 0 ? static_cast<std::uint64_t>(-(step + 1)) >= at : static_cast<std::uint64_t>(step) >= pages.size() - at)
        return false;
    at = static_cast<std::size_t>(static_cast<std::int64_t>(at) + step);
    return true;
}

std::optional<PageHistory> PageHistory::fitted(AppPages const& declared) const {
    PageHistory kept;
    std::optional<std::size_t> current;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        auto params = declared.fit(pages[i].page, pages[i].params);
        if (!params)
            continue;
        // Ends as the nearest kept entry at or before the old position. If the current entry no
        // longer fits, the one before it takes over; if none up to there fits, the oldest kept one
        // does.
        if (i <= at)
            current = kept.pages.size();
        kept.pages.push_back(PageEntry{pages[i].page, std::move(*params), pages[i].title});
    }
    if (kept.pages.empty())
        return at_first(declared);
    kept.at = current.value_or(0);
    return kept;
}

}
