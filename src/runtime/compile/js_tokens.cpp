/*
 * Cuts JavaScript text into tokens in one forward pass. A loop passes white space and comments and
 * picks a reader by the next byte; the reader moves the shared cursor m_at past the token, and
 * push records the span from the saved start to the cursor. Two pieces of context steer the pass:
 * the last token pushed tells a division from a regular expression, and the stack of open braces
 * tells a block's closing brace from one that returns to template text. Escapes in names and
 * strings are decoded, so text can differ from the bytes spanned.
 */
#include "runtime/compile/js_tokens.h"

#include "core/hex.h"
#include "core/utf8.h"

#include <algorithm>
#include <array>
#include <optional>

namespace zorv_runtime::compile {

namespace {

bool is_name_start(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' || c == '\\' || c >= 0x80; }
bool is_name_part(unsigned char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// Keywords after which an operand, and so a regular expression, comes.
bool expects_operand(std::string_view name) {
    static constexpr std::array<std::string_view, 16> keywords{"return", "typeof", "instanceof", "in",    "of",    "new",
                                                               "delete", "void",   "throw",      "case",  "do",    "else",
                                                               "yield",  "await",  "extends",    "export"};
    for (auto k : keywords)
        if (k == name)
            return true;
    return false;
}

class Lexer {
public:
    explicit Lexer(std::string_view code) : m_code(code) {}

    std::vector<Token> run() {
        m_tokens.reserve(m_code.size() / 3);
        // The comma operator skips blanks before the end test, so white space or a comment at the
        // end of the code yields no empty token.
        while (skip_space(), m_at < m_code.size()) {
            auto c = static_cast<unsigned char>(m_code[m_at]);
            std::size_t start = m_at;
            if (c == '"' || c == '\'') {
                // string_value runs while the arguments are evaluated, before the body of push, so
                // push finds m_at already past the string. The name branch below relies on the
                // same order.
                push(TokenKind::String, start, string_value(static_cast<char>(c)));
            } else if (c == '`') {
                ++m_at;
                template_rest(start);
            } else if (is_digit(c) || (c == '.' && m_at + 1 < m_code.size() && is_digit(static_cast<unsigned char>(m_code[m_at + 1])))) {
                number();
                push(TokenKind::Number, start, {});
            } else if (is_name_start(c)) {
                push(TokenKind::Name, start, name());
            } else if (c == '/' && operand_expected()) {
                regex();
                push(TokenKind::Regex, start, {});
            } else {
                punctuator(start);
            }
        }
        // The move empties m_tokens, so a Lexer serves for one run.
        return std::move(m_tokens);
    }

private:
    void push(TokenKind kind, std::size_t start, std::string text) {
        m_tokens.push_back(Token{kind, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(m_at), std::move(text)});
    }

    void skip_space() {
        while (m_at < m_code.size()) {
            char c = m_code[m_at];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++m_at;
            } else if (c == '/' && m_at + 1 < m_code.size() && m_code[m_at + 1] == '/') {
                auto end = m_code.find('\n', m_at);
                m_at = end == std::string_view::npos ? m_code.size() : end;
            } else if (c == '/' && m_at + 1 < m_code.size() && m_code[m_at + 1] == '*') {
                auto close = m_code.find("*/", m_at + 2);
                m_at = close == std::string_view::npos ? m_code.size() : close + 2;
            } else if (static_cast<unsigned char>(c) >= 0x80 && other_space_at(m_at)) {
                m_at += other_space_at(m_at);
            } else {
                return;
            }
        }
    }

    // The length of a line separator, paragraph separator, no-break space or byte order
    // mark at `at`, or 0.
    std::size_t other_space_at(std::size_t at) const {
        for (std::string_view space : {std::string_view("\u2028"), std::string_view("\u2029"), std::string_view("\u00A0"),
                                       std::string_view("\uFEFF")})
            if (m_code.compare(at, space.size(), space) == 0)
                return space.size();
        return 0;
    }

    bool operand_expected() const {
        if (m_tokens.empty())
            return true;
        auto const& last = m_tokens.back();
        switch (last.kind) {
        case TokenKind::Name:
            return expects_operand(last.text);
        case TokenKind::Punctuator:
            // After a closing bracket or a postfix operator a value has just ended, so "/"
            // divides, as in (a + b) / 2. After other punctuators, "${" included, an operand comes
            // next.
            return last.text != ")" && last.text != "]" && last.text != "}" && last.text != "++" && last.text != "--";
        default:
            return false;
        }
    }

    std::string name() {
        std::string out;
        while (m_at < m_code.size() && is_name_part(static_cast<unsigned char>(m_code[m_at]))) {
            if (m_code[m_at] == '\\') {
                ++m_at;
                if (auto scalar = escape_scalar())
                    zorv_core::utf8::append(out, *scalar);
                continue;
            }
            std::size_t from = m_at;  // the run up to the next escape or the name's end
            while (m_at < m_code.size() && m_code[m_at] != '\\' && is_name_part(static_cast<unsigned char>(m_code[m_at])))
                ++m_at;
            out.append(m_code, from, m_at - from);
        }
        return out;
    }

    void number() {
        while (m_at < m_code.size()) {
            auto c = static_cast<unsigned char>(m_code[m_at]);
            // A sign belongs to the number just after an exponent's e: 1e-5 is one token. In 0xe-1
            // the e follows the x and is a hex digit, so the number ends at 0xe and the minus is a
            // punctuator.
            bool exponent_sign = (c == '+' || c == '-') && m_at > 0 && (m_code[m_at - 1] == 'e' || m_code[m_at - 1] == 'E') &&
                                 !(m_at > 1 && (m_code[m_at - 2] == 'x' || m_code[m_at - 2] == 'X'));
            if (is_name_part(c) || c == '.' || exponent_sign)
                ++m_at;
            else
                return;
        }
    }

    // After a backslash in a \u escape: the scalar of \uXXXX or \u{...}.
    std::optional<std::uint32_t> escape_scalar() {
        // On entry m_at is just past the backslash. When no u follows, the cursor stays where it
        // is and the caller reads that character as plain text.
        if (m_at >= m_code.size() || m_code[m_at] != 'u')
            return std::nullopt;
        ++m_at;
        std::uint32_t value = 0;
        if (m_at < m_code.size() && m_code[m_at] == '{') {
            ++m_at;
            while (m_at < m_code.size() && m_code[m_at] != '}') {
                int h = zorv_core::hex::digit_value(m_code[m_at++]);
                if (h < 0)
                    return std::nullopt;
                value = value * 16 + static_cast<std::uint32_t>(h);
                // Testing after each digit keeps value from overflowing 32 bits however many
                // digits are written: at most 0x10FFFF goes into the next multiplication by 16.
                if (value > 0x10FFFF)
                    return std::nullopt;
            }
            ++m_at;
            return value;
        }
        for (int i = 0; i < 4 && m_at < m_code.size(); ++i) {
            int h = zorv_core::hex::digit_value(m_code[m_at]);
            if (h < 0)
                return std::nullopt;
            ++m_at;
            value = value * 16 + static_cast<std::uint32_t>(h);
        }
        return value;
    }

    // Starts on the opening quote and returns the decoded value as UTF-8. A string left open ends
    // before the line break, which stays for skip_space.
    std::string string_value(char quote) {
        ++m_at;
        std::string out;
        std::uint32_t high = 0;  // a pending high surrogate
        // UTF-8 has no form for a lone surrogate, so a high one whose low half did not follow
        // becomes U+FFFD. Zero can mean "none pending" because a high surrogate is at least
        // 0xD800.
        auto flush_high = [&] {
            if (high)
                zorv_core::utf8::append(out, 0xFFFD);
            high = 0;
        };
        while (m_at < m_code.size() && m_code[m_at] != quote && m_code[m_at] != '\n') {
            char c = m_code[m_at];
            if (c != '\\') {
                flush_high();
                std::size_t from = m_at;  // the run up to the next escape or the string's end
                while (m_at < m_code.size() && m_code[m_at] != quote && m_code[m_at] != '\n' && m_code[m_at] != '\\')
                    ++m_at;
                out.append(m_code, from, m_at - from);
                continue;
            }
            ++m_at;
            if (m_at >= m_code.size())
                break;
            char e = m_code[m_at];
            std::optional<std::uint32_t> scalar;
            switch (e) {
            case 'n': scalar = '\n'; ++m_at; break;
            case 't': scalar = '\t'; ++m_at; break;
            case 'r': scalar = '\r'; ++m_at; break;
            case 'b': scalar = '\b'; ++m_at; break;
            case 'f': scalar = '\f'; ++m_at; break;
            case 'v': scalar = '\v'; ++m_at; break;
            case '0': scalar = 0; ++m_at; break;
            case 'x': {
                // Both digits must lie inside the code before they are read. \x41 gives a = 4 and
                // b = 1, so 4 * 16 + 1 = 65, "A", and the cursor moves 3; otherwise just the x is
                // dropped and what follows is read as plain text.
                int a = m_at + 2 < m_code.size() ? zorv_core::hex::digit_value(m_code[m_at + 1]) : -1;
                int b = a >= 0 ? zorv_core::hex::digit_value(m_code[m_at + 2]) : -1;
                m_at += b >= 0 ? 3 : 1;
                if (b >= 0)
                    scalar = static_cast<std::uint32_t>(a * 16 + b);
                break;
            }
            case 'u': scalar = escape_scalar(); break;
            case '\r':
                ++m_at;
                // CR LF is one line break, so both go. The continue leaves a pending high
                // surrogate alone, and a pair may be split across the continuation.
                if (m_at < m_code.size() && m_code[m_at] == '\n')
                    ++m_at;
                continue;  // a line continuation adds nothing
            case '\n': ++m_at; continue;
            default: {
                flush_high();
                std::size_t from = m_at++;
                // Takes the continuation bytes too, so an escaped character outside ASCII is
                // copied whole.
                while (m_at < m_code.size() && (static_cast<unsigned char>(m_code[m_at]) & 0xC0) == 0x80)
                    ++m_at;
                out.append(m_code.substr(from, m_at - from));
                continue;
            }
            }
            if (!scalar)
                continue;
            if (*scalar >= 0xD800 && *scalar <= 0xDBFF) {
                flush_high();
                high = *scalar;
            } else if (*scalar >= 0xDC00 && *scalar <= 0xDFFF && high) {
                zorv_core::utf8::append(out, 0x10000 + ((high - 0xD800) << 10) + (*scalar - 0xDC00));
                high = 0;
            } else {
                flush_high();
                zorv_core::utf8::append(out, *scalar >= 0xD800 && *scalar <= 0xDFFF ? 0xFFFD : *scalar);
            }
        }
        flush_high();
        if (m_at < m_code.size() && m_code[m_at] == quote)
            ++m_at;
        return out;
    }

    // From after a backtick or the "}" closing a substitution: up to the closing backtick,
    // or into the next substitution.
    void template_rest(std::size_t start) {
        while (m_at < m_code.size()) {
            char c = m_code[m_at];
            if (c == '\\') {
                // Passes the escaped character as well, so neither \` nor \${ ends the piece. A
                // backslash as the last byte puts the cursor one past the end, which the
                // assignment after the loop corrects.
                m_at += 2;
            } else if (c == '`') {
                ++m_at;
                push(TokenKind::Template, start, {});
                return;
            } else if (c == '$' && m_at + 1 < m_code.size() && m_code[m_at + 1] == '{') {
                // Pushed before the cursor moves, so the piece ends just before "${". With
                // `a${b}c` the tokens are the piece `a, then "${", b, "}", and the piece c`.
                push(TokenKind::Template, start, {});
                std::size_t open = m_at;
                m_at += 2;
                push(TokenKind::Punctuator, open, "${");
                m_braces.push_back(true);
                return;
            } else {
                ++m_at;
            }
        }
        m_at = m_code.size();
        push(TokenKind::Template, start, {});
    }

    void regex() {
        ++m_at;
        // Inside a class such as [/] a slash is an ordinary character and does not end the
        // expression.
        bool in_class = false;
        while (m_at < m_code.size() && m_code[m_at] != '\n') {
            char c = m_code[m_at];
            if (c == '\\') {
                m_at += 2;
                continue;
            }
            ++m_at;
            if (c == '[')
                in_class = true;
            else if (c == ']')
                in_class = false;
            else if (c == '/' && !in_class)
                break;
        }
        while (m_at < m_code.size() && is_name_part(static_cast<unsigned char>(m_code[m_at])))
            ++m_at;
        // An escape at the very end moves the cursor one too far; this brings it back before push
        // takes it as the token's end.
        m_at = std::min(m_at, m_code.size());
    }

    void punctuator(std::size_t start) {
        // The first match wins, so an entry must stand before its own prefixes: "===" before "==",
        // ">>>=" before ">>>". The backslash in "?\?=" keeps the compiler from seeing a trigraph.
        static constexpr std::array<std::string_view, 30> longest_first{
            ">>>=", "...", "===", "!==", "**=", "<<=", ">>=", ">>>", "&&=", "||=", "?\?=", "=>", "==", "!=", "<=",
            ">=",   "&&",  "||",  "??",  "?.",  "++",  "--",  "+=",  "-=",  "*=",  "/=",  "%=", "&=", "|=", "^="};
        static constexpr std::array<std::string_view, 3> pairs_after{"**", "<<", ">>"};
        auto rest = m_code.substr(m_at);
        std::string_view found = rest.substr(0, 1);
        // A quick test of the first character. An entry added to either table needs its first
        // character in this list too, or it is not found. A character without a match becomes a
        // punctuator of one byte.
        if (rest.size() > 1 && std::string_view("=!<>&|?.*+-/%^").find(rest[0]) != std::string_view::npos) {
            bool matched = false;
            for (auto p : longest_first)
                if (p[0] == rest[0] && rest.starts_with(p)) {
                    found = p;
                    matched = true;
                    break;
                }
            if (!matched)
                for (auto p : pairs_after)
                    if (rest.starts_with(p)) {
                        found = p;
                        break;
                    }
        }
        if (found == "?." && rest.size() > 2 && is_digit(static_cast<unsigned char>(rest[2])))
            found = "?";  // a conditional before a number such as .5
        m_at += found.size();
        if (found == "{" || found == "(" || found == "[") {
            if (found == "{")
                m_braces.push_back(false);
        } else if (found == "}") {
            // In `${ {a: 1} }` the inner "{" pushed false, so the first "}" pops that and is
            // plain; the second pops true and ends the substitution. A stray "}" with nothing open
            // pops nothing.
            bool closes_substitution = !m_braces.empty() && m_braces.back();
            if (!m_braces.empty())
                m_braces.pop_back();
            if (closes_substitution) {
                push(TokenKind::Punctuator, start, "}");
                template_rest(m_at);
                return;
            }
        }
        push(TokenKind::Punctuator, start, std::string(found));
    }

    // A view, so the text must outlive the Lexer; the tokens hold strings of their own and do not
    // depend on it.
    std::string_view m_code;
    std::size_t m_at = 0;
    std::vector<Token> m_tokens;
    std::vector<bool> m_braces;  // open braces; true for a template's substitution
};

}

std::vector<Token> js_tokens(std::string_view code) { return Lexer(code).run(); }

}
