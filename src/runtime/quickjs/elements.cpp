/*
 * Turns what script components return into flat records for the runtime module, through native
 * functions on the global __zorv_native object. The script calls setup first to hand over its
 * empty list and symbols; until then normalize and hostElement answer undefined. From normalize,
 * control runs to read_node, which settles primitives and arrays and passes other objects to
 * read_element; a kit component found there goes on to read, which hostElement also enters
 * directly. Undefined leaves the decision to the script, while JS_EXCEPTION means an exception is
 * pending. Helpers consume their JSValue parameters and borrow their JSValueConst ones.
 */
#include "runtime/quickjs/elements.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace zorv_runtime::quickjs {

namespace {

// The module's fiber kinds.
constexpr int host_tag = 1;
constexpr int text_tag = 2;
constexpr int fragment_tag = 3;
constexpr int component_tag = 4;

// A prop name like onPress: "on" and an ASCII capital.
bool is_handler_name(char const* name) {
    // Each test runs only if the one before held, so a short name stops at its terminating zero:
    // "on" fails at name[2], "once" fails because c is no capital, and "onPress" passes.
    return name[0] == 'o' && name[1] == 'n' && name[2] >= 'A' && name[2] <= 'Z';
}

// A new object with the given fields in order, taking the values; JS_EXCEPTION when the
// engine refused.
JSValue made(JSContext* ctx, std::initializer_list<std::pair<JSAtom, JSValue>> fields) {
    // The values belong to this function from the call on, so callers can write fresh or
    // duplicated values straight into the list. After a failure the loop still runs to the end to
    // free the remaining values; leaving early would leak them.
    JSValue out = JS_NewObject(ctx);
    bool ok = !JS_IsException(out);
    for (auto const& [atom, value] : fields) {
        // A value can itself be JS_EXCEPTION from a call in the argument list. Freeing that does
        // nothing, and the half-built object is then given up.
        if (!ok || JS_IsException(value)) {
            JS_FreeValue(ctx, value);
            ok = false;
            continue;
        }
        // The engine frees the value even when defining fails, so it must not be freed again here.
        ok = JS_DefinePropertyValue(ctx, out, atom, value, JS_PROP_C_W_E) >= 0;
    }
    if (!ok) {
        JS_FreeValue(ctx, out);
        return JS_EXCEPTION;
    }
    return out;
}

// Whether a value is the string `text`.
bool is_text(JSContext* ctx, JSValueConst value, std::string_view text) {
    if (!JS_IsString(value))
        return false;
    std::size_t length = 0;
    // The length comes from the engine, so a string with an embedded zero is compared in full. A
    // failed conversion gives null, which counts as not the same.
    char const* chars = JS_ToCStringLen(ctx, &length, value);
    bool same = chars && std::string_view(chars, length) == text;
    JS_FreeCString(ctx, chars);
    return same;
}

// Frees a property list from JS_GetOwnPropertyNames.
void free_names(JSContext* ctx, JSPropertyEnum* names, std::uint32_t count) {
    // Each entry holds its own atom reference, separate from the array's memory, so both have to
    // be released.
    for (std::uint32_t i = 0; i < count; ++i)
        JS_FreeAtom(ctx, names[i].atom);
    js_free(ctx, names);
}

}

// Object.prototype is taken from a throwaway object and kept for read to compare against. The
// atoms are made once, so later lookups and name tests work on integers instead of strings.
Elements::Elements(JSContext* ctx) : m_ctx(ctx) {
    JSValue object = JS_NewObject(ctx);
    m_object_proto = JS_GetPrototype(ctx, object);
    JS_FreeValue(ctx, object);
    m_children = JS_NewAtom(ctx, "children");
    m_animate = JS_NewAtom(ctx, "animate");
    m_proto = JS_NewAtom(ctx, "__proto__");
    m_t = JS_NewAtom(ctx, "t");
    m_kind = JS_NewAtom(ctx, "kind");
    m_key = JS_NewAtom(ctx, "key");
    m_props = JS_NewAtom(ctx, "props");
    m_count = JS_NewAtom(ctx, "count");
    m_handlers = JS_NewAtom(ctx, "handlers");
    m_typeof = JS_NewAtom(ctx, "$$typeof");
    m_type = JS_NewAtom(ctx, "type");
    m_name = JS_NewAtom(ctx, "name");
    m_text = JS_NewAtom(ctx, "text");
}

