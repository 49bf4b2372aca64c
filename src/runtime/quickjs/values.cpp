/*
 * Turns script values into JSON and back, and thrown values into error records. to_json answers
 * scalars directly, tries the Plain reader on objects, and hands what that reader declines to
 * JS_JSONStringify, whose text parse_stringified reads back. from_json goes the other way, making
 * scalars itself and letting the engine parse arrays and objects from a JSON text. caught empties
 * the context's exception slot and passes the value to describe, which swallows whatever is thrown
 * while it reads. JSValueConst parameters remain the caller's to free.
 */
#include "runtime/quickjs/values.h"

#include "core/json/read.h"
#include "core/utf8.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zorv_runtime::quickjs {

namespace json = zorv_core::json;

namespace {

// 2^53 - 1. Up to this size a whole double stands for exactly one integer, so casting it to
// int64_t loses nothing.
constexpr double max_safe_integer = 9007199254740991.0;

// The text of a value as String(value) gives it, or nothing when that throws.
std::optional<std::string> text_of(JSContext* ctx, JSValueConst value) {
    std::size_t length = 0;
    char const* text = JS_ToCStringLen(ctx, &length, value);
    if (!text) {
        // Taking the exception out and freeing it leaves none pending, so describe can go on using
        // the context.
        JS_FreeValue(ctx, JS_GetException(ctx));
        return std::nullopt;
    }
    // Copied by length before the engine's buffer is released, so a NUL inside the text does not
    // cut it short.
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
    // Tested before conversion, since String(undefined) would give the word "undefined" rather
    // than an empty text.
    if (!JS_IsNull(value) && !JS_IsUndefined(value))
        out = text_of(ctx, value).value_or(std::string{});
    JS_FreeValue(ctx, value);
    return out;
}

// NaN and the infinities become null, as JSON.stringify writes them. 3.0 becomes the integer 3,
// -0.0 becomes 0, while 0.5 and 1e300 stay doubles.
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

// Parses the text as it stands first, so the escape rewriting is paid for only after a refusal. If
// the rewritten text is refused too, for instance because it nests too deeply, the reader's
// message becomes a TypeError pending in the context.
zorv_core::Result<json::Value, Pending> parse_stringified(JSContext* ctx, std::string const& text) {
    auto parsed = json::parse(text);
    if (parsed)
        return std::move(*parsed);
    auto repaired = json::parse(without_surrogate_escapes(text));
    if (repaired)
        return std::move(*repaired);
    // The message goes in as an argument, so a percent sign in it is not read as a format
    // directive.
    JS_ThrowTypeError(ctx, "%s", repaired.error().to_string().c_str());
    return tl::make_unexpected(Pending{});
}

// Plain data read straight from the engine's values, without a JSON text: arrays,
// objects whose prototype is Object.prototype (or none), valid UTF-8 texts, booleans,
// null and numbers that JSON text would give back as they are. Anything else (a Date, a
// class instance, a BigInt, a lone surrogate, a toJSON method, nesting past the reader's
// limit, a cycle) makes the whole value go through JSON.stringify, so that its exact
// rules and messages still apply. A render's outcome holds thousands of plain values.
class Plain {
public:
    // A throwaway object and array reveal this context's own Object.prototype and Array.prototype.
    // container compares by pointer, so an array made in another realm does not count as plain.
    explicit Plain(JSContext* ctx) : m_ctx(ctx) {
        JSValue object = JS_NewObject(ctx);
        JSValue array = JS_NewArray(ctx);
        m_object_proto = JS_GetPrototype(ctx, object);
        m_array_proto = JS_GetPrototype(ctx, array);
        JS_FreeValue(ctx, object);
        JS_FreeValue(ctx, array);
    }
    ~Plain() {
        JS_FreeValue(m_ctx, m_object_proto);
        JS_FreeValue(m_ctx, m_array_proto);
    }
    // The destructor frees two owned references; a copy would free them a second time.
    Plain(Plain const&) = delete;
    Plain& operator=(Plain const&) = delete;

    // Done means the output is filled. NotPlain stops the whole read and sends the root value to
    // JSON.stringify. Thrown stops it too, with the exception left pending in the context.
    enum class Read { Done, Skipped, NotPlain, Thrown };

