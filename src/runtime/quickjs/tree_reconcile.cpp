// Render passes: rendering components through the module, matching what they returned
// against the last screen, and planning the changes for the commit. A pass does not
// touch the committed tree: changes to fibers that existed before it wait in the pass's
// entries, and fibers it makes are only linked below other new fibers, so that a
// failure is undone by dropping both.
#include "runtime/quickjs/tree_pass.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace zorv_runtime::quickjs {

namespace {

// Render modes: new hooks, the same hooks again, or (after a reload) the same hooks
// when they still match, else new ones.
constexpr int fresh_mode = 0;
constexpr int replay_mode = 1;
constexpr int replay_or_fresh_mode = 2;
constexpr std::uint32_t max_depth = 256;
// Old children lists up to this long are searched in place rather than through a map.
constexpr std::size_t short_list = 8;

std::vector<Fiber*> const no_fibers;

FiberKey key_of(Element const& element, std::uint32_t position) {
    if (element.tag != Tag::Text && element.keyed)
        return FiberKey{element.key, 0, true};
    return FiberKey{{}, position, false};
}

// The old child a key finds, as a map from each old child's key to the last child with
// that key would give it, each key given out once; `taken` marks the children given out.
Fiber* take_short(std::vector<Fiber*> const& children, FiberKey const& key, std::uint32_t taken) {
    for (std::size_t i = children.size(); i-- > 0;) {
        Fiber* child = children[i];
        if (!(child->key == key))
            continue;
        if (child->taken_stamp == taken)
            return nullptr;
        child->taken_stamp = taken;
        return child;
    }
    return nullptr;
}

// The old children of a long list by key; a later child with a key replaces an earlier.
struct OldChildren {
    std::unordered_map<std::string_view, Fiber*> named;
    std::unordered_map<std::uint32_t, Fiber*> positions;

    explicit OldChildren(std::vector<Fiber*> const& children) {
        named.reserve(children.size());
        for (Fiber* child : children) {
            if (child->key.named)
                named[child->key.name] = child;
            else
                positions[child->key.index] = child;
        }
    }
    Fiber* take(FiberKey const& key) {
        if (key.named) {
            auto node = named.extract(key.name);
            return node ? node.mapped() : nullptr;
        }
        auto node = positions.extract(key.index);
        return node ? node.mapped() : nullptr;
    }
};


bool distinct_child_keys(Fiber* parent) {
    if (parent->child_keys == ChildKeys::Unchecked) {
        // A position is the key of at most one child; only text keys may repeat.
        std::unordered_set<std::string_view> names;
        names.reserve(parent->children.size());
        parent->child_keys = ChildKeys::Distinct;
        for (Fiber const* child : parent->children) {
            if (child->key.named && !names.insert(child->key.name).second) {
                parent->child_keys = ChildKeys::Repeated;
                break;
            }
        }
    }
    return parent->child_keys == ChildKeys::Distinct;
}

// How the elements of a list find the older children. A long list whose old children's
// keys all differ is matched in place while its keys keep their old order, the common
// case of a re-render; the map of the old children by key is made at the first element
// that does not find its child in its place. With no key twice, the child in place is
// the one the map gives, and each key given out once is each child given out once. Where
// a key repeats, the map decides, so that the last old child with the key is the one
// found. A short list is searched in place; `taken` marks the children given out.
class OldLookup {
public:
    OldLookup(Fiber* parent, std::vector<Fiber*> const& before, std::uint32_t& stamp) : m_before(before) {
        if (before.size() > short_list) {
            m_in_place = distinct_child_keys(parent);
            if (m_in_place)
                m_taken = ++stamp;
            else
                m_old = std::make_unique<OldChildren>(before);
        } else if (!before.empty()) {
            m_taken = ++stamp;
        }
    }

