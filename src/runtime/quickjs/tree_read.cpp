// Reading what a component returned into element records. The common cases are read
// here: null, undefined and booleans (an empty place), strings and numbers (a text),
// arrays (a fragment without a key), and elements of fragments, components and kit
// components whose props are plain objects. Anything else goes to the module's own
// reading, which makes a record of it or throws the error the person sees.
#include "runtime/quickjs/tree.h"

#include "core/tree_json.h"
#include "core/utf8.h"
#include "runtime/quickjs/values.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zorv_runtime::quickjs {

namespace json = zorv_core::json;
namespace tree = zorv_core::tree;

namespace {

// The module's tags in its element records.
constexpr int host_record = 1;
constexpr int text_record = 2;
constexpr int fragment_record = 3;
constexpr int component_record = 4;

// Past this size `atom_name` stops adding names and builds each further one anew on every call.
constexpr std::size_t name_cache_limit = 4096;

// A prop name like onPress: "on" and an ASCII capital.
bool is_handler_name(std::string_view name) {
    // "onPress" passes, while "once" fails on its third character and "on" on its length, which is
    // checked first so that `name[2]` exists.
    return name.size() >= 3 && name[0] == 'o' && name[1] == 'n' && name[2] >= 'A' && name[2] <= 'Z';
}

// The text of a string value as the view gets it (lone surrogates repaired).
bool string_text(JSContext* ctx, JSValueConst value, std::string& out) {
    // The length comes from the engine and not from a terminator, so a string with a zero
    // character inside is kept whole.
    std::size_t length = 0;
    char const* chars = JS_ToCStringLen(ctx, &length, value);
    if (!chars)
        return false;
    std::string_view view(chars, length);
    if (zorv_core::utf8::is_valid(view))
        out.assign(view);
    else
        out = zorv_core::utf8::repaired(view);
    // `view` points into `chars`, so the text must be copied into `out` before this.
    JS_FreeCString(ctx, chars);
    return true;
}

// String(value), as the script would write a number.
bool number_text(JSContext* ctx, JSValueConst value, std::string& out) {
    // An integer needs no engine string: its decimal digits are what String(value) gives. Floats
    // take the road below, since the script's form of them (1.5, 1e+21, NaN) differs from what
    // std::to_string would write.
    if (JS_VALUE_GET_TAG(value) == JS_TAG_INT) {
        out = std::to_string(JS_VALUE_GET_INT(value));
        return true;
    }
    JSValue text = JS_ToString(ctx, value);
    if (JS_IsException(text))
        return false;
    bool ok = string_text(ctx, text, out);
    JS_FreeValue(ctx, text);
    return ok;
}

// The name array and one reference to each atom in it belong to whoever asked for the names, so
// every exit after a successful JS_GetOwnPropertyNames has to come through here.
void free_names(JSContext* ctx, JSPropertyEnum* names, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i)
        JS_FreeAtom(ctx, names[i].atom);
    js_free(ctx, names);
}

// Symbols are equal by identity. The type test comes first because the pointer has a meaning only
// for values that hold one.
bool is_symbol(JSValueConst value, JSValueConst symbol) {
    return JS_IsSymbol(value) && JS_VALUE_GET_PTR(value) == JS_VALUE_GET_PTR(symbol);
}

}

// Releases whatever the element still owns. `create_fiber` moves the type, the props and the
// handlers into the fiber and leaves undefined or an empty list behind, so calling this afterwards
// does not release them a second time. The reconciler calls it after failed reads too, so a reader
// may leave `out` half filled.
void Tree::free_element(Element& element) {
    JS_FreeValue(m_ctx, element.children.value);
    element.children = {};
    JS_FreeValue(m_ctx, element.type);
    JS_FreeValue(m_ctx, element.props_value);
    element.type = JS_UNDEFINED;
    element.props_value = JS_UNDEFINED;
    release_handlers(element.handlers);
}

