// answers: answers made on other threads for an app's thread. Any thread posts a
// Letter and wakes the owner; the owner takes all letters at once, in posting order.
// The lock is held only to append or to swap out the list, never while waking, so a
// wake that blocks or posts again cannot deadlock.
#pragma once

#include "core/host.h"
#include "core/json.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace zorv_runtime::answers {

// The outcome of writing a shared text cell or taking a commit back.
// Commit ids are the data host's (host::Commit::id), unsigned.
struct Committed {
    std::uint64_t commit = 0;
    bool operator==(Committed const&) const = default;
};
struct NoCommit {
    bool operator==(NoCommit const&) const = default;
};
struct Failed {
    std::string message;
    bool operator==(Failed const&) const = default;
};
using WriteOutcome = std::variant<Committed, NoCommit, Failed>;

// A request's answer: a JSON value, or a message.
using Outcome = std::variant<zorv_core::json::Value, std::string>;

namespace letter {
struct Rows {
    zorv_core::host::QueryAnswer answer;  // as the data host gives it
    std::uint64_t subscription = 0;
    bool operator==(Rows const&) const = default;
};
struct Settle {
    std::uint64_t request = 0;
    Outcome outcome;
    bool operator==(Settle const&) const = default;
};
struct SharedWritten {
    std::string key;
    WriteOutcome outcome;
    bool operator==(SharedWritten const&) const = default;
};
struct TakenBack {
    std::string key;
    std::uint64_t commit = 0;
    bool redo = false;
    WriteOutcome outcome;
    bool operator==(TakenBack const&) const = default;
};
}
using Letter = std::variant<letter::Rows, letter::Settle, letter::SharedWritten, letter::TakenBack>;

class Mailbox {
public:
    explicit Mailbox(std::function<void()> wake);

    // Callable from any thread: appends under the lock, then wakes outside it.
    void post(Letter letter) const;
    // Every letter posted so far, in posting order; the list is left empty.
    std::vector<Letter> take() const;
    // Takes out the rows letters of one subscription, leaving every other letter in order.
    std::vector<zorv_core::host::QueryAnswer> take_rows(std::uint64_t subscription) const;
    bool has_letters() const;

    // The data host's callback for one live query's answers.
    zorv_core::host::OnAnswer rows_for(std::uint64_t subscription) const;
    // A request's callback: converts what the request produced and posts the settlement.
    template<class T>
    std::function<void(T)> answer_for(std::uint64_t request,
                                      std::function<Outcome(T)> convert) const {
        return [mailbox = *this, request, convert = std::move(convert)](T produced) {
            mailbox.post(letter::Settle{request, convert(std::move(produced))});
        };
    }

private:
    struct Shared {
        std::mutex mutex;  // guards letters only
        std::vector<Letter> letters;
    };
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<std::function<void()>> m_wake;
};

// The object the runtime module's deliver takes for a settled request:
// {"request": n, "value": v} or {"request": n, "error": text}.
zorv_core::json::Value settlement(letter::Settle const& settle);

}
