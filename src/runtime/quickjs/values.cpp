#include "runtime/quickjs/values.h"

#include "core/json_read.h"
#include "core/utf8.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace zorv_runtime::quickjs {

namespace json = zorv_core::json;

namespace {

constexpr double max_safe_integer = 9007199254740991.0;

// The text of a value as String(value) gives it, or nothing when that throws.
std::optional<std::string> text_of(JSContext* ctx, JSValueConst value) {
    std::size_t length = 0;
    char const* text = JS_ToCStringLen(ctx, &length, value);
    if (!text) {
        JS_FreeValue(ctx, JS_GetException(ctx));
        return std::nullopt;
    }
    std::string out(text, length);
    JS_FreeCString(ctx, text);
    return out;
}

// A property of an Error as text: missing, null, undefined or a throwing read give "".
std::string property_text(JSContext* ctx, JSValueConst object, char const* name) {
    JSValue value = JS_GetPropertyStr(ctx, object, name);
    if (JS_IsException(value)) {
        JS_FreeValue(ctx, JS_GetException(ctx));
        return {};
    }
    std::string out;
    if (!JS_IsNull(value) && !JS_IsUndefined(value))
        out = text_of(ctx, value).value_or(std::string{});
    JS_FreeValue(ctx, value);
    return out;
}

json::Value number_json(double d) {
    if (std::isnan(d) || std::isinf(d))
        return nullptr;
    if (std::trunc(d) == d && std::fabs(d) <= max_safe_integer)
        return static_cast<std::int64_t>(d);
    return d;
}

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

zorv_core::Result<json::Value, Pending> parse_stringified(JSContext* ctx, std::string const& text) {
    auto parsed = json::parse(text);
    if (parsed)
        return std::move(*parsed);
    auto repaired = json::parse(without_surrogate_escapes(text));
    if (repaired)
        return std::move(*repaired);
    JS_ThrowTypeError(ctx, "%s", repaired.error().to_string().c_str());
    return tl::make_unexpected(Pending{});
}

JSValue number_value(JSContext* ctx, double d) {
    if (d >= std::numeric_limits<std::int32_t>::min() && d <= std::numeric_limits<std::int32_t>::max() &&
        std::trunc(d) == d && !(d == 0 && std::signbit(d)))
        return JS_NewInt32(ctx, static_cast<std::int32_t>(d));
    return JS_NewFloat64(ctx, d);
}

}

std::string without_surrogate_escapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        bool surrogate = text[i + 1] == 'u' && i + 5 < text.size() && (text[i + 2] == 'd' || text[i + 2] == 'D') &&
                         is_hex(text[i + 3]) && is_hex(text[i + 4]) && is_hex(text[i + 5]) &&
                         std::string_view("89abAB").find(text[i + 3]) != std::string_view::npos;
        if (surrogate) {
            out += "\xEF\xBF\xBD";
            i += 5;
            continue;
        }
        out += text[i];
        out += text[i + 1];  // an escaped character is never the start of another escape
        ++i;
    }
    return out;
}

zorv_core::Result<json::Value, Pending> to_json(JSContext* ctx, JSValueConst value) {
    switch (JS_VALUE_GET_NORM_TAG(value)) {
    case JS_TAG_INT:
        return static_cast<std::int64_t>(JS_VALUE_GET_INT(value));
    case JS_TAG_BOOL:
        return JS_VALUE_GET_BOOL(value) != 0;
    case JS_TAG_NULL:
    case JS_TAG_UNDEFINED:
        return nullptr;
    case JS_TAG_FLOAT64:
        return number_json(JS_VALUE_GET_FLOAT64(value));
    case JS_TAG_STRING: {
        auto text = text_of(ctx, value);
        if (!text)
            return tl::make_unexpected(Pending{});
        return json::Value(zorv_core::utf8::is_valid(*text) ? std::move(*text) : zorv_core::utf8::repaired(*text));
    }
    default:
        break;
    }
    JSValue text = JS_JSONStringify(ctx, value, JS_UNDEFINED, JS_UNDEFINED);
    if (JS_IsException(text))
        return tl::make_unexpected(Pending{});
    if (JS_IsUndefined(text))
        return nullptr;
    auto body = text_of(ctx, text);
    JS_FreeValue(ctx, text);
    if (!body)
        return tl::make_unexpected(Pending{});
    return parse_stringified(ctx, *body);
}

JSValue from_json(JSContext* ctx, json::Value const& value) {
    using namespace zorv_core;
    if (value.is_null())
        return JS_NULL;
    if (auto const* b = std::get_if<bool>(&value.data))
        return JS_NewBool(ctx, *b);
    if (auto const* i = std::get_if<std::int64_t>(&value.data))
        return number_value(ctx, static_cast<double>(*i));
    if (auto const* u = std::get_if<std::uint64_t>(&value.data))
        return number_value(ctx, static_cast<double>(*u));
    if (auto const* d = std::get_if<double>(&value.data))
        return number_value(ctx, *d);
    if (auto const* s = value.string())
        return JS_NewStringLen(ctx, s->data(), s->size());
    std::string text = json::compact(value);
    return JS_ParseJSON(ctx, text.c_str(), text.size(), "<json>");
}

ScriptError describe(JSContext* ctx, JSValueConst thrown) {
    if (JS_IsError(ctx, thrown)) {
        return ScriptError{.name = property_text(ctx, thrown, "name"),
                           .message = property_text(ctx, thrown, "message"),
                           .stack = property_text(ctx, thrown, "stack"),
                           .kind = std::nullopt};
    }
    auto text = text_of(ctx, thrown);
    return ScriptError{.name = {},
                       .message = text.value_or("a value that is not an Error"),
                       .stack = {},
                       .kind = FaultKind::Thrown};
}

ScriptError caught(JSContext* ctx) {
    JSValue thrown = JS_GetException(ctx);
    ScriptError error = describe(ctx, thrown);
    JS_FreeValue(ctx, thrown);
    return error;
}

}
