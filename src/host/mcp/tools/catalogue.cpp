/*
 * Builds the tool records one MCP caller is offered, each with a name, a description for the
 * model, an input schema and hints. Control starts in list, which asks the Caller what it may do
 * and walks its reachable spaces, adding verb_tool's records and, for a caller who writes, one
 * record per offered function. Space tools are named by the space's id and a double underscore,
 * and function_tool_name alone decides whether a function gets a name. Nothing is kept between
 * calls except the constant row tool table, so the output follows the Caller and SpaceAccess at
 * that moment.
 */
#include "host/mcp/tools/catalogue.h"

#include "core/white_space.h"

namespace zorv_host::mcp::tools {

namespace json = zorv_core::json;

namespace {

// Gives back an Object and not a Value, so that a caller can add more keys, as read_tool does with
// "items".
json::Object property(std::string_view type, std::string_view description) {
    return json::Object{}.add("type", type).add("description", description);
}

// The names in required must also be keys of properties; nothing here checks that. An empty list
// still writes "required", as an empty array.
json::Object object_schema(json::Object properties, std::vector<std::string> required) {
    return json::Object{}
        .add("type", "object")
        .add("properties", std::move(properties))
        .add("required", json::strings(required));
}

json::Object app_property() { return property("string", "The app's id, as describe lists it."); }
json::Object table_property() { return property("string", "The table's name, as describe lists it."); }
json::Object values_property() { return property("object", "The columns to set, by name, each with its value."); }
json::Object id_property() { return property("integer", "The row's id."); }
json::Object intent_property() {
    return property("string", "Why, in a few words the person would recognize, such as \"Add lunch at Mori\".");
}

// These two pieces are joined without separators: keeping has no leading space, so the text before
// it must end in one, while asking brings its own.
constexpr std::string_view keeping = "tallowin keeps the change in the space's history with this intent, and the person can undo it there.";
constexpr std::string_view asking = " tallowin asks the person before it makes the change.";

// start must end with a space. Without one the keeping sentence would run into the sentence before
// it.
std::string changing_words(std::string start, bool asks_first) {
    start += keeping;
    if (asks_first)
        start += asking;
    return start;
}

json::Object list_spaces_tool() {
    return hinted(tool("list_spaces",
                       "Lists the spaces in tallowin this client may reach. A space holds a person's apps and what they "
                       "keep in them; each space has tools of its own named after its id, such as home__describe.",
                       json::Object{}.add("type", "object").add("properties", json::Object{})),
                  false);
}

// Only "app" is required, so a call may leave out members, roles or both. For a space with the id
// home the tool is home__make_private.
json::Object make_private_tool(SpaceAccess const& space) {
    json::Object properties;
    properties.add("app", json::Object{}.add("type", "string").add("description", "the new app's id, its folder's name"))
        .add("members", json::Object{}
                            .add("type", "array")
                            .add("items", json::Object{}.add("type", "string"))
                            .add("description", "the members who use it, by their names"))
        .add("roles", json::Object{}
                          .add("type", "array")
                          .add("items", json::Object{}.add("type", "string"))
                          .add("description", "app roles whose holders use it"));
    auto schema = json::Object{}.add("type", "object").add("properties", std::move(properties)).add("required", json::Array{"app"});
    return hinted(tool(space.id() + "__make_private",
                       "Makes an app this turn is making in " + space.name() +
                           " Private, used only by the members named and those holding the app roles named, when the "
                           "person asked for that. Name members as the space lists them; the person you work for always "
                           "uses it. Call it before the turn that makes the app ends; once the app is made, only the "
                           "space's owner and admins change who uses it.",
                       std::move(schema)),
                  false);
}

// The description opens with the function's own doc, or without one with a made sentence: add of
// an app named Expenses gives "Calls add of Expenses." The sentences on the space, the result and
// the asking follow, each with its own leading space.
json::Object function_tool(std::string name, Holding const& holding, zorv_check::offers::OfferedFunction const& function,
                           std::string const& space_name, bool asks_first) {
    std::string description = function.doc ? *function.doc : "Calls " + function.name + " of " + holding.app.name + ".";
    description += " A function the app " + holding.app.name + " offers in the space \"" + space_name +
                   "\": it runs as the app's own code, with the app's rules, and what it changes is kept in the "
                   "space's history, where the person can undo it.";
    if (function.result)
        description += " It returns " + *function.result + ".";
    if (asks_first)
        description += " tallowin asks the person before it runs.";
    json::Object properties;
    std::vector<std::string> required;
    for (auto const& parameter : function.parameters) {
        properties.add(parameter.name, parameter_schema(parameter.type));
        // A parameter that isn't optional goes into required too, so the schema lets a client
        // leave out just the optional ones.
        if (!parameter.optional)
            required.push_back(parameter.name);
    }
    // Every offered function is hinted as changing, also one that only reads, because nothing read
    // here tells the two apart.
    return hinted(tool(std::move(name), std::move(description), object_schema(std::move(properties), required)), true);
}

// Adds to the caller's list in place. Functions come out in the order of the holdings, and one
// whose name doesn't pass function_tool_name is skipped without a word, while its neighbours stay.
void append_function_tools(std::vector<json::Value>& tools, Caller& caller, SpaceAccess& space, std::string const& space_name) {
    auto holdings = space.holdings();
    if (!holdings)
        return;  // the space keeps its other tools
    for (auto const& holding : *holdings)
        for (auto const& function : holding.functions)
            if (auto name = function_tool_name(space.id(), holding.app.id, function.name))
                tools.push_back(function_tool(std::move(*name), holding, function, space_name, caller.asks_first()));
}

}

json::Object tool(std::string name, std::string description, json::Value input_schema) {
    return json::Object{}
        .add("name", std::move(name))
        .add("description", std::move(description))
        .add("inputSchema", std::move(input_schema));
}

// MCP clients take a missing destructiveHint or openWorldHint as true, so the false values have to
// be written out. The read-only form leaves out destructiveHint, which has a meaning only for
// tools that change something.
json::Object hinted(json::Object tool, bool changes) {
    if (changes)
        return tool.add("annotations",
                        json::Object{}.add("readOnlyHint", false).add("destructiveHint", false).add("openWorldHint", false));
    return tool.add("annotations", json::Object{}.add("readOnlyHint", true).add("openWorldHint", false));
}

// The parts home, expenses and add give home__expenses__add, 19 bytes. The two separators count
// towards the 64, which leaves 60 bytes for the three parts together.
std::optional<std::string> function_tool_name(std::string_view space, std::string_view app, std::string_view function) {
    std::string name = std::string(space) + "__" + std::string(app) + "__" + std::string(function);
    if (name.size() > 64)
        return std::nullopt;
    for (char c : name) {
        // Spelled out as ASCII ranges so that the answer doesn't depend on the locale. Each byte
        // of a letter such as é falls outside them, so one such letter leaves the function without
        // a tool.
        bool const fits = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!fits)
            return std::nullopt;
    }
    return name;
}

