#include "data/sql/token.h"

#include "core/quoted.h"

namespace zorv_data::sql {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// SQLite takes every byte from 0x80 up as part of a word, so any UTF-8 letter works.
bool is_word_char(char c) {
    auto const u = static_cast<unsigned char>(c);
    return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '_' || c == '$';
}
bool is_word_start(char c) { return is_word_char(c) && !is_digit(c) && c != '$'; }

std::string upper(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Operators, longest first so that ->> wins over -> and -.
constexpr std::string_view operators[] = {"->>", "->", "||", "==", "!=", "<>", "<=", ">=", "<<", ">>", "::",
                                          "(",   ")",  ";",  "+",  "-",  "*",  "/",  "%",  "=",  "<",  ">",
                                          ",",   ".",  "&",  "|",  "~"};

class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    zorv_core::Result<std::vector<Token>, TokenFailure> run() {
        std::vector<Token> tokens;
        while (true) {
            skip_blank();
            if (m_at >= m_text.size())
                break;
            auto token = next();
            if (!token)
                return zorv_core::make_unexpected(std::move(token).error());
            tokens.push_back(std::move(*token));
        }
        Token end;
        end.start = end.end = m_text.size();
        end.line = m_line;
        end.column = column_at(m_text.size());
        tokens.push_back(std::move(end));
        return tokens;
    }

private:
    // The column of `at` on the current line, in characters, counted on from where the
    // last count of this line stopped: a long line is counted once, not once per token.
    std::uint32_t column_at(std::size_t at) const {
        if (m_counted_line != m_line_start || at < m_counted_to) {
            m_counted_line = m_line_start;
            m_counted_to = m_line_start;
            m_column = 1;
        }
        for (; m_counted_to < at; ++m_counted_to)
            if ((static_cast<unsigned char>(m_text[m_counted_to]) & 0xC0) != 0x80)
                ++m_column;
        return m_column;
    }
    char peek(std::size_t ahead = 0) const { return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : '\0'; }
    void advance_to(std::size_t to) {
        for (; m_at < to && m_at < m_text.size(); ++m_at)
            if (m_text[m_at] == '\n') {
                ++m_line;
                m_line_start = m_at + 1;
            }
    }
    void skip_blank() {
        while (m_at < m_text.size()) {
            if (is_space(peek())) {
                advance_to(m_at + 1);
            } else if (peek() == '-' && peek(1) == '-') {
                auto const stop = m_text.find('\n', m_at);
                advance_to(stop == std::string_view::npos ? m_text.size() : stop);
            } else if (peek() == '/' && peek(1) == '*') {
                auto const stop = m_text.find("*/", m_at + 2);
                advance_to(stop == std::string_view::npos ? m_text.size() : stop + 2);
            } else {
                return;
            }
        }
    }
    TokenFailure failure(std::string message, std::size_t at) const {
        return TokenFailure{std::move(message), m_line, column_at(at), at};
    }
    Token make(TokenKind kind, std::size_t end, std::string value) {
        Token token;
        token.kind = kind;
        token.start = m_at;
        token.end = end;
        token.text = std::string(m_text.substr(m_at, end - m_at));
        token.value = std::move(value);
        token.line = m_line;
        token.column = column_at(m_at);
        advance_to(end);
        return token;
    }
    // A quoted run from m_at closed by `close`, a doubled `close` standing for one.
    zorv_core::Result<Token, TokenFailure> quoted_run(TokenKind kind, char close, bool doubles) {
        std::string value;
        for (std::size_t i = m_at + 1; i < m_text.size(); ++i) {
            if (m_text[i] != close) {
                value += m_text[i];
                continue;
            }
            if (doubles && i + 1 < m_text.size() && m_text[i + 1] == close) {
                value += close;
                ++i;
                continue;
            }
            return make(kind, i + 1, std::move(value));
        }
        return zorv_core::make_unexpected(
            failure("unrecognized token: " + zorv_core::quoted(m_text.substr(m_at)), m_at));
    }
    std::size_t word_end(std::size_t from) const {
        while (from < m_text.size() && is_word_char(m_text[from]))
            ++from;
        return from;
    }
    std::size_t number_end() const {
        std::size_t i = m_at;
        if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X'))
            return word_end(m_at + 2);
        auto digits = [&] {
            while (i < m_text.size() && (is_digit(m_text[i]) || m_text[i] == '_'))
                ++i;
        };
        digits();
        if (i < m_text.size() && m_text[i] == '.') {
            ++i;
            digits();
        }
        if (i < m_text.size() && (m_text[i] == 'e' || m_text[i] == 'E')) {
            auto j = i + 1;
            if (j < m_text.size() && (m_text[j] == '+' || m_text[j] == '-'))
                ++j;
            if (j < m_text.size() && is_digit(m_text[j])) {
                i = j;
                digits();
            }
        }
        return i;
    }
    zorv_core::Result<Token, TokenFailure> number() {
        auto const end = number_end();
        // A number runs straight into a word: 12abc is no token in SQLite.
        if (end < m_text.size() && is_word_char(m_text[end]))
            return zorv_core::make_unexpected(failure(
                "unrecognized token: " + zorv_core::quoted(m_text.substr(m_at, word_end(end) - m_at)), m_at));
        return make(TokenKind::Number, end, std::string(m_text.substr(m_at, end - m_at)));
    }
    zorv_core::Result<Token, TokenFailure> blob() {
        auto const close = m_text.find('\'', m_at + 2);
        if (close == std::string_view::npos)
            return zorv_core::make_unexpected(
                failure("unrecognized token: " + zorv_core::quoted(m_text.substr(m_at)), m_at));
        auto const digits = m_text.substr(m_at + 2, close - m_at - 2);
        bool hex = digits.size() % 2 == 0;
        for (char c : digits)
            hex = hex && is_hex(c);
        if (!hex)
            return zorv_core::make_unexpected(failure(
                "unrecognized token: " + zorv_core::quoted(m_text.substr(m_at, close + 1 - m_at)), m_at));
        return make(TokenKind::Blob, close + 1, std::string(digits));
    }
    zorv_core::Result<Token, TokenFailure> param() {
        std::size_t end = m_at + 1;
        if (peek() == '?') {
            while (end < m_text.size() && is_digit(m_text[end]))
                ++end;
        } else {
            end = word_end(end);
            if (end == m_at + 1)
                return zorv_core::make_unexpected(
                    failure("unrecognized token: " + zorv_core::quoted(m_text.substr(m_at, 1)), m_at));
        }
        return make(TokenKind::Param, end, std::string(m_text.substr(m_at, end - m_at)));
    }
    zorv_core::Result<Token, TokenFailure> next() {
        char const c = peek();
        if (c == '\'')
            return quoted_run(TokenKind::String, '\'', true);
        if (c == '"')
            return quoted_run(TokenKind::Name, '"', true);
        if (c == '`')
            return quoted_run(TokenKind::Name, '`', true);
        if (c == '[')
            return quoted_run(TokenKind::Name, ']', false);
        if ((c == 'x' || c == 'X') && peek(1) == '\'')
            return blob();
        if (is_digit(c) || (c == '.' && is_digit(peek(1))))
            return number();
        if (c == '?' || c == '@' || c == '$' || (c == ':' && peek(1) != ':'))
            return param();
        if (is_word_start(c)) {
            auto const end = word_end(m_at);
            return make(TokenKind::Word, end, upper(m_text.substr(m_at, end - m_at)));
        }
        for (auto op : operators)
            if (m_text.substr(m_at, op.size()) == op)
                return make(TokenKind::Operator, m_at + op.size(), std::string(op));
        auto const length = std::max<std::size_t>(1, [&] {
            std::size_t n = 1;
            while (m_at + n < m_text.size() && (static_cast<unsigned char>(m_text[m_at + n]) & 0xC0) == 0x80)
                ++n;
            return n;
        }());
        return zorv_core::make_unexpected(
            failure("unrecognized token: " + zorv_core::quoted(m_text.substr(m_at, length)), m_at));
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    std::uint32_t m_line = 1;
    std::size_t m_line_start = 0;
    // Where column_at last stopped counting: the line it counted, the byte and its column.
    mutable std::size_t m_counted_line = 0;
    mutable std::size_t m_counted_to = 0;
    mutable std::uint32_t m_column = 1;
};

}

zorv_core::Result<std::vector<Token>, TokenFailure> tokenize(std::string_view text) { return Reader(text).run(); }

}
