// words: how text becomes the words of a full-text index, and search text a query of it.
//
// Both sides go through the same folder, so what is stored and what is searched always
// agree. Folding joins width and kana variants (fullwidth ASCII to ASCII, halfwidth kana
// to fullwidth, voiced marks into their letters, katakana to hiragana); it folds no case
// and removes no diacritics, which the index's tokenizer does on both sides. Runs of Han,
// kana and Hangul characters, which have no spaces between words, are cut into
// overlapping pairs of characters. All lengths count Unicode scalar values.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::search {

struct Run {
    enum class Kind { Word, Cjk };
    std::u32string characters;
    Kind kind = Kind::Word;
    bool operator==(Run const&) const = default;
};

// A query reads at most this many characters of the search text, and this many phrases.
inline constexpr std::size_t most_characters = 1000;
inline constexpr std::size_t most_phrases = 32;

std::u32string folded(std::string_view text);
std::vector<Run> runs(std::u32string_view characters);
// A CJK run of two or more characters gives its neighbouring pairs, then, when
// `with_last`, its last character alone; any other run gives itself.
std::vector<std::u32string> tokens_of(Run const& run, bool with_last);
// The tokens of the folded text joined by single spaces.
std::string indexed(std::string_view text);
// One prefix phrase of FTS5, "tok tok"*, or nothing when the piece holds no run.
std::optional<std::string> phrase(std::u32string_view characters);
// Phrases of the white-space-separated pieces, joined by spaces; nothing without words.
std::optional<std::string> query(std::string_view text);

}
