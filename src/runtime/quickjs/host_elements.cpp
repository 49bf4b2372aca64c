/*
 * Reads the props of one host element into a new record and offers this to script as hostElement
 * on the global __zorv_native object. The script calls setup first with its empty list; until then
 * hostElement answers undefined and leaves the work to the script. host_element checks the call,
 * read sorts the props into shown values, handlers and children, and record takes over those three
 * and builds the result. The object prototype and the name atoms are made once in the constructor
 * and shared by the calls. JS_EXCEPTION from these functions means an exception is pending.
 */
#include "runtime/quickjs/host_elements.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace zorv_runtime::quickjs {

namespace {

constexpr int host_tag = 1;  // the module's fiber kind HOST

// A prop name like onPress: "on" and an ASCII capital.
bool is_handler_name(char const* name) {
    // The tests stop at the first mismatch: "on" ends at its terminating zero, "online" fails on
    // the small l, and "onPress" passes.
    return name[0] == 'o' && name[1] == 'n' && name[2] >= 'A' && name[2] <= 'Z';
}

// Frees a property list from JS_GetOwnPropertyNames.
void free_names(JSContext* ctx, JSPropertyEnum* names, std::uint32_t count) {
    // The engine hands out a reference with each atom, so freeing the array by itself would leak
    // them.
    for (std::uint32_t i = 0; i < count; ++i)
        JS_FreeAtom(ctx, names[i].atom);
    js_free(ctx, names);
}

}

// A fresh object's prototype is Object.prototype of this context, which read later uses to
// recognise plain props. The atoms let read compare names as integers.
HostElements::HostElements(JSContext* ctx) : m_ctx(ctx) {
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
}

// Needs a live context, so it has to run before the context is freed. m_none may still be
// JS_UNDEFINED, which is harmless to free.
HostElements::~HostElements() {
    JS_FreeValue(m_ctx, m_object_proto);
    JS_FreeValue(m_ctx, m_none);
    for (JSAtom atom : {m_children, m_animate, m_proto, m_t, m_kind, m_key, m_props, m_count, m_handlers})
        JS_FreeAtom(m_ctx, atom);
}

bool HostElements::install() {
    JSValue native = JS_NewObject(m_ctx);
    if (JS_IsException(native))
        return false;
    bool ok = JS_SetPropertyStr(m_ctx, native, "setup", JS_NewCFunction(m_ctx, &HostElements::setup, "setup", 1)) >= 0 &&
              JS_SetPropertyStr(m_ctx, native, "hostElement",
                                JS_NewCFunction(m_ctx, &HostElements::host_element, "hostElement", 3)) >= 0;
    JSValue global = JS_GetGlobalObject(m_ctx);
    // Setting consumes a reference, so native is duplicated here and the local one is freed on
    // both outcomes.
    ok = ok && JS_SetPropertyStr(m_ctx, global, "__zorv_native", JS_DupValue(m_ctx, native)) >= 0;
    JS_FreeValue(m_ctx, global);
    JS_FreeValue(m_ctx, native);
    return ok;
}

// setup(NONE): the empty list to give hosts without children.
JSValue HostElements::setup(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
    auto* self = host_elements_of(ctx);
    // A call that fails this test is ignored without an exception. A valid repeated call replaces
    // the list, and records already built keep their own reference to the old one.
    if (self && self->m_ctx == ctx && argc > 0) {
        JS_FreeValue(ctx, self->m_none);
        self->m_none = JS_DupValue(ctx, argv[0]);
    }
    return JS_UNDEFINED;
}

JSValue HostElements::host_element(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
    auto* self = host_elements_of(ctx);
    // Undefined, unlike an exception, tells the script to read the props itself.
    if (!self || self->m_ctx != ctx || argc < 3 || JS_IsUndefined(self->m_none))
        return JS_UNDEFINED;
    return self->read(argv[0], argv[1], argv[2]);
}

