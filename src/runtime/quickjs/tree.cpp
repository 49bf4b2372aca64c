/*
 * Connects the component tree to the script engine: it sets up the tree with its root fiber, puts
 * a table of native functions on the global __zorv_native object and answers the script's
 * questions about components and drawn nodes. The script calls setup before mount or update, which
 * throw while m_render is undefined. Those functions check their arguments and hand over to the
 * tree's own mount, update and unmount, and take_ops passes on the operations collected in m_ops.
 * m_fibers owns the fibers by id, while m_nodes finds the host fiber behind a drawn node's id.
 */
#include "runtime/quickjs/tree.h"
#include "runtime/quickjs/tree_pass.h"

#include "core/tree_json.h"
#include "runtime/quickjs/values.h"

#include <algorithm>
#include <initializer_list>

namespace zorv_runtime::quickjs {

namespace json = zorv_core::json;
namespace tree = zorv_core::tree;

namespace {

// A null result comes with a TypeError already thrown, so callers just return JS_EXCEPTION.
Tree* usable(JSContext* ctx) {
    Tree* self = tree_of(ctx);
    if (!self)
        JS_ThrowTypeError(ctx, "the engine holds no component tree");
    return self;
}

// Accepts a failed value, so a conversion can be written straight into the call. JS_SetPropertyStr
// takes over the value whether or not it succeeds.
bool set_field(JSContext* ctx, JSValueConst object, char const* name, JSValue value) {
    return !JS_IsException(value) && JS_SetPropertyStr(ctx, object, name, value) >= 0;
}

}

// Keeps Object.prototype, taken from a throwaway object, makes the atoms from the table and
// creates the root. The root is a host fiber under id 0 that lasts beside m_root, a plain pointer
// into the fiber m_fibers owns.
Tree::Tree(JSContext* ctx) : m_ctx(ctx) {
    JSValue object = JS_NewObject(ctx);
    m_object_proto = JS_GetPrototype(ctx, object);
    JS_FreeValue(ctx, object);
    for (auto const& [atom, text] : named_atoms())
        this->*atom = JS_NewAtom(ctx, text);
    auto root = std::make_unique<Fiber>();
    root->part = HostPart{};
    m_root = root.get();
    m_fibers.emplace(0, std::move(root));
}

// Fibers hold script values of their own, so each is passed to free_fiber before the map goes. The
// context must still be alive for this and for the frees that follow.
Tree::~Tree() {
    for (auto& [id, fiber] : m_fibers)
        free_fiber(fiber.get());
    for (JSValue value : {m_render, m_rendered, m_normalize, m_engine_error, m_none, m_element, m_fragment,
                          m_object_proto})
        JS_FreeValue(m_ctx, value);
    if (m_kit != JS_ATOM_NULL)
        JS_FreeAtom(m_ctx, m_kit);
    // The keys of both maps are atoms the tree holds references to, so they are released one by
    // one.
    for (auto& [atom, kind] : m_kinds)
        JS_FreeAtom(m_ctx, atom);
    for (auto& [atom, name] : m_names)
        JS_FreeAtom(m_ctx, atom);
    for (auto const& named : named_atoms())
        JS_FreeAtom(m_ctx, this->*named.atom);
}

// One table serves both the constructor and the destructor, so an atom added here is made and
// freed without further changes. An atom member left out of it gets neither.
std::span<Tree::NamedAtom const> Tree::named_atoms() {
    static constexpr NamedAtom atoms[] = {
        {&Tree::m_children, "children"}, {&Tree::m_animate, "animate"}, {&Tree::m_proto, "__proto__"},
        {&Tree::m_t, "t"}, {&Tree::m_kind, "kind"}, {&Tree::m_key, "key"}, {&Tree::m_props, "props"},
        {&Tree::m_handlers, "handlers"}, {&Tree::m_typeof, "$$typeof"}, {&Tree::m_type, "type"},
        {&Tree::m_name, "name"}, {&Tree::m_text, "text"}, {&Tree::m_length, "length"}};
    return atoms;
}

bool Tree::install() {
    JSValue native = JS_NewObject(m_ctx);
    if (JS_IsException(native))
        return false;
    struct Entry {
        char const* name;
        JSCFunction* function;
        int length;
    };
    // Once ok is false no further function is created. The last number of each entry is the length
    // the script sees on the function, and the argument checks are made separately in each body.
    bool ok = true;
    for (auto const& entry : {Entry{"setup", &Tree::js_setup, 8}, Entry{"mount", &Tree::js_mount, 3},
                              Entry{"update", &Tree::js_update, 1}, Entry{"unmount", &Tree::js_unmount, 0},
                              Entry{"atFault", &Tree::js_at_fault, 0}, Entry{"nodeInfo", &Tree::js_node_info, 1},
                              Entry{"handler", &Tree::js_handler, 2}, Entry{"title", &Tree::js_title, 1},
                              Entry{"components", &Tree::js_components, 0},
                              Entry{"allHooks", &Tree::js_all_hooks, 0}})
        ok = ok && JS_SetPropertyStr(m_ctx, native, entry.name,
                                     JS_NewCFunction(m_ctx, entry.function, entry.name, entry.length)) >= 0;
    JSValue global = JS_GetGlobalObject(m_ctx);
    // The duplicate goes to the global object; the local reference is dropped below in either
    // case.
    ok = ok && JS_SetPropertyStr(m_ctx, global, "__zorv_native", JS_DupValue(m_ctx, native)) >= 0;
    JS_FreeValue(m_ctx, global);
    JS_FreeValue(m_ctx, native);
    return ok;
}

// Empties m_ops into out and keeps the order, with the operations already in out first: 2 in out
// and 3 in m_ops leave 5 and 0. An empty out takes the whole buffer by a swap, without moving
// single operations.
void Tree::take_ops(tree::Batch& out) {
    if (out.empty()) {
        out.swap(m_ops);
        return;
    }
    for (auto& each : m_ops)
        out.push_back(std::move(each));
    m_ops.clear();
}

// setup(render, rendered, normalize, engineError, NONE, ELEMENT, Fragment, KIT): the
// module's renderer of one component and the list it leaves its hooks, effects and
// retry in; its own reading of a child; its maker of engine errors; its empty list and
// symbols.
JSValue Tree::js_setup(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
    Tree* self = usable(ctx);
    if (!self)
        return JS_EXCEPTION;
    // Everything is checked before a field changes, so a refused call keeps the earlier setup
    // whole.
    if (argc < 8 || !JS_IsFunction(ctx, argv[0]) || !JS_IsObject(argv[1]) || !JS_IsFunction(ctx, argv[2]) ||
        !JS_IsFunction(ctx, argv[3]) || !JS_IsObject(argv[4]) || !JS_IsSymbol(argv[5]) || !JS_IsSymbol(argv[6]) ||
        !JS_IsSymbol(argv[7]))
        return JS_ThrowTypeError(ctx, "setup takes the renderer, its outcome, the reader, the error maker, the "
                                      "empty list and the element, fragment and kit symbols");
    // The order must match the arguments, since field i takes argv[i]. The eighth argument is
    // handled apart because it becomes an atom to look properties up with.
    JSValue* fields[] = {&self->m_render,   &self->m_rendered, &self->m_normalize, &self->m_engine_error,
                         &self->m_none,     &self->m_element,  &self->m_fragment};
    for (int i = 0; i < 7; ++i) {
        JS_FreeValue(ctx, *fields[i]);
        *fields[i] = JS_DupValue(ctx, argv[i]);
    }
    if (self->m_kit != JS_ATOM_NULL)
        JS_FreeAtom(ctx, self->m_kit);
    self->m_kit = JS_ValueToAtom(ctx, argv[7]);
    // Component fibers whose hooks are still undefined get the shared empty list now that it is
    // known. Lists already set stay as they are.
    for (auto& [id, fiber] : self->m_fibers)
        if (fiber->tag == Tag::Component && JS_IsUndefined(fiber->component().hooks))
            fiber->component().hooks = JS_DupValue(ctx, self->m_none);
    return JS_UNDEFINED;
}

// mount(type, name, reload): renders the app's root component; with reload the app's
// code changed, so components keep their fibers by name.
JSValue Tree::js_mount(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
    Tree* self = usable(ctx);
    // usable has already thrown when self is null, so the TypeError here is raised just for
    // missing arguments.
    if (!self || argc < 3)
        return self ? JS_ThrowTypeError(ctx, "mount takes the root component, its name and the reload flag")
                    : JS_EXCEPTION;
    if (JS_IsUndefined(self->m_render))
        return JS_ThrowTypeError(ctx, "the component tree was not set up");
    // A flag that cannot be converted gives -1 and counts as false.
    return self->mount(argv[0], argv[1], JS_ToBool(ctx, argv[2]) > 0);
}

// update(ids): renders the components with these fiber ids (the others are skipped);
// undefined when none of them is a component of the tree.
JSValue Tree::js_update(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
    Tree* self = usable(ctx);
    // Checks just for an object; what it holds is read by update itself.
    if (!self || argc < 1 || !JS_IsObject(argv[0]))
        return self ? JS_ThrowTypeError(ctx, "update takes a list of fiber ids") : JS_EXCEPTION;
    if (JS_IsUndefined(self->m_render))
        return JS_ThrowTypeError(ctx, "the component tree was not set up");
    return self->update(argv[0]);
}

// unmount(): drops every fiber below the root without operations; the hooks of the
// dropped components as a commit gives them.
JSValue Tree::js_unmount(JSContext* ctx, JSValueConst, int, JSValueConst*) {
    Tree* self = usable(ctx);
    // Unlike mount and update this does not ask for a setup, so it can be called before one.
    return self ? self->unmount() : JS_EXCEPTION;
}

// atFault(): the names of the components that were rendering when the last pass
// failed, innermost first; taken, so a second call gives an empty list.
JSValue Tree::js_at_fault(JSContext* ctx, JSValueConst, int, JSValueConst*) {
    Tree* self = usable(ctx);
    if (!self)
        return JS_EXCEPTION;
    // Copied into the result first and then cleared, which is what makes the list a one-time
    // answer.
    json::Array names(self->m_at_fault.begin(), self->m_at_fault.end());
    self->m_at_fault.clear();
    return from_json(ctx, json::Value(std::move(names)));
}

namespace {

// Finds the fiber of a drawn node, or null for a value that is no number, is negative or is not in
// the map. The conversion cuts off fractions, so 3.7 looks up node 3. Testing for a number first
// keeps objects from being converted through script code.
Fiber const* host_of(std::unordered_map<std::uint64_t, Fiber*> const& nodes, JSContext* ctx, JSValueConst node) {
    std::int64_t id = -1;
    if (!JS_IsNumber(node) || JS_ToInt64(ctx, &id, node) < 0 || id < 0)
        return nullptr;
    auto found = nodes.find(static_cast<std::uint64_t>(id));
    return found == nodes.end() ? nullptr : found->second;
}

}

// nodeInfo(node): {kind, props, handlers: names} of a drawn host; null for any other node.
JSValue Tree::js_node_info(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
    Tree* self = usable(ctx);
    if (!self)
        return JS_EXCEPTION;
    // Node ids and fiber ids are separate keys: this looks in m_nodes, not m_fibers. host() is
    // called below without a tag check, so m_nodes must hold host fibers only.
    Fiber const* fiber = argc < 1 ? nullptr : host_of(self->m_nodes, ctx, argv[0]);
    if (!fiber)
        return JS_NULL;
    json::Array handlers;
    for (auto const& handler : fiber->host().handlers)
        handlers.emplace_back(handler.name);
    JSValue out = JS_NewObject(ctx);
    // Each conversion runs only if the steps before it worked. The props are copied for the
    // conversion, so the fiber keeps its own.
    bool ok = !JS_IsException(out) && set_field(ctx, out, "kind", from_json(ctx, tree::to_json(fiber->kind))) &&
              set_field(ctx, out, "props", from_json(ctx, json::Value(fiber->host().props))) &&
              set_field(ctx, out, "handlers", from_json(ctx, json::Value(std::move(handlers))));
    if (!ok) {
        JS_FreeValue(ctx, out);
        return JS_EXCEPTION;
    }
    return out;
}

// handler(node, name): the function a drawn host holds under a prop name, or undefined.
JSValue Tree::js_handler(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
    Tree* self = usable(ctx);
    if (!self)
        return JS_EXCEPTION;
    Fiber const* fiber = argc < 2 ? nullptr : host_of(self->m_nodes, ctx, argv[0]);
    // An unknown node or a name that is no string gives undefined, not an exception.
    if (!fiber || !JS_IsString(argv[1]))
        return JS_UNDEFINED;
    std::size_t length = 0;
    char const* chars = JS_ToCStringLen(ctx, &length, argv[1]);
    if (!chars)
        return JS_EXCEPTION;
    // The view points into chars, so chars is freed after the search.
    std::string_view name(chars, length);
    JSValue out = JS_UNDEFINED;
    for (auto const& handler : fiber->host().handlers)
        if (handler.name == name) {
            // The caller receives a reference of its own, and the fiber keeps the one it holds.
            out = JS_DupValue(ctx, handler.function);
            break;
        }
    JS_FreeCString(ctx, chars);
    return out;
}

// title(framed): the title of the page the app shows, or null: with a frame the first
// page anywhere, else only a page that is the app's first top-level node.
JSValue Tree::js_title(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
    Tree* self = usable(ctx);
    if (!self)
        return JS_EXCEPTION;
    bool framed = argc > 0 && JS_ToBool(ctx, argv[0]) > 0;
    Fiber const* page = nullptr;
    if (framed) {
        // Walks the tree depth first with a stack of its own. Children are pushed in reverse so
        // the first is popped first: for children A and B, B goes in before A, and A's whole
        // subtree is searched before B.
        std::vector<Fiber const*> stack{self->m_root};
        while (!stack.empty() && !page) {
            Fiber const* at = stack.back();
            stack.pop_back();
            if (at->tag == Tag::Host && at->kind == tree::Kind::Page)
                page = at;
            for (auto child = at->children.rbegin(); child != at->children.rend(); ++child)
                stack.push_back(*child);
        }
    } else if (!self->m_root->host().nodes.empty()) {
        // Takes just the first of the root's nodes. If that is no page the title is null, even
        // when a later one is a page.
        auto found = self->m_nodes.find(self->m_root->host().nodes.front());
        if (found != self->m_nodes.end() && found->second->kind == tree::Kind::Page)
            page = found->second;
    }
    json::Value const* title = nullptr;
    // The first member with this key decides, and a page without one gives null.
    if (page)
        for (auto const& member : page->host().props.members)
            if (member.key == "title") {
                title = &member.value;
                break;
            }
    if (!title)
        return JS_NULL;
    if (title->string())
        return from_json(ctx, *title);
    // A number is accepted as a title besides a string; true, null, lists and objects give null.
    bool number = std::holds_alternative<std::int64_t>(title->data) ||
                  std::holds_alternative<std::uint64_t>(title->data) || std::holds_alternative<double>(title->data);
    if (!number)
        return JS_NULL;
    JSValue value = from_json(ctx, *title);
    // The engine does the formatting, so the text is what script would show: a double 3.0 becomes
    // "3" and 1.5 becomes "1.5".
    JSValue text = JS_ToString(ctx, value);
    JS_FreeValue(ctx, value);
    return text;
}

// components(): the ids of every component fiber, oldest first.
JSValue Tree::js_components(JSContext* ctx, JSValueConst, int, JSValueConst*) {
    Tree* self = usable(ctx);
    if (!self)
        return JS_EXCEPTION;
    std::vector<std::uint64_t> ids;
    for (auto const& [id, fiber] : self->m_fibers)
        if (fiber->tag == Tag::Component)
            ids.push_back(id);
    // Sorted by id, so the answer does not depend on the order in which the map gives its fibers.
    std::sort(ids.begin(), ids.end());
    return from_json(ctx, json::Value(json::Array(ids.begin(), ids.end())));
}

// allHooks(): the slot lists of every component that has hooks.
JSValue Tree::js_all_hooks(JSContext* ctx, JSValueConst, int, JSValueConst*) {
    Tree* self = usable(ctx);
    if (!self)
        return JS_EXCEPTION;
    JSValue out = JS_NewArray(ctx);
    if (JS_IsException(out))
        return out;
    std::uint32_t at = 0;
    // Components still on the shared empty list, or with hooks undefined because setup has not
    // run, are passed over. The lists come in the map's order, not sorted as components() sorts
    // its ids.
    for (auto const& [id, fiber] : self->m_fibers)
        if (fiber->tag == Tag::Component && JS_IsObject(fiber->component().hooks) &&
            !self->is_none(fiber->component().hooks))
            if (JS_SetPropertyUint32(ctx, out, at++, JS_DupValue(ctx, fiber->component().hooks)) < 0) {
                // The lists already stored are released together with the array, and the fibers
                // keep their own references.
                JS_FreeValue(ctx, out);
                return JS_EXCEPTION;
            }
    return out;
}

}