    // The old child the element at `i` with `key` finds, if any, each given out once.
    Fiber* find(FiberKey const& key, std::size_t i) {
        // A position is the key of at most one child, so an unkeyed element finds the
        // child at its own place without a search when that child has it as its key.
        if (!key.named && i < m_before.size() && !m_before[i]->key.named &&
            m_before[i]->key.index == static_cast<std::uint32_t>(i))
            return m_before[i];
        if (m_in_place)
            return find_in_place(key, i);
        if (m_old)
            return m_old->take(key);
        if (m_taken != 0)
            return take_short(m_before, key, m_taken);
        return nullptr;
    }

private:
    Fiber* find_in_place(FiberKey const& key, std::size_t i) {
        Fiber* found = nullptr;
        if (i < m_before.size() && m_before[i]->key == key) {
            found = m_before[i];
        } else {
            if (!m_old)
                m_old = std::make_unique<OldChildren>(m_before);
            found = m_old->take(key);
        }
        if (!found || found->taken_stamp == m_taken)
            return nullptr;
        found->taken_stamp = m_taken;
        return found;
    }

    std::vector<Fiber*> const& m_before;
    std::unique_ptr<OldChildren> m_old;
    std::uint32_t m_taken = 0;
    bool m_in_place = false;
};

// The new children list of a parent, made only once it departs from the old one: most
// updates give every parent the children it had. A new parent departs at once.
struct NewChildren {
    NewChildren(std::vector<Fiber*> const& old, bool is_new) : before(old), departed(is_new) {}

    void add(Fiber* child) {
        if (!departed && (placed >= before.size() || before[placed] != child)) {
            departed = true;
            list.assign(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(placed));
        }
        if (departed)
            list.push_back(child);
        ++placed;
    }
    // Whether the children differ from the old ones; `list` holds them when they do.
    bool changed() {
        if (departed)
            return true;
        if (placed == before.size())
            return false;
        list.assign(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(placed));
        return true;
    }

    std::vector<Fiber*> const& before;
    bool departed;
    std::vector<Fiber*> list;
    std::size_t placed = 0;
};

}

// The plans for an older fiber, made at its first change in the pass. The reference
// holds until the next touch.
Tree::Pending& Tree::touch(Pass& pass, Fiber* fiber) {
    if (fiber->pending_stamp == pass.stamp)
        return pass.pending[fiber->pending_at];
    fiber->pending_stamp = pass.stamp;
    fiber->pending_at = static_cast<std::uint32_t>(pass.pending.size());
    return pass.pending.emplace_back(fiber);
}

void Tree::note_fault(Fiber const* fiber) {
    if (m_at_fault.empty())
        m_at_fault = components_above(fiber);
}

bool Tree::throw_engine_error(std::string const& message) {
    JSValue text = JS_NewStringLen(m_ctx, message.data(), message.size());
    if (JS_IsException(text))
        return false;
    JSValue error = JS_Call(m_ctx, m_engine_error, JS_UNDEFINED, 1, &text);
    JS_FreeValue(m_ctx, text);
    if (!JS_IsException(error))
        JS_Throw(m_ctx, error);
    return false;
}

bool Tree::matches(Pass const& pass, Fiber const* fiber, Element const& element) const {
    if (fiber->tag != element.tag)
        return false;
    if (fiber->tag == Tag::Host)
        return fiber->kind == element.kind;
    if (fiber->tag == Tag::Component)
        return JS_VALUE_GET_PTR(fiber->component().type) == JS_VALUE_GET_PTR(element.type) ||
               (pass.reload && fiber->component().name == element.name);
    return true;
}

bool Tree::render_component(Pass& pass, Fiber* fiber, Element* element) {
    bool is_new = fiber->id >= pass.first_new;
    JSValue value = call_render(pass, fiber, element, is_new);
    if (JS_IsException(value)) {
        note_fault(fiber);
        return false;
    }
    fiber->rendered_stamp = pass.stamp;
    keep_hooks(pass, fiber, is_new);
    // Read before the children render: each render gives the module's list anew.
    JSValue effects = JS_GetPropertyUint32(m_ctx, m_rendered, 1);
    if (element && !is_new)
        take_element(pass, fiber, *element);
    if (!reconcile_rendered(pass, fiber, value)) {
        JS_FreeValue(m_ctx, effects);
        note_fault(fiber);
        return false;
    }
    // A component's effects come after those of everything it rendered.
    queue_effects(pass, effects);
    return true;
}

