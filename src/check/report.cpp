/*
 * Puts a check's problems into one fixed order without repeats, then words them as a single text:
 * the count, the advice, and one file:line:column entry per listed problem.
 */
#include "check/report.h"

#include "check/report_messages.h"

#include <algorithm>
#include <tuple>

namespace zorv_check {

namespace m = report_messages;

CheckReport CheckReport::make(std::vector<Diagnostic> problems) {
    std::stable_sort(problems.begin(), problems.end(), [](Diagnostic const& a, Diagnostic const& b) {
        return std::tie(a.file, a.line, a.column, a.message) < std::tie(b.file, b.line, b.column, b.message);
    });
    // unique drops only neighbours, so it depends on the sort above having brought equal problems
    // together.
    problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
    return CheckReport{std::move(problems)};
}

std::string CheckReport::for_agent() const {
    auto n = problems.size();
    if (n == 0)
        return std::string(m::passed);
    std::string text(m::found_before_count);
    text += n == 1 ? std::string(m::one_problem) : std::to_string(n) + std::string(m::problems_suffix);
    std::string after(m::found_after_count);
    // 6 is the length of {them}; replace throws if that slot is gone from found_after_count.
    after.replace(after.find("{them}"), 6, n == 1 ? "it" : "them");
    text += after;
    constexpr std::size_t listed = 20;
    for (std::size_t i = 0; i < std::min(n, listed); ++i) {
        auto const& d = problems[i];
        text += '\n';
        text += d.file + ':' + std::to_string(d.line) + ':' + std::to_string(d.column) + ' ' + d.message;
    }
    // With 23 problems, 20 are listed and the last line reads "...and 3 more."
    if (n > listed)
        text += '\n' + std::string(m::more_before) + std::to_string(n - listed) + std::string(m::more_after);
    return text;
}

}
