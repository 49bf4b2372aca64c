// The word segments of a text: the pieces between word boundaries, classed, with runs
// of Han, of Hiragana and of Katakana joined, since Japanese puts no spaces between words.
#include "ui/field/edit.h"

#include "ui/text/properties.h"
#include "ui/text/scalars.h"
#include "ui/text/word.h"

#include <algorithm>

namespace zorv_ui::field {
namespace {

enum class Class { Whitespace, Hiragana, Katakana, Han, Letters, Punctuation };

bool in(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

// An empty piece passes all_of and counts as Whitespace, so front() below always has a scalar. The
// first scalar decides the script; only pieces outside the three scripts are searched for a letter
// or digit.
Class class_of(std::vector<text::Scalar> const& piece) {
    if (std::all_of(piece.begin(), piece.end(), [](auto const& s) { return text::is_white_space(s.value); }))
        return Class::Whitespace;
    char32_t c = piece.front().value;
    if (in(c, 0x3041, 0x309F))
        return Class::Hiragana;
    if (in(c, 0x30A0, 0x30FF) || in(c, 0x31F0, 0x31FF) || in(c, 0xFF66, 0xFF9F))
        return Class::Katakana;
    if (c == 0x3005 || c == 0x3007 || in(c, 0x3400, 0x4DBF) || in(c, 0x4E00, 0x9FFF) || in(c, 0xF900, 0xFAFF) ||
        in(c, 0x20000, 0x3FFFF))
        return Class::Han;
    if (std::any_of(piece.begin(), piece.end(), [](auto const& s) { return text::is_alphanumeric(s.value); }))
        return Class::Letters;
    return Class::Punctuation;
}

bool is_script_run(Class c) { return c == Class::Han || c == Class::Hiragana || c == Class::Katakana; }

}

std::vector<Segment> segments(std::string_view text) {
    auto const bounds = text::word_stops(text);
    auto const scalars = text::scalars_of(text);
    std::vector<Segment> out;
    // Kept parallel to `out`, one class per segment; a joined piece extends the last segment and
    // adds to neither.
    std::vector<Class> classes;
    std::size_t next_scalar = 0;
    for (std::size_t b = 1; b < bounds.size(); ++b) {
        std::vector<text::Scalar> piece;
        while (next_scalar < scalars.size() && scalars[next_scalar].at < bounds[b])
            piece.push_back(scalars[next_scalar++]);
        Class c = class_of(piece);
        bool sound_mark = piece.size() == 1 && piece.front().value == 0x30FC;  // "ー"
        // The mark lies in the Katakana range, so after Hiragana it would otherwise start a
        // segment of its own. Taking the class before it lets the join below absorb it.
        if (sound_mark && !classes.empty() && (classes.back() == Class::Hiragana || classes.back() == Class::Katakana))
            c = classes.back();
        // Two neighbouring Han pieces at 0..3 and 3..6 become one segment 0..6, whereas
        // neighbouring Letters pieces stay apart.
        if (is_script_run(c) && !classes.empty() && classes.back() == c) {
            out.back().end = bounds[b];
            continue;
        }
        out.push_back({bounds[b - 1], bounds[b], false});
        classes.push_back(c);
    }
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i].word = classes[i] != Class::Whitespace && classes[i] != Class::Punctuation;
    return out;
}

namespace {

bool is_space_byte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}

// Segments only a stretch around the range, widened to a white space byte on each side. These
// bytes are ASCII and never occur inside a multi-byte UTF-8 sequence, so the cuts don't split a
// character. In "ab cd ef" with from and to 4, the stretch is 2..6, and dropping both edge spaces
// leaves "cd" at 3..5.
NearSegments segments_near(std::string_view text, std::size_t from, std::size_t to) {
    from = std::min(from, text.size());
    to = std::min(std::max(to, from), text.size());
    std::size_t lo = from;
    // At the end of the text there is no byte to read, so the first step back is taken
    // unconditionally.
    while (lo > 0 && (lo == text.size() || !is_space_byte(text[lo])))
        --lo;
    std::size_t hi = to;
    while (hi < text.size() && !is_space_byte(text[hi]))
        ++hi;
    std::size_t const end = hi < text.size() ? hi + 1 : text.size();
    NearSegments near;
    near.at_start = lo == 0;
    near.at_end = end == text.size();
    near.segments = segments(text.substr(lo, end - lo));
    for (auto& segment : near.segments) {
        segment.start += lo;
        segment.end += lo;
    }
    // The white space at either edge may go on beyond the stretch.
    if (!near.at_end && !near.segments.empty())
        near.segments.pop_back();
    // Tested for empty again, as the removal above may have taken the sole segment.
    if (!near.at_start && !near.segments.empty())
        near.segments.erase(near.segments.begin());
    return near;
}

std::pair<std::size_t, std::size_t> word_at(std::string_view text, std::size_t offset) {
    if (text.empty())
        return {0, 0};
    offset = std::min(offset, text.size());
    // An offset in a dropped edge segment is not found, so the stretch grows (64, 256, 1024 bytes
    // each way) until a segment holds it or the stretch covers the whole text, which ends the
    // loop.
    for (std::size_t span = 64;; span *= 4) {
        auto const near = segments_near(text, offset > span ? offset - span : 0, offset + span);
        for (auto const& s : near.segments)
            if (s.start <= offset && offset < s.end)
                return {s.start, s.end};
        // No half-open segment contains the end of the text, so the last segment answers for it.
        if (offset == text.size() && near.at_end && !near.segments.empty())
            return {near.segments.back().start, near.segments.back().end};
        if (near.at_start && near.at_end)
            return {0, 0};
    }
}

}
