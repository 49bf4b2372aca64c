/*
 * Carries out one tool call: call reads the tool's name, finds the space among those the caller
 * reaches, and passes the arguments to the function for that tool. Each of those functions checks
 * its arguments first, asks for approval if the caller needs it, and only then acts through the
 * caller or the space. Failures take two forms. A name that leads to no tool or no reachable space
 * becomes an RpcError, while a tool that was found but couldn't do its work gives a normal result
 * marked isError, with a sentence the model can act on.
 */
#include "host/mcp/tools/calls.h"

#include "host/mcp/tools/catalogue.h"
#include "host/mcp/tools/described.h"

#include "core/app.h"
#include "core/ascii.h"
#include "core/quoted.h"
#include "core/roles.h"
#include "core/utf8.h"
#include "core/white_space.h"

#include <algorithm>

namespace zorv_host::mcp::tools {

namespace json = zorv_core::json;
namespace host = zorv_core::host;

namespace {

using ToolAnswer = zorv_core::Result<json::Value, Sentence>;

// Null when the key is absent or when arguments isn't an object at all, so each reader handles
// both cases as a missing argument. The pointer leads into arguments and is valid only as long as
// they are.
json::Value const* argument(json::Value const& arguments, std::string_view key) {
    auto const* object = arguments.object();
    return object ? object->find(key) : nullptr;
}

// A text argument that is not empty once trimmed, or the "{key} is missing" sentence.
zorv_core::Result<std::string, Sentence> text_argument(json::Value const& arguments, std::string_view key) {
    auto const* value = argument(arguments, key);
    if (value && value->string()) {
        auto trimmed = zorv_core::white_space::trimmed(*value->string());
        // The trimmed text is what the tools use, so " notes " and "notes" name the same app or
        // table.
        if (!trimmed.empty())
            return std::string(trimmed);
    }
    return zorv_core::make_unexpected(std::string(key) + " is missing: give it as text.");
}

// An empty object is accepted here; only a missing value or one of another kind is refused.
zorv_core::Result<json::Object, Sentence> values_of(json::Value const& arguments) {
    auto const* value = argument(arguments, "values");
    if (value && value->object())
        return *value->object();
    return zorv_core::make_unexpected(Sentence("values is missing: give the columns to set as an object, by name."));
}

zorv_core::Result<std::int64_t, Sentence> row_id_of(json::Value const& arguments) {
    auto const* value = argument(arguments, "id");
    if (value) {
        if (auto const* signed_id = std::get_if<std::int64_t>(&value->data))
            return *signed_id;
        // A whole number may be held as signed or unsigned. An unsigned one is taken up to
        // 9223372036854775807, the largest that fits the signed row id; a larger one would turn
        // negative in the cast, so it gets the refusal below. An id given as text, such as "7", is
        // refused too.
        if (auto const* unsigned_id = std::get_if<std::uint64_t>(&value->data); unsigned_id && *unsigned_id <= INT64_MAX)
            return static_cast<std::int64_t>(*unsigned_id);
    }
    return zorv_core::make_unexpected(Sentence("id is missing: give the row's id as a whole number."));
}

ToolAnswer read_rows(Caller& caller, SpaceAccess& space, json::Value const& arguments) {
    std::vector<json::Value> values;
    // A null counts as no values, for a select without any ?.
    if (auto const* given = argument(arguments, "values"); given && !given->is_null()) {
        if (!given->array())
            return zorv_core::make_unexpected(Sentence("values is a list, one value for each ? in order."));
        values = *given->array();
    }
    auto app = ZORV_TRY(text_argument(arguments, "app"));
    auto sql = ZORV_TRY(text_argument(arguments, "sql"));
    auto rows = ZORV_TRY(caller.read(space, OneOffRead{std::move(app), std::move(sql), std::move(values), std::nullopt}));
    // A read returns at most 1001 rows, and the extra one only tells that there are more: 1000
    // rows give more = false, while 1001 give more = true and the last is dropped.
    bool const more = rows.size() > 1000;
    if (more)
        rows.resize(1000);
    json::Array kept(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    auto answer = json::Object{}.add("rows", std::move(kept)).add("more", more);
    if (more)
        answer.add("note", "Only the first 1000 rows came back: narrow the select with where or limit.");
    return json::Value(std::move(answer));
}

// The name is only for the sentence shown to the person. If the apps can't be read or none has
// this id, the id itself stands in, and the write is left to report the problem.
std::string app_name_in(SpaceAccess& space, std::string const& app) {
    if (auto apps = space.apps())
        for (auto const& manifest : *apps)
            if (manifest.id == app)
                return manifest.name;
    return app;
}

// Builds the edit and the sentence for the person from the same arguments, so that what is
// approved is what is written. The caller's right to write is checked in call, before this runs.
ToolAnswer write_row(Caller& caller, SpaceAccess& space, Verb verb, json::Value const& arguments) {
    auto app = ZORV_TRY(text_argument(arguments, "app"));
    auto table = ZORV_TRY(text_argument(arguments, "table"));
    auto intent = ZORV_TRY(text_argument(arguments, "intent"));
    auto const app_name = app_name_in(space, app);
    host::Edit edit;
    std::string sentence;
    // The person sees the values a change sets, not only its intent.
    auto with_values = [](json::Object const& values) { return ", with " + cut(json::compact(values)); };
    if (verb == Verb::InsertRow) {
        auto values = ZORV_TRY(values_of(arguments));
        // The sentence has to be made before the values are moved into the edit. The same holds
        // for the update below.
        sentence = "Add a row to " + table + " in " + app_name + ": " + intent + with_values(values);
        edit = host::Insert{table, std::move(values)};
    } else if (verb == Verb::UpdateRow) {
        auto const id = ZORV_TRY(row_id_of(arguments));
        auto values = ZORV_TRY(values_of(arguments));
        sentence = "Change row " + std::to_string(id) + " of " + table + " in " + app_name + ": " + intent + with_values(values);
        edit = host::Update{table, id, std::move(values)};
    } else {
        auto const id = ZORV_TRY(row_id_of(arguments));
        sentence = "Remove row " + std::to_string(id) + " of " + table + " in " + app_name + ": " + intent;
        edit = host::Remove{table, id};
    }
    host::Write const write{app, {std::move(edit)}, intent};
    if (caller.asks_first()) {
        // A change the space would refuse is refused now, in the same words, not after the
        // person allowed it.
        ZORV_TRY(caller.check_write(space, write));
        // A refusal returns from here, before anything is written.
        ZORV_TRY(caller.approved(space, sentence));
    }
    auto commit = ZORV_TRY(caller.write(space, write));
    // A commit without an id means that the write succeeded but changed nothing. It is answered as
    // a result with a note, not as a failure.
    if (!commit.id)
        return json::Value(json::Object{}
                               .add("commit", nullptr)
                               .add("rowsChanged", 0)
                               .add("note", "Nothing changed: no row the person may change matched."));
    return json::Value(json::Object{}.add("commit", *commit.id).add("rowsChanged", commit.changes));
}

// Runs a function an app offers. A function may change data, so a caller that only reads is
// refused before the space is even asked what it holds.
ToolAnswer call_function(Caller& caller, SpaceAccess& space, std::string const& app, std::string const& function,
                         json::Value const& arguments) {
    if (!caller.writes())
        return zorv_core::make_unexpected(Sentence(only_reads));
    auto holdings = ZORV_TRY(space.holdings());
    auto const holding = std::find_if(holdings.begin(), holdings.end(), [&](Holding const& h) { return h.app.id == app; });
    zorv_check::offers::OfferedFunction const* offered = nullptr;
    if (holding != holdings.end())
        for (auto const& candidate : holding->functions)
            if (!offered && candidate.name == function)
                offered = &candidate;
    // Past this check holding is a real entry, since offered can only have been set from one. The
    // approval sentence below relies on that.
    if (!offered)
        return zorv_core::make_unexpected(app + " offers no function " + function + " in this space: describe lists what each app offers.");
    json::Array values;
    // Arguments arrive by name but are passed by position, in the order the function declares
    // them. A parameter that wasn't given becomes null to hold its place, and names the function
    // doesn't declare are ignored.
    for (auto const& parameter : offered->parameters) {
        auto const* given = argument(arguments, parameter.name);
        values.push_back(given ? *given : json::Value(nullptr));
    }
    // Nulls at the end are dropped, whether given or filled in, while those in between stay to
    // keep the positions. For parameters a, b, c with only b given, [null, b, null] becomes [null,
    // b].
    while (!values.empty() && values.back().is_null())
        values.pop_back();
    // Asked after the values are in their final form, so the person sees the list that will be
    // passed, shortened if it is long.
    if (caller.asks_first())
        ZORV_TRY(caller.approved(space, "Run " + function + " in " + holding->app.name + " with " + cut(json::compact(values))));
    auto returned = ZORV_TRY(caller.call(space, app, function, values));
    return json::Value(json::Object{}.add("returned", std::move(returned)));
}

// Items that aren't text are left out, and a missing key or a value that isn't a list gives an
// empty list.
std::vector<std::string> texts_in(json::Value const& arguments, std::string_view key) {
    std::vector<std::string> texts;
    if (auto const* list = argument(arguments, key); list && list->array())
        for (auto const& item : *list->array())
            if (auto const* text = item.string())
                texts.push_back(*text);
    return texts;
}

// Records who may use an app that isn't in the space yet. Nothing is kept until every member and
// role has been checked, so one wrong name refuses the whole call.
ToolAnswer make_private(SpaceAccess& space, json::Value const& arguments) {
    auto const* given = argument(arguments, "app");
    std::string const app = given && given->string() ? *given->string() : std::string();
    if (!zorv_core::app::is_app_id(app))
        return zorv_core::make_unexpected(zorv_core::quoted(app) +
                                          " isn't an app's id: give the folder's name of the app this turn makes, such as reading-list.");
    auto apps = space.apps();
    // Only the part before the first ": " is passed on, which leaves out the causes joined after
    // it. Without a ": " the whole sentence is kept, since find then returns npos.
    if (!apps)
        return zorv_core::make_unexpected(apps.error().substr(0, apps.error().find(": ")));
    for (auto const& manifest : *apps)
        if (manifest.id == app)
            return zorv_core::make_unexpected(app + " is already in the space, so this can't change who uses it: the space's owner or an admin chooses that from the app's menu. Tell the person so.");
    auto const members = space.members();
    auto const member_texts = texts_in(arguments, "members");
    zorv_core::roles::AppUsers users;
    users.is_private = true;
    for (auto const& text : member_texts) {
        // Names match without regard to ASCII case or outer white space, so " ANNA " finds Anna.
        // What is stored is the member's id, not the text given.
        auto const wanted = zorv_core::white_space::trimmed(text);
        auto const found = std::find_if(members.begin(), members.end(),
                                        [&](SpaceMember const& m) { return zorv_core::ascii::equal_ignoring_case(m.name, wanted); });
        // The refusal lists the members' names so that the model can correct the call without
        // another lookup.
        if (found == members.end()) {
            std::string names;
            for (auto const& member : members)
                names += (names.empty() ? "" : ", ") + member.name;
            return zorv_core::make_unexpected(text + " isn't a member of " + space.name() + ". Its members are " + names + ".");
        }
        users.members.push_back(found->id);
    }
    auto const role_texts = texts_in(arguments, "roles");
    for (auto const& role : role_texts) {
        if (auto problem = zorv_core::roles::app_role_problem(role))
            return zorv_core::make_unexpected(*problem);
        users.roles.push_back(role);
    }
    space.ask_private(app, zorv_core::roles::settled(std::move(users)));
    return json::Value(json::Object{}
                           .add("app", app)
                           .add("private", true)
                           .add("members", json::strings(member_texts))
                           .add("roles", json::strings(role_texts))
                           .add("said", app + " will be Private once the turn that makes it lands, and the person you work for always uses it."));
}

json::Value result_of(ToolAnswer answer) {
    if (!answer)
        return refused(answer.error());
    return answered(std::move(*answer));
}

// A tool name split at "__" from the left into the space, the second part and, for an app
// function, all the rest; nothing when it holds no "__".
struct NameParts {
    std::string space;
    std::string second;
    std::optional<std::string> rest;
};

// With "home__notes__add__item" the parts are "home", "notes" and "add__item"; with "home__read"
// there is no rest. Because the split starts from the left, a function's name may hold "__", but
// the ids before it may not.
std::optional<NameParts> split_name(std::string const& name) {
    auto const first = name.find("__");
    if (first == std::string::npos)
        return std::nullopt;
    NameParts parts{name.substr(0, first), name.substr(first + 2), std::nullopt};
    if (auto const second = parts.second.find("__"); second != std::string::npos) {
        parts.rest = parts.second.substr(second + 2);
        parts.second.resize(second);
    }
    return parts;
}

// In JSON-RPC, -32602 is the code for invalid params: the method exists, but the tool named in its
// params does not.
RpcError no_tool(std::string const& name) { return RpcError{-32602, "tallowin has no tool " + name + ": tools/list lists those it has."}; }

}

json::Value answered(json::Value value) {
    // The text is made before the value is moved into structuredContent. Both carry the same
    // value, once as JSON text and once as an object.
    auto text = json::compact(value);
    return json::Object{}
        .add("content", json::Array{json::Object{}.add("type", "text").add("text", std::move(text))})
        .add("structuredContent", std::move(value))
        .add("isError", false);
}

json::Value refused(std::string_view text) {
    return json::Object{}
        .add("content", json::Array{json::Object{}.add("type", "text").add("text", text)})
        .add("isError", true);
}

// Counts Unicode scalars, not bytes, so a character of several bytes is never split. The ellipsis
// counts towards the limit: with limit 5, "abcdefg" becomes "abcd…".
std::string cut(std::string_view text, std::size_t limit) {
    if (zorv_core::utf8::scalar_count(text) <= limit)
        return std::string(text);
    return std::string(text.substr(0, zorv_core::utf8::byte_offset_of_scalar(text, limit - 1))) + "…";
}

Called call(Caller& caller, json::Value const& params) {
    std::string name;
    if (auto const* given = argument(params, "name"); given && given->string())
        name = *given->string();
    // Missing or null arguments become an empty object, so a tool that needs one answers with its
    // own sentence about what is missing.
    json::Value arguments = json::Object{};
    if (auto const* given = argument(params, "arguments"); given && !given->is_null())
        arguments = *given;

    // Has to come before the split, since this name holds no "__" and would be reported as
    // unknown.
    if (name == "list_spaces" && caller.lists_spaces())
        return answered(json::Object{}.add("spaces", list_spaces(caller, caller.reachable())));
    // Also handled before the search below, because the space comes from the caller itself and
    // isn't looked up among the reachable ones. For a caller without such a space the name runs on
    // and ends as an unknown tool.
    if (auto space = caller.makes_apps_private_in(); space && name == space->id() + "__make_private")
        return result_of(make_private(*space, arguments));

    auto const parts = split_name(name);
    if (!parts)
        return no_tool(name);
    // Here rest is the second part, either a tool's name or an app's id, and function is
    // everything after the next "__", if there is one.
    auto const& [space_id, rest, function] = *parts;
    std::shared_ptr<SpaceAccess> space;
    // Only the caller's reachable spaces are searched, so a space outside them can't be used by
    // naming its id.
    for (auto const& reached : caller.reachable())
        if (!space && reached->id() == space_id)
            space = reached;
    if (!space)
        return RpcError{-32602, caller.unreached(space_id)};
    if (function) {
        // Names such as "home____add" and "home__notes__" split into an empty app or an empty
        // function.
        if (rest.empty() || function->empty())
            return no_tool(name);
        return result_of(call_function(caller, *space, rest, *function, arguments));
    }
    if (rest == "read")
        return result_of(read_rows(caller, *space, arguments));
    if (rest == "describe")
        return answered(describe(*space));
    // Every branch below either sets verb or returns, so it is never read unset.
    Verb verb;
    if (rest == "insert_row")
        verb = Verb::InsertRow;
    else if (rest == "update_row")
        verb = Verb::UpdateRow;
    else if (rest == "remove_row")
        verb = Verb::RemoveRow;
    else
        return no_tool(name);
    // Checked after the name, so an unknown tool is reported as unknown even to a caller that only
    // reads.
    if (!caller.writes())
        return refused(only_reads);
    return result_of(write_row(caller, *space, verb, arguments));
}

}
