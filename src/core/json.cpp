/*
 * Builds, searches, compares and writes JSON values. compact and pretty each run a fresh Writer
 * over the tree; its write picks a branch by the held type, and arrays and objects call it again
 * for their items, so deep nesting means deep recursion. Doubles are laid out by number_text, so
 * that a finite one always shows a point or an exponent and differs from an integer.
 */
#include "core/json.h"

#include "core/overloaded.h"
#include "core/utf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace zorv_core::json {

Object& Object::add(std::string key, Value value) {
    // Doesn't look for an existing key: adding one twice keeps and writes both, and find returns
    // the first.
    members.push_back(Member{std::move(key), std::move(value), {}});
    return *this;
}

Value const* Object::find(std::string_view key) const {
    for (auto const& member : members) {
        if (member.key == key)
            return &member.value;
    }
    return nullptr;
}

// Order counts: the same members added in another order compare unequal.
bool Object::operator==(Object const& other) const { return members == other.members; }

// The held type counts too: a signed 1 and an unsigned 1 are unequal, though both are written as
// 1.
bool Value::operator==(Value const& other) const { return data == other.data; }

Array strings(std::span<std::string const> items) { return Array(items.begin(), items.end()); }

std::string number_text(double value) {
    // JSON has no NaN or infinity.
    if (!std::isfinite(value))
        return "null";
    if (value == 0)
        return std::signbit(value) ? "-0.0" : "0.0";

    // Shortest digits in scientific form, "d.ddde±x", laid out the way records expect.
    char buffer[64];
    // The longest results, such as "-1.7976931348623157e+308", have 24 characters, so the buffer
    // is large enough.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    std::string out;
    if (text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    auto const e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (c != '.')
            digits += c;
    }
    int exponent = 0;
    // from_chars accepts a minus but no plus, so a '+' is stepped over by adding the comparison as
    // 1.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
    int const length = static_cast<int>(digits.size());
    int const point = exponent + 1;  // digits before the decimal point

    // For 120 the digits are "12" and point is 3, so one zero is filled in: "120.0". The limit of
    // 16 makes 1e16 the first power of ten written with an exponent.
    if (point >= length && point <= 16) {
        out += digits;
        out.append(static_cast<std::size_t>(point - length), '0');
        out += ".0";
    } else if (point > 0 && point <= 16) {
        // For 12.5 the digits are "125" and point is 2.
        out += digits.substr(0, static_cast<std::size_t>(point));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(point));
    } else if (point > -5 && point <= 0) {
        // 0.00012 has point -3, so three zeros go before "12". 0.00001 is still written this way;
        // 0.000001 becomes "1e-6".
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else {
        out += digits.front();
        if (length > 1) {
            out += '.';
            out += digits.substr(1);
        }
        // The exponent gets no plus sign and no padding: "1e16", "1.5e-7".
        out += 'e';
        out += std::to_string(point - 1);
    }
    return out;
}

namespace {

void write_string(std::string& out, std::string_view text) {
    out += '"';
    utf8::for_each_lossy(text, [&](char32_t c, std::string_view bytes) {
        // Each return leaves only the callback for this character, so the closing quote is still
        // written.
        switch (c) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: break;
        }
        if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
            return;
        }
        out += bytes;
    });
    out += '"';
}

class Writer {
public:
    explicit Writer(int indent) : m_indent(indent) {}

    void write(Value const& value) {
        std::visit(Overloaded{
            [&](std::nullptr_t) { m_out += "null"; },
            [&](bool b) { m_out += b ? "true" : "false"; },
            [&](std::int64_t n) { m_out += std::to_string(n); },
            [&](std::uint64_t n) { m_out += std::to_string(n); },
            [&](double d) { m_out += number_text(d); },
            [&](std::string const& s) { write_string(m_out, s); },
            [&](Array const& a) { write_array(a); },
            [&](Object const& o) { write_object(o); }}, value.data);
    }

    std::string take() { return std::move(m_out); }

private:
    void write_array(Array const& array) {
        // Returning early keeps an empty array as "[]" in the indented form too.
        if (array.empty()) {
            m_out += "[]";
            return;
        }
        m_out += '[';
        ++m_depth;
        for (std::size_t i = 0; i < array.size(); ++i) {
            if (i > 0)
                m_out += ',';
            new_line();
            write(array[i]);
        }
        --m_depth;
        new_line();
        m_out += ']';
    }

    void write_object(Object const& object) {
        if (object.members.empty()) {
            m_out += "{}";
            return;
        }
        m_out += '{';
        ++m_depth;
        for (std::size_t i = 0; i < object.members.size(); ++i) {
            if (i > 0)
                m_out += ',';
            new_line();
            write_string(m_out, object.members[i].key);
            m_out += m_indent > 0 ? ": " : ":";
            write(object.members[i].value);
        }
        // Lowered before the line break, so the closing brace lines up with the line that opened
        // the object.
        --m_depth;
        new_line();
        m_out += '}';
    }

    void new_line() {
        // An indent of 0 means compact: no line breaks at all.
        if (m_indent == 0)
            return;
        m_out += '\n';
        m_out.append(static_cast<std::size_t>(m_depth * m_indent), ' ');
    }

    std::string m_out;
    int m_indent = 0;
    int m_depth = 0;
};

}

std::string compact(Value const& value) {
    Writer writer(0);
    writer.write(value);
    return writer.take();
}

std::string pretty(Value const& value) {
    Writer writer(2);
    writer.write(value);
    // Unlike compact, the text ends with a line break.
    return writer.take() + "\n";
}

}
