// typing/text: the shared form of a live text, held alike by the store's Session and by
// every typist's LiveText: one piece per character, each remembering who typed it and
// who removed it while that typing is pending (not yet stored).
//
// A removed character stays as a tombstone (`gone_by` set) until the removal is stored
// or dropped, so that positions of splices made by others still find their place.
// On a client, `here` and `sent` mark this client's own changes that the store has not
// applied yet; on the store side every piece is Here::Shared and not sent.
//
// Invariants kept by every operation:
// - `latest` is parallel to `owners`; owners are only ever added;
// - after tidy(), in each stretch between two visible pieces the tombstones come before
//   the pieces added on this client, which is where the store puts later insertions.
#pragma once

#include "core/typing/wire.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_core::typing {

using OwnerIndex = std::uint16_t;
inline constexpr std::size_t max_owner = 65535;

enum class Here : std::uint8_t {
    Shared = 0,        // the piece as the store has it
    Added = 1,         // typed on this client, not yet applied by the store
    Removed = 2,       // the store's character, removed on this client
    AddedRemoved = 3,  // typed and sent here, then removed here before the store answered
};

struct Piece {
    char32_t character = 0;
    std::optional<OwnerIndex> typed_by;  // pending typing of this owner
    std::optional<OwnerIndex> gone_by;   // pending removal by this owner: a tombstone
    Here here = Here::Shared;
    bool sent = false;  // the local change is in the batch in flight

    static Piece kept(char32_t character) { return Piece{character, {}, {}, Here::Shared, false}; }

    bool is_store_side() const { return here == Here::Shared || here == Here::Removed; }
    bool is_local_addition() const { return here == Here::Added || here == Here::AddedRemoved; }
    // In the store's text; positions of splices count these (anchors).
    bool visible() const { return is_store_side() && !gone_by; }
    // Part of the stored value; a tombstone whose removal is pending still is.
    bool kept_char() const { return is_store_side() && !typed_by; }
    // What the person sees on a client.
    bool shown() const { return here == Here::Added || (here == Here::Shared && !gone_by); }
    // The stored value with the pending typing and removals of `owner` and no one else's.
    bool pending_of(OwnerIndex owner) const {
        return is_store_side() && (typed_by ? *typed_by == owner : gone_by != owner);
    }

    bool operator==(Piece const&) const = default;
};

struct Text {
    std::vector<Piece> pieces;
    std::vector<std::string> owners;    // member ids by owner index
    std::vector<std::uint64_t> latest;  // per owner: the `to` of its last applied batch, 0 for none
    std::uint64_t version = 0;

    // The stored text, one Piece::kept per character; invalid UTF-8 reads as U+FFFD.
    static Text stored(std::string_view text, std::uint64_t version);
    // The text of a whole step: its runs' characters with their owners, all Here::Shared.
    static Text from_runs(std::vector<Run> const& runs, std::uint64_t version);

    // The member's owner index, adding the member when new. Past 65,535 owners, new
    // members share the last index and are not added, so the table cannot grow without bound.
    OwnerIndex owner(std::string_view member);
    std::optional<OwnerIndex> find_owner(std::string_view member) const;
    std::optional<std::string> owner_name(std::optional<OwnerIndex> owner) const;

    // One batch of `owner`, applied last splice first, so every `at` counts visible
    // pieces before the batch. Then tidy().
    void apply(OwnerIndex owner, std::vector<Splice> const& splices);
    // Drops the pending typing of `owner` and brings back what it removed. Then tidy().
    void revert(OwnerIndex owner);
    // Stores the pending typing of `owner`: its removals go, its insertions lose their mark.
    void keep(OwnerIndex owner);
    void tidy();

    // The store-side pieces as runs of one typist and one remover.
    std::vector<Run> runs() const;

    // The characters of the pieces that pass `test`, as UTF-8.
    template<class Test>
    std::string text(Test test) const;

    bool operator==(Text const&) const = default;
};

std::string characters_of(std::vector<char32_t> const& characters);

template<class Test>
std::string Text::text(Test test) const {
    std::vector<char32_t> characters;
    for (auto const& piece : pieces) {
        if (test(piece))
            characters.push_back(piece.character);
    }
    return characters_of(characters);
}

// The indices of the pieces that pass `test`, in order.
template<class Test>
std::vector<std::size_t> positions_where(std::vector<Piece> const& pieces, Test test) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (test(pieces[i]))
            out.push_back(i);
    }
    return out;
}

// A piece list made anew from `pieces` in one pass from the front, for edits that lie
// apart: the untouched runs between them are copied whole, new pieces added where an edit
// inserts, and each piece an edit touches taken to be changed or left out.
class OnePass {
public:
    explicit OnePass(std::vector<Piece>& pieces);
    // Copies the pieces up to index `end` of the old list.
    void copy_until(std::size_t end);
    void add(Piece const& piece) { m_out.push_back(piece); }
    // The old piece at `at`, after copying those before it; it is added only if given back.
    Piece take(std::size_t at);
    // Copies the rest and puts the new list in place of the old.
    void finish();

private:
    std::vector<Piece>& m_pieces;
    std::vector<Piece> m_out;
    std::size_t m_done = 0;  // old pieces before it are in m_out
};

// The usual tests, as callables for Text::text.
inline bool is_visible(Piece const& piece) { return piece.visible(); }
inline bool is_kept_char(Piece const& piece) { return piece.kept_char(); }
inline bool is_shown(Piece const& piece) { return piece.shown(); }

// The scalars of a UTF-8 text; an invalid sequence reads as U+FFFD.
std::vector<char32_t> scalars_of(std::string_view text);

}
