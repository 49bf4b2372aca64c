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

std::size_t next_grapheme(std::string_view text, std::size_t offset) {
    auto const b = grapheme_boundaries(text);
    auto it = std::upper_bound(b.begin(), b.end(), offset);
    return it == b.end() ? text.size() : *it;
}

std::size_t previous_grapheme(std::string_view text, std::size_t offset) {
    auto const b = grapheme_boundaries(text);
    auto it = std::lower_bound(b.begin(), b.end(), offset);
    return it == b.begin() ? 0 : *std::prev(it);
}

}
