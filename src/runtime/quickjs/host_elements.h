// host_elements: the reading of a kit element's props into what the view gets, done
// natively because every drawn host of every render goes through it. The runtime
// module calls it as __zorv_native.hostElement(kind, props, key) and keeps its own
// script version for what this one leaves to it (it answers undefined then).
//
// For props whose prototype is Object.prototype, without an own "animate" or
// "__proto__" prop, it gives exactly the record the script version gives:
// {t: 1, kind, key, props: shown, count, handlers, children}, where shown holds every
// prop but children, functions and undefined values, plus true under each handler's
// name (a function under a name like onPress, kept in handlers), and count is the
// number of shown props.
#pragma once

#include <quickjs.h>

namespace zorv_runtime::quickjs {

class HostElements {
public:
    explicit HostElements(JSContext* ctx);
    ~HostElements();
    HostElements(HostElements const&) = delete;
    HostElements& operator=(HostElements const&) = delete;

    // Puts __zorv_native on the global object; false when the engine refused.
    bool install();

private:
    static JSValue setup(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv);
    static JSValue host_element(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv);
    JSValue read(JSValueConst kind, JSValueConst props, JSValueConst key);
    JSValue record(JSValueConst kind, JSValueConst key, JSValue shown, int count, JSValue handlers, JSValue children);

    JSContext* m_ctx;
    JSValue m_object_proto = JS_UNDEFINED;
    JSValue m_none = JS_UNDEFINED;  // the module's one frozen empty list
    JSAtom m_children, m_animate, m_proto;
    JSAtom m_t, m_kind, m_key, m_props, m_count, m_handlers;
};

// The HostElements of the context's engine.
HostElements* host_elements_of(JSContext* ctx);

}
