// token: the classes of coloured runs in code, in the order the view's colours are kept.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorv_ui::editor::highlight {

enum class Token : std::uint8_t {
    Keyword,   // keywords, "@" annotation words, Markdown quote and list markers
    String,    // quoted strings, markup attribute values
    Constant,  // numbers, literal words, CSS "#" words
    Comment,   // line, block and markup comments
    Type,      // capitalised words, CSS selectors before "{", TOML section lines
    Function,  // a word followed by "("
    Tag,       // markup tags with their angle brackets
    Key,       // keys of data languages, markup attribute names, "$" variables
    Heading,   // Markdown heading lines
    Emphasis,
    Strong,
    Code,      // Markdown inline code and fenced lines
    Link,      // Markdown links
};

// A byte range of the code with its class; runs ascend and never overlap.
struct Run {
    std::size_t start = 0;
    std::size_t end = 0;
    Token token = Token::Keyword;
    bool operator==(Run const&) const = default;
};

}
