/*
 * Turns what a space holds into the JSON an agent reads to learn its apps. describe asks the
 * SpaceAccess for its holdings and nests the records: app_held for each app, table_held for each
 * of its tables, with kind_words and rules_words putting column kinds and access rules into plain
 * phrases. Nothing is changed or kept here, and the tool names given for functions come from the
 * catalogue's own naming rule, so they match the listed tools.
 */
#include "host/mcp/tools/described.h"

#include "host/mcp/tools/catalogue.h"

#include "core/overloaded.h"

namespace zorv_host::mcp::tools {

namespace json = zorv_core::json;
using zorv_data::catalog::KindType;

std::string kind_words(zorv_data::catalog::ColumnKind const& kind) {
    switch (kind.type) {
    case KindType::Text: return "text";
    case KindType::Integer: return "integer";
    case KindType::Real: return "number";
    case KindType::Boolean: return "boolean";
    case KindType::Date: return "date, as text like 2026-12-01";
    case KindType::Datetime: return "date and time, as ISO text like 2026-12-01T09:30:00Z";
    case KindType::Money: return "money in " + kind.currency + ", a whole number of its smallest unit";
    case KindType::Json: return "JSON";
    case KindType::File: return "a file a person added";
    case KindType::Color: return "color, as text like #2160E8";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so that a
    // compiler can warn when a new kind lacks its phrase.
    return "text";
}

// The rules widen one another: a row is open when any of them lets the member in, hence the "or".
// Own followed by the role treasurer gives "the rows the member added, or members who hold the
// role treasurer". No rules at all means no restriction.
std::string rules_words(std::vector<zorv_data::access::Rule> const& rules) {
    namespace access = zorv_data::access;
    if (rules.empty())
        return "every row, by every member";
    // One Everyone makes the other rules pointless, wherever it stands in the list, so the whole
    // list is searched before any words are put together.
    for (auto const& rule : rules)
        if (std::holds_alternative<access::Everyone>(rule))
            return "every row, by every member";
    std::string words;
    for (auto const& rule : rules) {
        if (!words.empty())
            words += ", or ";
        // std::visit needs an arm for every alternative. The Everyone arm is there for that alone,
        // as the loop above has already returned for such a list.
        words += std::visit(zorv_core::Overloaded{
                                [](access::Everyone const&) { return std::string(); },
                                [](access::Own const&) { return std::string("the rows the member added"); },
                                [](access::Role const& role) { return "members who hold the role " + role.name; },
                                [](access::Through const& through) {
                                    return "the rows whose " + through.column + " matches a row of " + through.table +
                                           " naming the member";
                                },
                            },
                            rule);
    }
    return words;
}

json::Value table_held(zorv_data::catalog::CatalogTable const& table) {
    json::Array columns;
    // id and addedBy are written by hand ahead of the table's visible columns, with a note that
    // tallowin sets them, so that an agent can select them but doesn't try to supply them.
    columns.push_back(json::Object{}.add("column", "id").add("type", "integer").add("about", "made by tallowin for each row"));
    columns.push_back(json::Object{}
                          .add("column", "addedBy")
                          .add("type", "text")
                          .add("about", "the id of the member who added the row, set by tallowin"));
    for (auto const* column : table.visible_columns())
        columns.push_back(
            json::Object{}.add("column", column->name).add("type", kind_words(column->kind)).add("optional", column->optional));
    // Asked before the writer rules, because when only functions write, those rules would tell the
    // agent that it can use the row tools on this table.
    auto changed = table.access.only_functions_write() ? std::string("only through the app's functions")
                                                       : rules_words(table.access.writer_rules());
    return json::Object{}
        .add("table", table.name)
        .add("columns", std::move(columns))
        .add("rowsSeen", rules_words(table.access.read))
        .add("rowsChanged", std::move(changed));
}

// space_id serves only to build the functions' tool names.
json::Value app_held(std::string const& space_id, Holding const& holding) {
    json::Array tables;
    for (auto const& table : holding.tables)
        tables.push_back(table_held(table));
    json::Array functions;
    for (auto const& function : holding.functions) {
        json::Array parameters;
        // The type is passed on as its TypeScript text, or null when there is none, not as the
        // JSON Schema the tool list carries.
        for (auto const& parameter : function.parameters)
            parameters.push_back(json::Object{}
                                     .add("name", parameter.name)
                                     .add("type", json::or_null(parameter.type))
                                     .add("optional", parameter.optional));
        // "tool" is null when the joined name breaks the naming rule, which tells the agent that
        // the function exists but can't be called as a tool. The caller's rights aren't known
        // here, so the name is given to a client that only reads too.
        functions.push_back(json::Object{}
                                .add("function", function.name)
                                .add("tool", json::or_null(function_tool_name(space_id, holding.app.id, function.name)))
                                .add("parameters", std::move(parameters))
                                .add("returns", json::or_null(function.result))
                                .add("about", json::or_null(function.doc)));
    }
    return json::Object{}
        .add("app", holding.app.id)
        .add("name", holding.app.name)
        .add("about", holding.app.description)
        .add("uses", json::strings(holding.app.uses))
        .add("tables", std::move(tables))
        .add("functions", std::move(functions));
}

// A failed reading of the holdings gives the same empty "apps" array as a space without apps.
json::Value describe(SpaceAccess& space) {
    json::Array apps;
    if (auto holdings = space.holdings())
        for (auto const& holding : *holdings)
            apps.push_back(app_held(space.id(), holding));
    return json::Object{}
        .add("space", space.id())
        .add("name", space.name())
        .add("lives", lives(space))
        .add("apps", std::move(apps));
}

}
