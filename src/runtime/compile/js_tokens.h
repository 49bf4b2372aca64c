// js_tokens: the tokens of a generated JavaScript module, enough to read its import and
// export statements, its JSX calls and its arrow functions without a parser: names,
// strings (with their values), numbers, template pieces, regular expressions and
// punctuators, comments and white space skipped. A "/" is read as the start of a regular
// expression where an operand is expected, judged by the token before it.
//
// Made for the compiler's own output (no JSX, no types, semicolons written); other text is
// still read to its end without fault, only perhaps into other tokens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_runtime::compile {

enum class TokenKind : std::uint8_t { Name, String, Number, Template, Regex, Punctuator };

struct Token {
    TokenKind kind = TokenKind::Punctuator;
    std::uint32_t start = 0;  // byte offsets into the code
    std::uint32_t end = 0;
    // A name's or punctuator's text, a string's value; empty for the other kinds.
    std::string text;
    bool is(std::string_view punctuator) const { return kind == TokenKind::Punctuator && std::string_view(text) == punctuator; }
    bool is_name(std::string_view name) const { return kind == TokenKind::Name && std::string_view(text) == name; }
};

// The opening "${" of a template's substitution is a punctuator of its own, and so is the
// "}" that closes it, so that brackets always pair.
std::vector<Token> js_tokens(std::string_view code);

}
