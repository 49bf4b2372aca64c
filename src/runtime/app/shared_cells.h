// shared_cells: text fields of an app bound to shared text cells. A node is bound when
// its "shared" prop is {table (text), id (a signed 64-bit integer), column (text)}; any
// other shape binds nothing. The loop writes the cell on each commit of the field, and
// undoes and redoes the app's own writes through the data host's take-backs, one at a
// time per cell (shared_texts.h keeps the order). Answers come back as letters.
#pragma once

#include "core/host.h"
#include "core/json.h"
#include "runtime/answers.h"
#include "runtime/app/loop.h"
#include "runtime/shared_texts.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zorv_runtime::app {

struct SharedCell {
    std::string table;
    std::int64_t row = 0;
    std::string column;
};

std::optional<SharedCell> shared_cell(zorv_core::json::Object const& props);
// "table/row/column"
std::string key_of(SharedCell const& cell);

answers::WriteOutcome outcome_of(zorv_core::Result<zorv_core::host::Commit, zorv_core::host::Message> const& done);

// Writes the cell with the person's typing: the text `text` made from `base`.
void write_cell(Loop& loop, SharedCell const& cell, std::string base, std::string text, std::optional<std::string> by);
// The person asked to undo or redo in the bound field.
void undo_cell(Loop& loop, SharedCell const& cell, bool redo);

// The letters of the two answers; a failure becomes a toast.
void cell_written(Loop& loop, answers::letter::SharedWritten const& letter);
void cell_taken_back(Loop& loop, answers::letter::TakenBack const& letter);

}