// Releases what the constructor and setup took, so the context must still be alive here. Without a
// setup the three setup values are JS_UNDEFINED, and freeing that does nothing.
Elements::~Elements() {
    JS_FreeValue(m_ctx, m_object_proto);
    JS_FreeValue(m_ctx, m_none);
    JS_FreeValue(m_ctx, m_element);
    JS_FreeValue(m_ctx, m_fragment);
    if (m_kit != JS_ATOM_NULL)
        JS_FreeAtom(m_ctx, m_kit);
    for (JSAtom atom : {m_children, m_animate, m_proto, m_t, m_kind, m_key, m_props, m_count, m_handlers, m_typeof,
                        m_type, m_name, m_text})
        JS_FreeAtom(m_ctx, atom);
}

bool Elements::install() {
    JSValue native = JS_NewObject(m_ctx);
    if (JS_IsException(native))
        return false;
    // The chain stops at the first failure, and each JS_SetPropertyStr takes over the function
    // value it is given.
    bool ok = JS_SetPropertyStr(m_ctx, native, "setup", JS_NewCFunction(m_ctx, &Elements::setup, "setup", 1)) >= 0 &&
              JS_SetPropertyStr(m_ctx, native, "hostElement",
                                JS_NewCFunction(m_ctx, &Elements::host_element, "hostElement", 3)) >= 0 &&
              JS_SetPropertyStr(m_ctx, native, "normalize",
                                JS_NewCFunction(m_ctx, &Elements::normalize, "normalize", 1)) >= 0;
    JSValue global = JS_GetGlobalObject(m_ctx);
    // The global object gets its own reference, because native is freed below on success and
    // failure alike.
    ok = ok && JS_SetPropertyStr(m_ctx, global, "__zorv_native", JS_DupValue(m_ctx, native)) >= 0;
    JS_FreeValue(m_ctx, global);
    JS_FreeValue(m_ctx, native);
    return ok;
}

// setup(NONE, ELEMENT, Fragment, KIT): the empty list to give hosts without children,
// and the module's symbols.
JSValue Elements::setup(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
    auto* self = elements_of(ctx);
    // These checks come before the first free, so a refused call leaves the earlier setup intact.
    if (!self || self->m_ctx != ctx || argc < 4 || !JS_IsSymbol(argv[1]) || !JS_IsSymbol(argv[2]) ||
        !JS_IsSymbol(argv[3]))
        return JS_ThrowTypeError(ctx, "setup takes the empty list and the element, fragment and kit symbols");
    // A repeated setup replaces the earlier values. Releasing first is fine even if the same
    // values come again, since the caller's arguments keep them alive.
    JS_FreeValue(ctx, self->m_none);
    JS_FreeValue(ctx, self->m_element);
    JS_FreeValue(ctx, self->m_fragment);
    if (self->m_kit != JS_ATOM_NULL)
        JS_FreeAtom(ctx, self->m_kit);
    self->m_none = JS_DupValue(ctx, argv[0]);
    self->m_element = JS_DupValue(ctx, argv[1]);
    self->m_fragment = JS_DupValue(ctx, argv[2]);
    // This symbol is used as a property key on component functions, so it is kept as an atom; the
    // other two are compared by pointer. normalize also takes a set m_kit as the sign that setup
    // has run.
    self->m_kit = JS_ValueToAtom(ctx, argv[3]);
    return JS_UNDEFINED;
}

JSValue Elements::normalize(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
    auto* self = elements_of(ctx);
    if (!self || self->m_ctx != ctx || argc < 1 || self->m_kit == JS_ATOM_NULL)
        return JS_UNDEFINED;
    return self->read_node(argv[0]);
}