// The steps of a render, and the reading of a list's items, are defined inline: they run
// for every component and child of a pass, and a call each would be paid on every one.

// Calls the module's render of the component: fresh hooks for a new fiber, else its
// hooks again (or, after a reload, again when they still match).
inline JSValue Tree::call_render(Pass const& pass, Fiber* fiber, Element const* element, bool is_new) {
    int mode = is_new ? fresh_mode : pass.reload ? replay_or_fresh_mode : replay_mode;
    ComponentPart const& component = fiber->component();
    std::string const& name = element ? element->name : component.name;
    JSValue arguments[6] = {
        JS_NewInt64(m_ctx, static_cast<std::int64_t>(fiber->id)),
        element ? element->type : component.type,
        element ? element->props_value : component.props_value,
        JS_NewStringLen(m_ctx, name.data(), name.size()),
        JS_NewInt32(m_ctx, mode),
        is_new ? m_none : component.hooks,
    };
    if (JS_IsException(arguments[3]))
        return JS_EXCEPTION;
    JSValue value = JS_Call(m_ctx, m_render, JS_UNDEFINED, 6, arguments);
    JS_FreeValue(m_ctx, arguments[3]);
    return value;
}

// The hooks the render made: a new fiber's own at once; an older fiber's in its plans
// when the render made them anew.
inline void Tree::keep_hooks(Pass& pass, Fiber* fiber, bool is_new) {
    JSValue hooks = JS_GetPropertyUint32(m_ctx, m_rendered, 0);
    JSValue retried = JS_GetPropertyUint32(m_ctx, m_rendered, 2);
    if (is_new) {
        ComponentPart& component = fiber->component();
        JS_FreeValue(m_ctx, component.hooks);
        component.hooks = hooks;
    } else if (JS_ToBool(m_ctx, retried) > 0) {
        ComponentPart& changed = touch(pass, fiber).component();
        JS_FreeValue(m_ctx, changed.hooks);
        changed.hooks = hooks;
    } else {
        JS_FreeValue(m_ctx, hooks);
    }
    JS_FreeValue(m_ctx, retried);
}

// An older component fiber takes the function, props and name of the element it rendered.
inline void Tree::take_element(Pass& pass, Fiber* fiber, Element const& element) {
    Pending& pending = touch(pass, fiber);
    pending.has_component = true;
    ComponentPart& changed = pending.component();
    changed.name = element.name;
    JS_FreeValue(m_ctx, changed.type);
    JS_FreeValue(m_ctx, changed.props_value);
    changed.type = JS_DupValue(m_ctx, element.type);
    changed.props_value = JS_DupValue(m_ctx, element.props_value);
}

// Matches what a component returned (owned, freed here) against its older children:
// nothing, a fragment's items, or one element.
inline bool Tree::reconcile_rendered(Pass& pass, Fiber* fiber, JSValue value) {
    Element top;
    bool is_null = false;
    bool ok = read_node(value, top, is_null);
    JS_FreeValue(m_ctx, value);
    if (ok) {
        if (is_null) {
            ok = reconcile_list(pass, fiber, 0, JS_UNDEFINED, JS_UNDEFINED, nullptr);
        } else if (top.tag == Tag::Fragment && !top.keyed) {
            ok = reconcile_items(pass, fiber, top.children);
        } else {
            bool done = false;
            ok = same_only_child(pass, fiber, top, done);
            if (ok && !done)
                ok = reconcile_list(pass, fiber, 1, JS_UNDEFINED, JS_UNDEFINED, &top);
        }
    }
    free_element(top);
    return ok;
}

