/*
 * Renders a DataError in two forms that share content for the case's own text and context_text for
 * the phrases; they differ in that to_string drops the contexts of a refusal or conflict, while
 * diagnostic prints them for every case.
 */
#include "data/data_error.h"

#include "core/overloaded.h"
#include "core/quoted.h"

namespace zorv_data {

namespace {

// The phrases outermost first, each followed by ": ".
std::string context_text(std::vector<std::string> const& contexts) {
    std::string text;
    // Contexts are pushed innermost first, so walking backwards turns {"a", "b"} into "b: a: ".
    for (auto it = contexts.rbegin(); it != contexts.rend(); ++it)
        text += *it + ": ";
    return text;
}

std::string content(DataError const& error) {
    return std::visit(Overloaded{
        [](DataError::Refused const& r) { return r.sentence; },
        [](DataError::Conflict const& c) { return c.sentence; },
        [](DataError::Failed const& f) { return f.error.to_string(); }}, error.kind);
}

}

DataError DataError::context(std::string phrase) && {
    contexts.push_back(std::move(phrase));
    return std::move(*this);
}

DataError DataError::context(std::string phrase) const& {
    DataError copy = *this;
    // Moving the copy selects the && overload; without the move this would call itself without
    // end.
    return std::move(copy).context(std::move(phrase));
}

std::string DataError::to_string() const {
    if (!failure())
        return content(*this);
    return context_text(contexts) + content(*this);
}

std::string DataError::diagnostic() const {
    auto const name = std::visit(Overloaded{
        [](Refused const&) { return "Refused"; },
        [](Conflict const&) { return "Conflict"; },
        [](Failed const&) { return "Failed"; }}, kind);
    return context_text(contexts) + name + "(" + zorv_core::quoted(content(*this)) + ")";
}

}
