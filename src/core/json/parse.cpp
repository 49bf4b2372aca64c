// Strict JSON reading over nlohmann's SAX parser, which checks the syntax (including
// UTF-8 in strings) and gives exact 64-bit integers. nlohmann reports no positions for
// values, so the input goes through a counting iterator: when a value's event fires the
// parser has read exactly through the value's last byte, except after a number, where it
// has read one byte beyond.

#include "core/json/read.h"

#include <nlohmann/json.hpp>

#include <iterator>

namespace zorv_core::json {

namespace {

struct Tracker {
    Position now{1, 0};       // the last byte read
    Position before{1, 0};    // the byte before it
    bool hit_end = false;     // the parser asked past the last byte
};

// A forward iterator over the text that moves the tracker as nlohmann reads.
class CountingIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = char const*;
    using reference = char const&;

    CountingIterator() = default;
    CountingIterator(char const* at, Tracker* tracker) : m_at(at), m_tracker(tracker) {}

    reference operator*() const { return *m_at; }
    CountingIterator& operator++() {
        m_tracker->before = m_tracker->now;
        if (*m_at == '\n') {
            ++m_tracker->now.line;
            m_tracker->now.column = 0;
        } else {
            ++m_tracker->now.column;
        }
        ++m_at;
        return *this;
    }
    CountingIterator operator++(int) {
        auto copy = *this;
        ++*this;
        return copy;
    }
    bool operator==(CountingIterator const& other) const {
        bool const equal = m_at == other.m_at;
        if (equal && m_tracker)
            m_tracker->hit_end = true;
        return equal;
    }

private:
    char const* m_at = nullptr;
    Tracker* m_tracker = nullptr;
};

Position position_of_offset(std::string_view text, std::size_t offset) {
    Position at{1, 0};
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++at.line;
            at.column = 0;
        } else {
            ++at.column;
        }
    }
    return at;
}

// Syntax messages in the reader's shape; nlohmann's own texts name its internals.
std::string syntax_message(std::string const& what, bool at_end) {
    if (at_end)
        return "EOF while parsing a value";
    if (what.find("invalid string: control character") != std::string::npos)
        return "control character (\\u0000-\\u001F) found while parsing a string";
    if (what.find("ill-formed UTF-8") != std::string::npos)
        return "invalid unicode code point";
    if (what.find("surrogate") != std::string::npos)
        return "lone leading surrogate in hex escape";
    if (what.find("escape") != std::string::npos)
        return "invalid escape";
    if (what.find("invalid number") != std::string::npos)
        return "invalid number";
    if (what.find("expected end of input") != std::string::npos)
        return "trailing characters";
    if (what.find("expected ':'") != std::string::npos)
        return "expected `:`";
    if (what.find("expected '}'") != std::string::npos)
        return "expected `,` or `}`";
    if (what.find("expected ']'") != std::string::npos)
        return "expected `,` or `]`";
    if (what.find("object key") != std::string::npos)
        return "key must be a string";
    return "expected value";
}

class Builder : public nlohmann::json_sax<nlohmann::json> {
public:
    Builder(std::string_view text, Tracker& tracker) : m_text(text), m_tracker(tracker) {}

    bool null() override { return scalar(Value(nullptr)); }
    bool boolean(bool b) override { return scalar(Value(b)); }
    bool number_integer(number_integer_t n) override { return number(Value(static_cast<std::int64_t>(n))); }
    bool number_unsigned(number_unsigned_t n) override { return number(Value(static_cast<std::uint64_t>(n))); }
    bool number_float(number_float_t d, string_t const&) override { return number(Value(static_cast<double>(d))); }
    bool string(string_t& s) override { return scalar(Value(std::move(s))); }
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override { return open(Value(Object{})); }
    bool end_object() override {
        std::get<Object>(m_stack.back().data).end = m_tracker.now;
        return close();
    }
    bool start_array(std::size_t) override { return open(Value(Array{})); }
    bool end_array() override { return close(); }

    bool key(string_t& k) override {
        auto& object = std::get<Object>(m_stack.back().data);
        object.members.push_back(Member{std::move(k), Value{}, m_tracker.now});
        return true;
    }

    bool parse_error(std::size_t offset, std::string const&, nlohmann::detail::exception const& e) override {
        // 406: a number too large for a double; placed, like a number, at its last byte.
        if (e.id == 406) {
            m_error = ReadError{"number out of range", m_tracker.hit_end ? m_tracker.now : m_tracker.before};
            return false;
        }
        bool const at_end = offset >= m_text.size() + 1 || (offset == m_text.size() && m_tracker.hit_end);
        m_error = ReadError{syntax_message(e.what(), at_end), position_of_offset(m_text, offset)};
        return false;
    }

    std::optional<ReadError> const& error() const { return m_error; }
    Value take() { return std::move(m_root); }

private:
    bool number(Value value) {
        // The parser has read the byte after the number unless the text ended there.
        Position const end = m_tracker.hit_end ? m_tracker.now : m_tracker.before;
        value.start = value.end = end;
        return place(std::move(value));
    }

    bool scalar(Value value) {
        value.start = value.end = m_tracker.now;
        return place(std::move(value));
    }

    bool open(Value value) {
        if (m_stack.size() >= max_depth) {
            m_error = ReadError{"recursion limit exceeded", m_tracker.now};
            return false;
        }
        value.start = m_tracker.now;
        m_stack.push_back(std::move(value));
        return true;
    }

    bool close() {
        Value value = std::move(m_stack.back());
        m_stack.pop_back();
        value.end = m_tracker.now;
        return place(std::move(value));
    }

    bool place(Value value) {
        if (m_stack.empty()) {
            m_root = std::move(value);
            return true;
        }
        auto& parent = m_stack.back();
        if (auto* array = std::get_if<Array>(&parent.data))
            array->push_back(std::move(value));
        else
            std::get<Object>(parent.data).members.back().value = std::move(value);
        return true;
    }

    std::string_view m_text;
    Tracker& m_tracker;
    std::vector<Value> m_stack;
    Value m_root;
    std::optional<ReadError> m_error;
};

}

Read<Value> parse(std::string_view text) {
    Tracker tracker;
    Builder builder(text, tracker);
    CountingIterator first(text.data(), &tracker);
    CountingIterator last(text.data() + text.size(), nullptr);
    bool const ok = nlohmann::json::sax_parse(first, last, &builder, nlohmann::json::input_format_t::json, true, false);
    if (!ok) {
        if (builder.error())
            return make_unexpected(*builder.error());
        return make_unexpected(ReadError{"expected value", tracker.now});
    }
    // The lexer takes a NUL byte for the end of the text. A NUL inside a string is refused as
    // a control character, so after a whole value any NUL left is text after the value.
    if (auto const nul = text.find('\0'); nul != std::string_view::npos)
        return make_unexpected(ReadError{"trailing characters", position_of_offset(text, nul + 1)});
    return builder.take();
}

}