    // Reads one value; Skipped for what JSON.stringify leaves out (undefined, functions,
    // symbols), which an array shows as null.
    Read value(JSValueConst v, json::Value& out, std::size_t depth) {
        // The normalised tag reports JS_TAG_FLOAT64 for any double, even where the engine packs
        // doubles into the value's own bits.
        switch (JS_VALUE_GET_NORM_TAG(v)) {
        case JS_TAG_INT:
            out = static_cast<std::int64_t>(JS_VALUE_GET_INT(v));
            return Read::Done;
        case JS_TAG_BOOL:
            out = JS_VALUE_GET_BOOL(v) != 0;
            return Read::Done;
        case JS_TAG_NULL:
            out = nullptr;
            return Read::Done;
        case JS_TAG_UNDEFINED:
        case JS_TAG_SYMBOL:
            return Read::Skipped;
        case JS_TAG_FLOAT64:
            return number(JS_VALUE_GET_FLOAT64(v), out);
        case JS_TAG_STRING:
            return text(v, out);
        case JS_TAG_OBJECT:
            // Only containers add to the depth: with to_json starting at 0, the outermost array or
            // object is at depth 1 and the scalars in it add nothing.
            return container(v, out, depth + 1);
        default:
            return Read::NotPlain;
        }
    }

private:
    Read number(double d, json::Value& out) {
        // Whole numbers past 2^53 come back from JSON text as exact integers: not plain.
        if (std::trunc(d) == d && std::fabs(d) > max_safe_integer && !std::isinf(d))
            return Read::NotPlain;
        out = number_json(d);
        return Read::Done;
    }

    Read text(JSValueConst v, json::Value& out) {
        std::size_t length = 0;
        char const* chars = JS_ToCStringLen(m_ctx, &length, v);
        if (!chars)
            return Read::Thrown;
        std::string_view view(chars, length);
        // A lone surrogate comes out of the engine as bytes that are not valid UTF-8, so this
        // check is what detects it.
        bool valid = zorv_core::utf8::is_valid(view);
        if (valid)
            out = std::string(view);
        JS_FreeCString(m_ctx, chars);
        return valid ? Read::Done : Read::NotPlain;
    }

    Read container(JSValueConst v, json::Value& out, std::size_t depth) {
        // Must come before the prototype test: a function's prototype is neither of the two known
        // ones, so it would end as NotPlain instead of being left out.
        if (JS_IsFunction(m_ctx, v))
            return Read::Skipped;
        // This also ends a cycle: the recursion goes round until the depth passes the limit, then
        // the value is declined.
        if (depth > zorv_core::json::max_depth)
            return Read::NotPlain;
        JSValue proto = JS_GetPrototype(m_ctx, v);
        if (JS_IsException(proto))
            return Read::Thrown;
        bool is_array = JS_VALUE_GET_PTR(proto) == JS_VALUE_GET_PTR(m_array_proto) && JS_IsArray(m_ctx, v) == 1;
        bool is_object = JS_IsNull(proto) || JS_VALUE_GET_PTR(proto) == JS_VALUE_GET_PTR(m_object_proto);
        JS_FreeValue(m_ctx, proto);
        if (is_array)
            return array(v, out, depth);
        // An array whose prototype was set to null or Object.prototype passes is_object, yet
        // JSON.stringify would still write it as an array, so it is not read as an object.
        if (is_object && JS_IsArray(m_ctx, v) == 0)
            return object(v, out, depth);
        return Read::NotPlain;
    }

    Read array(JSValueConst v, json::Value& out, std::size_t depth) {
        JSValue length_value = JS_GetPropertyStr(m_ctx, v, "length");
        std::uint32_t length = 0;
        if (JS_ToUint32(m_ctx, &length, length_value) < 0)
            return Read::Thrown;
        // Sized up front so that elements are read straight into their slots. A skipped element
        // leaves its slot at the default null: [1, undefined, 2] gives [1, null, 2].
        json::Array items(length);
        for (std::uint32_t i = 0; i < length; ++i) {
            JSValue item = JS_GetPropertyUint32(m_ctx, v, i);
            if (JS_IsException(item))
                return Read::Thrown;
            auto read = value(item, items[i], depth);
            JS_FreeValue(m_ctx, item);
            if (read == Read::NotPlain || read == Read::Thrown)
                return read;
        }
        out = std::move(items);
        return Read::Done;
    }

