// source: the joined template text as the tokenizer reads it, with the places of its
// value slots, and the mapping from parser places (line, column) back to byte offsets.
#pragma once

#include "data/sql/problem.h"
#include "data/sql/token.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::sql {

struct Source {
    std::string_view text;                 // borrowed
    std::vector<std::size_t> line_starts;  // 0, then one past every "\n"
    std::vector<Token> items;       // every token kept, ending with End
    std::vector<std::size_t> params;       // offsets of the "?" placeholders, in order
    std::vector<Problem> problems;         // other placeholder spellings

    // Reads `text`, which must outlive the Source; fails with the tokenizer's problem.
    static zorv_core::Result<Source, Problem> read(std::string_view text);

    std::optional<std::size_t> offset(std::uint32_t line, std::uint32_t column) const;
    // The 1-based slot whose "?" starts at `offset`.
    std::optional<std::size_t> param_at(std::size_t offset) const;
    // The text of the list item that starts at or after `offset`, up to the comma,
    // parenthesis, semicolon or clause word that ends it.
    std::optional<std::string> item_text(std::size_t offset) const;
};

}
