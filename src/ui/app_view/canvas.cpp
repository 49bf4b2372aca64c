/*
 * Reads a Canvas node's pen and pointer-sharing props, and caches its decoded shapes between
 * changes of the tree. Pen members of the wrong type are passed over one by one, so a bad width
 * still leaves the colour and eraser setting in force.
 */
#include "ui/app_view/canvas.h"

#include "ui/app_view/props.h"

#include <algorithm>
#include <utility>

namespace zorv_ui::app_view::canvas {

using zorv_core::json::Value;

std::optional<Ink> ink_of(Value const* value) {
    auto const* o = value ? value->object() : nullptr;
    if (!o)
        return std::nullopt;
    Ink ink;
    if (auto const* c = o->find("color"); c && c->string())
        ink.color = *c->string();
    if (auto const* w = o->find("width"))
        if (auto f = graphics::geometry::finite(*w); f && *f > 0)
            ink.width = *f;
    if (auto const* e = o->find("erase"))
        if (auto const* b = std::get_if<bool>(&e->data))
            ink.erase = *b;
    return ink;
}

std::optional<std::string> cursors_key(Value const* value) {
    if (!value)
        return std::nullopt;
    if (auto const* b = std::get_if<bool>(&value->data))
        return *b ? std::optional<std::string>("") : std::nullopt;
    if (value->string() || props::finite(value))
        return props::scalar_text(*value);
    return std::nullopt;
}

graphics::shapes::Shapes const& CanvasNode::shapes_for(Value const* prop, std::uint64_t tree_version) {
    // Several calls at one tree version cost only this check. Version 0 counts as already read, so
    // it gives the initial empty list.
    if (read_at == tree_version)
        return shapes;
    read_at = tree_version;
    bool const same = prop ? shapes_prop && *shapes_prop == *prop : !shapes_prop;
    if (same)
        return shapes;
    // A copy is kept because the next comparison needs the old value after the tree has changed.
    shapes_prop = prop ? std::optional<Value>(*prop) : std::nullopt;
    shapes = graphics::shapes::read_all(prop);
    return shapes;
}

}
