#include "runtime/data_writes.h"

#include "core/white_space.h"

#include <limits>

namespace zorv_runtime::data_writes {

namespace host = zorv_core::host;
namespace json = zorv_core::json;

namespace {

json::Value const* argument(Arguments const& arguments, std::size_t n) {
    return n <= arguments.size() ? &arguments[n - 1] : nullptr;
}

zorv_core::Result<std::string, std::string> text_argument(Arguments const& arguments, std::size_t n) {
    auto const* value = argument(arguments, n);
    if (!value || !value->string())
        return tl::make_unexpected("argument " + std::to_string(n) + " must be text");
    return *value->string();
}

zorv_core::Result<json::Object, std::string> values_argument(Arguments const& arguments, std::size_t n) {
    auto const* value = argument(arguments, n);
    if (!value || !value->object())
        return tl::make_unexpected(std::string("the values must be an object of column names and values"));
    return *value->object();
}

// A JSON integer in the signed 64-bit range; an absent id reads as null in the message.
zorv_core::Result<std::int64_t, std::string> row_argument(Arguments const& arguments, std::size_t n) {
    auto const* value = argument(arguments, n);
    if (value) {
        if (auto const* i = std::get_if<std::int64_t>(&value->data))
            return *i;
        auto const* u = std::get_if<std::uint64_t>(&value->data);
        if (u && *u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<std::int64_t>(*u);
    }
    auto shown = value ? json::compact(*value) : std::string("null");
    return tl::make_unexpected(shown + " is not a row id: pass the row's id, a whole number");
}

Answer send(Writer& writer, host::Edit edit, std::string intent) {
    auto request = ++writer.last_request;
    host::Write write{writer.app, {std::move(edit)}, std::move(intent)};
    auto answer = writer.mailbox.answer_for<zorv_core::Result<host::Commit, host::Message>>(
        request, [](zorv_core::Result<host::Commit, host::Message> produced) -> answers::Outcome {
            if (!produced)
                return std::move(produced).error();
            return host::resolved(*produced);
        });
    writer.data->write(std::move(write), std::move(answer));
    return json::Value(request);
}

}

std::string intent_or(json::Value const* intent, std::string fallback) {
    if (intent && intent->string()) {
        auto trimmed = zorv_core::white_space::trimmed(*intent->string());
        if (!trimmed.empty())
            return std::string(trimmed);
    }
    return fallback;
}

Answer insert(Writer& writer, Arguments const& arguments) {
    auto table = ZORV_TRY(text_argument(arguments, 1));
    auto values = ZORV_TRY(values_argument(arguments, 2));
    auto intent = intent_or(argument(arguments, 3), "Add a row to " + table);
    return send(writer, host::Insert{std::move(table), std::move(values)}, std::move(intent));
}

Answer update(Writer& writer, Arguments const& arguments) {
    auto table = ZORV_TRY(text_argument(arguments, 1));
    auto values = ZORV_TRY(values_argument(arguments, 3));
    auto row = ZORV_TRY(row_argument(arguments, 2));
    auto intent = intent_or(argument(arguments, 4), "Change row " + std::to_string(row) + " in " + table);
    return send(writer, host::Update{std::move(table), row, std::move(values)}, std::move(intent));
}

Answer remove(Writer& writer, Arguments const& arguments) {
    auto table = ZORV_TRY(text_argument(arguments, 1));
    auto row = ZORV_TRY(row_argument(arguments, 2));
    auto intent = intent_or(argument(arguments, 3), "Remove row " + std::to_string(row) + " from " + table);
    return send(writer, host::Remove{std::move(table), row}, std::move(intent));
}

}
