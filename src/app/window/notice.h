// notice: the one notice the window shows about the outcome of background work, with at
// most an offer to undo the change just made and one to retry an import that failed. Below
// the shell, as the overlay is, for the data flows that set it; in the shell's namespace.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zorv_mac::shell {

struct UndoOffer {
    std::string space;
    std::uint64_t change = 0;
    bool busy = false;
    bool operator==(UndoOffer const&) const = default;
};

struct RetryOffer {
    std::string request;
    bool busy = false;
    bool operator==(RetryOffer const&) const = default;
};

struct ShellNotice {
    std::string text;
    std::optional<UndoOffer> undo;
    std::optional<RetryOffer> retry;
    bool success = false;  // it tells of work done (a check mark), not of trouble
    bool operator==(ShellNotice const&) const = default;
};

}
