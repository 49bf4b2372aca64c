// elements: the reading of what a component returned into the runtime module's element
// records, done natively because every element of every render goes through it. The
// module calls __zorv_native.normalize(node) and __zorv_native.hostElement(kind, props,
// key), and keeps its own script versions for what these leave to it: they answer
// undefined then, for anything but the common cases below, and the script decides
// (and raises the errors for what cannot be shown).
//
// normalize gives null for null, undefined and booleans; {t: 2, text} for a string or
// a number; {t: 3, key: null, children} for an array; for an element (its $$typeof the
// module's element symbol) {t: 3, key, children} of a fragment, the host record of a
// kit component (not a layout part) as hostElement reads it, or {t: 4, type, name,
// key, props} of a component.
//
// hostElement reads props whose prototype is Object.prototype, without an own
// "animate" or "__proto__" prop, into {t: 1, kind, key, props: shown, count, handlers,
// children}, where shown holds every prop but children, functions and undefined
// values, plus true under each handler's name (a function under a name like onPress,
// kept in handlers), and count is the number of shown props.
#pragma once

#include <quickjs.h>

namespace zorv_runtime::quickjs {

class Elements {
public:
    explicit Elements(JSContext* ctx);
    ~Elements();
    Elements(Elements const&) = delete;
    Elements& operator=(Elements const&) = delete;

    // Puts __zorv_native on the global object; false when the engine refused.
    bool install();

private:
    static JSValue setup(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv);
    static JSValue host_element(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv);
    static JSValue normalize(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv);
    JSValue read(JSValueConst kind, JSValueConst props, JSValueConst key);
    JSValue read_node(JSValueConst node);
    JSValue read_element(JSValueConst node);
    JSValue child_list(JSValue children);
    JSValue record(JSValueConst kind, JSValueConst key, JSValue shown, int count, JSValue handlers, JSValue children);

    JSContext* m_ctx;
    JSValue m_object_proto = JS_UNDEFINED;
    JSValue m_none = JS_UNDEFINED;      // the module's one frozen empty list
    JSValue m_element = JS_UNDEFINED;   // its element symbol
    JSValue m_fragment = JS_UNDEFINED;  // its Fragment symbol
    JSAtom m_kit = JS_ATOM_NULL;        // its kit symbol, as a key
    JSAtom m_children, m_animate, m_proto;
    JSAtom m_t, m_kind, m_key, m_props, m_count, m_handlers;
    JSAtom m_typeof, m_type, m_name, m_text;
};

// The Elements of the context's engine.
Elements* elements_of(JSContext* ctx);

}
