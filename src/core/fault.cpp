/*
 * Sorts what a script threw into a FaultKind and formats a fault report as one line. The class
 * name decides first, and the message matters only for an InternalError.
 */
#include "core/fault.h"

namespace zorv_core::fault {

namespace {

struct Named {
    std::string_view name;
    FaultKind kind;
};

// The engine's own error classes.
constexpr std::array<Named, 8> error_classes{{
    {"Error", FaultKind::Error},
    {"TypeError", FaultKind::TypeError},
    {"ReferenceError", FaultKind::ReferenceError},
    {"RangeError", FaultKind::RangeError},
    {"SyntaxError", FaultKind::SyntaxError},
    {"URIError", FaultKind::UriError},
    {"EvalError", FaultKind::EvalError},
    {"AggregateError", FaultKind::AggregateError},
}};

// The messages of InternalError that stand for a stopped script, compared exactly.
constexpr std::array<Named, 3> internal_messages{{
    {"interrupted", FaultKind::Interrupted},
    {"out of memory", FaultKind::OutOfMemory},
    {"stack overflow", FaultKind::StackOverflow},
}};

}

// The kind is used directly as an index, so fault_kind_texts has to follow the order of the
// enumerators.
std::string_view text(FaultKind kind) { return fault_kind_texts[static_cast<std::size_t>(kind)]; }

// "TypeError" gives TypeError whatever the message; "InternalError" with "out of memory" gives
// OutOfMemory, and with an unlisted message stays InternalError. A name not listed, such as
// "NotFound", is OwnError, and an empty one is Thrown.
FaultKind kind_of_thrown(std::string_view class_name, std::string_view message) {
    if (class_name.empty())
        return FaultKind::Thrown;
    for (auto const& named : error_classes) {
        if (named.name == class_name)
            return named.kind;
    }
    if (class_name != "InternalError")
        return FaultKind::OwnError;
    for (auto const& named : internal_messages) {
        if (named.name == message)
            return named.kind;
    }
    return FaultKind::InternalError;
}

// Only a fingerprint of the path is kept, so the path's own text does not reach the report.
SourceAt source_at(std::string_view path, std::uint32_t line, std::uint32_t column) {
    std::string_view const parts[] = {path};
    return SourceAt{Fingerprint::of_template(parts), line, column};
}

std::string report_line(FaultReport const& report) {
    std::string line(text(report.fault.kind));
    if (auto const& at = report.fault.at)
        line += " at " + at->file.fmt() + ":" + std::to_string(at->line) + ":" + std::to_string(at->column);
    line += " in the app's code";
    if (report.app)
        line += " of commit " + std::to_string(*report.app);
    return line + ", tallowin " + version::text(report.runtime);
}

}
