// Reading the rows of the listing and of the change log back into records.
#include "data/history/listing.h"

#include "core/author.h"
#include "core/json/read.h"
#include "data/history/commits.h"
#include "data/history/versions.h"

#include <algorithm>

namespace zorv_data::history {

using driver::SqlValue;
using store::Change;
using zorv_core::Result;
namespace json = zorv_core::json;

namespace {

// NULL or a cell of another type reads as empty text, so a caller can't tell it from a stored
// empty string; optional_text() keeps the two apart.
std::string text_or_empty(SqlValue const& value) {
    auto const* text = std::get_if<std::string>(&value);
    return text ? *text : std::string();
}

std::optional<std::string> optional_text(SqlValue const& value) {
    auto const* text = std::get_if<std::string>(&value);
    return text ? std::optional(*text) : std::nullopt;
}

// A negative id would become a huge number when cast to the unsigned ChangeId, so it is raised to
// 0 first.
std::optional<store::ChangeId> optional_id(SqlValue const& value) {
    auto const* id = std::get_if<std::int64_t>(&value);
    if (!id)
        return std::nullopt;
    return static_cast<store::ChangeId>(std::max<std::int64_t>(*id, 0));
}

// A cell that isn't text, NULL included, gives an empty list. Text that isn't a JSON array of
// strings is an error, so a damaged cell fails the whole record instead of passing for an empty
// list.
Result<std::vector<std::string>, DataError> text_list(SqlValue const& value) {
    auto const* text = std::get_if<std::string>(&value);
    auto parsed = json::parse(text ? *text : "[]");
    if (!parsed)
        return zorv_core::make_unexpected(DataError::failed(parsed.error().to_string()));
    auto list = json::read_array(*parsed, json::read_string);
    if (!list)
        return zorv_core::make_unexpected(DataError::failed(list.error().to_string()));
    return std::move(*list);
}

// Any word other than these two, the empty text of a NULL cell included, reads as a plain write.
store::CommitKind kind_of(std::string const& word) {
    if (word == "undo")
        return store::CommitKind::Undo;
    if (word == "apply")
        return store::CommitKind::Apply;
    return store::CommitKind::Write;
}

bool is_one(SqlValue const& value) { return value == SqlValue{std::int64_t{1}}; }

}

// Cells are taken by position, so the query's 14 columns and their order must stay in step with
// the indexes used here.
Result<Change, DataError> change_of(std::vector<SqlValue> const& row) {
    if (row.size() != 14)
        return zorv_core::make_unexpected(DataError::failed("a commit in the history has a shape this store doesn't read"));
    Change change;
    change.id = optional_id(row[0]).value_or(0);
    change.author = text_or_empty(row[1]);
    change.intent = text_or_empty(row[2]);
    auto const* at = std::get_if<std::int64_t>(&row[3]);
    change.at = at ? *at : 0;
    change.kind = kind_of(text_or_empty(row[4]));
    change.undoes = optional_id(row[5]);
    change.turn = optional_text(row[6]);
    change.conversation = optional_text(row[7]);
    change.member = optional_text(row[8]);
    // A table id that doesn't parse is left out silently, while a malformed list fails the record.
    for (auto const& text : ZORV_TRY(text_list(row[9])))
        if (auto id = catalog::parse_table_id(text))
            change.tables.push_back(*id);
    std::sort(change.tables.begin(), change.tables.end());
    change.catalog_changed = is_one(row[10]);
    change.apps = ZORV_TRY(text_list(row[11]));
    std::sort(change.apps.begin(), change.apps.end());
    change.space_changed = is_one(row[12]);
    change.undone_by = optional_id(row[13]);
    return change;
}

// Reads the commit's logged row changes in seq order. A row without a readable table id is
// skipped, so the result can be shorter than the log.
Result<std::vector<store::RowChange>, DataError> row_changes(driver::Sql& sql, store::ChangeId commit,
                                                             catalog::Catalog const& catalog) {
    std::array<SqlValue, 1> const id{change_id_value(commit)};
    auto found = ZORV_TRY(sql.query(
        "SELECT seq, tbl, row, op, before, after FROM _zorv_row_changes WHERE commit_id = ?1 ORDER BY seq", id));
    std::optional<catalog::Catalog> then;  // as of the commit, read once when needed
    std::vector<store::RowChange> changes;
    for (auto const& row : found.rows) {
        auto const* tbl = row.size() == 6 ? std::get_if<std::string>(&row[1]) : nullptr;
        auto const table_id = tbl ? catalog::parse_table_id(*tbl) : zorv_core::Result<catalog::TableId>{};
        if (!tbl || !table_id)
            continue;
        auto const* table = catalog.table(*table_id);
        // A table that `catalog` lacks, such as one dropped since the commit, is looked up as it
        // stood then. `table` points into `then`, which is set at most once, so the pointer stays
        // good through the loop. It is null when neither catalog has the table.
        if (!table) {
            if (!then)
                then = ZORV_TRY(catalog_at(sql, commit)).catalog;
            table = then->table(*table_id);
        }
        store::RowChange change;
        change.commit = commit;
        auto const* seq = std::get_if<std::int64_t>(&row[0]);
        change.seq = seq && *seq >= 0 ? *seq : 0;
        change.table = *table_id;
        auto const* row_id = std::get_if<std::int64_t>(&row[2]);
        change.row = row_id ? *row_id : 0;
        auto const op = text_or_empty(row[3]);
        // An op that is neither insert nor delete counts as an update.
        change.op = op == "insert" ? store::RowOp::Insert : op == "delete" ? store::RowOp::Delete : store::RowOp::Update;
        change.before = values::image(optional_text(row[4]), table);
        change.after = values::image(optional_text(row[5]), table);
        changes.push_back(std::move(change));
    }
    return changes;
}

}

namespace zorv_data::store {

// activity() filters with this, so a commit without an author is passed over there just like a
// housekeeping one.
bool Change::made_by_someone() const { return !author.empty() && !zorv_core::author::is_housekeeping(author); }

}