// Borrows `node`, and gives `out` references of its own. False means that an exception is pending
// in the context; an empty place is a success with `is_null` set, and `out` then holds nothing to
// use.
bool Tree::read_node(JSValueConst node, Element& out, bool& is_null) {
    is_null = false;
    // The normalized tag matters for floats: where the engine packs values into 64 bits, a raw
    // float tag can take many values, and the case below would miss them.
    switch (JS_VALUE_GET_NORM_TAG(node)) {
    case JS_TAG_NULL:
    case JS_TAG_UNDEFINED:
    case JS_TAG_BOOL:
        is_null = true;
        return true;
    case JS_TAG_STRING:
        out.tag = Tag::Text;
        return string_text(m_ctx, node, out.text);
    case JS_TAG_INT:
    case JS_TAG_FLOAT64:
        out.tag = Tag::Text;
        return number_text(m_ctx, node, out.text);
    case JS_TAG_OBJECT: {
        int array = JS_IsArray(m_ctx, node);
        if (array < 0)
            return false;
        if (array) {
            out.tag = Tag::Fragment;
            // Only the array is kept; its items are read one at a time when `reconcile_items`
            // walks it. For [a, [b, c]] the inner array becomes one child at position 1, a
            // fragment with two children of its own.
            out.children = Children{JS_DupValue(m_ctx, node), true};
            return true;
        }
        if (JS_IsFunction(m_ctx, node))
            break;
        // Two answers come back: a false return is an exception, while true with `handled` still
        // false means that the node is no case for the native reading and falls through to the
        // module's.
        bool handled = false;
        if (!read_element(node, out, handled))
            return false;
        if (handled)
            return true;
        break;
    }
    default:
        break;
    }
    JSValue argument = JS_DupValue(m_ctx, node);
    JSValue record = JS_Call(m_ctx, m_normalize, JS_UNDEFINED, 1, &argument);
    JS_FreeValue(m_ctx, argument);
    if (JS_IsException(record))
        return false;
    bool ok = read_record(record, out, is_null);
    JS_FreeValue(m_ctx, record);
    return ok;
}

// A missing key leaves `keyed` false, and `key_of` then uses the child's position. Any other key
// becomes text, so the number 1 and the string "1" are the same key, and an empty string still
// counts as a key.
bool Tree::read_key(JSValueConst key, Element& out) {
    out.keyed = false;
    if (JS_IsNull(key) || JS_IsUndefined(key))
        return true;
    out.keyed = true;
    if (JS_IsString(key))
        return string_text(m_ctx, key, out.key);
    JSValue text = JS_ToString(m_ctx, key);
    if (JS_IsException(text))
        return false;
    bool ok = string_text(m_ctx, text, out.key);
    JS_FreeValue(m_ctx, text);
    return ok;
}

// Looks the kind up by atom, so that its name is parsed only the first time it is met. The atom is
// owned here: every road frees it except the last, which hands it to the map.
bool Tree::read_kind(JSValueConst kind, Element& out) {
    JSAtom atom = JS_ValueToAtom(m_ctx, kind);
    if (atom == JS_ATOM_NULL)
        return false;
    if (auto found = m_kinds.find(atom); found != m_kinds.end()) {
        out.kind = found->second;
        JS_FreeAtom(m_ctx, atom);
        return true;
    }
    std::string name;
    if (!JS_IsString(kind) || !string_text(m_ctx, kind, name)) {
        JS_FreeAtom(m_ctx, atom);
        return throw_engine_error("the runtime produced an element it cannot read: a kit component without a kind");
    }
    auto read = tree::read_kind(json::Value(name));
    if (!read) {
        JS_FreeAtom(m_ctx, atom);
        return throw_engine_error("the runtime produced an element it cannot read: " +
                                  json::compact(json::Value(name)) + " is not a kind");
    }
    m_kinds.emplace(atom, *read);  // the map keeps the atom's reference
    out.kind = *read;
    return true;
}

// Takes over the reference to `children` on every road, failures included, so callers must not
// free it afterwards. Null and undefined both give the empty state; a value that is not an array
// is kept as a single item, which `reconcile_items` tells apart by the flag.
bool Tree::read_children(JSValue children, Children& out) {
    JS_FreeValue(m_ctx, out.value);
    out = {};
    if (JS_IsUndefined(children) || JS_IsNull(children)) {
        JS_FreeValue(m_ctx, children);
        return true;
    }
    int array = JS_IsArray(m_ctx, children);
    if (array < 0) {
        JS_FreeValue(m_ctx, children);
        return false;
    }
    out = Children{children, array != 0};
    return true;
}

