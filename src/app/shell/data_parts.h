// data_parts: what the data flows' sheets share beyond their public builders: the handler
// that reaches the flows through the Shell's weak handle, and small text boxes.
#pragma once

#include "app/shell/data_sheets.h"
#include "app/shell/sheet_parts.h"

#include <functional>
#include <string>

namespace zorv_mac::shell::import_sheets {

// A press that runs `f` with the data flows while they live.
sheets::Handler on_flows(dataflows::DataFlows& flows, std::function<void(dataflows::DataFlows&)> f);
// A change handler of a control that does the same with the control's value.
template<class Value>
auto with_flows(dataflows::DataFlows& flows, std::function<void(dataflows::DataFlows&, Value const&)> f) {
    return [weak = flows.handle(), f = std::move(f)](Value const& value, gui::Window&, gui::App&) {
        if (auto alive = weak.lock())
            f(**alive, value);
    };
}
gui::Div text_of(std::string text, gui::Hsla color, float size, int weight = 400);
// Text cut to one line with an ellipsis, taking no more than the room it is given.
gui::Div one_line(std::string text, gui::Hsla color, float size, int weight = 400);

}
