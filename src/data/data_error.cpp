#include "data/data_error.h"

#include "core/overloaded.h"
#include "core/quoted.h"

namespace zorv_data {

std::string DataError::to_string() const {
    return std::visit(Overloaded{
        [](Refused const& r) { return r.sentence; },
        [](Conflict const& c) { return c.sentence; },
        [](Failed const& f) { return f.error.to_string(); }}, kind);
}

std::string DataError::diagnostic() const {
    auto const name = std::visit(Overloaded{
        [](Refused const&) { return "Refused"; },
        [](Conflict const&) { return "Conflict"; },
        [](Failed const&) { return "Failed"; }}, kind);
    return std::string(name) + "(" + zorv_core::quoted(to_string()) + ")";
}

}
