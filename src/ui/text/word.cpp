#include "ui/text/word.h"

#include "ui/text/scalars.h"

#include <unicode/uchar.h>

#include <optional>

namespace zorv_ui::text {
namespace {

struct Unit {
    int kind = U_WB_OTHER;  // Word_Break
    bool pictographic = false;
};

bool ignorable(int k) { return k == U_WB_EXTEND || k == U_WB_FORMAT || k == U_WB_ZWJ; }
bool is_newline(int k) { return k == U_WB_NEWLINE || k == U_WB_CR || k == U_WB_LF; }
bool ah_letter(int k) { return k == U_WB_ALETTER || k == U_WB_HEBREW_LETTER; }
bool mid_letter_q(int k) { return k == U_WB_MIDLETTER || k == U_WB_MIDNUMLET || k == U_WB_SINGLE_QUOTE; }
bool mid_num_q(int k) { return k == U_WB_MIDNUM || k == U_WB_MIDNUMLET || k == U_WB_SINGLE_QUOTE; }

// The units as rule WB4 sees them: Extend, Format and ZWJ attach to the unit before them
// (not to a line break or the text start), so the letter rules look past them.
class Units {
public:
    explicit Units(std::vector<Unit> units) : m_units(std::move(units)) {}
    std::size_t size() const { return m_units.size(); }
    Unit const& operator[](std::size_t i) const { return m_units[i]; }

    // The unit that stands for position i-1 once attached units are skipped.
    std::optional<std::size_t> effective_before(std::size_t i) const {
        std::size_t j = i;
        while (j > 0 && ignorable(m_units[j - 1].kind))
            --j;
        if (j == 0 || is_newline(m_units[j - 1].kind))
            return j < i ? std::optional(i - 1) : std::nullopt;  // a lone attached unit stands for itself
        return j - 1;
    }
    // The first unit after i that is not attached.
    std::optional<std::size_t> effective_after(std::size_t i) const {
        for (std::size_t j = i + 1; j < m_units.size(); ++j)
            if (!ignorable(m_units[j].kind))
                return j;
        return std::nullopt;
    }
    int kind_at(std::optional<std::size_t> i) const { return i ? m_units[*i].kind : -1; }

private:
    std::vector<Unit> m_units;
};

// WB15, WB16: regional indicators pair up from the start of their run.
bool odd_indicator_run_through(Units const& u, std::size_t p) {
    std::size_t run = 0;
    std::optional<std::size_t> at = p;
    while (at && u[*at].kind == U_WB_REGIONAL_INDICATOR) {
        ++run;
        at = u.effective_before(*at);
    }
    return run % 2 == 1;
}

// The letter and number rules WB5 to WB13b, between effective units a (at p) and b (at i).
bool joins(Units const& u, std::size_t p, std::size_t i) {
    int a = u[p].kind, b = u[i].kind;
    int after = u.kind_at(u.effective_after(i));
    int before = u.kind_at(u.effective_before(p));
    if (ah_letter(a) && ah_letter(b))
        return true;  // WB5
    if (ah_letter(a) && (mid_letter_q(b)) && ah_letter(after))
        return true;  // WB6
    if (ah_letter(before) && mid_letter_q(a) && ah_letter(b))
        return true;  // WB7
    if (a == U_WB_HEBREW_LETTER && b == U_WB_SINGLE_QUOTE)
        return true;  // WB7a
    if (a == U_WB_HEBREW_LETTER && b == U_WB_DOUBLE_QUOTE && after == U_WB_HEBREW_LETTER)
        return true;  // WB7b
    if (before == U_WB_HEBREW_LETTER && a == U_WB_DOUBLE_QUOTE && b == U_WB_HEBREW_LETTER)
        return true;  // WB7c
    if ((a == U_WB_NUMERIC || ah_letter(a)) && b == U_WB_NUMERIC)
        return true;  // WB8, WB9
    if (a == U_WB_NUMERIC && ah_letter(b))
        return true;  // WB10
    if (before == U_WB_NUMERIC && mid_num_q(a) && b == U_WB_NUMERIC)
        return true;  // WB11
    if (a == U_WB_NUMERIC && mid_num_q(b) && after == U_WB_NUMERIC)
        return true;  // WB12
    if (a == U_WB_KATAKANA && b == U_WB_KATAKANA)
        return true;  // WB13
    if ((ah_letter(a) || a == U_WB_NUMERIC || a == U_WB_KATAKANA || a == U_WB_EXTENDNUMLET) && b == U_WB_EXTENDNUMLET)
        return true;  // WB13a
    if (a == U_WB_EXTENDNUMLET && (ah_letter(b) || b == U_WB_NUMERIC || b == U_WB_KATAKANA))
        return true;  // WB13b
    if (a == U_WB_REGIONAL_INDICATOR && b == U_WB_REGIONAL_INDICATOR)
        return odd_indicator_run_through(u, p);  // WB15, WB16
    return false;
}

// Whether the annex puts a boundary between units i-1 and i.
bool breaks_before(Units const& u, std::size_t i) {
    int a = u[i - 1].kind, b = u[i].kind;
    if (a == U_WB_CR && b == U_WB_LF)
        return false;  // WB3
    if (is_newline(a) || is_newline(b))
        return true;  // WB3a, WB3b
    if (a == U_WB_ZWJ && u[i].pictographic)
        return false;  // WB3c
    if (a == U_WB_WSEGSPACE && b == U_WB_WSEGSPACE)
        return false;  // WB3d
    if (ignorable(b))
        return false;  // WB4
    auto p = u.effective_before(i);
    return !(p && joins(u, *p, i));
}

}

std::vector<std::size_t> word_boundaries(std::string_view text) {
    auto const scalars = scalars_of(text);
    std::vector<Unit> units;
    units.reserve(scalars.size());
    for (auto const& s : scalars) {
        auto ch = static_cast<UChar32>(s.value);
        units.push_back({u_getIntPropertyValue(ch, UCHAR_WORD_BREAK), u_hasBinaryProperty(ch, UCHAR_EXTENDED_PICTOGRAPHIC) != 0});
    }
    Units const u(std::move(units));
    std::vector<std::size_t> out{0};
    for (std::size_t i = 1; i < u.size(); ++i)
        if (breaks_before(u, i))
            out.push_back(scalars[i].at);
    if (!text.empty())
        out.push_back(text.size());
    return out;
}

}
