#include "core/typing/live_text.h"

#include "core/merge.h"
#include "core/overloaded.h"
#include "core/typing/version.h"
#include "core/utf8.h"

#include <algorithm>

namespace zorv_core::typing {

namespace {

// One edit of the person on the shown text: r shown characters from i are removed and
// `inserted` typed in their place.
void edit_shown(std::vector<Piece>& pieces, std::size_t i, std::size_t r, std::vector<char32_t> inserted) {
    auto const shown = positions_where(pieces, is_shown);
    std::vector<std::size_t> doomed;  // local additions not sent yet simply go
    for (std::size_t q = i; q < std::min(i + r, shown.size()); ++q) {
        auto& piece = pieces[shown[q]];
        if (piece.here == Here::Added && piece.sent) {
            piece.here = Here::AddedRemoved;
        } else if (piece.here == Here::Added) {
            doomed.push_back(shown[q]);
        } else {
            piece.here = Here::Removed;
            piece.sent = false;
        }
    }
    std::size_t const point = i == 0 ? 0 : i - 1 < shown.size() ? shown[i - 1] + 1 : pieces.size();
    std::vector<Piece> added;
    for (auto c : inserted)
        added.push_back(Piece{c, {}, {}, Here::Added, false});
    pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(point), added.begin(), added.end());
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        auto const index = *it >= point ? *it + added.size() : *it;
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

// One edit of the person, in shown characters, as edit_shown takes it.
struct ShownEdit {
    std::size_t at = 0;
    std::size_t removed = 0;
    std::vector<char32_t> inserted;
};

// Whether the edits lie apart, as a diff gives them: each within the shown text and ending
// at or before the next one's start.
bool apart(std::vector<ShownEdit> const& edits, std::size_t shown) {
    for (std::size_t k = 0; k < edits.size(); ++k) {
        auto const& e = edits[k];
        if (e.at > shown || e.removed > shown - e.at || (k + 1 < edits.size() && e.at + e.removed > edits[k + 1].at))
            return false;
    }
    return true;
}

// Edits that lie apart, made in one pass from the start, each where edit_shown, going last
// first, makes it: an edit changes only what lies after the shown character before it.
void edit_shown_apart(std::vector<Piece>& pieces, std::vector<ShownEdit> const& edits) {
    auto const shown = positions_where(pieces, is_shown);
    OnePass pass(pieces);
    for (auto const& edit : edits) {
        pass.copy_until(edit.at == 0 ? 0 : shown[edit.at - 1] + 1);
        for (auto c : edit.inserted)
            pass.add(Piece{c, {}, {}, Here::Added, false});
        for (auto q = edit.at; q < edit.at + edit.removed; ++q) {
            auto piece = pass.take(shown[q]);
            if (piece.here == Here::Added && !piece.sent)
                continue;  // local additions not sent yet simply go
            if (piece.here == Here::Added) {
                piece.here = Here::AddedRemoved;
            } else {
                piece.here = Here::Removed;
                piece.sent = false;
            }
            pass.add(piece);
        }
    }
    pass.finish();
}

// The splices of the local changes not sent yet, counted in the store's characters. A
// splice inserts and then removes what follows; an insertion after removals starts a
// splice of its own.
std::vector<Splice> unsent_splices(std::vector<Piece> const& pieces) {
    std::vector<Splice> splices;
    std::optional<Splice> open;
    std::uint64_t c = 0;
    auto close = [&] {
        if (open)
            splices.push_back(std::move(*open));
        open.reset();
    };
    for (auto const& piece : pieces) {
        if (piece.here == Here::AddedRemoved || (piece.here == Here::Added && piece.sent))
            continue;
        if (piece.here == Here::Removed && !piece.sent) {
            if (open)
                ++open->removed;
            else
                open = Splice{c, 1, {}};
            ++c;
        } else if (piece.here == Here::Added) {
            if (open && open->removed > 0)
                close();
            if (!open)
                open = Splice{c, 0, {}};
            utf8::append(open->inserted, piece.character);
        } else if (!piece.gone_by) {
            close();
            ++c;
        }
    }
    close();
    return splices;
}

// How much differs between two texts: the bytes replaced and inserted.
std::size_t change_size(std::string_view base, std::string_view text) {
    std::size_t size = 0;
    for (auto const& change : merge::changes(base, text))
        size += change.to - change.from + change.inserted.size();
    return size;
}

}

LiveText::LiveText(std::string me, std::string_view stored) : m_me(std::move(me)), m_text(Text::stored(stored, 0)) {}

TypingAsk LiveText::join() {
    m_joining = true;
    if (m_in_flight)
        m_joined_in_flight = true;
    return Join{m_me};
}

void LiveText::typed(std::string_view text) {
    auto const old_shown = shown();
    auto const new_shown = characters_of(scalars_of(text));  // as the pieces hold it
    if (new_shown == old_shown)
        return;
    auto const added = scalars_of(new_shown);
    std::vector<ShownEdit> edits;
    for (auto const& op : merge::diff_keeping_chips_whole(old_shown, new_shown)) {
        if (std::holds_alternative<merge::Equal>(op))
            continue;
        auto const s = merge::span_of(op);
        auto const first = added.begin() + static_cast<std::ptrdiff_t>(s.new_at);
        edits.push_back(ShownEdit{s.old_at, s.old_length, std::vector<char32_t>(first, first + static_cast<std::ptrdiff_t>(s.new_length))});
    }
    if (edits.size() > 1 && apart(edits, static_cast<std::size_t>(std::count_if(m_text.pieces.begin(), m_text.pieces.end(), is_shown)))) {
        edit_shown_apart(m_text.pieces, edits);
    } else {
        for (auto it = edits.rbegin(); it != edits.rend(); ++it)
            edit_shown(m_text.pieces, it->at, it->removed, std::move(it->inserted));
    }
    m_text.tidy();
}

void LiveText::unanswered() {
    m_joining = false;
    if (m_in_flight)
        m_stale = true;
}

std::optional<TypingAsk> LiveText::outgoing() {
    if (!m_live || m_stale || m_in_flight)
        return std::nullopt;
    auto splices = unsent_splices(m_text.pieces);
    if (splices.empty())
        return std::nullopt;
    for (auto& piece : m_text.pieces) {
        if (piece.here == Here::Added || piece.here == Here::Removed)
            piece.sent = true;
    }
    ++m_batches;
    auto const to = of_batch(m_text.version, m_batches, m_me);
    m_in_flight = InFlight{m_text.version, to};
    m_joined_in_flight = false;
    return Typed{m_me, m_text.version, to, std::move(splices)};
}

bool LiveText::heard(TypingStep const& step) {
    auto const before = shown();
    std::visit(Overloaded{
        [&](Typed const& s) { heard_typed(s); },
        [&](Kept const& s) { heard_kept(s); },
        [&](Reverted const& s) { heard_reverted(s); },
        [&](Whole const& s) { rebuild(s); },
        [&](Refused const& s) { heard_refused(s); }}, step);
    return shown() != before;
}

void LiveText::heard_typed(Typed const& step) {
    if (step.by == m_me) {
        if (m_in_flight && m_in_flight->from == step.from && m_in_flight->to == step.to && step.from == m_text.version)
            confirm(step.to);
        else if (m_live)
            m_stale = true;
        return;
    }
    if (!m_live)
        return;
    if (step.from != m_text.version) {
        m_stale = true;
        return;
    }
    unsend();  // the store moved past the batch's `from`: it can no longer apply
    m_text.apply(m_text.owner(step.by), step.edits);
    m_text.version = step.to;
}

void LiveText::heard_kept(Kept const& step) {
    if (!m_live)
        return;
    if (step.from != m_text.version) {
        m_stale = true;
        return;
    }
    m_text.keep(m_text.owner(step.by));
    m_text.version = step.to;
}

void LiveText::heard_reverted(Reverted const& step) {
    if (!m_live)
        return;
    if (step.from != m_text.version) {
        m_stale = true;
        return;
    }
    if (step.by == m_me) {
        unsend();
        drop_mine();
        for (auto& piece : m_text.pieces) {
            piece.here = Here::Shared;
            piece.sent = false;
        }
    }
    m_text.revert(m_text.owner(step.by));
    m_text.version = step.to;
}

void LiveText::heard_refused(Refused const& step) {
    if (step.by != m_me || !m_in_flight || m_in_flight->to != step.batch)
        return;
    unsend();  // the changes go in the next batch
    if (step.at != m_text.version)
        m_stale = true;
}

void LiveText::rebuild(Whole const& step) {
    if (step.only && *step.only != m_me)
        return;
    // The store's text is the one the batch in flight was made against: the batch stays
    // valid and there is nothing to rebuild. When the step answers this client's join, the
    // join is over all the same, so that a client that turns stale later joins again
    // instead of awaiting this whole forever. (While a batch is in flight some member has
    // joined before, so the answer to a join names its member in `only`.)
    if (m_in_flight && !m_joined_in_flight && m_in_flight->from == step.to) {
        if (step.only == m_me)
            m_joining = false;
        return;
    }
    // Whether the store applied the batch in flight before this whole: then its additions
    // are the store's, and its removals of them are this member's change.
    bool const applied = m_in_flight && std::find(step.latest.begin(), step.latest.end(), Latest{m_me, m_in_flight->to}) != step.latest.end();
    // This member's text, and the base it was made from.
    auto const mine = m_text.text([&](Piece const& p) {
        return (p.here == Here::Added && !(applied && p.sent)) || (p.here == Here::Shared && !p.gone_by);
    });
    auto base = m_text.text([&](Piece const& p) { return p.visible() || (applied && p.here == Here::AddedRemoved); });
    auto incoming = Text::from_runs(step.runs, step.to);
    auto const theirs = incoming.text(is_visible);
    base = settled_base(std::move(base), theirs, step.runs);
    m_text = std::move(incoming);
    auto const merged = merge::merge_text(base, theirs, mine);
    m_live = true;
    m_stale = false;
    m_joining = false;
    m_in_flight.reset();
    typed(merged);
}

// When the store no longer holds this member's pending typing, it dropped it or stored it
// meanwhile. Dropped, the typing is carried over as the member's own change, on a base
// without it. Stored, it is in the store's text already, and a base without it would
// type it twice; so the base without it is taken only when the store's text is at least
// as near to it as to the base with it.
std::string LiveText::settled_base(std::string base, std::string_view theirs, std::vector<Run> const& runs) const {
    bool const runs_name_me = std::any_of(runs.begin(), runs.end(), [&](Run const& run) {
        return run.typed_by == m_me || run.gone_by == m_me;
    });
    if (runs_name_me || !names_me_pending())
        return base;
    auto dropped = m_text;
    dropped.revert(*m_text.find_owner(m_me));
    auto without = dropped.text(is_visible);
    if (change_size(without, theirs) <= change_size(base, theirs))
        return without;
    return base;
}

void LiveText::confirm(std::uint64_t to) {
    auto const me = m_text.owner(m_me);
    std::vector<Piece> pieces;
    pieces.reserve(m_text.pieces.size());
    for (auto piece : m_text.pieces) {
        if (piece.here == Here::AddedRemoved) {
            piece = Piece{piece.character, me, {}, Here::Removed, false};
        } else if (piece.here == Here::Removed && piece.sent) {
            if (piece.typed_by)
                continue;  // pending typing removed: the store deleted it
            piece.here = Here::Shared;
            piece.sent = false;
            piece.gone_by = me;
        } else if (piece.here == Here::Added && piece.sent) {
            piece = Piece{piece.character, me, {}, Here::Shared, false};
        }
        pieces.push_back(piece);
    }
    m_text.pieces = std::move(pieces);
    m_text.version = to;
    m_in_flight.reset();
    m_text.tidy();
}

void LiveText::unsend() {
    if (!m_in_flight)
        return;
    std::erase_if(m_text.pieces, [](Piece const& p) { return p.here == Here::AddedRemoved; });
    for (auto& piece : m_text.pieces)
        piece.sent = false;
    m_in_flight.reset();
}

void LiveText::drop_mine() {
    std::erase_if(m_text.pieces, [](Piece const& p) { return p.is_local_addition(); });
}

bool LiveText::row(std::string_view stored) {
    auto const readable = characters_of(scalars_of(stored));
    if (m_live) {
        if (!m_stale && m_text.text(is_kept_char) != readable)
            m_stale = true;
        return false;
    }
    auto const visible = m_text.text(is_visible);
    if (visible == readable)
        return false;
    auto const before = shown();
    auto const merged = merge::merge_text(visible, readable, before);
    m_text = Text::stored(readable, m_text.version);
    typed(merged);
    return shown() != before;
}

std::optional<CommitTexts> LiveText::commit_texts() const {
    auto const me = m_text.find_owner(m_me);
    CommitTexts texts{m_text.text(is_kept_char), m_text.text([&](Piece const& p) {
        if (p.here == Here::Added)
            return true;
        if (p.here != Here::Shared)
            return false;
        return p.typed_by ? p.typed_by == me : !me || p.gone_by != me;
    })};
    if (texts.base == texts.text)
        return std::nullopt;
    return texts;
}

void LiveText::kept_here() {
    if (m_live)
        return;
    std::erase_if(m_text.pieces, [](Piece const& p) { return p.here == Here::Removed; });
    for (auto& piece : m_text.pieces) {
        piece.here = Here::Shared;
        piece.sent = false;
    }
}

bool LiveText::names_me_pending() const {
    auto const me = m_text.find_owner(m_me);
    return me && std::any_of(m_text.pieces.begin(), m_text.pieces.end(), [&](Piece const& p) {
        return p.is_store_side() && (p.typed_by == me || p.gone_by == me);
    });
}

bool LiveText::has_unkept() const {
    auto const me = m_text.find_owner(m_me);
    return std::any_of(m_text.pieces.begin(), m_text.pieces.end(), [&](Piece const& p) {
        return p.here != Here::Shared || (me && (p.typed_by == me || p.gone_by == me));
    });
}

bool LiveText::waits_to_go_live() const {
    return m_in_flight || std::any_of(m_text.pieces.begin(), m_text.pieces.end(), [](Piece const& p) { return p.here != Here::Shared; });
}

}