// Handles fragments, functions marked as kit components and plain function components. Other types
// leave `handled` false. Every property read may run script and throw, so each result is tested
// before the next step, and `type` and `props` are freed together at the end.
bool Tree::read_element(JSValueConst node, Element& out, bool& handled) {
    JSContext* ctx = m_ctx;
    handled = false;
    JSValue marker = JS_GetProperty(ctx, node, m_typeof);
    if (JS_IsException(marker))
        return false;
    // The marker is compared by identity, so an ordinary object that merely has a property of that
    // name is not taken for an element.
    bool element = is_symbol(marker, m_element);
    JS_FreeValue(ctx, marker);
    if (!element)
        return true;
    JSValue type = JS_GetProperty(ctx, node, m_type);
    if (JS_IsException(type))
        return false;
    JSValue props = JS_GetProperty(ctx, node, m_props);
    if (JS_IsException(props)) {
        JS_FreeValue(ctx, type);
        return false;
    }
    bool ok = true;
    int truthy = JS_ToBool(ctx, props);
    // Falsy props, such as null or undefined, are replaced by a new empty object, so the reads
    // below have an object to work on.
    if (truthy <= 0) {
        JS_FreeValue(ctx, props);
        props = truthy < 0 ? JS_EXCEPTION : JS_NewObject(ctx);
        ok = !JS_IsException(props);
    }
    if (ok && is_symbol(type, m_fragment)) {
        JSValue key = JS_GetProperty(ctx, node, m_key);
        ok = !JS_IsException(key) && read_key(key, out);
        JS_FreeValue(ctx, key);
        // Once a step has failed, the later ones get undefined and are not run, which keeps the
        // first exception the pending one. `children` is not freed here because `read_children`
        // takes it over.
        JSValue children = ok ? JS_GetProperty(ctx, props, m_children) : JS_UNDEFINED;
        ok = ok && !JS_IsException(children) && read_children(children, out.children);
        out.tag = Tag::Fragment;
        handled = true;
    } else if (ok && JS_IsFunction(ctx, type)) {
        // This property is what tells a kit component from one that has to be rendered: its value
        // is the kind, and undefined means an ordinary component.
        JSValue kind = JS_GetProperty(ctx, type, m_kit);
        if (JS_IsException(kind)) {
            ok = false;
        } else if (!JS_IsUndefined(kind)) {
            JSValue key = JS_GetProperty(ctx, node, m_key);
            ok = !JS_IsException(key) && read_host(kind, props, key, out, handled);
            JS_FreeValue(ctx, key);
        } else {
            JSValue name = JS_GetProperty(ctx, type, m_name);
            // Three outcomes: -1 for an exception, 0 for an empty or missing name, which becomes
            // "Anonymous", and 1 for a name to convert to text.
            int named = JS_IsException(name) ? -1 : JS_ToBool(ctx, name);
            ok = named >= 0;
            if (named > 0) {
                JSValue text = JS_ToString(ctx, name);
                ok = !JS_IsException(text) && string_text(ctx, text, out.name);
                JS_FreeValue(ctx, text);
            } else if (named == 0) {
                out.name = "Anonymous";
            }
            JS_FreeValue(ctx, name);
            JSValue key = ok ? JS_GetProperty(ctx, node, m_key) : JS_UNDEFINED;
            ok = ok && !JS_IsException(key) && read_key(key, out);
            JS_FreeValue(ctx, key);
            if (ok) {
                out.tag = Tag::Component;
                out.type = JS_DupValue(ctx, type);
                out.props_value = JS_DupValue(ctx, props);
                handled = true;
            }
        }
        JS_FreeValue(ctx, kind);
    }
    JS_FreeValue(ctx, type);
    JS_FreeValue(ctx, props);
    return ok;
}

// True with `skipped` set means that the caller adds no member: {a: undefined, b: 1} gives only b.
bool Tree::prop_json(JSValueConst value, json::Value& out, bool& skipped) {
    skipped = JS_IsSymbol(value) || JS_IsUndefined(value);  // what JSON leaves out of an object
    if (skipped)
        return true;
    auto read = to_json(m_ctx, value);
    if (!read)
        return false;
    out = std::move(*read);
    return true;
}

