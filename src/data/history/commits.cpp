/*
 * Gives a commit its id, then settles what it touched and writes its records. begin() publishes
 * the id in `_zorv_writing`, and the row changes must be made between it and finish(), which reads
 * them back from the log under that id. finish() joins those tables with the ones the caller
 * names, decides whether the commit is kept, and derives the file references from the logged
 * images. The small readers share first_integer() and differ in what they make of a missing
 * number.
 */
#include "data/history/commits.h"

#include <limits>

namespace zorv_data::history {

using driver::SqlValue;
using zorv_core::Result;

namespace {

// An absent text is bound as SQL NULL, which stays distinct from an empty string.
SqlValue optional_text(std::optional<std::string> const& text) {
    if (!text)
        return nullptr;
    return *text;
}

std::string json_path_of(std::string_view physical) {
    std::string path = "$.\"";
    for (char c : physical) {
        path += c;
        if (c == '"')
            path += '"';
    }
    return path + "\"";
}

// Collects the hashes a file cell can carry, its own and those of its display and thumbnail, from
// the after images. A deleted row or a cell without such a key yields NULL, which the typeof test
// drops. A hash used by several rows is stored once per commit.
constexpr std::string_view file_refs_statement =
    "INSERT INTO _zorv_file_refs (hash, commit_id) SELECT DISTINCT hash, ?1 FROM ( "
    "SELECT json_extract(after, ?3 || '.hash') AS hash FROM _zorv_row_changes WHERE commit_id = ?1 AND tbl = ?2 "
    "UNION SELECT json_extract(after, ?3 || '.display.hash') FROM _zorv_row_changes WHERE commit_id = ?1 AND tbl = ?2 "
    "UNION SELECT json_extract(after, ?3 || '.thumbnail.hash') FROM _zorv_row_changes WHERE commit_id = ?1 AND tbl = ?2 "
    ") WHERE typeof(hash) = 'text' ON CONFLICT DO NOTHING";

// Every physical column of the table that holds file cells: current ones, then retired.
std::vector<std::string> file_columns(catalog::CatalogTable const& table) {
    // Retired columns are searched as well, so a file logged in one of them is still referred to.
    std::vector<std::string> found;
    auto keep = [&](std::string const& physical) {
        auto const kind = table.kind_of_physical(physical);
        if (kind && kind->type == catalog::KindType::File)
            found.push_back(physical);
    };
    for (auto const& column : table.columns)
        keep(column.physical);
    for (auto const& retired : table.retired)
        keep(retired.physical);
    return found;
}

// Files one touched table under the commit, then the files its changes refer to. A table missing
// from `tables`, for instance one this commit dropped, still gets its `_zorv_commit_tables` row
// but no file references.
Result<void, DataError> record_touched(driver::Sql& sql, ChangeId id, catalog::TableId table_id,
                                       std::span<catalog::CatalogTable const> tables) {
    auto const text = catalog::table_id_text(table_id);
    std::array<SqlValue, 2> row{change_id_value(id), text};
    ZORV_TRY(sql.execute("INSERT INTO _zorv_commit_tables (commit_id, tbl) VALUES (?1, ?2)", row));
    for (auto const& table : tables) {
        if (table.id != table_id)
            continue;
        for (auto const& physical : file_columns(table)) {
            std::array<SqlValue, 3> values{change_id_value(id), text, json_path_of(physical)};
            ZORV_TRY(sql.execute(file_refs_statement, values));
        }
        break;
    }
    return {};
}

// The set removes duplicates and orders the tables by id; a logged table id that doesn't parse is
// passed over.
Result<std::set<catalog::TableId>, DataError> logged_tables(driver::Sql& sql, ChangeId id) {
    std::array<SqlValue, 1> values{change_id_value(id)};
    auto rows = ZORV_TRY(sql.query("SELECT DISTINCT tbl FROM _zorv_row_changes WHERE commit_id = ?1", values));
    std::set<catalog::TableId> found;
    for (auto const& row : rows.rows) {
        auto const* text = std::get_if<std::string>(&row.at(0));
        if (!text)
            continue;
        if (auto table_id = catalog::parse_table_id(*text))
            found.insert(*table_id);
    }
    return found;
}

// made.rows plays no part here: changed rows count through the tables they were logged for.
bool is_kept(std::set<catalog::TableId> const& touched, Made const& made) {
    return !touched.empty() || made.catalog || !made.apps.empty() || made.space_changed || made.words_alone;
}

}

// Without the clamp, an id above the signed range would turn negative in the cast and sort below
// the real commits.
SqlValue change_id_value(ChangeId id) {
    constexpr auto most = static_cast<ChangeId>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(id > most ? most : id);
}

// No row, no cell, NULL and a value of another type all give nothing. Each caller picks its own
// fallback, such as 1 in begin() or an error in now_ms().
std::optional<std::int64_t> first_integer(driver::SqlRows const& rows) {
    if (rows.rows.empty() || rows.rows.front().empty())
        return std::nullopt;
    if (auto const* n = std::get_if<std::int64_t>(&rows.rows.front().front()))
        return *n;
    return std::nullopt;
}

// With 7 as the largest id this gives 8, and with no commits it gives 1. No commit row reserves
// the number yet, so a second begin() before finish() would get the same one.
Result<ChangeId, DataError> begin(driver::Sql& sql, store::Stamp const& stamp) {
    auto rows = ZORV_TRY(sql.query("SELECT coalesce(max(id), 0) + 1 FROM _zorv_commits", {}));
    auto const next = first_integer(rows).value_or(1);
    ChangeId const id = next < 0 ? 0 : static_cast<ChangeId>(next);
    std::array<SqlValue, 2> values{change_id_value(id), stamp.member()};
    ZORV_TRY(sql.execute("UPDATE _zorv_writing SET commit_id = ?1, member = ?2", values));
    return id;
}

Result<std::optional<std::set<catalog::TableId>>, DataError>
finish(driver::Sql& sql, ChangeId id, store::Stamp const& stamp, store::CommitKind kind,
       std::optional<ChangeId> undoes, Made const& made, std::span<catalog::CatalogTable const> tables) {
    auto touched = made.tables;
    touched.merge(ZORV_TRY(logged_tables(sql, id)));
    if (!is_kept(touched, made)) {
        ZORV_TRY(sql.execute("UPDATE _zorv_writing SET commit_id = NULL, member = NULL", {}));
        return std::optional<std::set<catalog::TableId>>{};
    }
    // The parent subquery sees the table without the new row, so it gives the previous commit, or
    // NULL for the first. The time is an SQL expression and takes no parameter, which is why the
    // bound values skip it.
    std::string const insert =
        "INSERT INTO _zorv_commits (id, parent, at, author, intent, turn, conversation, kind, undoes, member) "
        "VALUES (?1, (SELECT max(id) FROM _zorv_commits), " + std::string(now_expression) +
        ", ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
    std::array<SqlValue, 8> values{change_id_value(id), stamp.author, stamp.intent, optional_text(stamp.turn),
                                   optional_text(stamp.conversation), std::string(store::kind_word(kind)),
                                   undoes ? change_id_value(*undoes) : SqlValue{nullptr},
                                   optional_text(stamp.asked_by)};
    ZORV_TRY(sql.execute(insert, values));
    for (auto table_id : touched)
        ZORV_TRY(record_touched(sql, id, table_id, tables));
    ZORV_TRY(sql.execute("UPDATE _zorv_writing SET commit_id = NULL, member = NULL", {}));
    return std::optional{std::move(touched)};
}

// SQLite's changes() tells of the latest completed INSERT, UPDATE or DELETE on this connection,
// without rows changed by triggers. Call this right after the statement in question, before
// another write replaces the number.
Result<std::uint64_t, DataError> rows_the_last_statement_changed(driver::Sql& sql) {
    auto rows = ZORV_TRY(sql.query("SELECT changes()", {}));
    auto const n = first_integer(rows).value_or(0);
    return n < 0 ? 0 : static_cast<std::uint64_t>(n);
}

// Uses the same clock and expression as the `at` of a commit, so the two can be compared.
Result<std::int64_t, DataError> now_ms(driver::Sql& sql) {
    auto rows = ZORV_TRY(sql.query("SELECT " + std::string(now_expression), {}));
    if (auto n = first_integer(rows))
        return *n;
    return zorv_core::make_unexpected(DataError::failed("the store's SQLite didn't tell the time"));
}

// max(id) over an empty table is one row holding NULL, which first_integer() turns into nothing.
Result<std::optional<ChangeId>, DataError> last_commit(driver::Sql& sql) {
    auto rows = ZORV_TRY(sql.query("SELECT max(id) FROM _zorv_commits", {}));
    auto const n = first_integer(rows);
    if (!n)
        return std::optional<ChangeId>{};
    return std::optional<ChangeId>{*n < 0 ? 0 : static_cast<ChangeId>(*n)};
}

// The count can't be taken from last_commit(): commits that left for an archive no longer count,
// yet later ids stay as they are.
Result<std::uint64_t, DataError> commits(driver::Sql& sql) {
    auto rows = ZORV_TRY(sql.query("SELECT count(*) FROM _zorv_commits", {}));
    auto const n = first_integer(rows).value_or(0);
    return n < 0 ? 0 : static_cast<std::uint64_t>(n);
}

}
