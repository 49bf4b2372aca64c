// The sentence helpers: shortened quotes and "Did you mean …?" suggestions.
#include "data/sql/lower.h"

#include "core/ascii.h"
#include "core/utf8.h"
#include "core/white_space.h"

#include <algorithm>

namespace zorv_data::sql {

namespace {
// A byte that doesn't decode counts as one replacement character and moves the position by one, so
// the loop ends on malformed text too.
std::u32string scalars(std::string_view text) {
    std::u32string out;
    for (std::size_t at = 0; at < text.size();) {
        auto d = zorv_core::utf8::decode(text, at);
        out.push_back(d ? d->scalar : zorv_core::utf8::replacement);
        at += d ? d->length : 1;
    }
    return out;
}
}

bool kept_by_zorv(std::string_view name) {
    // Lowered first so that the prefixes match in any ASCII case; rfind from position 0 can match
    // only at the start of the name.
    auto const lower = zorv_core::ascii::lowered(name);
    return lower.rfind("_zorv_", 0) == 0 || lower.rfind("sqlite_", 0) == 0 || lower.rfind("_cf_", 0) == 0;
}

}

namespace zorv_data::sql::lower {

std::string shorten(std::string_view text) {
    std::string joined;
    std::string piece;
    // Ends a word: runs of white space find `piece` empty and add nothing, so words are joined by
    // exactly one space with none at either end.
    auto flush = [&] {
        if (piece.empty())
            return;
        if (!joined.empty())
            joined += ' ';
        joined += piece;
        piece.clear();
    };
    for (std::size_t at = 0; at < text.size();) {
        auto d = zorv_core::utf8::decode(text, at);
        auto const length = d ? d->length : 1;
        if (d && zorv_core::white_space::is_white(d->scalar))
            flush();
        else
            piece += text.substr(at, length);
        at += length;
    }
    flush();
    if (zorv_core::utf8::scalar_count(joined) <= 60)
        return joined;
    // Counts scalars and cuts at a scalar's first byte, so no character is split; a text over 60
    // scalars becomes its first 57 and the ellipsis.
    return joined.substr(0, zorv_core::utf8::byte_offset_of_scalar(joined, 57)) + "…";
}

// Levenshtein distance in scalars, keeping one row of the table: a swap of two neighbours, as in
// "nmae" for "name", costs 2.
std::size_t distance(std::string_view a, std::string_view b) {
    auto const x = scalars(a);
    auto const y = scalars(b);
    std::vector<std::size_t> row(y.size() + 1);
    for (std::size_t j = 0; j <= y.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= x.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= y.size(); ++j) {
            // `above` is saved before the cell is overwritten, since it is the diagonal value for
            // the next column.
            auto const above = row[j];
            row[j] = x[i - 1] == y[j - 1] ? diagonal : 1 + std::min({above, row[j - 1], diagonal});
            diagonal = above;
        }
    }
    return row[y.size()];
}

std::optional<std::string> closest(std::string_view name, std::vector<std::string> const& candidates) {
    auto const lowered = zorv_core::ascii::lowered(name);
    std::optional<std::string> best;
    std::size_t best_distance = 0;
    for (auto const& candidate : candidates) {
        auto const d = distance(lowered, zorv_core::ascii::lowered(candidate));
        // Short names may differ by 2 and longer ones by a quarter of their bytes, so a candidate
        // of 16 bytes allows 4. On equal distance the earlier candidate stays.
        auto const limit = std::max<std::size_t>(2, candidate.size() / 4);
        if (d > limit || (best && d >= best_distance))
            continue;
        best = candidate;
        best_distance = d;
    }
    return best;
}

std::string unknown_column(std::string_view column, std::string_view table, std::vector<std::string> const& names) {
    std::string list;
    for (auto const& n : names)
        list += (list.empty() ? "" : ", ") + n;
    // The suggestion compares names in lower case but is quoted as the candidate spells it.
    if (auto suggestion = closest(column, names))
        return std::string(table) + " has no column " + std::string(column) + ". Did you mean " + *suggestion +
               "? Its columns are " + list + ".";
    return std::string(table) + " has no column " + std::string(column) + "; its columns are " + list +
           ". Add a new column to schema.ts.";
}

}
