// mac: the facts about this computer and its person that the program reads once at start:
// the person's languages and the formatting locale they give, the computer's name, the
// person's full name, the first day of the week, and the path of the stdio bridge.
//
// On Linux they come from the locale environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG),
// gethostname, the passwd entry's name field and the LC_TIME locale's first weekday.
// Every fact has a fallback; nothing here fails or logs.
#pragma once

#include "core/format/locale.h"
#include "core/format/moment.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_mac::mac {

struct Command {
    std::string program;  // found on the search path
    std::vector<std::string> arguments;
};

// Runs the command with no input and waits: its standard output trimmed of white space,
// or nothing when it cannot start, exits unsuccessfully, prints invalid UTF-8 or nothing.
// Standard error is discarded. No time limit.
std::optional<std::string> said(Command const& command);

// A list of language tags, one per line in the system's list notation: lines trimmed,
// trailing commas and surrounding double quotes dropped, "(" and ")" and empty lines
// skipped, in order.
std::vector<std::string> preferred_languages(std::string_view text);

// The person's languages from the locale environment: LANGUAGE's list when it is set,
// else the first of LC_ALL, LC_MESSAGES and LANG that is set, without the encoding or
// modifier ("ja_JP.UTF-8" gives "ja_JP"); "C" and "POSIX" name no language.
std::vector<std::string> languages_from_environment(std::function<char const*(char const*)> const& get);

// The locale of the first tag whose language part is "en" or "ja" in any case; English
// when none qualifies.
zorv_core::format::Locale locale_for(std::vector<std::string> const& tags);

// The first weekday as the C library's LC_TIME gives it: `first` (1 to 7) counts from the
// day of `week_1stday` (a date as YYYYMMDD, such as 19971130, a Sunday). Sunday when either
// is out of range.
zorv_core::format::Weekday first_weekday_from(unsigned week_1stday, int first);

// The file beside `executable` named as it is with "-mcp" after it ("tallowin" when the
// path names no file).
std::filesystem::path bridge_beside(std::filesystem::path const& executable);

struct Facts {
    std::vector<std::string> languages;
    zorv_core::format::Locale locale;
    std::string computer_name;  // "This computer" when unknown
    std::string full_name;      // empty when unknown
    zorv_core::format::Weekday first_weekday = zorv_core::format::Weekday::Sunday;
    std::filesystem::path bridge;
};

// Reads the facts of this process and computer.
Facts read_facts();

}