// The effect slots of a render (owned, freed here) that asked to run.
inline void Tree::queue_effects(Pass& pass, JSValue effects) {
    if (JS_IsObject(effects) && !is_none(effects)) {
        JSValue length_value = JS_GetProperty(m_ctx, effects, m_length);
        std::uint32_t length = 0;
        JS_ToUint32(m_ctx, &length, length_value);
        JS_FreeValue(m_ctx, length_value);
        for (std::uint32_t i = 0; i < length; ++i)
            pass.effects.push_back(JS_GetPropertyUint32(m_ctx, effects, i));
    }
    JS_FreeValue(m_ctx, effects);
}

Fiber* Tree::create_fiber(Pass& pass, Fiber* parent, Element& element, FiberKey key, bool& ok) {
    std::uint32_t depth = parent->depth + 1;
    if (depth > max_depth) {
        auto names = components_above(parent);
        ok = throw_engine_error("the screen is nested more than " + std::to_string(max_depth) + " levels deep; does <" +
                                (names.empty() ? std::string() : names.front()) + "> render itself without end?");
        return nullptr;
    }
    auto made = std::make_unique<Fiber>();
    Fiber* fiber = made.get();
    fiber->id = m_next_fiber++;
    fiber->tag = element.tag;
    fiber->parent = parent;
    fiber->depth = depth;
    fiber->key = std::move(key);
    switch (element.tag) {
    case Tag::Host: {
        fiber->kind = element.kind;
        HostPart& host = fiber->part.emplace<HostPart>();
        host.props = std::move(element.props);
        host.handlers = std::move(element.handlers);
        element.handlers.clear();
        fiber->node = m_next_node++;
        break;
    }
    case Tag::Text:
        fiber->part.emplace<TextPart>().text = std::move(element.text);
        fiber->node = m_next_node++;
        break;
    case Tag::Component: {
        ComponentPart& component = fiber->part.emplace<ComponentPart>();
        component.name = element.name;
        component.type = element.type;
        component.props_value = element.props_value;
        element.type = JS_UNDEFINED;
        element.props_value = JS_UNDEFINED;
        component.hooks = JS_DupValue(m_ctx, m_none);
        break;
    }
    default:
        break;
    }
    m_fibers.emplace(fiber->id, std::move(made));
    pass.created.push_back(fiber);
    if (element.tag == Tag::Component)
        ok = render_component(pass, fiber, nullptr);
    else if (element.tag != Tag::Text)
        ok = reconcile_items(pass, fiber, element.children);
    else
        ok = true;
    return fiber;
}

// The common case of a host holding one text, as a Text does: a string or a number in
// the place of an older text child keeps that child, and only its text may change.
// What the general road gives, without reading an element for the text. 1 when it
// applied, 0 when the general road must decide, -1 on a failure.
int Tree::same_text_child(Pass& pass, Fiber* child, JSValueConst item) {
    if (child->tag != Tag::Text || child->key.named || child->key.index != 0)
        return 0;
    int tag = JS_VALUE_GET_NORM_TAG(item);
    if (tag != JS_TAG_STRING && tag != JS_TAG_INT && tag != JS_TAG_FLOAT64)
        return 0;
    Element text;
    bool is_null = false;
    if (!read_node(item, text, is_null))
        return -1;
    if (text.text != child->text()) {
        Pending& pending = touch(pass, child);
        pending.has_text = true;
        pending.text() = std::move(text.text);
    }
    return 1;
}

bool Tree::rerender(Pass& pass, Fiber* found, Element& element) {
    switch (element.tag) {
    case Tag::Component:
        return render_component(pass, found, &element);
    case Tag::Host: {
        Pending& pending = touch(pass, found);
        pending.has_props = true;
        HostPart& changed = pending.host();
        changed.props = std::move(element.props);
        release_handlers(changed.handlers);
        changed.handlers = std::move(element.handlers);
        element.handlers.clear();
        return reconcile_items(pass, found, element.children);
    }
    case Tag::Text:
        if (element.text != found->text()) {
            Pending& pending = touch(pass, found);
            pending.has_text = true;
            pending.text() = std::move(element.text);
        }
        return true;
    default:
        return reconcile_items(pass, found, element.children);
    }
}