// Every decision to leave the element to the script is made before the key, props, handlers or
// children are written. `read_record` appends to the same lists, so declining halfway would leave
// members in `out` twice. Only `kind` may already be set by then, and a host record sets it again.
bool Tree::read_host(JSValueConst kind, JSValueConst props, JSValueConst key, Element& out, bool& handled) {
    JSContext* ctx = m_ctx;
    handled = false;
    // Layout parts, props that are not plain objects and motion controls are the
    // script's to read.
    if (!JS_IsObject(props) || !JS_IsString(kind))
        return true;
    JSValue proto = JS_GetPrototype(ctx, props);
    if (JS_IsException(proto))
        return false;
    bool plain = JS_VALUE_GET_PTR(proto) == JS_VALUE_GET_PTR(m_object_proto);
    JS_FreeValue(ctx, proto);
    // Props of another prototype are declined with true; for plain props, getting here means that
    // `read_kind` threw, which must be reported as false.
    if (!plain || !read_kind(kind, out))
        return plain ? false : true;
    if (out.kind == tree::Kind::Part)
        return true;
    JSPropertyEnum* names = nullptr;
    std::uint32_t length = 0;
    if (JS_GetOwnPropertyNames(ctx, &names, &length, props, JS_GPN_STRING_MASK | JS_GPN_ENUM_ONLY) < 0)
        return false;
    // The names are all checked before any value is read, so a declined element has run none of
    // its props' getters here.
    for (std::uint32_t i = 0; i < length; ++i)
        if (names[i].atom == m_animate || names[i].atom == m_proto) {
            free_names(ctx, names, length);
            return true;
        }
    bool ok = read_key(key, out);
    // Each name adds at most one member, counting those added for handlers after the loop, so this
    // room is enough.
    out.props.members.reserve(length);
    for (std::uint32_t i = 0; i < length && ok; ++i) {
        JSAtom atom = names[i].atom;
        JSValue value = JS_GetProperty(ctx, props, atom);
        if (JS_IsException(value)) {
            ok = false;
            break;
        }
        // Tested before the function case below, so a function given as children is kept as an
        // item and not dropped like other functions.
        if (atom == m_children) {
            ok = read_children(value, out.children);
            continue;
        }
        if (JS_IsFunction(ctx, value)) {
            // The reference from `atom_name` may be to a scratch string that the next call
            // overwrites, so it is used up before another name is asked for. A handler keeps the
            // reference to `value`; a function under any other name is released and leaves no
            // trace in the props.
            std::string const& name = atom_name(atom);
            if (is_handler_name(name))
                out.handlers.push_back(Handler{name, value});
            else
                JS_FreeValue(ctx, value);
            continue;
        }
        json::Value shown;
        bool skipped = false;
        ok = prop_json(value, shown, skipped);
        JS_FreeValue(ctx, value);
        if (ok && !skipped)
            out.props.members.push_back(json::Member{atom_name(atom), std::move(shown), {}});
    }
    free_names(ctx, names, length);
    // In the props a handler is only the value true, placed after the other members: {onPress: f,
    // title: "A"} gives title "A", then onPress true, with f itself kept in `handlers`. A new
    // function under the same name therefore leaves the props equal.
    for (auto const& handler : out.handlers)
        out.props.members.push_back(json::Member{handler.name, json::Value(true), {}});
    out.tag = Tag::Host;
    handled = ok;
    return ok;
}

// Appends to `out` without clearing it, so it expects an element whose props are still empty.
bool Tree::read_shown(JSValueConst shown, json::Object& out) {
    JSPropertyEnum* names = nullptr;
    std::uint32_t length = 0;
    if (JS_GetOwnPropertyNames(m_ctx, &names, &length, shown, JS_GPN_STRING_MASK | JS_GPN_ENUM_ONLY) < 0)
        return false;
    bool ok = true;
    for (std::uint32_t i = 0; i < length && ok; ++i) {
        JSValue value = JS_GetProperty(m_ctx, shown, names[i].atom);
        if (JS_IsException(value)) {
            ok = false;
            break;
        }
        json::Value read;
        bool skipped = false;
        ok = prop_json(value, read, skipped);
        JS_FreeValue(m_ctx, value);
        if (ok && !skipped)
            out.members.push_back(json::Member{atom_name(names[i].atom), std::move(read), {}});
    }
    free_names(m_ctx, names, length);
    return ok;
}

// Anything that is not an object means no handlers. Unlike `read_host`, this tests neither names
// nor values, as the module has already picked them out; each value's reference passes to its
// Handler.
bool Tree::read_handlers(JSValueConst handlers, std::vector<Handler>& out) {
    if (!JS_IsObject(handlers))
        return true;
    JSPropertyEnum* names = nullptr;
    std::uint32_t length = 0;
    if (JS_GetOwnPropertyNames(m_ctx, &names, &length, handlers, JS_GPN_STRING_MASK | JS_GPN_ENUM_ONLY) < 0)
        return false;
    bool ok = true;
    for (std::uint32_t i = 0; i < length && ok; ++i) {
        JSValue value = JS_GetProperty(m_ctx, handlers, names[i].atom);
        ok = !JS_IsException(value);
        if (ok)
            out.push_back(Handler{atom_name(names[i].atom), value});
    }
    free_names(m_ctx, names, length);
    return ok;
}

