// typing/session: the store's side of live typing in one shared text cell, and the one
// authority on the order of edits.
//
// A batch applies only when it was made against the current version; then its `to`
// becomes the version. Every step the session takes is returned as a TypingStep for the
// store to send, in order, to every typist of the cell; since all copies apply the same
// steps with the same rules (typing/text.h), all copies stay equal.
//
// Typing is pending until the store writes it: kept() after the member's commit,
// reverted() when it failed, row_changed() when the stored value changed otherwise.
//
// Who sends what: a TypingAsk names its member, and the caller passes the member it
// authenticated as `sender`; an ask that names anyone else is refused and changes
// nothing, so one device cannot type as another member.
//
// Not thread-safe; the store keeps its sessions under its own lock.
#pragma once

#include "core/result.h"
#include "core/typing/text.h"
#include "core/typing/wire.h"

#include <optional>
#include <string>
#include <string_view>

namespace zorv_core::typing {

// A text before and after some typing, for writing it to the cell.
struct CommitTexts {
    std::string base;
    std::string text;
    bool operator==(CommitTexts const&) const = default;
};

class Session {
public:
    // `number` is the store's running session number; it makes the first version.
    Session(std::string_view stored, std::uint64_t number);

    // A join or a batch from `sender`.
    Result<TypingStep> answer(std::string_view sender, TypingAsk const& ask);
    // The whole text: for everyone on the first join, for `member` alone after that.
    TypingStep join(std::string_view member);
    // Applies a batch made against the current version, else a refused step.
    Result<TypingStep> typed(std::string_view sender, Typed const& batch);
    // After the member's typing was written; nothing when the member never typed here.
    std::optional<TypingStep> kept(std::string_view member);
    // After writing the member's typing failed; nothing when the member never typed here.
    std::optional<TypingStep> reverted(std::string_view member);
    // The stored value is now `stored`: pending typing moves onto it. Nothing when the
    // stored value is what the session already holds.
    std::optional<TypingStep> row_changed(std::string_view stored);

    bool knows(std::string_view member) const;
    // The stored text and the stored text with the member's pending typing; nothing when
    // the member is unknown or the two are equal.
    std::optional<CommitTexts> kept_texts(std::string_view member) const;

    Text const& text() const { return m_text; }
    std::uint64_t version() const { return m_text.version; }

private:
    Whole whole(std::optional<std::string> only) const;

    Text m_text;
    bool m_joined = false;  // some member joined before
};

}
