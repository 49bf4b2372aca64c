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
        ink.colour = *c->string();
    if (auto w = props::finite(o->find("width")); w && *w > 0)
        ink.width = static_cast<float>(props::clamp(*w, 0, 1e6));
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

void settle(Navigation& navigation) {
    auto const step = std::exchange(navigation.pending, std::nullopt);
    if (!step)
        return;
    switch (*step) {
    case ZoomStep::In: navigation.zoom = std::clamp(navigation.zoom * 1.25f, 0.1f, 10.0f); break;
    case ZoomStep::Out: navigation.zoom = std::clamp(navigation.zoom * 0.8f, 0.1f, 10.0f); break;
    case ZoomStep::ActualSize:
        navigation.zoom = 1;
        navigation.offset = {};
        break;
    }
}

}
