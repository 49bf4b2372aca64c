/*
 * Checks each ask against its sender and the current version, changes the one Text in m_text, and
 * hands back the step that tells the typists what happened. A batch leaves its characters pending
 * under the member's owner index; a later call stores or drops them, both through one template.
 * When the stored value changes otherwise, it is diffed against the old one and the piece list is
 * rebuilt around the result. Each change to the text moves the version in the same call, so that a
 * step's versions match the text it describes.
 */
#include "core/typing/session.h"

#include "core/merge.h"
#include "core/overloaded.h"
#include "core/quoted.h"
#include "core/typing/version.h"

namespace zorv_core::typing {

namespace {

Error not_the_sender(std::string_view named, std::string_view sender) {
    return Error::failed("typing names member " + quoted(named) + " but comes from " + quoted(sender));
}

// What becomes of the stored characters K when the stored value changes to t: whether
// each is kept, and the new characters that follow each (list 0 comes before them all).
struct Carried {
    std::vector<bool> kept;
    std::vector<std::vector<char32_t>> new_after;  // k + 1 lists
};

// Indexes count scalars, not bytes. An op that turns the b of "abc" into X has old_at 1, so b
// stays marked as not kept and X goes into new_after[1], the list that follows a.
Carried carried_over(std::string_view old_stored, std::string_view new_stored) {
    auto const old_count = scalars_of(old_stored).size();
    auto const added = scalars_of(new_stored);
    Carried carried{std::vector<bool>(old_count, false), std::vector<std::vector<char32_t>>(old_count + 1)};
    for (auto const& op : merge::diff_keeping_chips_whole(old_stored, new_stored)) {
        auto const s = merge::span_of(op);
        if (std::holds_alternative<merge::Equal>(op)) {
            std::fill_n(carried.kept.begin() + static_cast<std::ptrdiff_t>(s.old_at), s.old_length, true);
            continue;
        }
        // old_at may equal the old length, for text added at the very end; the extra list exists
        // for that case.
        auto& list = carried.new_after[s.old_at];
        list.insert(list.end(), added.begin() + static_cast<std::ptrdiff_t>(s.new_at),
                    added.begin() + static_cast<std::ptrdiff_t>(s.new_at + s.new_length));
    }
    return carried;
}

// Stores or drops a member's pending typing and moves the version; nothing when the
// member never typed here.
template<class Step>
std::optional<TypingStep> settle_typing(Text& text, std::string_view member, void (Text::*settle)(OwnerIndex),
                                        std::uint64_t (*next)(std::uint64_t, std::string_view)) {
    // Only looks the member up; Text::owner would add an unknown one to the table.
    auto const owner = text.find_owner(member);
    if (!owner)
        return std::nullopt;
    (text.*settle)(*owner);
    // Read before the version moves, so the step carries both ends. The version moves even when
    // the member has nothing pending.
    auto const from = text.version;
    text.version = next(from, member);
    return TypingStep{Step{std::string(member), from, text.version}};
}

void append_kept(std::vector<Piece>& pieces, std::vector<char32_t> const& characters) {
    for (auto c : characters)
        pieces.push_back(Piece::kept(c));
}

}

Session::Session(std::string_view stored, std::uint64_t number)
    : m_text(Text::stored(stored, of_session(number, stored))) {}

Result<TypingStep> Session::answer(std::string_view sender, TypingAsk const& ask) {
    return std::visit(Overloaded{
        [&](Join const& join) -> Result<TypingStep> {
            if (join.by != sender)
                return make_unexpected(not_the_sender(join.by, sender));
            // `this->` is needed because the lambda's parameter hides the member function of the
            // same name.
            return this->join(sender);
        },
        [&](Typed const& batch) { return typed(sender, batch); }}, ask);
}

Whole Session::whole(std::optional<std::string> only) const {
    Whole step{m_text.version, m_text.runs(), {}, std::move(only)};
    // Owners whose typing was stored or dropped are still listed here, although the runs may no
    // longer name them.
    for (std::size_t i = 0; i < m_text.owners.size(); ++i)
        step.latest.push_back(Latest{m_text.owners[i], m_text.latest[i]});
    return step;
}

TypingStep Session::join(std::string_view member) {
    // Must be built before m_joined is set, or the first join would be addressed to the joiner
    // alone.
    auto step = whole(m_joined ? std::optional<std::string>(member) : std::nullopt);
    m_joined = true;
    return step;
}

Result<TypingStep> Session::typed(std::string_view sender, Typed const& batch) {
    if (batch.by != sender)
        return make_unexpected(not_the_sender(batch.by, sender));
    // Splice positions count the characters of one exact version, so a batch from 6 cannot be
    // placed in a text at 7. The refusal carries the current version and the batch's own `to`, and
    // leaves even the owner table unchanged, since the owner is added only below.
    if (batch.from != m_text.version)
        return TypingStep{Refused{batch.by, m_text.version, batch.to}};
    auto const owner = m_text.owner(batch.by);
    m_text.apply(owner, batch.edits);
    m_text.version = batch.to;
    m_text.latest[owner] = batch.to;
    return TypingStep{batch};
}

std::optional<TypingStep> Session::kept(std::string_view member) {
    return settle_typing<Kept>(m_text, member, &Text::keep, after_kept);
}

std::optional<TypingStep> Session::reverted(std::string_view member) {
    return settle_typing<Reverted>(m_text, member, &Text::revert, after_reverted);
}

bool Session::knows(std::string_view member) const { return m_text.find_owner(member).has_value(); }

std::optional<CommitTexts> Session::kept_texts(std::string_view member) const {
    auto const owner = m_text.find_owner(member);
    if (!owner)
        return std::nullopt;
    // With "cat" stored, one member replacing c by b and another adding s at the end, the first
    // member's texts are "cat" and "bat": the tombstone c still counts in the base, and the
    // other's s is in neither.
    CommitTexts texts{m_text.text(is_kept_char), m_text.text([&](Piece const& p) { return p.pending_of(*owner); })};
    if (texts.base == texts.text)
        return std::nullopt;
    return texts;
}

// New stored characters come directly after the kept character before them, ahead of
// pending typing that followed that character; pending typing stays where it was.
std::optional<TypingStep> Session::row_changed(std::string_view stored) {
    auto const old_stored = m_text.text(is_kept_char);
    // The pieces hold U+FFFD for invalid bytes, so comparing the raw value would report a change
    // where there is none.
    auto const readable = characters_of(scalars_of(stored));  // as the pieces hold it
    if (old_stored == readable)
        return std::nullopt;
    auto const carried = carried_over(old_stored, readable);
    std::vector<Piece> pieces;
    append_kept(pieces, carried.new_after[0]);
    // Counts stored characters only, tombstones included. Those are the pieces old_stored was made
    // from, which keeps this in step with the indexes in `carried`.
    std::size_t position = 0;
    for (auto const& piece : m_text.pieces) {
        if (!piece.kept_char()) {
            pieces.push_back(piece);
            continue;
        }
        // gone_by is carried along, so a removal still pending survives the new value. A character
        // absent from the new value goes, tombstone or not.
        if (carried.kept[position])
            pieces.push_back(Piece{piece.character, {}, piece.gone_by, piece.here, piece.sent});
        // Done even when the character itself was dropped, or its replacement's neighbours would
        // be lost. With pieces a, pending X, b and "ab" becoming "aYb", the result is a, Y, X, b.
        append_kept(pieces, carried.new_after[position + 1]);
        ++position;
    }
    m_text.pieces = std::move(pieces);
    m_text.tidy();
    m_text.version = after_row(m_text.version, stored);
    return TypingStep{whole(std::nullopt)};
}

}
