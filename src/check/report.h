// report: the problems of one check, sorted by file, line, column and message, without
// repeats, and their wording for the coding agent.
#pragma once

#include "check/diagnostic.h"

#include <string>
#include <vector>

namespace zorv_check {

struct CheckReport {
    std::vector<Diagnostic> problems;

    static CheckReport make(std::vector<Diagnostic> problems);
    bool passed() const { return problems.empty(); }
    // One text without a trailing line break; at most 20 problems are listed.
    std::string for_agent() const;

    bool operator==(CheckReport const&) const = default;
};

}
