/*
 * Lists commits by building one SELECT over `_zorv_commits`, binding the query's settings to
 * numbered parameters and turning each row into a Change. A setting that is absent is bound as
 * null or empty text, which switches its condition off, so the text varies only in the member's
 * rule, the order and the sources lookup. The parameter numbers are shared by the result columns,
 * the conditions, the rendered read rules and arguments(), and must change together.
 */
#include "data/history/listing.h"

#include "core/json/read.h"
#include "data/history/commits.h"
#include "data/history/versions.h"
#include "data/sql/catalog.h"
#include "data/sql/render.h"
#include "data/sql/rows.h"
#include "data/sqlite/tables.h"
#include "data/view.h"

#include <algorithm>
#include <array>
#include <limits>

namespace zorv_data::history {

using driver::SqlValue;
using store::Change;
using zorv_core::Result;
namespace json = zorv_core::json;
namespace tables = sqlite::tables;

namespace {

// change_of() is handed these columns in this order. For a member m1 the list of source apps
// leaves out 'default-layout@m2' but keeps 'default-layout@m1'; `||` binds tighter than the
// comparison, so prefix and id are joined first. The last column is the lowest commit that undoes
// this one, or null.
constexpr std::array<std::string_view, 14> results = {
    "c.id", "c.author", "c.intent", "c.at", "c.kind", "c.undoes", "c.turn", "c.conversation", "c.member",
    "(SELECT json_group_array(t.tbl) FROM _zorv_commit_tables t WHERE t.commit_id = c.id)",
    "EXISTS (SELECT 1 FROM _zorv_catalogs k WHERE k.commit_id = c.id)",
    "(SELECT json_group_array(s.app) FROM _zorv_sources s WHERE s.commit_id = c.id AND (?7 IS NULL OR "
    "substr(s.app, 1, length(?8)) <> ?8 OR s.app = ?8 || ?7))",
    "EXISTS (SELECT 1 FROM _zorv_spaces p WHERE p.commit_id = c.id)",
    "(SELECT min(u.id) FROM _zorv_commits u WHERE u.undoes = c.id)",
};

// The commits that recorded an app's sources are found through that table's key, not by
// testing every commit: the condition is in the statement only when the query asks it.
std::string statement(std::string const& visible, bool newest_first, bool sources_of) {
    std::string text = "SELECT ";
    for (std::size_t i = 0; i < results.size(); ++i)
        text += (i ? ", " : "") + std::string(results[i]);
    // The bars around a table id or kind make instr match whole words, so 't1' is not found in
    // '|t12|'. The last condition hides a commit that recorded another member's layout, unless it
    // also recorded sources of an app that is not a layout.
    std::array<std::string, 8> const conditions = {
        "c.id > ?1",
        "(?2 IS NULL OR EXISTS (SELECT 1 FROM _zorv_sources s WHERE s.commit_id = c.id AND s.app = ?2) OR EXISTS "
        "(SELECT 1 FROM _zorv_commit_tables t WHERE t.commit_id = c.id AND instr(?3, '|' || t.tbl || '|') > 0))",
        "(?4 = '' OR instr(?4, '|' || c.kind || '|') > 0)",
        "(?5 IS NULL OR c.turn = ?5)",
        "(?9 IS NULL OR c.member = ?9)",
        "(?10 IS NULL OR c.author = ?10 OR (substr(c.author, 1, 4) = 'app:' AND length(c.author) > 4 + length(?11) "
        "AND substr(c.author, length(c.author) - length(?11) + 1) = ?11))",
        "(?7 IS NULL OR EXISTS (SELECT 1 FROM _zorv_catalogs k WHERE k.commit_id = c.id) OR EXISTS (SELECT 1 FROM "
        "_zorv_sources s WHERE s.commit_id = c.id) OR EXISTS (SELECT 1 FROM _zorv_spaces p WHERE p.commit_id = c.id) "
        "OR NOT EXISTS (SELECT 1 FROM _zorv_row_changes r WHERE r.commit_id = c.id) OR EXISTS (SELECT 1 FROM "
        "_zorv_row_changes r WHERE r.commit_id = c.id AND (" +
            visible + ")))",
        "(?7 IS NULL OR NOT EXISTS (SELECT 1 FROM _zorv_sources o WHERE o.commit_id = c.id AND substr(o.app, 1, "
        "length(?8)) = ?8 AND o.app <> ?8 || ?7) OR EXISTS (SELECT 1 FROM _zorv_sources s WHERE s.commit_id = c.id "
        "AND substr(s.app, 1, length(?8)) <> ?8))",
    };
    text += " FROM _zorv_commits c WHERE ";
    for (std::size_t i = 0; i < conditions.size(); ++i)
        text += (i ? " AND " : "") + conditions[i];
    // ?12 appears in the text only in this case, and arguments() adds a twelfth value under the
    // same test.
    if (sources_of)
        text += " AND c.id IN (SELECT s.commit_id FROM _zorv_sources s WHERE s.app = ?12)";
    return text + " ORDER BY c.id " + (newest_first ? "DESC" : "ASC") + " LIMIT ?6";
}

SqlValue text_or_null(std::optional<std::string> const& text) {
    return text ? SqlValue{*text} : SqlValue{nullptr};
}

// Words a and b become "|a|b|". An empty list gives empty text, which means any kind for ?4 but no
// table for ?3, where only the app's sources can then match.
std::string barred(std::vector<std::string> const& words) {
    if (words.empty())
        return {};
    std::string text = "|";
    for (auto const& word : words)
        text += word + "|";
    return text;
}

// The place in the list is the parameter number: the first value is ?1, the eleventh ?11. The
// optional one has to stay last.
std::vector<SqlValue> arguments(store::ChangeQuery const& query, std::span<catalog::TableId const> app_tables) {
    std::vector<std::string> ids;
    for (auto const id : app_tables)
        ids.push_back(catalog::table_id_text(id));
    std::vector<std::string> kinds;
    for (auto const kind : query.kinds)
        kinds.emplace_back(store::kind_word(kind));
    // An id above the signed 64-bit range would turn negative in the cast and list everything;
    // held at the maximum, it lists nothing.
    auto const most = static_cast<std::int64_t>(std::numeric_limits<std::int64_t>::max());
    auto const after = std::min<store::ChangeId>(query.after.value_or(0), most);
    // A limit of zero or less becomes -1, which SQLite reads as no limit. For a client c1 the last
    // two values match the author 'mcp:c1' itself, or one that starts with 'app:', has a name, and
    // ends in ' asked by mcp:c1'.
    std::vector<SqlValue> values{
        static_cast<std::int64_t>(after),
        text_or_null(query.app),
        barred(ids),
        barred(kinds),
        text_or_null(query.turn),
        query.limit > 0 ? query.limit : std::int64_t{-1},
        text_or_null(query.seen_by),
        std::string("default-layout@"),
        text_or_null(query.member),
        query.client ? SqlValue{"mcp:" + *query.client} : SqlValue{nullptr},
        query.client ? SqlValue{" asked by mcp:" + *query.client} : SqlValue{nullptr},
    };
    if (query.sources_of)
        values.emplace_back(*query.sources_of);
    return values;
}

// The column name is quoted inside the JSON path, so a name with a dot in it stays one key.
std::string path_literal(std::string const& column) { return tables::literal("$." + tables::identifier(column)); }

// The rows of image X (r.before or r.after) that the rule lets the member read.
std::string image_condition(sql::Rows const& rule, std::string_view image) {
    // The JSON image is unpacked into a one-row subquery whose columns bear the table's own names,
    // so the read rule runs on a logged image as it would on a live row.
    auto const alias = tables::identifier("_zorv_rows");
    std::string list;
    for (auto const& column : sql::columns_read(rule))
        list += (list.empty() ? "" : ", ") + std::string("json_extract(") + std::string(image) + ", " +
                path_literal(column) + ") AS " + tables::identifier(column);
    // A rule that reads no column still needs something to select, so the image itself fills the
    // list.
    if (list.empty())
        list = std::string(image) + " AS " + tables::identifier("_zorv_image");
    // The 7 is the parameter that arguments() binds to the member's id.
    return "EXISTS (SELECT 1 FROM (SELECT " + list + ") AS " + alias + " WHERE " +
           sql::condition(rule, "_zorv_rows", 7) + ")";
}

}

// Only tables of the given catalog can match, so a row change in a table no longer there does not
// make a commit visible to a member.
std::string seen_by_the_member(catalog::Catalog const& catalog, std::optional<std::string> const& member) {
    if (!member)
        return "TRUE";
    std::vector<std::string> alternatives;
    std::vector<std::string> everyone;
    for (auto const& table : catalog.tables) {
        auto const view = view::AppView::alone(table.app, catalog);
        sql::ViewCatalog const names(view);
        auto rule = sql::rows_of(names, table, table.access.read);
        // A table whose read rule can't be turned into SQL is left out, which hides its changes
        // from the member.
        if (!rule)
            continue;
        auto const id = tables::literal(catalog::table_id_text(table.id));
        if (sql::is_everyone(*rule)) {
            everyone.push_back(id);
            continue;
        }
        // Either image is enough: a change that moved a row out of the member's sight is still
        // listed, as is one that brought it in.
        alternatives.push_back("(r.tbl = " + id + " AND (" + image_condition(*rule, "r.before") + " OR " +
                               image_condition(*rule, "r.after") + "))");
    }
    if (!everyone.empty()) {
        std::string joined;
        for (auto const& id : everyone)
            joined += (joined.empty() ? "" : ", ") + id;
        alternatives.push_back("r.tbl IN (" + joined + ")");
    }
    if (alternatives.empty())
        return "FALSE";
    // The alternatives are joined by OR without outer parentheses; statement() puts them around
    // the whole.
    std::string joined;
    for (auto const& alternative : alternatives)
        joined += (joined.empty() ? "" : " OR ") + alternative;
    return joined;
}

Result<std::vector<Change>, DataError> changes(driver::Sql& sql, store::ChangeQuery const& query,
                                               std::span<catalog::TableId const> app_tables,
                                               catalog::Catalog const& catalog) {
    auto const text =
        statement(seen_by_the_member(catalog, query.seen_by), query.newest_first, query.sources_of.has_value());
    // Text and values come from the same query, which keeps ?12 and its value present or absent
    // together.
    auto const values = arguments(query, app_tables);
    auto found = ZORV_TRY(sql.query(text, values));
    std::vector<Change> listed;
    for (auto const& row : found.rows)
        listed.push_back(ZORV_TRY(change_of(row)));
    return listed;
}

}