// Undefined is returned while nothing has been built; past the name check the result is a record
// or an exception. {label: "A", onPress: f, size: 2} gives shown {label: "A", size: 2, onPress:
// true}, count 3 and handlers {onPress: f}.
JSValue HostElements::read(JSValueConst kind, JSValueConst props, JSValueConst key) {
    JSContext* ctx = m_ctx;
    if (!JS_IsObject(props))
        return JS_UNDEFINED;
    JSValue proto = JS_GetPrototype(ctx, props);
    if (JS_IsException(proto))
        return JS_EXCEPTION;
    // An object from a class, an array or one with a null prototype has another pointer here and
    // goes back to the script.
    bool plain = JS_VALUE_GET_PTR(proto) == JS_VALUE_GET_PTR(m_object_proto);
    JS_FreeValue(ctx, proto);
    if (!plain)
        return JS_UNDEFINED;
    JSPropertyEnum* names = nullptr;
    std::uint32_t length = 0;
    if (JS_GetOwnPropertyNames(ctx, &names, &length, props, JS_GPN_STRING_MASK | JS_GPN_ENUM_ONLY) < 0)
        return JS_EXCEPTION;
    // The whole list is searched before a value is read, so the script can start over without
    // getters having run twice.
    for (std::uint32_t i = 0; i < length; ++i)
        if (names[i].atom == m_animate || names[i].atom == m_proto) {
            free_names(ctx, names, length);
            return JS_UNDEFINED;
        }
    JSValue shown = JS_NewObject(ctx);
    JSValue handlers = JS_NULL;
    // Starts as a reference to the shared empty list, which stands if the props have no children.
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
        // Comes before the function test, which would otherwise drop a function passed as
        // children.
        if (name == m_children) {
            JS_FreeValue(ctx, children);
            if (JS_IsUndefined(value) || JS_IsNull(value)) {
                children = JS_DupValue(ctx, m_none);
            } else if (JS_IsArray(ctx, value) == 1) {
                children = value;
            } else {
                children = JS_NewArray(ctx);
                failed = JS_IsException(children) || JS_SetPropertyUint32(ctx, children, 0, value) < 0;
            }
            continue;
        }
        if (JS_IsFunction(ctx, value)) {
            char const* text = JS_AtomToCString(ctx, name);
            bool handler = text && std::strlen(text) >= 3 && is_handler_name(text);
            JS_FreeCString(ctx, text);
            // A function under another name, such as render, is left out of shown, handlers and
            // count.
            if (!handler) {
                JS_FreeValue(ctx, value);
                continue;
            }
            // The object is made on the first handler, so handlers stays null for hosts without
            // one.
            if (JS_IsNull(handlers)) {
                handlers = JS_NewObject(ctx);
                if (JS_IsException(handlers)) {
                    JS_FreeValue(ctx, value);
                    failed = true;
                    break;
                }
            }
            // Borrowed from names without a new reference, which is why names is freed after the
            // loop over found.
            found.push_back(name);
            failed = JS_DefinePropertyValue(ctx, handlers, name, value, JS_PROP_C_W_E) < 0;
            continue;
        }
        if (JS_IsUndefined(value))
            continue;
        failed = JS_DefinePropertyValue(ctx, shown, name, value, JS_PROP_C_W_E) < 0;
        ++count;
    }
    // Flags follow the ordinary props, whatever order the element had them in, and count towards
    // the total.
    for (std::size_t i = 0; i < found.size() && !failed; ++i) {
        failed = JS_DefinePropertyValue(ctx, shown, found[i], JS_TRUE, JS_PROP_C_W_E) < 0;
        ++count;
    }
    free_names(ctx, names, length);
    if (failed) {
        JS_FreeValue(ctx, shown);
        JS_FreeValue(ctx, handlers);
        JS_FreeValue(ctx, children);
        return JS_EXCEPTION;
    }
    return record(kind, key, shown, count, handlers, children);
}

// Consumes shown, handlers and children on success and on failure, but borrows kind and key and so
// duplicates them.
JSValue HostElements::record(JSValueConst kind, JSValueConst key, JSValue shown, int count, JSValue handlers,
                             JSValue children) {
    JSContext* ctx = m_ctx;
    JSValue out = JS_NewObject(ctx);
    if (JS_IsException(out)) {
        JS_FreeValue(ctx, shown);
        JS_FreeValue(ctx, handlers);
        JS_FreeValue(ctx, children);
        return JS_EXCEPTION;
    }
    // The fields in the order of the script's record, so that both share one shape.
    bool ok = JS_DefinePropertyValue(ctx, out, m_t, JS_NewInt32(ctx, host_tag), JS_PROP_C_W_E) >= 0;
    // The define call stands before && ok so that it runs even after a failure. With ok first, a
    // failed field would leave the later values neither stored nor freed.
    ok = JS_DefinePropertyValue(ctx, out, m_kind, JS_DupValue(ctx, kind), JS_PROP_C_W_E) >= 0 && ok;
    ok = JS_DefinePropertyValue(ctx, out, m_key, JS_DupValue(ctx, key), JS_PROP_C_W_E) >= 0 && ok;
    ok = JS_DefinePropertyValue(ctx, out, m_props, shown, JS_PROP_C_W_E) >= 0 && ok;
    ok = JS_DefinePropertyValue(ctx, out, m_count, JS_NewInt32(ctx, count), JS_PROP_C_W_E) >= 0 && ok;
    ok = JS_DefinePropertyValue(ctx, out, m_handlers, handlers, JS_PROP_C_W_E) >= 0 && ok;
    ok = JS_DefinePropertyValue(ctx, out, m_children, children, JS_PROP_C_W_E) >= 0 && ok;
    if (!ok) {
        JS_FreeValue(ctx, out);
        return JS_EXCEPTION;
    }
    return out;
}

}