// A component's one element in the place of its one older child with the same key and
// kind, the common case of a re-render: the child stays and takes the element.
bool Tree::same_only_child(Pass& pass, Fiber* parent, Element& element, bool& done) {
    done = false;
    if (parent->id >= pass.first_new || parent->children.size() != 1)
        return true;
    Fiber* child = parent->children.front();
    if (!(child->key == key_of(element, 0)) || !matches(pass, child, element))
        return true;
    done = true;
    return rerender(pass, child, element);
}

bool Tree::reconcile_items(Pass& pass, Fiber* parent, Children const& items) {
    if (JS_IsUndefined(items.value))
        return reconcile_list(pass, parent, 0, JS_UNDEFINED, JS_UNDEFINED, nullptr);
    if (!items.array)
        return reconcile_list(pass, parent, 1, JS_UNDEFINED, items.value, nullptr);
    JSValue length_value = JS_GetProperty(m_ctx, items.value, m_length);
    std::uint32_t length = 0;
    bool ok = !JS_IsException(length_value) && JS_ToUint32(m_ctx, &length, length_value) >= 0;
    JS_FreeValue(m_ctx, length_value);
    return ok && reconcile_list(pass, parent, length, items.value, JS_UNDEFINED, nullptr);
}

// Matches `count` children, each the item of `array` at its position, or `single`, or
// the element given already read, against the parent's older children.
bool Tree::reconcile_list(Pass& pass, Fiber* parent, std::size_t count, JSValueConst array, JSValueConst single,
                          Element* given) {
    bool existed = parent->id < pass.first_new;
    std::vector<Fiber*> const& before = existed ? parent->children : no_fibers;
    if (count == 0 && before.empty())
        return true;  // a leaf stays a leaf
    if (count == 1 && before.size() == 1 && !given) {
        JSValue item = item_at(array, single, 0);
        if (JS_IsException(item))
            return false;
        int same = same_text_child(pass, before.front(), item);
        JS_FreeValue(m_ctx, item);
        if (same != 0)
            return same > 0;
    }
    OldLookup lookup(parent, before, m_stamp);
    NewChildren made(before, !existed);
    for (std::size_t i = 0; i < count; ++i) {
        Element read;
        Element& element = given ? *given : read;
        if (!given) {
            bool is_null = false;
            JSValue item = item_at(array, single, static_cast<std::uint32_t>(i));
            bool ok = !JS_IsException(item) && read_node(item, read, is_null);
            JS_FreeValue(m_ctx, item);
            if (!ok) {
                free_element(read);
                return false;
            }
            if (is_null)
                continue;
        }
        FiberKey key = key_of(element, static_cast<std::uint32_t>(i));
        Fiber* found = lookup.find(key, i);
        bool ok = true;
        Fiber* child = nullptr;
        if (!found || !matches(pass, found, element)) {
            child = create_fiber(pass, parent, element, std::move(key), ok);
        } else {
            child = found;
            ok = rerender(pass, found, element);
        }
        if (!given)
            free_element(read);
        if (!ok)
            return false;
        made.add(child);
    }
    if (!existed) {
        parent->children = std::move(made.list);
    } else if (made.changed()) {
        Pending& pending = touch(pass, parent);
        pending.has_children = true;
        pending.children = std::move(made.list);
    }
    return true;
}

// The item of `array` at `i`, or `single` (owned by the caller either way).
inline JSValue Tree::item_at(JSValueConst array, JSValueConst single, std::uint32_t i) {
    return JS_IsUndefined(array) ? JS_DupValue(m_ctx, single) : JS_GetPropertyUint32(m_ctx, array, i);
}

