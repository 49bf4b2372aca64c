/*
 * Checks the SQL templates and database calls in an app's TypeScript sources, and separately
 * collects the distinct templates they hold. For checking, the app's declared tables and the other
 * apps' tables become one catalog; each source is parsed, its nodes are walked once, and a shared
 * state gathers the diagnostics. A template is joined into one text with ? for its values, along
 * with a map back to source offsets, so that a planning problem can be placed where it was
 * written. Collecting recognises and joins templates the same way but needs no catalog and reports
 * nothing. Both pass silently over a source that parses with errors.
 */
#include "check/queries.h"

#include "check/kit_imports.h"
#include "check/queries_messages.h"
#include "check/wording.h"
#include "core/ascii.h"
#include "core/utf8.h"
#include "data/sql/catalog.h"

#include <algorithm>

namespace zorv_check::queries {

namespace m = queries_messages;
namespace catalog = zorv_data::catalog;
namespace sql = zorv_data::sql;
using syntax::NodeId;
using syntax::no_node;
using syntax::Tree;
using wording::filled;

namespace {

// The app's own tables and other apps' in one list. Lookups return pointers into m_tables, which
// no method changes, so a pointer holds as long as this object does.
class AppTables final : public zorv_data::sql::Catalog {
public:
    AppTables(std::string app, std::vector<std::string> uses, std::vector<catalog::CatalogTable> tables)
        : m_app(std::move(app)), m_uses(std::move(uses)), m_tables(std::move(tables)) {}
    std::string const& app() const override { return m_app; }
    // Two passes let the app's own table win over another app's of the same name, whatever the
    // list order. The second pass ignores m_uses on purpose of the result: a table the app may not
    // read is still found, and refused_read can then explain the refusal.
    catalog::CatalogTable const* table(std::string_view name) const override {
        for (auto const& t : m_tables)
            if (t.app == m_app && zorv_core::ascii::equal_ignoring_case(t.name, name))
                return &t;
        for (auto const& t : m_tables)
            if (zorv_core::ascii::equal_ignoring_case(t.name, name))
                return &t;
        return nullptr;
    }
    // Unlike table(), this leaves out tables the app can't read. Names are compared exactly here,
    // so two that differ in case are both listed.
    std::vector<std::string> table_names() const override {
        std::vector<std::string> out;
        for (auto const& t : m_tables)
            if ((t.app == m_app || readable(t.app)) && std::find(out.begin(), out.end(), t.name) == out.end())
                out.push_back(t.name);
        return out;
    }
    catalog::CatalogTable const* table_of(std::string_view app, std::string_view name) const override {
        for (auto const& t : m_tables)
            if (t.app == app && zorv_core::ascii::equal_ignoring_case(t.name, name))
                return &t;
        return nullptr;
    }
    // An empty result means the read is allowed; otherwise it holds the message to show.
    std::optional<std::string> refused_read(catalog::CatalogTable const& table) const override {
        if (table.app == m_app || readable(table.app))
            return std::nullopt;
        return filled(m::refused_read, {{"table", table.name}, {"app", table.app}});
    }
    // Returns the first match, so ids must be unique across the app's own and the other apps'
    // tables.
    catalog::CatalogTable const* by_id(catalog::TableId id) const {
        for (auto const& t : m_tables)
            if (t.id == id)
                return &t;
        return nullptr;
    }

private:
    bool readable(std::string const& app) const { return std::find(m_uses.begin(), m_uses.end(), app) != m_uses.end(); }
    std::string m_app;
    std::vector<std::string> m_uses;
    std::vector<catalog::CatalogTable> m_tables;
};

// Whether a text can import the tag at all: its name is written out, or escaped (\u, \x).
bool may_import_sql(std::string_view text) {
    // A mere substring test: a wrong yes costs one parse, while a wrong no would drop the file's
    // templates. Escapes count because an escaped spelling of the name need not contain the
    // letters sql.
    return text.find("sql") != std::string_view::npos || text.find("\\u") != std::string_view::npos ||
           text.find("\\x") != std::string_view::npos;
}

// The names a file reaches the tag by: its own names for the import of sql, and the
// names of the whole module, whose member sql the app's code runs as well.
struct SqlNames {
    std::vector<std::string> tags;
    std::vector<std::string> modules;

