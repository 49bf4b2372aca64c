/*
 * Describes the system tables as data and holds incoming table and row parts against that
 * description. The list is one vector, built on first use, which serves both the walk in order and
 * the lookup by name. A table part is matched by begins, and the rows after it by takes, which
 * looks at the kind of each value before it runs the table's own check. Column lists given at run
 * time go through the same per-value loop by way of each_fits.
 */
#include "data/snapshot/layout.h"

#include "data/snapshot/format.h"

#include <algorithm>

namespace zorv_data::snapshot {

namespace {

// fits compares these by content, so a column's type must be spelt exactly so. No kept table has a
// REAL column, which is why that name stands only in fits.
constexpr std::string_view integer = "INTEGER";
constexpr std::string_view text = "TEXT";
constexpr std::string_view blob = "BLOB";

// The two helpers differ in the last member alone: a `must` column refuses null, a `may` column
// takes it.
KeptColumn must(std::string_view name, std::string_view type) { return {name, type, false}; }
KeptColumn may(std::string_view name, std::string_view type) { return {name, type, true}; }

// Renaming, moving or adding a column here makes begins refuse the files written before. The
// values of a row part are matched to these columns by position, and the row check that ends an
// entry gets them in the same order.
std::vector<Kept> make_kept() {
    return {
        {"_zorv_catalogs", {must("commit_id", integer), must("catalog", text)}, catalog_fits},
        {"_zorv_commits",
         {must("id", integer), may("parent", integer), must("at", integer), must("author", text), must("intent", text),
          may("turn", text), may("conversation", text), must("kind", text), may("undoes", integer), may("member", text)}, commit_fits},
        {"_zorv_commit_tables", {must("commit_id", integer), must("tbl", text)}, commit_table_fits},
        {"_zorv_row_changes",
         {must("seq", integer), must("commit_id", integer), must("tbl", text), must("row", integer), must("op", text),
          may("before", text), may("after", text)}, row_change_fits},
        {"_zorv_sources", {must("app", text), must("commit_id", integer)}, names_an_app},
        {"_zorv_source_files", {must("app", text), must("commit_id", integer), must("path", text), must("content", blob)}, source_file_fits},
        {"_zorv_templates",
         {must("app", text), must("commit_id", integer), must("fingerprint", text), must("parts", text)}, template_fits},
        {"_zorv_spaces", {must("commit_id", integer), must("definition", text)}, space_fits},
        {"_zorv_members",
         {must("id", text), must("name", text), must("color", text), must("joined_at", integer),
          must("last_seen_at", integer), may("left_at", integer)}, names_a_member},
        {"_zorv_roles", {must("member", text), must("role", text)}, role_fits},
        {"_zorv_changers", {must("app", text), must("changers", text)}, changers_fit},
        {"_zorv_users", {must("app", text), must("users", text)}, users_fit},
        {"_zorv_stored", {must("app", text), must("member", text), must("key", text), must("value", text)}, stored_fits},
        {"_zorv_file_refs", {must("hash", text), must("commit_id", integer)}, file_ref_fits},
        {"_zorv_writes",
         {must("member", text), must("id", text), may("commit_id", integer), must("rows", integer), must("at", integer)}, names_a_member},
        {"_zorv_calls", {must("member", text), must("id", text), must("answer", text), must("at", integer)}, call_fits},
        {"_zorv_archived",
         {must("name", text), must("first", integer), must("last", integer), must("commits", integer),
          must("from_ms", integer), must("archived_at", integer)}, archived_fits},
        {"_zorv_invitations",
         {must("code_hash", text), must("id", text), must("made_by", text), must("made_at", integer),
          must("expires_at", integer), must("whom", text), must("role", text), may("domain", text),
          must("uses", integer), may("taken_back_at", integer)}, invitation_fits},
        {"_zorv_invitation_waits",
         {must("code_hash", text), must("account", text), must("name", text), must("since", integer)}, invitation_wait_fits},
        {"_zorv_audit",
         {must("seq", integer), must("at", integer), must("member", text), must("name", text), must("device", text),
          must("what", text), must("hash", text)}, audit_entry_fits},
    };
}

// The reason is only the tail of the message, since damaged puts "This snapshot is damaged: "
// before it.
zorv_core::Result<void, DataError> refuse(std::string reason) {
    return zorv_core::make_unexpected(damaged(reason));
}

// Columns of either kind: anything with a `sql_type` and a `nullable`.
template<class Columns>
zorv_core::Result<void, DataError> check_each(std::string_view table, Columns const& columns,
                                              std::span<driver::SqlValue const> values) {
    // Bounded by the shorter list so that neither is read past its end. With 5 columns and 3
    // values the first 3 are compared; the counts themselves aren't judged here.
    auto const n = std::min(values.size(), std::size(columns));
    for (std::size_t i = 0; i < n; ++i)
        if (!fits(columns[i].sql_type, columns[i].nullable, values[i]))
            return refuse("a value in " + std::string(table) + " isn't of the kind its column keeps");
    return {};
}

}

std::span<Kept const> kept_tables() {
    // A const local static is built once, on the first call, so the spans and pointers given out
    // stay valid while the program runs.
    static std::vector<Kept> const kept = make_kept();
    return kept;
}

Kept const* kept_table(std::string_view name) {
    // Names must match exactly, case included. The result points into the static list, so the
    // caller doesn't own it.
    auto const kept = kept_tables();
    auto const found = std::find_if(kept.begin(), kept.end(), [&](Kept const& k) { return k.name == name; });
    return found == kept.end() ? nullptr : &*found;
}

std::vector<std::string> app_columns(catalog::CatalogTable const& table) { return table.physical_columns(); }

// Copies the views into owned strings in column order, the form in which begins takes the columns
// it compares.
std::vector<std::string> Kept::column_names() const {
    std::vector<std::string> names;
    for (auto const& c : columns)
        names.emplace_back(c.name);
    return names;
}

zorv_core::Result<void, DataError> Kept::begins(std::string_view read, std::span<std::string const> read_columns) const {
    // The name is compared before the columns, so a table out of order gets its own message
    // instead of one about its columns.
    if (read != name)
        return refuse(std::string(read) + " comes where " + std::string(name) + " belongs");
    // Given both ends, std::equal compares the lengths too, so a missing or extra last column
    // fails like a renamed one. Only names are compared here; the kinds of the values are left to
    // takes.
    auto const same = std::equal(read_columns.begin(), read_columns.end(), columns.begin(), columns.end(),
                                 [](std::string const& r, KeptColumn const& k) { return r == k.name; });
    if (!same)
        return refuse(std::string(read) + " has other columns than tallowin keeps in it");
    return {};
}

zorv_core::Result<void, DataError> Kept::takes(std::span<driver::SqlValue const> values) const {
    // Comes first so that the row check runs only after the values have been matched to the kinds
    // of their columns.
    ZORV_TRY(check_each(name, columns, values));
    // A table may have no check, and then the kinds alone decide. A check gives a reason to refuse
    // the row, or nothing to accept it.
    if (check)
        if (auto reason = check(values))
            return refuse(std::move(*reason));
    return {};
}

bool fits(std::string_view sql_type, bool nullable, driver::SqlValue const& value) {
    // The cases are the positions of SqlValue's alternatives, so reordering those would break this
    // switch. An integer may widen but a real may not narrow: 5 fits a REAL column, while 2.5
    // doesn't fit an INTEGER one.
    switch (value.index()) {
    case 0: return nullable;
    case 1: return sql_type == integer || sql_type == "REAL";
    case 2: return sql_type == "REAL";
    case 3: return sql_type == text;
    case 4: return sql_type == blob;
    }
    // Reached only when the index is none of 0 to 4, as with a variant left without a value; such
    // a value fits nowhere.
    return false;
}

zorv_core::Result<void, DataError> each_fits(std::string_view table, std::span<ColumnType const> columns,
                                             std::span<driver::SqlValue const> values) {
    return check_each(table, columns, values);
}

}