void Tree::rollback(Pass& pass) {
    for (std::size_t i = 0; i < pass.pending.size(); ++i)
        release_pending(pass.pending[i]);
    pass.pending.clear();
    for (Fiber* fiber : pass.created) {
        auto found = m_fibers.find(fiber->id);
        if (found == m_fibers.end())
            continue;
        free_fiber(fiber);
        m_fibers.erase(found);
    }
    for (JSValue effect : pass.effects)
        JS_FreeValue(m_ctx, effect);
    pass.effects.clear();
}

JSValue Tree::run_pass(Pass& pass, bool ok) {
    if (!ok)
        rollback(pass);
    JSValue out = ok ? commit(pass) : JS_EXCEPTION;
    // The entries' room stays for the next pass, which most likely plans about as many
    // changes: an update of a long list plans one for every fiber of it.
    pass.pending.clear();
    pass.pending.swap(m_spare_pending);
    return out;
}

Tree::Pass Tree::begin_pass(bool reload) {
    Pass pass;
    pass.stamp = ++m_stamp;
    pass.first_new = m_next_fiber;
    pass.pending.swap(m_spare_pending);
    pass.reload = reload;
    m_at_fault.clear();
    return pass;
}

JSValue Tree::mount(JSValueConst type, JSValueConst name, bool reload) {
    Pass pass = begin_pass(reload);
    Element root;
    root.tag = Tag::Component;
    root.type = JS_DupValue(m_ctx, type);
    root.props_value = JS_NewObject(m_ctx);
    bool ok = !JS_IsException(root.props_value) && JS_ToBool(m_ctx, name) >= 0;
    if (ok) {
        JSValue text = JS_ToString(m_ctx, name);
        ok = !JS_IsException(text);
        if (ok) {
            std::size_t length = 0;
            char const* chars = JS_ToCStringLen(m_ctx, &length, text);
            ok = chars != nullptr;
            if (ok)
                root.name.assign(chars, length);
            JS_FreeCString(m_ctx, chars);
        }
        JS_FreeValue(m_ctx, text);
    }
    ok = ok && reconcile_list(pass, m_root, 1, JS_UNDEFINED, JS_UNDEFINED, &root);
    free_element(root);
    return run_pass(pass, ok);
}

JSValue Tree::update(JSValueConst ids) {
    JSContext* ctx = m_ctx;
    JSValue length_value = JS_GetProperty(ctx, ids, m_length);
    std::uint32_t length = 0;
    bool read = !JS_IsException(length_value) && JS_ToUint32(ctx, &length, length_value) >= 0;
    JS_FreeValue(ctx, length_value);
    if (!read)
        return JS_EXCEPTION;
    std::uint32_t seen = ++m_stamp;
    std::vector<Fiber*> list;
    for (std::uint32_t i = 0; i < length; ++i) {
        JSValue item = JS_GetPropertyUint32(ctx, ids, i);
        std::int64_t id = -1;
        bool number = JS_IsNumber(item) && JS_ToInt64(ctx, &id, item) >= 0;
        JS_FreeValue(ctx, item);
        if (!number || id < 0)
            continue;
        auto found = m_fibers.find(static_cast<std::uint64_t>(id));
        if (found == m_fibers.end() || found->second->tag != Tag::Component || found->second->seen_stamp == seen)
            continue;
        found->second->seen_stamp = seen;
        list.push_back(found->second.get());
    }
    if (list.empty())
        return JS_UNDEFINED;
    std::sort(list.begin(), list.end(), [](Fiber const* a, Fiber const* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->id < b->id;
    });
    Pass pass = begin_pass(false);
    bool ok = true;
    for (Fiber* fiber : list) {
        bool below = false;
        for (Fiber const* at = fiber; at && !below; at = at->parent)
            below = at->rendered_stamp == pass.stamp;
        if (!below && !(ok = render_component(pass, fiber, nullptr)))
            break;
    }
    return run_pass(pass, ok);
}

}
