/*
 * Turns the bridge's arguments into edits and sends them as one write. Single writes read their
 * parts by position and batch elements read theirs by key; both meet in `plan`, which gives an
 * edit with a default intent. Refusals return before `send`, the one place that takes a request
 * id. The counter is changed without a lock, so calls on one Writer must not overlap.
 */
#include "runtime/data_writes.h"

#include "core/fingerprint.h"
#include "core/white_space.h"
#include "runtime/bridge_arguments.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace zorv_runtime::data_writes {

namespace host = zorv_core::host;
namespace json = zorv_core::json;

namespace {

using bridge_arguments::argument;
constexpr auto text_argument = bridge_arguments::text;

zorv_core::Result<json::Object, std::string> values_of(json::Value const* value) {
    if (!value || !value->object())
        return tl::make_unexpected(std::string("the values must be an object of column names and values"));
    return *value->object();
}

// A JSON integer in the signed 64-bit range; an absent id reads as null in the message.
zorv_core::Result<std::int64_t, std::string> row_of(json::Value const* value) {
    if (value) {
        if (auto const* i = std::get_if<std::int64_t>(&value->data))
            return *i;
        // An integer may be held signed or unsigned. An unsigned one above the signed maximum,
        // such as 9223372036854775808, is refused, as the cast would turn it negative.
        auto const* u = std::get_if<std::uint64_t>(&value->data);
        if (u && *u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<std::int64_t>(*u);
    }
    auto shown = value ? json::compact(*value) : std::string("null");
    return tl::make_unexpected(shown + " is not a row id: pass the row's id, a whole number");
}

// An edit with the intent it carries when the script gives none.
struct Planned {
    host::Edit edit;
    std::string intent;
};

std::string const changes_data = "Change the app's data";

zorv_core::Result<Planned, std::string> statement(std::string const& text, json::Value const* values) {
    auto fingerprint = ZORV_TRY(zorv_core::Fingerprint::from_str(text));
    // Values that are missing or not an array become an empty list, where the other writes refuse
    // values that are not an object.
    auto list = values && values->array() ? *values->array() : json::Array{};
    return Planned{host::Statement{fingerprint, std::move(list)}, changes_data};
}

zorv_core::Result<Planned, std::string> insertion(std::string table, json::Value const* values) {
    auto row = ZORV_TRY(values_of(values));
    // Built before the table's name is moved into the edit.
    auto intent = "Add a row to " + table;
    return Planned{host::Insert{std::move(table), std::move(row)}, std::move(intent)};
}

// The values are checked before the row id.
zorv_core::Result<Planned, std::string> change(std::string table, json::Value const* id, json::Value const* values) {
    auto columns = ZORV_TRY(values_of(values));
    auto row = ZORV_TRY(row_of(id));
    auto intent = "Change row " + std::to_string(row) + " in " + table;
    return Planned{host::Update{std::move(table), row, std::move(columns)}, std::move(intent)};
}

zorv_core::Result<Planned, std::string> removal(std::string table, json::Value const* id) {
    auto row = ZORV_TRY(row_of(id));
    auto intent = "Remove row " + std::to_string(row) + " from " + table;
    return Planned{host::Remove{std::move(table), row}, std::move(intent)};
}

// A write of `kind` ("statement", "insert", "update" or "remove") on `text` (the
// statement's fingerprint or the table), its other parts read by name with `field`.
template<class Field>
zorv_core::Result<Planned, std::string> plan(std::string_view kind, std::string const& text, Field const& field) {
    if (kind == "statement")
        return statement(text, field("values"));
    if (kind == "insert")
        return insertion(text, field("values"));
    if (kind == "update")
        return change(text, field("id"), field("values"));
    // Every other kind lands here and becomes a removal, so callers must pass one of the four
    // names.
    return removal(text, field("id"));
}

// One element of a batch, as the runtime module plans it; its keys are tried in order.
zorv_core::Result<Planned, std::string> planned_write(json::Value const& write) {
    auto const* object = write.object();
    for (std::string_view kind : {"statement", "insert", "update", "remove"}) {
        auto const* value = object ? object->find(kind) : nullptr;
        // A key whose value is not a text is passed over. An element with both "insert" and
        // "remove" as texts is planned as an insert, and its "remove" is ignored.
        if (value && value->string())
            return plan(kind, *value->string(), [object](std::string_view key) { return object->find(key); });
    }
    return tl::make_unexpected(
        std::string("each write in db.batch is sql`\u2026`, { insert, values }, { update, id, values } or { remove, id }"));
}

Answer send(Writer& writer, std::vector<host::Edit> edits, std::string intent) {
    auto request = ++writer.last_request;
    host::Write write{writer.app, std::move(edits), std::move(intent)};
    // The callback is tied to this request id. A refusal from the data host passes on as its
    // message, a commit through `host::resolved`.
    auto answer = writer.mailbox.answer_for<zorv_core::Result<host::Commit, host::Message>>(
        request, [](zorv_core::Result<host::Commit, host::Message> produced) -> answers::Outcome {
            if (!produced)
                return std::move(produced).error();
            return host::resolved(*produced);
        });
    writer.data->write(std::move(write), std::move(answer));
    return json::Value(request);
}

Answer send(Writer& writer, Planned planned, json::Value const* intent) {
    auto chosen = intent_or(intent, std::move(planned.intent));
    return send(writer, std::vector<host::Edit>{std::move(planned.edit)}, std::move(chosen));
}

}

std::string intent_or(json::Value const* intent, std::string fallback) {
    // "  Fix a typo " gives "Fix a typo"; a text of white space alone, a number or a missing
    // intent gives the fallback.
    if (intent && intent->string()) {
        auto trimmed = zorv_core::white_space::trimmed(*intent->string());
        if (!trimmed.empty())
            return std::string(trimmed);
    }
    return fallback;
}

namespace {

// One write as the bridge passes it: the statement's fingerprint or the table, then
// the write's own parts in the order of `parts`, then the intent.
Answer send_one(Writer& writer, Arguments const& arguments, std::string_view kind,
                std::initializer_list<std::string_view> parts) {
    // The text is argument 1, the parts start at 2 and the intent follows the last part. For an
    // update that makes table 1, id 2, values 3 and intent 4.
    auto text = ZORV_TRY(text_argument(arguments, 1));
    auto part = [&](std::string_view name) -> json::Value const* {
        // A name missing from `parts` would resolve to the intent's place, so `parts` must list
        // every field that `plan` reads for the kind.
        auto at = std::find(parts.begin(), parts.end(), name);
        return argument(arguments, 2 + static_cast<std::size_t>(at - parts.begin()));
    };
    auto planned = ZORV_TRY(plan(kind, text, part));
    return send(writer, std::move(planned), argument(arguments, 2 + parts.size()));
}

}

Answer exec(Writer& writer, Arguments const& arguments) { return send_one(writer, arguments, "statement", {"values"}); }
Answer insert(Writer& writer, Arguments const& arguments) { return send_one(writer, arguments, "insert", {"values"}); }
Answer update(Writer& writer, Arguments const& arguments) { return send_one(writer, arguments, "update", {"id", "values"}); }
Answer remove(Writer& writer, Arguments const& arguments) { return send_one(writer, arguments, "remove", {"id"}); }

// Every write of the list is checked before anything is sent; all land as one commit.
Answer batch(Writer& writer, Arguments const& arguments) {
    auto const* list = argument(arguments, 1);
    // A missing list, or one that is not an array, counts as an empty batch, which is still sent
    // and takes a request id.
    auto const writes = list && list->array() ? *list->array() : json::Array{};
    std::vector<host::Edit> edits;
    std::string intent = changes_data;
    for (auto const& write : writes) {
        auto planned = ZORV_TRY(planned_write(write));
        edits.push_back(std::move(planned.edit));
        // A lone write keeps its own default, such as "Add a row to notes"; several share the
        // general one. An intent given by the script overrides either.
        if (writes.size() == 1)
            intent = std::move(planned.intent);
    }
    return send(writer, std::move(edits), intent_or(argument(arguments, 2), std::move(intent)));
}

}
