#include "ui/text/grapheme.h"

#include "ui/text/scalars.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace zorv_ui::text {
namespace {

struct Unit {
    int kind = U_GCB_OTHER;  // Grapheme_Cluster_Break
    bool pictographic = false;
};

Unit unit_of(char32_t c) {
    auto ch = static_cast<UChar32>(c);
    return {u_getIntPropertyValue(ch, UCHAR_GRAPHEME_CLUSTER_BREAK), u_hasBinaryProperty(ch, UCHAR_EXTENDED_PICTOGRAPHIC) != 0};
}

bool is_control(int k) { return k == U_GCB_CONTROL || k == U_GCB_CR || k == U_GCB_LF; }

// GB11: ExtPict Extend* ZWJ × ExtPict, looking back from the ZWJ at `zwj`.
bool follows_emoji_zwj(std::vector<Unit> const& u, std::size_t zwj) {
    std::size_t i = zwj;
    while (i > 0 && u[i - 1].kind == U_GCB_EXTEND)
        --i;
    return i > 0 && u[i - 1].pictographic;
}

// GB12, GB13: a break between regional indicators only after an even run of them.
bool odd_indicator_run_before(std::vector<Unit> const& u, std::size_t i) {
    std::size_t run = 0;
    while (i > 0 && u[i - 1].kind == U_GCB_REGIONAL_INDICATOR) {
        ++run;
        --i;
    }
    return run % 2 == 1;
}

// Whether the annex puts a boundary between units i-1 and i.
bool breaks_before(std::vector<Unit> const& u, std::size_t i) {
    int a = u[i - 1].kind, b = u[i].kind;
    if (a == U_GCB_CR && b == U_GCB_LF)
        return false;  // GB3
    if (is_control(a) || is_control(b))
        return true;  // GB4, GB5
    if (a == U_GCB_L && (b == U_GCB_L || b == U_GCB_V || b == U_GCB_LV || b == U_GCB_LVT))
        return false;  // GB6
    if ((a == U_GCB_LV || a == U_GCB_V) && (b == U_GCB_V || b == U_GCB_T))
        return false;  // GB7
    if ((a == U_GCB_LVT || a == U_GCB_T) && b == U_GCB_T)
        return false;  // GB8
    if (b == U_GCB_EXTEND || b == U_GCB_ZWJ || b == U_GCB_SPACING_MARK || a == U_GCB_PREPEND)
        return false;  // GB9, GB9a, GB9b
    if (a == U_GCB_ZWJ && u[i].pictographic && follows_emoji_zwj(u, i - 1))
        return false;  // GB11
    if (a == U_GCB_REGIONAL_INDICATOR && b == U_GCB_REGIONAL_INDICATOR)
        return !odd_indicator_run_before(u, i);
    return true;  // GB999
}

}

std::vector<std::size_t> grapheme_boundaries(std::string_view text) {
    auto const scalars = scalars_of(text);
    std::vector<Unit> units;
    units.reserve(scalars.size());
    for (auto const& s : scalars)
        units.push_back(unit_of(s.value));
    std::vector<std::size_t> out{0};
    for (std::size_t i = 1; i < units.size(); ++i)
        if (breaks_before(units, i))
            out.push_back(scalars[i].at);
    if (!text.empty())
        out.push_back(text.size());
    return out;
}

namespace {

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Back to a byte that starts a scalar however the text before it reads (any byte that is
// no continuation byte), or 0.
std::size_t scalar_start_at_or_before(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    while (at > 0 && at < text.size() && is_continuation(text[at]))
        --at;
    return at;
}

std::size_t scalar_start_at_or_after(std::string_view text, std::size_t at) {
    while (at < text.size() && is_continuation(text[at]))
        ++at;
    return std::min(at, text.size());
}

// A unit the rules never look back across: not an extending mark, a joiner, a regional
// indicator or a pictograph, so every boundary after it can be told from what follows.
bool anchors(Unit const& u) {
    return !u.pictographic && u.kind != U_GCB_EXTEND && u.kind != U_GCB_ZWJ && u.kind != U_GCB_REGIONAL_INDICATOR;
}

// The cluster boundaries b with from <= b <= to, computed from a stretch of the text that
// starts early enough for the rules' look-back rather than from the whole text, so the
// cost follows the stretch.
std::vector<std::size_t> boundaries_within(std::string_view text, std::size_t from, std::size_t to) {
    std::size_t back = 64;
    for (;;) {
        std::size_t const lo = scalar_start_at_or_before(text, from > back ? from - back : 0);
        std::size_t const hi = scalar_start_at_or_after(text, std::min(text.size(), to + 1));
        auto window = scalars_of(text.substr(lo, hi - lo));
        std::vector<Unit> units;
        units.reserve(window.size());
        for (auto const& scalar : window)
            units.push_back(unit_of(scalar.value));
        std::size_t anchor = 0;
        if (lo > 0) {
            while (anchor < units.size() && lo + window[anchor].at < from && !anchors(units[anchor]))
                ++anchor;
            if (anchor == units.size() || lo + window[anchor].at >= from) {
                back *= 4;  // no unit to start from before `from`: look further back
                continue;
            }
        }
        std::vector<std::size_t> out;
        if (from == 0)
            out.push_back(0);
        for (std::size_t i = anchor + 1; i < units.size(); ++i) {
            std::size_t const at = lo + window[i].at;
            if (at >= from && at <= to && at > 0 && breaks_before(units, i))
                out.push_back(at);
        }
        if (to >= text.size() && !text.empty())
            out.push_back(text.size());
        return out;
    }
}

}

std::size_t next_grapheme(std::string_view text, std::size_t offset) {
    if (offset >= text.size())
        return text.size();
    for (std::size_t span = 256;; span *= 4) {
        std::size_t const to = std::min(text.size(), offset + span);
        auto const found = boundaries_within(text, offset + 1, to);
        if (!found.empty())
            return found.front();
        if (to == text.size())
            return text.size();
    }
}

std::size_t previous_grapheme(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    if (offset == 0)
        return 0;
    for (std::size_t span = 256;; span *= 4) {
        std::size_t const from = offset > span ? offset - span : 0;
        auto const found = boundaries_within(text, from, offset - 1);
        if (!found.empty())
            return found.back();
        if (from == 0)
            return 0;
    }
}

}