// Cuts the text at each bar and wants every part to be quoted. 'a' | "b" gives a and b; 'a' |
// number gives nothing at all, not just a, since an enum with a alone would forbid the numbers.
std::optional<std::vector<std::string>> string_literals(std::string_view type) {
    std::vector<std::string> members;
    for (;;) {
        auto const bar = type.find('|');
        // When no bar is left, bar is npos and substr takes the whole rest, so the last member
        // goes through the same check as the others.
        auto const part = zorv_core::white_space::trimmed(type.substr(0, bar));
        // The size test comes first because front and back need a character to look at, and
        // because a lone quote would otherwise match itself as both ends. '' passes and gives an
        // empty member.
        if (part.size() < 2 || (part.front() != '\'' && part.front() != '"') || part.back() != part.front())
            return std::nullopt;
        members.emplace_back(part.substr(1, part.size() - 2));
        if (bar == std::string_view::npos)
            return members;
        type.remove_prefix(bar + 1);
    }
}

// The tests run from exact to loose, and the first that fits wins. A type that fits none, such as
// string | number, gets only a description, so the schema accepts any value and the model reads
// the TypeScript text instead.
json::Value parameter_schema(std::optional<std::string> const& type) {
    // The empty schema accepts any value: a parameter without a type is still offered.
    if (!type)
        return json::Object{};
    auto const text = std::string(zorv_core::white_space::trimmed(*type));
    for (auto plain : {"number", "string", "boolean"})
        if (text == plain)
            return json::Object{}.add("type", plain);
    auto const described = "TypeScript: " + text;
    // Stands before the object test because { id: number }[] also starts with a brace but is an
    // array.
    if (text.ends_with("[]") || text.starts_with("Array<"))
        return json::Object{}.add("type", "array").add("description", described);
    if (text.starts_with("{") || text.starts_with("Record<"))
        return json::Object{}.add("type", "object").add("description", described);
    if (auto literals = string_literals(text))
        return json::Object{}.add("type", "string").add("enum", json::strings(*literals));
    return json::Object{}.add("description", described);
}

// Used by both list_spaces and describe, so the two answers name a space's place in the same
// words. The views point at literals and never dangle.
std::string_view lives(SpaceAccess const& space) {
    return space.lives_in_cloud() ? "tallowin cloud, shared with its members" : "this computer";
}

// The rights come from the caller and not from the space, so "may" and "asksFirst" are worked out
// the same way for each entry.
std::vector<json::Value> list_spaces(Caller& caller, std::vector<std::shared_ptr<SpaceAccess>> const& spaces) {
    std::vector<json::Value> entries;
    for (auto const& space : spaces) {
        bool const writes = caller.writes();
        // A caller who can't write is never asked about a change, so this stays false for it
        // whatever asks_first says.
        bool const asks = caller.writes() && caller.asks_first();
        entries.push_back(json::Object{}
                              .add("space", space->id())
                              .add("name", space->name())
                              .add("lives", lives(*space))
                              .add("may", writes ? "read and change" : "read")
                              .add("asksFirst", asks)
                              .add("describe", space->id() + "__describe"));
    }
    return entries;
}

