/*
 * Cuts text into tokens in three steps: folding to one form, splitting into runs of one character
 * class, and cutting the runs up. Stored text and search text share these steps and part only at
 * the end, where a stored CJK run also gives its last character alone and a query's final run does
 * not. Search text is first split at white space, each piece becoming a prefix phrase. A change to
 * folding or cutting leaves entries stored under the old rules out of step with new queries until
 * they are rebuilt.
 */
#include "data/search/words.h"

#include "core/utf8.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

namespace zorv_data::search {
namespace {

bool in(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

// The HA row of either kana, where a voiced mark gives BA and a semi-voiced mark PA.
bool in_ha_row(char32_t e) {
    // Letters of this row stand in threes, plain, voiced and semi-voiced, so 0x3072, three past
    // 0x306F, counts and 0x3073 does not.
    return (in(e, 0x306F, 0x307B) && (e - 0x306F) % 3 == 0) || (in(e, 0x30CF, 0x30DB) && (e - 0x30CF) % 3 == 0);
}

std::optional<char32_t> voiced(char32_t e) {
    // Up to 0x3061 the plain letters sit on odd code points with the voiced one next: 0x304B gives
    // 0x304C. The small letter at 0x3063 shifts that pattern, so the letters after it are listed
    // one by one.
    if ((in(e, 0x304B, 0x3061) || in(e, 0x30AB, 0x30C1)) && e % 2 == 1)
        return e + 1;
    for (char32_t tu_te_to : {0x3064, 0x3066, 0x3068, 0x30C4, 0x30C6, 0x30C8, 0x309D, 0x30FD})
        if (e == tu_te_to)
            return e + 1;
    if (e == 0x3046)
        return 0x3094;
    if (e == 0x30A6)
        return 0x30F4;
    if (in_ha_row(e))
        return e + 1;
    if (in(e, 0x30EF, 0x30F2))
        return e + 8;
    return std::nullopt;
}

// The compatibility decomposition of a halfwidth form, which is one fullwidth character.
char32_t fullwidth(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    auto const* nfkd = unorm2_getNFKDInstance(&status);
    UChar out[8];
    auto const length = U_SUCCESS(status) ? unorm2_getDecomposition(nfkd, static_cast<UChar32>(c), out, 8, &status) : 0;
    // ICU gives a negative length for a character without a decomposition, which is then kept as
    // it is.
    if (U_FAILURE(status) || length != 1)
        return c;
    return out[0];
}

void append_folded(std::u32string& out, char32_t c) {
    bool const voiced_mark = c == 0x3099 || c == 0x309B;
    bool const semi_voiced_mark = c == 0x309A || c == 0x309C;
    if (voiced_mark && !out.empty()) {
        if (auto v = voiced(out.back())) {
            out.back() = *v;
            return;
        }
    }
    // Adding 2 skips the voiced letter: 0x306F becomes 0x3071. A mark with no letter to join is
    // kept as a character of its own.
    if (semi_voiced_mark && !out.empty() && in_ha_row(out.back())) {
        out.back() += 2;
        return;
    }
    out.push_back(c);
}

bool is_cjk(char32_t c) {
    static constexpr std::pair<char32_t, char32_t> ranges[] = {
        {0x1100, 0x11FF}, {0x3005, 0x3007}, {0x3041, 0x3096}, {0x309D, 0x309F}, {0x30A1, 0x30FA},
        {0x30FC, 0x30FF}, {0x3131, 0x318E}, {0x31F0, 0x31FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
        {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0x20000, 0x323AF}};
    for (auto const& [first, last] : ranges)
        if (in(c, first, last))
            return true;
    return false;
}

bool is_word(char32_t c) {
    if (in(c, 'a', 'z') || in(c, 'A', 'Z') || in(c, '0', '9'))
        return true;
    auto const u = static_cast<UChar32>(c);
    auto const type = u_charType(u);
    return u_hasBinaryProperty(u, UCHAR_ALPHABETIC) || type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER ||
           type == U_OTHER_NUMBER;
}

std::optional<Run::Kind> class_of(char32_t c) {
    // Asked first because Han, kana and Hangul letters are alphabetic too and would otherwise pass
    // for words.
    if (is_cjk(c))
        return Run::Kind::Cjk;
    if (is_word(c))
        return Run::Kind::Word;
    return std::nullopt;
}

std::string utf8(std::u32string_view characters) {
    std::string out;
    for (auto c : characters)
        zorv_core::utf8::append(out, c);
    return out;
}

std::string joined_tokens(std::vector<Run> const& runs, bool last_too) {
    std::string out;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // A phrase matches only tokens that follow each other, so a run before another one must
        // give its last character here as it does in the index. With X and Y as CJK characters,
        // XYab is XY Y ab on both sides.
        for (auto const& token : tokens_of(runs[i], last_too || i + 1 < runs.size())) {
            if (!out.empty())
                out += ' ';
            out += utf8(token);
        }
    }
    return out;
}

}

std::u32string folded(std::string_view text) {
    std::u32string out;
    zorv_core::utf8::for_each_lossy(text, [&](char32_t c, std::string_view) {
        if (c == 0x3000)
            out.push_back(U' ');
        else if (in(c, 0xFF01, 0xFF5E))
            out.push_back(c - 0xFEE0);
        else if (in(c, 0xFF61, 0xFF9F))
            append_folded(out, fullwidth(c));
        else
            append_folded(out, c);
    });
    // Runs after the marks are joined, because katakana 0x30EF has a voiced form in voiced() and
    // its hiragana counterpart has none. The results 0x30F7 to 0x30FA lie outside both ranges and
    // stay katakana.
    for (auto& c : out)
        if (in(c, 0x30A1, 0x30F6) || in(c, 0x30FD, 0x30FE))
            c -= 0x60;
    return out;
}

std::vector<Run> runs(std::u32string_view characters) {
    std::vector<Run> found;
    bool open = false;
    for (auto c : characters) {
        auto const kind = class_of(c);
        if (!kind) {
            open = false;
            continue;
        }
        // The last run is read only while one is open, so never on an empty list. A separator
        // closes it even between like kinds: ab-cd gives two Word runs.
        if (!open || found.back().kind != *kind)
            found.push_back(Run{{}, *kind});
        found.back().characters.push_back(c);
        open = true;
    }
    return found;
}

std::vector<std::u32string> tokens_of(Run const& run, bool with_last) {
    auto const& s = run.characters;
    if (run.kind == Run::Kind::Word || s.size() < 2)
        return {s};
    std::vector<std::u32string> tokens;
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
        tokens.push_back(s.substr(i, 2));
    // XYZ gives XY, YZ and then Z. Without the lone Z, a search for Z would miss it at the end of
    // a run, as no pair starts with it.
    if (with_last)
        tokens.push_back(s.substr(s.size() - 1));
    return tokens;
}

std::string indexed(std::string_view text) { return joined_tokens(runs(folded(text)), true); }

std::optional<std::string> phrase(std::u32string_view characters) {
    auto const found = runs(characters);
    if (found.empty())
        return std::nullopt;
    // Neither character class takes a double quote, so the phrase needs no escaping. The star
    // makes the last token a prefix: foo-ba gives "foo ba"* and matches foo bar.
    return "\"" + joined_tokens(found, false) + "\"*";
}

std::optional<std::string> query(std::string_view text) {
    auto characters = folded(text);
    if (characters.size() > most_characters)
        characters.resize(most_characters);
    std::string out;
    std::size_t phrases = 0;
    std::size_t start = 0;
    // Going one past the end closes the last piece too. Empty pieces and bare punctuation give no
    // phrase and don't count towards the limit: ab -- cd gives two phrases, and FTS5 requires both
    // to match.
    for (std::size_t i = 0; i <= characters.size() && phrases < most_phrases; ++i) {
        if (i < characters.size() && !u_isUWhiteSpace(static_cast<UChar32>(characters[i])))
            continue;
        if (auto p = phrase(std::u32string_view(characters).substr(start, i - start))) {
            out += (phrases++ ? " " : "") + *p;
        }
        start = i + 1;
    }
    if (out.empty())
        return std::nullopt;
    return out;
}

}
