// fault: what happened when an app's code threw an error nothing caught, or its script
// engine stopped it: the kind of fault and, when known, where in the app's sources.
//
// A source position names its file by the fingerprint of the path (the path as the one
// part of a template), never by the path itself, so no report shows the path. The fault
// records carry no message text; a thrown error's message only tells the engine's
// internal errors apart.
//
// JSON forms: core/fault_json.h.
#pragma once

#include "core/fingerprint.h"
#include "core/version.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorv_core::fault {

enum class FaultKind {
    Error,
    TypeError,
    ReferenceError,
    RangeError,
    SyntaxError,
    UriError,
    EvalError,
    AggregateError,
    InternalError,  // an engine InternalError other than the three below
    Interrupted,    // the engine stopped a script that ran too long
    StackOverflow,
    OutOfMemory,
    RenderLoop,     // set by the runtime, never derived from a thrown value
    OwnError,       // an error object of another class, such as one the app defines
    Thrown,         // a thrown value that is no error object
    Engine,         // a failure of the engine itself, set by the runtime
};

// The texts of the kinds, in enumeration order.
inline constexpr std::array<std::string_view, 16> fault_kind_texts{
    "error",          "type_error",     "reference_error", "range_error",  "syntax_error", "uri_error",
    "eval_error",     "aggregate_error", "internal_error", "interrupted",  "stack_overflow", "out_of_memory",
    "render_loop",    "own_error",      "thrown",          "engine"};

std::string_view text(FaultKind kind);

// The kind of a thrown value from the class name the engine reports (empty for a value
// that is no error object) and its message.
FaultKind kind_of_thrown(std::string_view class_name, std::string_view message);

struct SourceAt {
    Fingerprint file;  // of the path, not the path
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    bool operator==(SourceAt const&) const = default;
};

SourceAt source_at(std::string_view path, std::uint32_t line, std::uint32_t column);

struct Fault {
    std::optional<SourceAt> at;
    FaultKind kind = FaultKind::Error;
    bool operator==(Fault const&) const = default;
};

struct FaultReport {
    std::optional<std::uint64_t> app;  // the commit holding the app sources that ran
    Fault fault;
    version::Version runtime;  // the program's own version
    bool operator==(FaultReport const&) const = default;
};

// One line, such as "type_error at <32 hex>:12:5 in the app's code of commit 42, tallowin 1.2.3".
std::string report_line(FaultReport const& report);

}