namespace {

// The schema has no properties, as the space is already fixed by the tool's name.
json::Object describe_tool(std::string const& space_id, std::string const& space_name) {
    return hinted(tool(space_id + "__describe",
                       "What the space \"" + space_name +
                           "\" in tallowin holds: its apps, each app's tables with their columns, types and who may see "
                           "and change their rows, and the functions each app offers with their parameters. Read this "
                           "before reading or changing anything in " + space_name + ".",
                       json::Object{}.add("type", "object").add("properties", json::Object{})),
                  false);
}

// values isn't in the required list, since a select without any ? needs none; its items have an
// empty schema because a value may be of any type. The dialect, the check and the 1000 rows are
// only told to the model here, not enforced.
json::Object read_tool(std::string const& space_id, std::string const& space_name) {
    json::Object properties;
    properties.add("app", app_property())
        .add("sql", property("string", "One select, such as select shop, amount from expenses where amount > ? order by id desc."))
        .add("values", property("array", "A value for each ? in the select, in order.").add("items", json::Object{}));
    return hinted(tool(space_id + "__read",
                       "Reads rows of an app's tables in the space \"" + space_name +
                           "\" with one SQL select, in SQLite's dialect. Name the app whose tables it reads (the tables "
                           "of the apps it uses are readable too), name tables and columns as " + space_id +
                           "__describe lists them, and write each value as ? with the values in order in values. "
                           "tallowin checks the select like the app's own queries and gives only the rows the person "
                           "may see, at most 1000.",
                       object_schema(std::move(properties), {"app", "sql"})),
                  false);
}

// The three row tools: their name, the start of their description and their properties.
struct RowTool {
    char const* verb;
    char const* opening;  // before the space's quoted name
    char const* closing;  // after it, before the keeping sentence
    // Serves twice in verb_tool: as the properties to describe and as the required list. Every
    // property of a row tool is therefore required, intent included.
    std::vector<std::string> properties;
};

// The three records are built once, on first use, and handed out by reference. Any verb other than
// InsertRow and UpdateRow gets the remove_row record, so Describe and Read must be dealt with
// before this is called.
RowTool const& row_tool(Verb verb) {
    static RowTool const insert{"insert_row", "Adds a row to a table of an app in the space ",
                                ". tallowin gives the row its id and addedBy. ", {"app", "table", "values", "intent"}};
    static RowTool const update{"update_row", "Changes the columns given in values of one row, by its id, in a table of an app in the space ",
                                ". ", {"app", "table", "id", "values", "intent"}};
    static RowTool const remove{"remove_row", "Removes one row, by its id, from a table of an app in the space ", ". ",
                                {"app", "table", "id", "intent"}};
    return verb == Verb::InsertRow ? insert : verb == Verb::UpdateRow ? update : remove;
}

// A name that matches no branch is described as the intent. A new name in a RowTool's properties
// needs a branch of its own here, or the model is told the wrong thing about it.
json::Object row_property(std::string const& name) {
    if (name == "app")
        return app_property();
    if (name == "table")
        return table_property();
    if (name == "values")
        return values_property();
    if (name == "id")
        return id_property();
    return intent_property();
}

}

// Describe and Read return early, which keeps them away from row_tool. For InsertRow in home the
// name becomes home__insert_row, and the description is opening, the quoted space name, closing,
// then the keeping sentence.
json::Object verb_tool(Verb verb, std::string const& space_id, std::string const& space_name, bool asks_first) {
    if (verb == Verb::Describe)
        return describe_tool(space_id, space_name);
    if (verb == Verb::Read)
        return read_tool(space_id, space_name);
    auto const& row = row_tool(verb);
    json::Object properties;
    for (auto const& name : row.properties)
        properties.add(name, row_property(name));
    // The inner parentheses turn the quoted name into a std::string first; opening is a plain char
    // pointer and couldn't be added to a literal.
    return hinted(tool(space_id + "__" + row.verb,
                       changing_words(row.opening + ("\"" + space_name + "\"") + row.closing, asks_first),
                       object_schema(std::move(properties), row.properties)),
                  true);
}

// list_spaces and make_private depend on their own questions to the caller, not on writes(). The
// tools of each space then stay together, in the order reachable() gives the spaces.
std::vector<json::Value> list(Caller& caller) {
    std::vector<json::Value> tools;
    if (caller.lists_spaces())
        tools.push_back(list_spaces_tool());
    if (auto space = caller.makes_apps_private_in())
        tools.push_back(make_private_tool(*space));
    for (auto const& space : caller.reachable()) {
        // Read once per space, so that all its tool descriptions carry the same name.
        auto const name = space->name();
        for (auto verb : {Verb::Describe, Verb::Read, Verb::InsertRow, Verb::UpdateRow, Verb::RemoveRow}) {
            bool const changes = verb != Verb::Describe && verb != Verb::Read;
            // A caller who only reads gets just the describe and read tools of a space; the row
            // tools are left out, not listed with a warning.
            if (changes && !caller.writes())
                continue;
            tools.push_back(verb_tool(verb, space->id(), name, caller.asks_first()));
        }
        if (caller.writes())
            append_function_tools(tools, caller, *space, name);
    }
    return tools;
}

}