// A record of the module's reading: {t: 2, text}, {t: 1, kind, key, props, count,
// handlers, children}, {t: 4, type, name, key, props} or {t: 3, key, children}; null
// for an empty place.
bool Tree::read_record(JSValueConst record, Element& out, bool& is_null) {
    JSContext* ctx = m_ctx;
    is_null = JS_IsNull(record) || JS_IsUndefined(record);
    if (is_null)
        return true;
    JSValue tag_value = JS_GetProperty(ctx, record, m_t);
    std::int32_t tag = 0;
    if (JS_IsException(tag_value) || JS_ToInt32(ctx, &tag, tag_value) < 0) {
        JS_FreeValue(ctx, tag_value);
        return false;
    }
    auto field = [&](JSAtom atom) { return JS_GetProperty(ctx, record, atom); };
    bool ok = true;
    // A text returns before the key is read: `key_of` places texts by position whatever their key.
    if (tag == text_record) {
        JSValue text = field(m_text);
        ok = !JS_IsException(text) && string_text(ctx, text, out.text);
        JS_FreeValue(ctx, text);
        out.tag = Tag::Text;
        return ok;
    }
    JSValue key = field(m_key);
    ok = !JS_IsException(key) && read_key(key, out);
    JS_FreeValue(ctx, key);
    if (!ok)
        return false;
    if (tag == host_record) {
        JSValue kind = field(m_kind);
        ok = !JS_IsException(kind) && read_kind(kind, out);
        JS_FreeValue(ctx, kind);
        // Each step runs only if those before it succeeded, as in `read_element`, and what was
        // stored before a failure stays in `out` for `free_element`.
        JSValue shown = ok ? field(m_props) : JS_UNDEFINED;
        ok = ok && !JS_IsException(shown) && read_shown(shown, out.props);
        JS_FreeValue(ctx, shown);
        JSValue handlers = ok ? field(m_handlers) : JS_UNDEFINED;
        ok = ok && !JS_IsException(handlers) && read_handlers(handlers, out.handlers);
        JS_FreeValue(ctx, handlers);
        JSValue children = ok ? field(m_children) : JS_UNDEFINED;
        ok = ok && !JS_IsException(children) && read_children(children, out.children);
        out.tag = Tag::Host;
        return ok;
    }
    if (tag == component_record) {
        JSValue name = field(m_name);
        JSValue text = JS_IsException(name) ? JS_EXCEPTION : JS_ToString(ctx, name);
        JS_FreeValue(ctx, name);
        ok = !JS_IsException(text) && string_text(ctx, text, out.name);
        JS_FreeValue(ctx, text);
        // Both values are stored before either is tested, so if one read throws, the other is
        // still owned by `out` and gets released with it.
        out.type = field(m_type);
        out.props_value = field(m_props);
        out.tag = Tag::Component;
        return ok && !JS_IsException(out.type) && !JS_IsException(out.props_value);
    }
    // What remains is read as a fragment, whose key was already taken above.
    JSValue children = field(m_children);
    ok = !JS_IsException(children) && read_children(children, out.children);
    out.tag = Tag::Fragment;
    return ok;
}

// The result may refer to `m_scratch_name`, which the next uncached name replaces, so copy it
// before calling again.
std::string const& Tree::atom_name(JSAtom atom) {
    if (auto found = m_names.find(atom); found != m_names.end())
        return found->second;
    char const* text = JS_AtomToCString(m_ctx, atom);
    std::string name = text ? text : "";
    JS_FreeCString(m_ctx, text);
    // Apps with props named by their data would grow the cache without end.
    if (m_names.size() >= name_cache_limit) {
        m_scratch_name = std::move(name);
        return m_scratch_name;
    }
    // The map holds its own reference to the atom. Without it the engine could free the atom and
    // give its number to another name, and the cache would then answer with the old text.
    return m_names.emplace(JS_DupAtom(m_ctx, atom), std::move(name)).first->second;
}

}
