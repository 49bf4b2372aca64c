// Readable gtest output for the runtime's records.
#pragma once

#include "runtime/compile.h"
#include "runtime/script_error.h"

#include <ostream>

namespace zorv_runtime::compile {
// gtest finds PrintTo by the argument's namespace, so each overload has to stay in the namespace
// of its type. They are inline because several test files may include this header.
inline void PrintTo(Mapping const& m, std::ostream* os) {
    *os << "{" << m.generated_line << "," << m.generated_column << " -> " << m.source_line << "," << m.source_column << "}";
}
inline void PrintTo(CompileError const& e, std::ostream* os) {
    *os << e.file << ":" << e.line << ":" << e.column << ": " << e.message;
}
inline void PrintTo(Position const& p, std::ostream* os) { *os << p.line << ":" << p.column; }
// The position is written out field by field as line:column, for example "lib@1:8".
inline void PrintTo(Requested const& r, std::ostream* os) { *os << r.specifier << "@" << r.at.line << ":" << r.at.column; }
inline void PrintTo(Imported const& i, std::ostream* os) {
    *os << i.specifier << "." << i.name << "@" << i.at.line << ":" << i.at.column;
}
}

namespace zorv_runtime {
// An error without a kind prints -1; otherwise the enum's number is shown, since an enum class has
// no stream output of its own.
inline void PrintTo(ScriptError const& e, std::ostream* os) {
    *os << "{name " << e.name << ", message " << e.message << ", kind " << (e.kind ? static_cast<int>(*e.kind) : -1) << "}";
}
}

#include "runtime/app_modules.h"
#include "runtime/fault.h"

namespace zorv_runtime::app_modules {
// Prints module:line:column, for example "main:3:5".
inline void PrintTo(Place const& p, std::ostream* os) { *os << p.module << ":" << p.line << ":" << p.column; }
}
namespace zorv_runtime::fault {
inline void PrintTo(Frame const& f, std::ostream* os) { *os << f.function << " " << f.file << ":" << f.line << ":" << f.column; }
}