// Borrows node, so whatever goes into a record is duplicated first. For example 12 gives {t: 2,
// text: "12"}, true gives null, and an array gives a fragment record holding that same array, its
// items unread.
JSValue Elements::read_node(JSValueConst node) {
    JSContext* ctx = m_ctx;
    // With NaN boxing a float has many raw tags; the normalised tag folds them into JS_TAG_FLOAT64
    // so that the case below matches.
    switch (JS_VALUE_GET_NORM_TAG(node)) {
    case JS_TAG_NULL:
    case JS_TAG_UNDEFINED:
    case JS_TAG_BOOL:
        return JS_NULL;
    case JS_TAG_STRING:
        return made(ctx, {{m_t, JS_NewInt32(ctx, text_tag)}, {m_text, JS_DupValue(ctx, node)}});
    case JS_TAG_INT:
    case JS_TAG_FLOAT64:
        return made(ctx, {{m_t, JS_NewInt32(ctx, text_tag)}, {m_text, JS_ToString(ctx, node)}});
    case JS_TAG_OBJECT:
        break;
    default:
        // Symbols and big integers, among others, are left to the script.
        return JS_UNDEFINED;
    }
    // A negative answer means an exception is pending, as a revoked proxy can cause, hence the two
    // tests.
    int array = JS_IsArray(ctx, node);
    if (array < 0)
        return JS_EXCEPTION;
    if (array)
        return made(ctx, {{m_t, JS_NewInt32(ctx, fragment_tag)}, {m_key, JS_NULL}, {m_children, JS_DupValue(ctx, node)}});
    // Functions carry the object tag too, so they are sorted out before the element reading.
    if (JS_IsFunction(ctx, node))
        return JS_UNDEFINED;
    return read_element(node);
}

// Takes over children and returns an owned list, so the caller frees the argument on neither
// outcome. A lone child "a" becomes ["a"], and an array comes back as it is. Callers rule out
// JS_EXCEPTION beforehand.
JSValue Elements::child_list(JSValue children) {
    JSContext* ctx = m_ctx;
    if (JS_IsUndefined(children) || JS_IsNull(children))
        return JS_DupValue(ctx, m_none);
    int array = JS_IsArray(ctx, children);
    if (array < 0) {
        JS_FreeValue(ctx, children);
        return JS_EXCEPTION;
    }
    if (array)
        return children;
    JSValue list = JS_NewArray(ctx);
    if (JS_IsException(list)) {
        JS_FreeValue(ctx, children);
        return JS_EXCEPTION;
    }
    if (JS_SetPropertyUint32(ctx, list, 0, children) < 0) {  // the value is freed with the failure
        JS_FreeValue(ctx, list);
        return JS_EXCEPTION;
    }
    return list;
}

