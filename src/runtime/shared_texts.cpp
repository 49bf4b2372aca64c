/*
 * Keeps undo and redo lists of commits for each key and decides when the next one may be taken
 * back. The caller reports a write with writing and then written, and a TakeBack it was handed
 * with taken_back; those answers lower in_flight. While anything is in flight, asked only queues,
 * and the answer that brings the count to zero starts the next request.
 */
#include "runtime/shared_texts.h"

namespace zorv_runtime::shared_texts {

namespace {

std::vector<std::uint64_t>& list_of(Cell& cell, bool redo) { return redo ? cell.redo : cell.undo; }

void answered(Cell& cell) {
    if (cell.in_flight > 0)
        --cell.in_flight;
}

// Starts the first waiting request that still has something to take back.
std::optional<TakeBack> serve(Cell& cell) {
    while (cell.in_flight == 0 && !cell.asks.empty()) {
        bool redo = cell.asks.front();
        cell.asks.pop_front();
        auto& list = list_of(cell, redo);
        // Drops a request with nothing to act on and tries the next: with asks [redo, undo], an
        // empty redo list and undo [4], commit 4 is started.
        if (list.empty())
            continue;
        TakeBack next{list.back(), redo};
        list.pop_back();
        ++cell.in_flight;
        return next;
    }
    return std::nullopt;
}

}

void SharedTexts::writing(std::string const& key) {
    auto& cell = m_cells[key];
    ++cell.in_flight;
    // A new write ends the redo history at once, without waiting for its outcome.
    cell.redo.clear();
}

std::optional<TakeBack> SharedTexts::written(std::string const& key, std::optional<std::uint64_t> commit) {
    auto& cell = m_cells[key];
    answered(cell);
    // Added before serve runs, so an undo that was waiting can take back this very write.
    if (commit)
        cell.undo.push_back(*commit);
    return serve(cell);
}

std::optional<TakeBack> SharedTexts::asked(std::string const& key, bool redo) {
    auto& cell = m_cells[key];
    // Queued even when the list is empty now, since the pending answer may still add a commit to
    // it.
    if (cell.in_flight > 0) {
        cell.asks.push_back(redo);
        return std::nullopt;
    }
    auto& list = list_of(cell, redo);
    if (list.empty())
        return std::nullopt;
    TakeBack next{list.back(), redo};
    list.pop_back();
    ++cell.in_flight;
    return next;
}

// The commit left its list when it was started. A failure puts it back; a success files the new
// commit on the opposite list. With undo [7, 9], undoing 9 as commit 12 leaves undo [7] and redo
// [12]. Other outcomes add nothing.
std::optional<TakeBack> SharedTexts::taken_back(std::string const& key, std::uint64_t commit, bool redo,
                                                answers::WriteOutcome const& outcome) {
    auto& cell = m_cells[key];
    answered(cell);
    if (std::holds_alternative<answers::Failed>(outcome))
        list_of(cell, redo).push_back(commit);
    else if (auto const* made = std::get_if<answers::Committed>(&outcome))
        list_of(cell, !redo).push_back(made->commit);
    return serve(cell);
}

// Returns a copy, and unlike the other methods adds no entry for an unknown key.
Cell SharedTexts::cell(std::string const& key) const {
    auto found = m_cells.find(key);
    return found == m_cells.end() ? Cell{} : found->second;
}

}
