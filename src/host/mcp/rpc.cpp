#include "host/mcp/rpc.h"

#include "host/mcp/tools/calls.h"
#include "host/mcp/tools/catalogue.h"

#include "core/json/read.h"
#include "core/program_version.h"

#include <array>

namespace zorv_host::mcp {

namespace json = zorv_core::json;

namespace {

constexpr std::array<std::string_view, 4> known_versions = {"2025-11-25", "2025-06-18", "2025-03-26", "2024-11-05"};
constexpr std::string_view fallback_version = "2025-06-18";

json::Value error_answer(json::Value id, std::int64_t code, std::string message) {
    return json::Object{}
        .add("jsonrpc", "2.0")
        .add("id", std::move(id))
        .add("error", json::Object{}.add("code", code).add("message", std::move(message)));
}

json::Value initialized(Caller& caller, json::Value const& params) {
    std::string_view version = fallback_version;
    if (auto const* object = params.object())
        if (auto const* asked = object->find("protocolVersion"); asked && asked->string())
            for (auto known : known_versions)
                if (*asked->string() == known)
                    version = known;
    return json::Object{}
        .add("protocolVersion", version)
        .add("capabilities", json::Object{}.add("tools", json::Object{}.add("listChanged", false)))
        .add("serverInfo", json::Object{}.add("name", "tallowin").add("version", zorv_core::version::program_text()))
        .add("instructions", caller.instructions());
}

}

namespace rpc {

std::optional<json::Value> answer(Caller& caller, json::Value const& message) {
    auto const* object = message.object();
    if (!object)
        return std::nullopt;
    auto const* method = object->find("method");
    auto const* id = object->find("id");
    if (!method || !method->string() || !id)
        return std::nullopt;
    auto const* found_params = object->find("params");
    json::Value const params = found_params ? *found_params : json::Value(nullptr);
    auto const& name = *method->string();
    json::Value result;
    if (name == "initialize") {
        result = initialized(caller, params);
    } else if (name == "ping") {
        result = json::Object{};
    } else if (name == "tools/list") {
        result = json::Object{}.add("tools", tools::list(caller));
    } else if (name == "tools/call") {
        auto called = tools::call(caller, params);
        if (auto const* failed = std::get_if<tools::RpcError>(&called))
            return error_answer(*id, failed->code, failed->message);
        result = std::move(std::get<json::Value>(called));
    } else {
        return error_answer(*id, -32601,
                            "tallowin answers initialize, ping, tools/list and tools/call, not " + name + ".");
    }
    return json::Object{}.add("jsonrpc", "2.0").add("id", *id).add("result", std::move(result));
}

std::vector<json::Value> answer_all(Caller& caller, json::Array const& messages) {
    std::vector<json::Value> answers;
    for (auto const& message : messages)
        if (auto one = answer(caller, message))
            answers.push_back(std::move(*one));
    return answers;
}

}

std::optional<http::Response> unsupported_version(http::Request const& request) {
    auto const* asked = request.header("mcp-protocol-version");
    if (!asked)
        return std::nullopt;  // a client of the first versions sends none
    for (auto known : known_versions)
        if (*asked == known)
            return std::nullopt;
    std::string spoken;
    for (std::size_t i = 0; i < known_versions.size(); ++i)
        spoken += std::string(i == 0 ? "" : i + 1 == known_versions.size() ? " and " : ", ") + std::string(known_versions[i]);
    return http::Response::json(
        400, error_answer(nullptr, -32600, "tallowin speaks MCP " + spoken + ", not " + *asked + "."));
}

http::Response answered(Caller& caller, std::string_view body) {
    auto value = json::parse(body);
    if (!value)
        return http::Response::json(400, error_answer(nullptr, -32700, "tallowin takes one JSON-RPC message as JSON."));
    // A key given twice is read differently by different readers: the request is refused
    // whole, so that what the person is asked to allow is what would be done.
    if (auto unique = json::refuse_repeated_keys_within(*value); !unique)
        return http::Response::json(400, error_answer(nullptr, -32600, unique.error().to_string()));
    if (auto const* batch = value->array()) {
        auto answers = rpc::answer_all(caller, *batch);
        if (answers.empty())
            return http::Response::bare(202);
        return http::Response::json(200, json::Array(std::move(answers)));
    }
    auto one = rpc::answer(caller, *value);
    if (!one)
        return http::Response::bare(202);
    return http::Response::json(200, *one);
}

}
