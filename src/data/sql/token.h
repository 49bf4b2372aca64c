// token: the SQLite dialect's lexical rules, as the app SQL compiler reads them.
//
// Whitespace and comments (-- to the end of the line, /* … */, also unclosed at the end)
// separate tokens and are not kept. Quoted names are written "…", […] or `…` (a doubled
// quote inside stands for one); strings '…' ('' for one quote); blobs x'…' with an even
// number of hexadecimal digits. Placeholders are ?, ?N, :name, @name and $name. Numbers
// are read with underscores and 0x forms too, so that the lowering can refuse them by
// name. Lines and columns count from 1; columns count characters, not bytes.
#pragma once

#include "core/result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::sql {

enum class TokenKind { Word, Name, String, Blob, Number, Param, Operator, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;   // as written
    std::string value;  // a word in upper case; a name or string unquoted; else the text
    std::size_t start = 0;
    std::size_t end = 0;
    std::uint32_t line = 1;
    std::uint32_t column = 1;

    bool is(std::string_view upper_word) const { return kind == TokenKind::Word && value == upper_word; }
    bool is_op(std::string_view op) const { return kind == TokenKind::Operator && text == op; }
};

struct TokenFailure {
    std::string message;  // without the place
    std::uint32_t line = 1;
    std::uint32_t column = 1;
    std::size_t at = 0;
};

// Every token but whitespace and comments, ending with one End token.
zorv_core::Result<std::vector<Token>, TokenFailure> tokenize(std::string_view text);

}