JSValue Elements::read_element(JSValueConst node) {
    JSContext* ctx = m_ctx;
    JSValue marker = JS_GetProperty(ctx, node, m_typeof);
    if (JS_IsException(marker))
        return JS_EXCEPTION;
    // A symbol equals another when both are the same heap object, so the pointers decide.
    // JS_IsSymbol comes first because other values may hold no pointer at all.
    bool element = JS_IsSymbol(marker) && JS_VALUE_GET_PTR(marker) == JS_VALUE_GET_PTR(m_element);
    JS_FreeValue(ctx, marker);
    if (!element)
        return JS_UNDEFINED;
    JSValue type = JS_GetProperty(ctx, node, m_type);
    if (JS_IsException(type))
        return JS_EXCEPTION;
    JSValue props = JS_GetProperty(ctx, node, m_props);
    if (JS_IsException(props)) {
        JS_FreeValue(ctx, type);
        return JS_EXCEPTION;
    }
    // Falsy props, such as null or a missing field, become a fresh empty object, so the branches
    // below can read from props. A negative result is a failure and ends the reading.
    int truthy = JS_ToBool(ctx, props);
    if (truthy <= 0) {
        JS_FreeValue(ctx, props);
        props = truthy < 0 ? JS_EXCEPTION : JS_NewObject(ctx);
        if (JS_IsException(props)) {
            JS_FreeValue(ctx, type);
            return JS_EXCEPTION;
        }
    }
    // Stays undefined for a layout part and for a type that is neither the fragment symbol nor a
    // function.
    JSValue out = JS_UNDEFINED;
    if (JS_IsSymbol(type) && JS_VALUE_GET_PTR(type) == JS_VALUE_GET_PTR(m_fragment)) {
        // A failed key read skips the children, and made then meets the exception among its
        // values, frees the rest and passes the failure on.
        JSValue key = JS_GetProperty(ctx, node, m_key);
        JSValue children = JS_IsException(key) ? JS_EXCEPTION : JS_GetProperty(ctx, props, m_children);
        children = JS_IsException(children) ? JS_EXCEPTION : child_list(children);
        out = made(ctx, {{m_t, JS_NewInt32(ctx, fragment_tag)}, {m_key, key}, {m_children, children}});
    } else if (JS_IsFunction(ctx, type)) {
        // The value under the kit symbol is the host kind. A function without one is an ordinary
        // component.
        JSValue kind = JS_GetProperty(ctx, type, m_kit);
        if (JS_IsException(kind)) {
            out = JS_EXCEPTION;
        } else if (!JS_IsUndefined(kind)) {
            // A layout part takes its name along: the script reads it.
            if (!is_text(ctx, kind, "part")) {
                JSValue key = JS_GetProperty(ctx, node, m_key);
                // read borrows its arguments, so key is freed here and kind and props further
                // down. It may also answer undefined, which goes back to the script unchanged.
                out = JS_IsException(key) ? JS_EXCEPTION : read(kind, props, key);
                JS_FreeValue(ctx, key);
            }
        } else {
            JSValue name = JS_GetProperty(ctx, type, m_name);
            // named is 1 for a usable name, 0 for a falsy one, -1 for a failed read. An unnamed
            // arrow function has an empty name and so becomes "Anonymous".
            int named = JS_IsException(name) ? -1 : JS_ToBool(ctx, name);
            if (named == 0) {
                JS_FreeValue(ctx, name);
                name = JS_NewString(ctx, "Anonymous");
            }
            // The key is not read after a failed name read, so no further script code runs with
            // the exception pending.
            JSValue key = named < 0 ? JS_EXCEPTION : JS_GetProperty(ctx, node, m_key);
            if (named < 0)
                JS_FreeValue(ctx, name);
            // made consumes name and key, while type and props are duplicated because this
            // function still frees its own references below.
            out = named < 0 ? JS_EXCEPTION
                            : made(ctx, {{m_t, JS_NewInt32(ctx, component_tag)},
                                         {m_type, JS_DupValue(ctx, type)},
                                         {m_name, name},
                                         {m_key, key},
                                         {m_props, JS_DupValue(ctx, props)}});
        }
        JS_FreeValue(ctx, kind);
    }
    JS_FreeValue(ctx, type);
    JS_FreeValue(ctx, props);
    return out;
}

JSValue Elements::host_element(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
    auto* self = elements_of(ctx);
    // An undefined m_none means that setup has not run, so there is no list for childless hosts
    // yet.
    if (!self || self->m_ctx != ctx || argc < 3 || JS_IsUndefined(self->m_none))
        return JS_UNDEFINED;
    return self->read(argv[0], argv[1], argv[2]);
}

