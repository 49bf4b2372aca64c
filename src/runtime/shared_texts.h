// shared_texts: the undo bookkeeping of the shared text cells of one running app. A
// cell (one text column of one row, typed into by several members at once) is named by
// its key "table/row/column". The app's own writes to a cell are commits that can be
// taken back; an undo takes back this app's last commit to the cell, a redo takes back
// that take-back, never another member's commit.
//
// Invariants, per cell:
// - at most one take-back is on its way, and never while one of the app's own writes
//   of the cell is (in_flight counts both; asks wait while it is above 0);
// - a request that had to wait is served in order once nothing is on its way, or
//   dropped when its list is then empty;
// - a failed take-back gives its commit back, so the next request tries it again.
//
// Lives on the app thread; the answers it consumes come through the mailbox.
#pragma once

#include "runtime/answers.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zorv_runtime::shared_texts {

struct Cell {
    std::vector<std::uint64_t> undo;  // oldest first: an undo takes back the last
    std::vector<std::uint64_t> redo;  // oldest first: a redo takes back the last
    std::deque<bool> asks;            // waiting requests: true for a redo
    std::uint64_t in_flight = 0;      // writes and take-backs sent and not yet answered
    bool operator==(Cell const&) const = default;
};

// A take-back to start now: the commit to take back, and whether it is a redo.
struct TakeBack {
    std::uint64_t commit = 0;
    bool redo = false;
    bool operator==(TakeBack const&) const = default;
};

class SharedTexts {
public:
    // The app is about to write the cell; a new edit ends the chain of redos.
    void writing(std::string const& key);
    // The write's answer: the new commit, or none when it made none or failed.
    std::optional<TakeBack> written(std::string const& key, std::optional<std::uint64_t> commit);
    // The person asked to undo (redo false) or redo in a field bound to the cell.
    std::optional<TakeBack> asked(std::string const& key, bool redo);
    // A take-back's answer; a new commit records the take-back and can itself be taken back.
    std::optional<TakeBack> taken_back(std::string const& key, std::uint64_t commit, bool redo,
                                       answers::WriteOutcome const& outcome);

    // The cell as it stands (an empty one when no operation named it yet).
    Cell cell(std::string const& key) const;

private:
    std::map<std::string, Cell> m_cells;
};

}
