/*
 * Translates requests and responses to JSON text and back, for the two sides of the worker's pipe.
 * Each encoder builds an object with a single list, and each decoder hands a matching reader to
 * the JSON parser. The key must be the same in the encoder and the reader, or one side could not
 * read what the other wrote. Encoding returns plain text, while decoding returns a result that can
 * carry an error.
 */
#include "host/typing/wire.h"

#include "core/json/read.h"

namespace zorv_host::typing {

namespace json = zorv_core::json;

namespace {

json::Read<Request> read_request(json::Value const& value) {
    // Names the fields by position for a value given as an array, so a field added later has to
    // keep the existing order.
    static constexpr std::string_view order[] = {"files"};
    auto fields = ZORV_TRY(json::Fields::of_object_or_array(value, "struct Request", order));
    Request request;
    // The first source that can't be read fails the whole request, so a partly filled one is never
    // returned.
    request.files = ZORV_TRY(fields.required("files", [](json::Value const& files) {
        return json::read_array(files, zorv_check::files::read_source);
    }));
    return request;
}

// Follows the same steps as the request's reader, with diagnostics as elements; a single bad one
// fails the whole response.
json::Read<Response> read_response(json::Value const& value) {
    static constexpr std::string_view order[] = {"diagnostics"};
    auto fields = ZORV_TRY(json::Fields::of_object_or_array(value, "struct Response", order));
    Response response;
    response.diagnostics = ZORV_TRY(fields.required("diagnostics", [](json::Value const& list) {
        return json::read_array(list, zorv_check::read_diagnostic);
    }));
    return response;
}

}

std::string encode_request(Request const& request) {
    json::Array files;
    files.reserve(request.files.size());
    for (auto const& source : request.files)
        files.push_back(zorv_check::files::to_json(source));
    // A request without files still carries the key, as {"files":[]}, which the reader needs
    // because it asks for the field as required.
    return json::compact(json::Object().add("files", std::move(files)));
}

zorv_core::Result<Request> decode_request(std::string_view text) { return json::read_text(text, read_request); }

std::string encode_response(Response const& response) {
    json::Array list;
    list.reserve(response.diagnostics.size());
    for (auto const& diagnostic : response.diagnostics)
        list.push_back(zorv_check::to_json(diagnostic));
    // A check that found nothing is written as {"diagnostics":[]}, so a passing check is a real
    // answer and differs from empty output.
    return json::compact(json::Object().add("diagnostics", std::move(list)));
}

zorv_core::Result<Response> decode_response(std::string_view text) { return json::read_text(text, read_response); }

}
