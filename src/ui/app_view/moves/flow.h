// flow: how a box lays out its children, as motion and drop landing reason about it.
#pragma once

#include "core/tree.h"

namespace zorv_ui::app_view::moves {

enum class Flow { Column, Row, Grid };

// Grid when `columns` is a number or `wrap` is true; else row when `direction` is "row".
inline Flow flow_of(zorv_core::tree::Props const& props) {
    auto const* columns = props.find("columns");
    bool const numbered = columns && (std::holds_alternative<std::int64_t>(columns->data) ||
                                      std::holds_alternative<std::uint64_t>(columns->data) ||
                                      std::holds_alternative<double>(columns->data));
    auto const* wrap = props.find("wrap");
    if (numbered || (wrap && wrap->data == zorv_core::json::Value::Data(true)))
        return Flow::Grid;
    auto const* direction = props.find("direction");
    if (direction && direction->string() && *direction->string() == "row")
        return Flow::Row;
    return Flow::Column;
}

}