    Read object(JSValueConst v, json::Value& out, std::size_t depth) {
        JSPropertyEnum* names = nullptr;
        std::uint32_t count = 0;
        if (JS_GetOwnPropertyNames(m_ctx, &names, &count, v, JS_GPN_STRING_MASK | JS_GPN_ENUM_ONLY) < 0)
            return Read::Thrown;
        json::Object members;
        members.members.reserve(count);
        Read read = Read::Done;
        for (std::uint32_t i = 0; i < count && read == Read::Done; ++i)
            read = member(v, names[i].atom, members, depth);
        // The loop above may stop early, but the engine handed over a reference for all count
        // names, so all are freed before the array itself.
        for (std::uint32_t i = 0; i < count; ++i)
            JS_FreeAtom(m_ctx, names[i].atom);
        js_free(m_ctx, names);
        if (read != Read::Done)
            return read;
        out = std::move(members);
        return Read::Done;
    }

    Read member(JSValueConst v, JSAtom atom, json::Object& members, std::size_t depth) {
        char const* key = JS_AtomToCString(m_ctx, atom);
        if (!key)
            return Read::Thrown;
        std::string name(key);
        JS_FreeCString(m_ctx, key);
        // Checked before the property is read, so a getter under such a name does not run in this
        // pass.
        if (name == "toJSON" || !zorv_core::utf8::is_valid(name))
            return Read::NotPlain;
        JSValue item = JS_GetProperty(m_ctx, v, atom);
        if (JS_IsException(item))
            return Read::Thrown;
        json::Value read_value;
        auto read = value(item, read_value, depth);
        JS_FreeValue(m_ctx, item);
        // Reported as Done so that object goes on to the next name: {a: undefined, b: 1} gives
        // {"b": 1}.
        if (read == Read::Skipped)
            return Read::Done;
        if (read == Read::Done)
            members.members.push_back(json::Member{std::move(name), std::move(read_value), {}});
        return read;
    }

    JSContext* m_ctx;
    JSValue m_object_proto = JS_UNDEFINED;
    JSValue m_array_proto = JS_UNDEFINED;
};

// The range test comes first because casting a double outside int32 is undefined behaviour.
// 2147483647 becomes an engine integer and 2147483648 a float. Negative zero stays a float, since
// an integer cannot carry its sign; NaN fails the comparisons and stays a float too.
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
            // Five here and one from the loop step over the six characters of the escape.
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
    case JS_TAG_OBJECT: {
        Plain plain(ctx);
        json::Value out;
        auto read = plain.value(value, out, 0);
        if (read == Plain::Read::Done)
            return out;
        if (read == Plain::Read::Thrown)
            return tl::make_unexpected(Pending{});
        break;  // a function or a value that is not plain data: JSON.stringify decides
    }
    default:
        break;
    }
    JSValue text = JS_JSONStringify(ctx, value, JS_UNDEFINED, JS_UNDEFINED);
    if (JS_IsException(text))
        return tl::make_unexpected(Pending{});
    // JSON.stringify gives undefined for a function or a symbol, which becomes null here.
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
    // Script numbers are doubles, so integers past 2^53 are rounded: 9007199254740993 arrives as
    // 9007199254740992.
    if (auto const* i = std::get_if<std::int64_t>(&value.data))
        return number_value(ctx, static_cast<double>(*i));
    if (auto const* u = std::get_if<std::uint64_t>(&value.data))
        return number_value(ctx, static_cast<double>(*u));
    if (auto const* d = std::get_if<double>(&value.data))
        return number_value(ctx, *d);
    if (auto const* s = value.string())
        return JS_NewStringLen(ctx, s->data(), s->size());
    std::string text = json::compact(value);
    // Only arrays and objects get this far. JS_ParseJSON needs a zero byte after the text, which
    // c_str() provides.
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
    // The fallback message covers values whose conversion to text itself throws, such as an object
    // with a throwing toString.
    return ScriptError{.name = {},
                       .message = text.value_or("a value that is not an Error"),
                       .stack = {},
                       .kind = FaultKind::Thrown};
}

ScriptError caught(JSContext* ctx) {
    // Taken out before describing, because reading properties can raise and clear exceptions of
    // its own. The value is now owned here and freed once its texts are copied.
    JSValue thrown = JS_GetException(ctx);
    ScriptError error = describe(ctx, thrown);
    JS_FreeValue(ctx, thrown);
    return error;
}

}