// First decides whether these props can be handled, before building anything, then sorts each
// prop. {title: "Hi", id: undefined, onPress: f, children: "x"} gives shown {title: "Hi", onPress:
// true}, count 2, handlers {onPress: f} and children ["x"].
JSValue Elements::read(JSValueConst kind, JSValueConst props, JSValueConst key) {
    JSContext* ctx = m_ctx;
    if (!JS_IsObject(props))
        return JS_UNDEFINED;
    JSValue proto = JS_GetPrototype(ctx, props);
    if (JS_IsException(proto))
        return JS_EXCEPTION;
    // Pointer identity turns away arrays, class instances and objects made with a null prototype.
    bool plain = JS_VALUE_GET_PTR(proto) == JS_VALUE_GET_PTR(m_object_proto);
    JS_FreeValue(ctx, proto);
    if (!plain)
        return JS_UNDEFINED;
    JSPropertyEnum* names = nullptr;
    std::uint32_t length = 0;
    // Props under symbols and non-enumerable props are not listed, so they drop out of the record.
    if (JS_GetOwnPropertyNames(ctx, &names, &length, props, JS_GPN_STRING_MASK | JS_GPN_ENUM_ONLY) < 0)
        return JS_EXCEPTION;
    for (std::uint32_t i = 0; i < length; ++i)
        if (names[i].atom == m_animate || names[i].atom == m_proto) {
            free_names(ctx, names, length);
            return JS_UNDEFINED;
        }
    JSValue shown = JS_NewObject(ctx);
    JSValue handlers = JS_NULL;
    JSValue children = JS_DupValue(ctx, m_none);
    int count = 0;
    // Handler names in the order they were found, for the true flags after the props.
    std::vector<JSAtom> found;
    bool failed = JS_IsException(shown);
    for (std::uint32_t i = 0; i < length && !failed; ++i) {
        JSAtom name = names[i].atom;
        JSValue value = JS_GetProperty(ctx, props, name);
        if (JS_IsException(value)) {
            failed = true;
            break;
        }
        // Tested before functions, so that a function given as children is kept as a child instead
        // of being dropped for its name.
        if (name == m_children) {
            JS_FreeValue(ctx, children);
            children = child_list(value);
            failed = JS_IsException(children);
            continue;
        }
        if (JS_IsFunction(ctx, value)) {
            char const* text = JS_AtomToCString(ctx, name);
            bool handler = text && std::strlen(text) >= 3 && is_handler_name(text);
            JS_FreeCString(ctx, text);
            if (!handler) {
                JS_FreeValue(ctx, value);
                continue;
            }
            // handlers stays null until the first handler turns up, so a host without handlers
            // carries null, not an empty object.
            if (JS_IsNull(handlers)) {
                handlers = JS_NewObject(ctx);
                if (JS_IsException(handlers)) {
                    JS_FreeValue(ctx, value);
                    failed = true;
                    break;
                }
            }
            // The vector borrows the atom from names, so that list must outlive the second loop.
            found.push_back(name);
            failed = JS_DefinePropertyValue(ctx, handlers, name, value, JS_PROP_C_W_E) < 0;
            continue;
        }
        if (JS_IsUndefined(value))
            continue;
        failed = JS_DefinePropertyValue(ctx, shown, name, value, JS_PROP_C_W_E) < 0;
        ++count;
    }
    // The flags go in last: {onPress: f, title: "Hi"} gives shown the order title, onPress.
    for (std::size_t i = 0; i < found.size() && !failed; ++i) {
        failed = JS_DefinePropertyValue(ctx, shown, found[i], JS_TRUE, JS_PROP_C_W_E) < 0;
        ++count;
    }
    free_names(ctx, names, length);
    // Freeing JS_NULL or JS_EXCEPTION does nothing, so one exit serves whichever step failed.
    if (failed) {
        JS_FreeValue(ctx, shown);
        JS_FreeValue(ctx, handlers);
        JS_FreeValue(ctx, children);
        return JS_EXCEPTION;
    }
    return record(kind, key, shown, count, handlers, children);
}

JSValue Elements::record(JSValueConst kind, JSValueConst key, JSValue shown, int count, JSValue handlers,
                         JSValue children) {
    // The fields in the order of the script's record, so that both share one shape.
    return made(m_ctx, {{m_t, JS_NewInt32(m_ctx, host_tag)},
                        {m_kind, JS_DupValue(m_ctx, kind)},
                        {m_key, JS_DupValue(m_ctx, key)},
                        {m_props, shown},
                        {m_count, JS_NewInt32(m_ctx, count)},
                        {m_handlers, handlers},
                        {m_children, children}});
}

}
