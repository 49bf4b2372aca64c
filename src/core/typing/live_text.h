// typing/live_text: one typist's side of live typing in one shared text cell.
//
// The text is held in the shared form (typing/text.h), with this client's own changes
// as local marks on pieces until the store has applied them. The client sends at most
// one batch at a time, made against the version it last heard. A step that starts from
// this client's version is applied with the store's rules; any other makes the client
// stale, after which it joins again and rebuilds from the store's whole text with a
// three-way merge that keeps the person's unsent typing.
//
// Positions in batches count the store's characters (Piece::visible); the person's
// edits count what is shown (Piece::shown).
//
// States, and what leaves them:
// - not live: a whole step taken (then live);
// - joining: a whole step taken;
// - live, idle: outgoing() gives a batch (then in flight), a step that does not fit (stale);
// - live, in flight: the batch confirmed, a batch of another member from the same
//   version (unsent again), the batch refused, this member's typing reverted, a whole;
// - stale: a whole step taken. While stale, outgoing() gives nothing and row() does nothing.
//
// Single-threaded: a LiveText lives on the window's main thread.
#pragma once

#include "core/typing/session.h"
#include "core/typing/text.h"
#include "core/typing/wire.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_core::typing {

class LiveText {
public:
    // Not live yet: the stored text at version 0.
    LiveText(std::string me, std::string_view stored);

    // The join request. A join sent while a batch is in flight is remembered, so that
    // the whole step it brings is not mistaken for the store's text before the batch.
    TypingAsk join();
    // The person's whole new text for the cell.
    void typed(std::string_view text);
    // The next batch to send, if one is due.
    std::optional<TypingAsk> outgoing();
    // Takes a step from the store; true when the shown text changed.
    bool heard(TypingStep const& step);
    // The stored value as the store now reports it; true when the shown text changed.
    bool row(std::string_view stored);
    // After this member's typing was written while not live.
    void kept_here();
    // Nothing answered what was sent: the join is no longer awaited, and a batch still
    // in flight makes the text stale, so that the next send is a fresh join.
    void unanswered();

    std::string shown() const { return m_text.text(is_shown); }
    // The stored text, and the stored text with all of this member's typing (local and
    // pending) and none of the others'; nothing when the two are equal.
    std::optional<CommitTexts> commit_texts() const;
    // Some change of this member is not stored yet.
    bool has_unkept() const;
    // Some change of this member has not been applied by the store yet.
    bool waits_to_go_live() const;

    bool live() const { return m_live; }
    bool stale() const { return m_stale; }
    bool joining() const { return m_joining; }
    Text const& text() const { return m_text; }

private:
    struct InFlight {
        std::uint64_t from = 0;
        std::uint64_t to = 0;
    };

    void heard_typed(Typed const& step);
    void heard_kept(Kept const& step);
    void heard_reverted(Reverted const& step);
    void heard_refused(Refused const& step);
    void rebuild(Whole const& step);
    std::string settled_base(std::string base, std::string_view theirs, std::vector<Run> const& runs) const;
    void confirm(std::uint64_t to);
    void unsend();
    void drop_mine();
    bool names_me_pending() const;

    std::string m_me;
    Text m_text;
    std::optional<InFlight> m_in_flight;  // the batch sent and not yet answered
    std::uint64_t m_batches = 0;          // batches sent so far
    bool m_live = false;
    bool m_stale = false;
    bool m_joining = false;
    bool m_joined_in_flight = false;  // the last join was sent while a batch was in flight
};

}
