/*
 * Turns splices, whose positions count visible characters, into changes of the piece list, where
 * tombstones and local additions also take up places. A batch is applied either splice by splice
 * from the last, or in one forward pass when its splices lie far enough apart; both must give the
 * same list, since copies that disagree would place later batches differently. Pending typing is
 * then settled per owner by keep or revert, and tidy restores the piece order that insertions rely
 * on. Runs carry the store-side pieces between copies by owner name.
 */
#include "core/typing/text.h"

#include "core/utf8.h"

#include <algorithm>

namespace zorv_core::typing {

namespace {

bool is_tombstone(Piece const& piece) { return piece.gone_by && piece.is_store_side(); }

// Where an insertion at `at` lands: after the anchor before it and after the tombstones
// that follow that anchor, but before pieces added on this client.
std::size_t insertion_point(std::vector<Piece> const& pieces, std::vector<std::size_t> const& anchor, std::uint64_t at) {
    // A position past the last visible piece lands at the very end, behind local additions too;
    // one equal to the visible count still goes through the steps below.
    if (at > anchor.size())
        return pieces.size();
    std::size_t point = at == 0 ? 0 : anchor[at - 1] + 1;
    // With a, tombstone b, c and `at` 1, the point starts at index 1, passes b and stops at 2,
    // before c. It can never pass the visible piece at `at`.
    while (point < pieces.size() && pieces[point].gone_by && !pieces[point].is_local_addition())
        ++point;
    return point;
}

void apply_splice(std::vector<Piece>& pieces, OwnerIndex owner, Splice const& splice) {
    auto const anchor = positions_where(pieces, is_visible);
    auto const point = insertion_point(pieces, anchor, splice.at);
    std::vector<std::size_t> doomed;  // pending typing removed again: it goes outright
    if (splice.at < anchor.size()) {
        // Clamped by what is left rather than by adding first, so a huge `removed` cannot
        // overflow: with 5 visible pieces, at 3 and removed 10, the end is 5.
        auto const end = splice.at + std::min<std::uint64_t>(splice.removed, anchor.size() - splice.at);
        for (auto i = splice.at; i < end; ++i) {
            auto& piece = pieces[anchor[i]];
            if (piece.typed_by) {
                doomed.push_back(anchor[i]);
                continue;
            }
            // Only stored characters become tombstones. Here::Shared also ends a local removal of
            // the same character, which is now the store's.
            piece.gone_by = owner;
            piece.here = Here::Shared;
        }
    }
    auto const inserted = scalars_of(splice.inserted);
    std::vector<Piece> added;
    added.reserve(inserted.size());
    for (auto c : inserted)
        added.push_back(Piece{c, owner, {}, Here::Shared, false});
    pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(point), added.begin(), added.end());
    // Goes from the back so that the indexes still to be erased stay right, and shifts each by
    // what was inserted before it. In a, pending x, c, replacing x by "yz" gives a, y, z, x, c,
    // and x is erased at 1 + 2 = 3.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        auto const index = *it >= point ? *it + added.size() : *it;
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

// Whether applying the splices in one pass gives what applying them last first gives:
// each within the text and ending at or before the next one's start, and no insertion
// alone at the start of the next one (that one's removals would become tombstones its
// insertion point skips).
bool apart(std::vector<Splice> const& splices, std::size_t anchors) {
    for (std::size_t k = 0; k < splices.size(); ++k) {
        auto const& s = splices[k];
        // The first test must come first, as it keeps the subtraction from wrapping below zero.
        if (s.at > anchors || s.removed > anchors - s.at)
            return false;
        if (k + 1 < splices.size()) {
            auto const next = splices[k + 1].at;
            // In "abc", inserting X at 1 followed by removing b at 1 gives a, tombstone b, X, c
            // when applied last first, but one pass would put X before b.
            if (s.at + s.removed > next || (s.removed == 0 && s.at == next))
                return false;
        }
    }
    return true;
}

// The splices applied as apply_splice applies them, last first, but in one pass from the
// start: every splice finds its insertion point and its anchors where the text before the
// batch has them, since a later splice changes only what lies after its own anchor.
void apply_apart(std::vector<Piece>& pieces, OwnerIndex owner, std::vector<Splice> const& splices) {
    auto const anchor = positions_where(pieces, is_visible);
    OnePass pass(pieces);
    for (auto const& splice : splices) {
        pass.copy_until(insertion_point(pieces, anchor, splice.at));
        for (auto c : scalars_of(splice.inserted))
            pass.add(Piece{c, owner, {}, Here::Shared, false});
        for (auto i = splice.at; i < splice.at + splice.removed; ++i) {
            // take also copies whatever lies between two removed characters, so tombstones and
            // local additions there survive.
            auto piece = pass.take(anchor[i]);
            if (piece.typed_by)
                continue;  // pending typing removed again goes outright
            piece.gone_by = owner;
            piece.here = Here::Shared;
            pass.add(piece);
        }
    }
    pass.finish();
}

}

std::vector<char32_t> scalars_of(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    utf8::for_each_lossy(text, [&](char32_t c, std::string_view) { out.push_back(c); });
    return out;
}

std::string characters_of(std::vector<char32_t> const& characters) {
    std::string out;
    out.reserve(characters.size());
    for (auto c : characters)
        utf8::append(out, c);
    return out;
}

Text Text::stored(std::string_view text, std::uint64_t version) {
    Text out;
    for (auto c : scalars_of(text))
        out.pieces.push_back(Piece::kept(c));
    out.version = version;
    return out;
}

Text Text::from_runs(std::vector<Run> const& runs, std::uint64_t version) {
    Text out;
    for (auto const& run : runs) {
        // Indexes are handed out in order of first appearance and may differ from the sender's,
        // which is why runs name their owners. `latest` stays 0 for each of them here.
        std::optional<OwnerIndex> typed_by, gone_by;
        if (run.typed_by)
            typed_by = out.owner(*run.typed_by);
        if (run.gone_by)
            gone_by = out.owner(*run.gone_by);
        for (auto c : scalars_of(run.text))
            out.pieces.push_back(Piece{c, typed_by, gone_by, Here::Shared, false});
    }
    out.version = version;
    return out;
}

std::optional<OwnerIndex> Text::find_owner(std::string_view member) const {
    // Keeps the index within what OwnerIndex can hold, so the cast below cannot wrap.
    auto const count = std::min(owners.size(), max_owner + 1);
    for (std::size_t i = 0; i < count; ++i) {
        if (owners[i] == member)
            return static_cast<OwnerIndex>(i);
    }
    return std::nullopt;
}

OwnerIndex Text::owner(std::string_view member) {
    if (auto found = find_owner(member))
        return *found;
    if (owners.size() > max_owner)
        return static_cast<OwnerIndex>(max_owner);
    owners.emplace_back(member);
    // Must grow together with `owners`, as both are read by the same index.
    latest.push_back(0);
    return static_cast<OwnerIndex>(owners.size() - 1);
}

std::optional<std::string> Text::owner_name(std::optional<OwnerIndex> owner) const {
    if (!owner || *owner >= owners.size())
        return std::nullopt;
    return owners[*owner];
}

void Text::apply(OwnerIndex owner, std::vector<Splice> const& splices) {
    // One splice gains nothing from the check. The slower way below finds the anchors anew for
    // each splice, and also copes with splices that overlap or run past the end.
    if (splices.size() > 1 && apart(splices, static_cast<std::size_t>(std::count_if(pieces.begin(), pieces.end(), is_visible)))) {
        apply_apart(pieces, owner, splices);
    } else {
        // In "abcd", removals at 1 and 3 mean b and d. Taking b first would leave three visible
        // pieces and no position 3.
        for (auto it = splices.rbegin(); it != splices.rend(); ++it)
            apply_splice(pieces, owner, *it);
    }
    tidy();
}

void Text::revert(OwnerIndex owner) {
    std::erase_if(pieces, [&](Piece const& p) { return p.is_store_side() && p.typed_by == owner; });
    for (auto& piece : pieces) {
        if (piece.is_store_side() && piece.gone_by == owner)
            piece.gone_by.reset();
    }
    // Erasing a visible piece joins the stretches on either side of it: a local addition, the
    // erased piece and a tombstone leave the tombstone behind the addition, which must be swapped.
    tidy();
}

void Text::keep(OwnerIndex owner) {
    // What goes here was already invisible, and losing typed_by does not change what is visible.
    // Splice positions therefore stay the same and no tidy is needed.
    std::erase_if(pieces, [&](Piece const& p) { return p.is_store_side() && p.gone_by == owner; });
    for (auto& piece : pieces) {
        if (piece.is_store_side() && piece.typed_by == owner)
            piece.typed_by.reset();
    }
}

void Text::tidy() {
    auto run_start = pieces.begin();
    while (run_start != pieces.end()) {
        // Everything before the next visible piece is a tombstone or a local addition, so the
        // partition puts the tombstones first and keeps the order within both groups. Otherwise
        // insertion_point would stop at an addition and miss a tombstone behind it, which the
        // store, having no such addition, would skip.
        auto run_end = std::find_if(run_start, pieces.end(), [](Piece const& p) { return p.visible(); });
        std::stable_partition(run_start, run_end, is_tombstone);
        run_start = run_end == pieces.end() ? run_end : run_end + 1;
    }
}

std::vector<Run> Text::runs() const {
    std::vector<Run> out;
    for (auto const& piece : pieces) {
        if (piece.is_local_addition())
            continue;
        auto typed_by = owner_name(piece.typed_by);
        auto gone_by = owner_name(piece.gone_by);
        // A skipped local addition does not end a run, so the pieces on either side of it can
        // still share one.
        if (out.empty() || out.back().typed_by != typed_by || out.back().gone_by != gone_by)
            out.push_back(Run{{}, std::move(typed_by), std::move(gone_by)});
        utf8::append(out.back().text, piece.character);
    }
    return out;
}

// The old list stays untouched until finish, so indexes found beforehand hold for the whole pass.
OnePass::OnePass(std::vector<Piece>& pieces) : m_pieces(pieces) { m_out.reserve(pieces.size()); }

// `end` must not lie before m_done: the pass only moves forward, which is why its callers need
// splices in order and apart.
void OnePass::copy_until(std::size_t end) {
    m_out.insert(m_out.end(), m_pieces.begin() + static_cast<std::ptrdiff_t>(m_done),
                 m_pieces.begin() + static_cast<std::ptrdiff_t>(end));
    m_done = end;
}

Piece OnePass::take(std::size_t at) {
    copy_until(at);
    // Moves past the piece without copying it, so one that is not given back through add is
    // dropped.
    return m_pieces[m_done++];
}

void OnePass::finish() {
    copy_until(m_pieces.size());
    m_pieces = std::move(m_out);
}

}
