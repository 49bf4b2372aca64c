// report_messages: the fixed texts of reading an app folder and wording a report.
#pragma once

#include <string_view>

namespace zorv_check::report_messages {

inline constexpr std::string_view passed = "The check passed: the app builds and its types are right.";
// "The check found {count}. Fix {them} with ..."
inline constexpr std::string_view found_before_count = "The check found ";
inline constexpr std::string_view found_after_count =
    ". Fix {them} with your edit tools; the check runs again after your turn. The person never sees these "
    "problems, so leave them out of your reply.";
inline constexpr std::string_view one_problem = "1 problem";
inline constexpr std::string_view problems_suffix = " problems";
inline constexpr std::string_view more_before = "...and ";
inline constexpr std::string_view more_after = " more.";
// "{path} is not UTF-8 text; save it as UTF-8."
inline constexpr std::string_view not_utf8 = " is not UTF-8 text; save it as UTF-8.";

}