    static SqlNames of(Tree const& t) {
        return {kit_imports::local_names(t, "sql", "zorv", kit_imports::Marked::AlsoTypes), kit_imports::namespace_names(t, "zorv")};
    }
};

bool named(std::vector<std::string> const& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Accepts a tag that is one of the imported names, or the member sql of a whole-module name: with
// z naming the module, z.sql counts, while the sql member of another object doesn't.
bool is_sql(Tree const& t, NodeId node, SqlNames const& names) {
    if (!t.is(node, "TaggedTemplateExpression"))
        return false;
    auto tag = t.unwrapped(t.one(node, "tag"));
    if (t.is(tag, "Identifier"))
        return named(names.tags, t.value(tag));
    if (!t.is(tag, "PropertyAccessExpression") || t.value(t.one(tag, "name")) != "sql")
        return false;
    auto module = t.unwrapped(t.one(tag, "expression"));
    return t.is(module, "Identifier") && named(names.modules, t.value(module));
}

// One stretch of the joined query text: where it begins there and in the source. When exact is
// true, the two run in step character by character; otherwise just the beginning can be placed.
struct Entry {
    std::size_t text;
    std::uint32_t source;
    bool exact;
};

// For select a from t where id = ${id}, parts holds the literal before the value and an empty one
// after it, text joins them with ?, and values holds id. There is always one more part than
// values.
struct Query {
    std::string text;
    std::vector<std::string> parts;
    std::vector<Entry> map;
    std::vector<NodeId> values;
};

// One literal part: its cooked text, or the raw text when the parser kept no exact one.
void add_part(Tree const& t, std::string_view source, NodeId part, std::size_t open, std::size_t close, Query& q) {
    auto const& n = t.node(part);
    // open and close are delimiter widths: 1 for a backtick or }, 2 for ${. The clamps keep the
    // range from running backwards when a node is shorter than its delimiters.
    auto start = std::min<std::size_t>(n.start + open, n.end);
    auto end = std::max<std::size_t>(start, n.end >= close ? n.end - close : start);
    auto raw = source.substr(start, end - start);
    // A backslash or carriage return can make the cooked text differ in length from the source,
    // since template literals turn CRLF into LF. Offsets inside such a part can't be carried over.
    bool escaped = raw.find('\\') != std::string_view::npos || raw.find('\r') != std::string_view::npos;
    std::string text = (n.lossy || !n.value) ? std::string(raw) : std::string(t.value(part));
    // Must come before the text is appended, because the current length of q.text is where this
    // part begins.
    q.map.push_back({q.text.size(), static_cast<std::uint32_t>(start), !escaped && text == raw});
    q.text += text;
    q.parts.push_back(std::move(text));
}

Query query_of(Tree const& t, std::string_view source, NodeId tagged) {
    Query q;
    auto tpl = t.one(tagged, "template");
    if (t.is(tpl, "NoSubstitutionTemplateLiteral")) {
        add_part(t, source, tpl, 1, 1, q);
        return q;
    }
    add_part(t, source, t.one(tpl, "head"), 1, 2, q);
    for (auto span : t.in(tpl, "templateSpans")) {
        auto expression = t.one(span, "expression");
        // A value takes one character, ?, in the text but any length in the source, so a problem
        // there points at the start of the expression. Entries are pushed in text order, which the
        // lookup in template_problems relies on.
        q.map.push_back({q.text.size(), t.node(expression).start, false});
        q.text += "?";
        q.values.push_back(expression);
        auto literal = t.one(span, "literal");
        add_part(t, source, literal, 1, t.is(literal, "TemplateTail") ? 1 : 2, q);
    }
    return q;
}

// Skips whatever is not an ASCII letter, then takes the run of letters: "\n (SELECT 1)" gives
// "SELECT". Text without letters gives an empty word.
std::string first_word(std::string_view text) {
    std::size_t at = 0;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    while (at < text.size() && !letter(text[at]))
        ++at;
    std::size_t end = at;
    while (end < text.size() && letter(text[end]))
        ++end;
    return std::string(text.substr(at, end - at));
}

// An untagged template with values counts as a plain string too, since its values would be pasted
// into the text.
bool plain_string(Tree const& t, NodeId e) {
    e = t.unwrapped(e);
    return t.is(e, "StringLiteral") || t.is(e, "NoSubstitutionTemplateLiteral") || t.is(e, "TemplateExpression");
}

// Whether `e` names the kit's export `name`: by itself, or as a member of the whole module.
bool kit_name(Tree const& t, NodeId e, std::string_view name, SqlNames const& names) {
    if (t.is(e, "Identifier"))
        return t.value(e) == name;
    return t.is(e, "PropertyAccessExpression") && t.value(t.one(e, "name")) == name &&
           t.is(t.one(e, "expression"), "Identifier") && named(names.modules, t.value(t.one(e, "expression")));
}

// "useQuery", "db.exec" or "" for a callee.
std::string callee_name(Tree const& t, NodeId call, SqlNames const& names) {
    auto callee = t.unwrapped(t.one(call, "expression"));
    if (kit_name(t, callee, "useQuery", names))
        return "useQuery";
    // With z naming the whole module, z.db.exec and db.exec both give "db.exec". Any member of db
    // is returned, so callers compare with the names they care about.
    if (t.is(callee, "PropertyAccessExpression") && kit_name(t, t.one(callee, "expression"), "db", names))
        return "db." + std::string(t.value(t.one(callee, "name")));
    return {};
}

// One source's checks, with what they share: the tree, the names SQL templates are tagged
// with, the app's tables and the diagnostics found.
struct Checking {
    // References, not copies: the tree, source and tables must outlive this object.
    // source_problems builds it by position, so the order of the fields matters.
    Tree const& t;
    files::Source const& source;
    AppTables const& tables;
    SqlNames names;
    bool functions;  // functions.ts, which may write tables only its functions write
    std::vector<Diagnostic> out;

    void at(std::uint32_t offset, std::string message) {
        out.push_back(Diagnostic::at(source.path, source.text, offset, std::move(message)));
    }
    // Accepts null, which gives false, so lookup results can be passed straight in. Another app's
    // table gives false as well.
    bool functions_only(catalog::CatalogTable const* table) const {
        return table && table->app == tables.app() && table->access.only_functions_write();
    }
};

// Calls: a query given as a plain string, a write outside functions.ts to a table only
// functions write.
void call_query_problems(Checking& c, NodeId i) {
    auto const& t = c.t;
    auto name = callee_name(t, i, c.names);
    auto args = t.in(i, "arguments");
    if ((name == "useQuery" || name == "db.exec") && !args.empty() && !t.is(args[0], "SpreadElement") &&
        plain_string(t, args[0]) && !is_sql(t, t.unwrapped(args[0]), c.names))
        c.at(t.node(i).start, filled(m::string_query, {{"name", name}}));
    if (!c.functions && (name == "db.insert" || name == "db.update" || name == "db.remove") && !args.empty()) {
        auto table = t.unwrapped(args[0]);
        // The table is judged only when its name is a string literal with an exact value; a name
        // held in a variable is not looked up.
        if (t.is(table, "StringLiteral") && !t.node(table).lossy &&
            c.functions_only(c.tables.table_of(c.tables.app(), t.value(table))))
            c.at(t.node(i).start, filled(m::functions_only, {{"table", t.value(table)}}));
    }
}

// Whether a SQL template is a value of another, and so reported with it, once.
bool inside_another_template(Checking const& c, NodeId i) {
    auto const& t = c.t;
    auto holder = t.node(i).parent;
    while (holder != no_node && t.is(holder, "ParenthesizedExpression"))
        holder = t.node(holder).parent;
    if (!t.is(holder, "TemplateSpan"))
        return false;
    // Climbs from the span to the template, then to the tagged expression that owns it. A value of
    // an untagged template is not inside SQL, so it is checked on its own.
    auto outer = t.node(holder).parent;
    outer = outer == no_node ? no_node : t.node(outer).parent;
    return is_sql(t, outer, c.names);
}

// "useQuery" or "db.exec" when the template is the first argument of that call, else "".
std::string calling_place(Tree const& t, NodeId i, SqlNames const& names) {
    auto up = t.node(i).parent;
    while (up != no_node && (t.is(up, "ParenthesizedExpression") || t.is(up, "AsExpression") || t.is(up, "NonNullExpression")))
        up = t.node(up).parent;
    if (!t.is(up, "CallExpression"))
        return {};
    auto args = t.in(up, "arguments");
    // Being somewhere in the call is not enough: a template given as the second argument gives "",
    // and the read or write expectation is then not applied.
    if (!args.empty() && t.unwrapped(args[0]) == i)
        return callee_name(t, up, names);
    return {};
}

// One SQL template: a whole statement, not nested, that plans against the app's tables and
// does what the call it is given to expects.
void template_problems(Checking& c, NodeId i) {
    auto const& t = c.t;
    auto q = query_of(t, c.source.text, i);
    // The checks run from the coarsest to the finest and stop at the first kind that fails, so a
    // nested template is not also reported for the planning errors it would cause.
    auto nested = std::find_if(q.values.begin(), q.values.end(), [&](NodeId v) { return is_sql(t, t.unwrapped(v), c.names); });
    if (nested != q.values.end()) {
        c.at(t.node(t.unwrapped(*nested)).start, std::string(m::nested));
        return;
    }
    auto word = first_word(q.text);
    static constexpr std::string_view starts[] = {"with", "select", "insert", "update", "delete", "values"};
    if (std::none_of(std::begin(starts), std::end(starts), [&](auto s) { return zorv_core::ascii::equal_ignoring_case(word, s); })) {
        c.at(t.node(i).start, std::string(m::whole_query));
        return;
    }
    auto const place = calling_place(t, i, c.names);
    // A place in the query's text, as a place in the source.
    auto placed = [&](std::optional<std::size_t> offset) -> std::uint32_t {
        if (!offset)
            return t.node(i).start;
        // The last entry starting at or before the offset covers it. If an exact part begins at
        // text 0 and source 104, offset 7 gives 111; an inexact one gives 104.
        Entry const* found = nullptr;
        for (auto const& e : q.map)
            if (e.text <= *offset)
                found = &e;
        if (!found)
            return t.node(i).start;
        return found->source + (found->exact ? static_cast<std::uint32_t>(*offset - found->text) : 0);
    };
    // The planner gets the literal parts without the ? marks, yet its offsets are read as places
    // in the joined text, where each value counts as one character.
    auto planned = sql::plan(c.tables, sql::Template{q.parts});
    if (!planned) {
        for (auto const& problem : planned.error().problems)
            c.at(placed(problem.at), problem.message);
        return;
    }
    // Purpose is compared with the calling place only after planning succeeded; a template used
    // anywhere else may read or write.
    if (place == "useQuery" && planned->purpose == sql::Purpose::Write)
        c.at(placed(0), std::string(m::query_writes));
    if (place == "db.exec" && planned->purpose == sql::Purpose::Read)
        c.at(placed(0), std::string(m::exec_reads));
    // A statement can write more than one table, so each written id is looked up and reported by
    // itself, at the start of the query.
    if (!c.functions)
        for (auto id : planned->writes)
            if (auto const* table = c.tables.by_id(id); c.functions_only(table))
                c.at(placed(0), filled(m::functions_only, {{"table", table->name}}));
}

std::vector<Diagnostic> source_problems(syntax::Frontend& frontend, files::Source const& source, AppTables const& tables) {
    auto tree = frontend.tree(source.text, source.path.ends_with(".tsx"));
    if (!tree || (*tree)->has_errors())
        return {};
    auto const& t = **tree;
    // The path must be exactly functions.ts; a file of that name in a folder is held to the same
    // write rules as other sources.
    Checking c{t, source, tables, SqlNames::of(t), source.path == "functions.ts", {}};
    for (NodeId i = 1; i < t.nodes.size(); ++i) {
        if (t.is(i, "CallExpression"))
            call_query_problems(c, i);
        else if (is_sql(t, i, c.names) && !inside_another_template(c, i))
            template_problems(c, i);
    }
    // A member of a local is not moved by a plain return, so without std::move the list would be
    // copied.
    return std::move(c.out);
}

}

// Turns the schema into catalog tables numbered after before: with before 3, two tables get ids 4
// and 5.
std::vector<catalog::CatalogTable> declared_tables(std::string const& app, zorv_data::schema::Schema const& schema, std::size_t before) {
    std::vector<catalog::CatalogTable> out;
    std::size_t n = 0;
    for (auto const& table : schema.tables) {
        catalog::CatalogTable c{};
        c.id = catalog::TableId{before + ++n};
        c.app = app;
        c.name = table.name;
        c.physical = table.name;
        c.access = table.access;
        catalog::ColumnId id = 0;
        for (auto const& column : table.columns)
            c.columns.push_back(catalog::CatalogColumn{++id, column.name, column.name, column.kind, column.optional,
                                                       column.default_value, false, column.searchable});
        // Column ids run from 1 in schema order, so three columns take 1 to 3 and next is 4.
        c.next = static_cast<std::uint32_t>(table.columns.size() + 1);
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<Diagnostic> problems(syntax::Frontend& frontend, std::string const& app, std::vector<files::Source> const& sources,
                                 zorv_data::schema::Schema const& schema, std::vector<std::string> const& uses,
                                 std::vector<catalog::CatalogTable> const& space) {
    auto tables = declared_tables(app, schema, space.size());
    // The app's tables in space are skipped because the schema given here replaces them; keeping
    // both would let names match an older declaration. Other apps' tables keep the ids they came
    // with.
    for (auto const& t : space)
        if (t.app != app)
            tables.push_back(t);
    AppTables catalog(app, uses, std::move(tables));
    std::vector<Diagnostic> out;
    for (auto const& source : sources) {
        // Declaration files are left out before any parsing; templates() does the same.
        if (source.path.ends_with(".d.ts"))
            continue;
        auto found = source_problems(frontend, source, catalog);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

// The map is walked in path order and nodes in tree order, so the same files give the same list.
// Nested templates are collected too, as no check is made here.
std::vector<sql::Template> templates(syntax::Frontend& frontend, std::map<std::string, std::string> const& files) {
    std::vector<sql::Template> out;
    for (auto const& [path, bytes] : files) {
        if (!(path.ends_with(".ts") || path.ends_with(".tsx")) || path.ends_with(".d.ts") || !zorv_core::utf8::is_valid(bytes))
            continue;
        if (!may_import_sql(bytes))
            continue;  // no tree needed, so recording sources such as the official layout parses nothing
        auto tree = frontend.tree(bytes, path.ends_with(".tsx"));
        if (!tree || (*tree)->has_errors())
            continue;
        auto const& t = **tree;
        auto names = SqlNames::of(t);
        for (NodeId i = 1; i < t.nodes.size(); ++i)
            if (is_sql(t, i, names)) {
                auto q = query_of(t, bytes, i);
                // Equality looks at the literal parts alone: id = ${a} and id = ${b} are one
                // template, and the first one found stays.
                if (std::none_of(out.begin(), out.end(), [&](auto const& o) { return o.parts == q.parts; }))
                    out.push_back(sql::Template{q.parts});
            }
    }
    return out;
}

}
