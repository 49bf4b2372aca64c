// data_error: the error of every store and physical-table operation.
// Callers branch on its case: a Refused or Conflict sentence is shown to the person as it
// stands; a Failed carries the general Error chain (SQLite's message innermost) for logs.
// Any case may carry context for logs, lower-case phrases naming what was being done
// ("write edits of app \"notes\"", "space \"Notes\""), kept innermost first and printed
// outermost first, joined by ": ", like the general Error's chain; a sentence never
// takes them in.
#pragma once

#include "core/error.h"

#include <string>
#include <variant>
#include <vector>

namespace zorv_data {

struct DataError {
    // The request is refused for a reason the person or the agent can act on.
    struct Refused {
        std::string sentence;
        bool operator==(Refused const&) const = default;
    };
    // The data changed between reading it and making the change.
    struct Conflict {
        std::string sentence;
        bool operator==(Conflict const&) const = default;
    };
    // An internal failure. `sqlite_code` is SQLite's extended result code, 0 when the
    // failure did not come from SQLite.
    struct Failed {
        zorv_core::Error error;
        int sqlite_code = 0;
        bool operator==(Failed const&) const = default;
    };

    std::variant<Refused, Conflict, Failed> kind;
    std::vector<std::string> contexts;  // innermost first

    static DataError refused(std::string sentence) { return {Refused{std::move(sentence)}, {}}; }
    static DataError conflict(std::string sentence) { return {Conflict{std::move(sentence)}, {}}; }
    static DataError failed(zorv_core::Error error, int sqlite_code = 0) {
        return {Failed{std::move(error), sqlite_code}, {}};
    }
    static DataError failed(std::string what) { return failed(zorv_core::Error::failed(std::move(what))); }

    Refused const* refusal() const { return std::get_if<Refused>(&kind); }
    Failed const* failure() const { return std::get_if<Failed>(&kind); }

    // Adds an outer phrase, such as "read the roles".
    DataError context(std::string phrase) &&;
    DataError context(std::string phrase) const&;

    // The sentence of a refusal or conflict as it stands; for a failure, the context and
    // then the error chain, outermost first.
    std::string to_string() const;
    // The context, outermost first, then the case named with its content, as logs show it:
    // `read the roles: Refused("...")`.
    std::string diagnostic() const;

    bool operator==(DataError const&) const = default;
};

}
