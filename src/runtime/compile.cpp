/*
 * Works out what kind of source a path names, converts between byte offsets and UTF-16 positions,
 * decodes a source map's mappings and tidies diagnostic messages. The functions are pure: each
 * answer depends on its arguments alone. Offsets are bytes into UTF-8 text, while columns count
 * UTF-16 units, so the two agree only on ASCII text.
 */
#include "runtime/compile.h"

#include "core/utf8.h"

#include <algorithm>
#include <limits>

namespace zorv_runtime::compile {

namespace utf8 = zorv_core::utf8;

std::string_view extension_of(std::string_view path) {
    auto slash = path.find_last_of('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = last.find_last_of('.');
    // A dot that opens the name starts no extension: "src/.ts" gives nothing, while "a.test.tsx"
    // gives "tsx".
    if (dot == std::string_view::npos || dot == 0)
        return {};
    return last.substr(dot + 1);
}

std::optional<SourceType> source_type_of(std::string_view path) {
    auto extension = extension_of(path);
    if (extension == "ts")
        return SourceType::TypeScript;
    if (extension == "tsx")
        return SourceType::Tsx;
    if (extension == "js" || extension == "jsx" || extension == "mjs")
        return SourceType::JavaScript;
    return std::nullopt;
}

Position position_at(std::string_view text, std::size_t offset) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so an offset that lands on one is inside a
    // character.
    bool inside = offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80;
    if (offset > text.size() || inside)
        offset = text.size();
    constexpr std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
    std::uint64_t line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    std::uint64_t column = 1;
    for (std::size_t i = line_start; i < offset; ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80)
            continue;
        // A lead byte from 0xF0 starts a four-byte character, which takes a surrogate pair in
        // UTF-16. With "a", such a character and "b", offset 5 gives 1 + 1 + 2 = column 4.
        column += byte >= 0xF0 ? 2 : 1;
    }
    return Position{static_cast<std::uint32_t>(std::min(line, most)), static_cast<std::uint32_t>(std::min(column, most))};
}

std::size_t byte_offset_of_utf16(std::string_view text, std::size_t units) {
    std::size_t at = 0;
    std::size_t counted = 0;
    while (at < text.size() && counted < units) {
        auto decoded = utf8::decode(text, at);
        // A byte that does not decode counts as one byte and one unit, so the loop still advances.
        // An offset between the halves of a surrogate pair ends up after the whole character.
        std::size_t length = decoded ? decoded->length : 1;
        counted += decoded && decoded->scalar > 0xFFFF ? 2 : 1;
        at += length;
    }
    return at;
}

namespace {

int base64_digit(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Reads one Base64 VLQ number at `at`; nothing at a bad digit or an unfinished number.
std::optional<std::int64_t> read_vlq(std::string_view text, std::size_t& at) {
    std::int64_t value = 0;
    int shift = 0;
    while (at < text.size()) {
        int digit = base64_digit(text[at++]);
        // Thirteen digits at most: a fourteenth would shift by 65, beyond the width of the value.
        if (digit < 0 || shift > 60)
            return std::nullopt;
        value |= static_cast<std::int64_t>(digit & 31) << shift;
        shift += 5;
        // Bit 32 of a digit says that more follow; the lowest bit of the finished value is its
        // sign. "gB" is 32 then 1, so 0 + (1 << 5) = 32, read as 16; "D" is 3, read as -1.
        if ((digit & 32) == 0)
            return (value & 1) ? -(value >> 1) : (value >> 1);
    }
    return std::nullopt;
}

}

std::optional<std::vector<Mapping>> decode_mappings(std::string_view text) {
    std::vector<Mapping> out;
    std::int64_t line = 0, column = 0, source = 0, source_line = 0, source_column = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        char c = text[at];
        if (c == ';') {
            ++line;
            // Only the generated column starts again on a new line; the source fields keep running
            // through the whole text. "AAAA;AACA" gives {0, 0, 1, 1} and then {1, 0, 2, 1}.
            column = 0;
            ++at;
            continue;
        }
        if (c == ',') {
            ++at;
            continue;
        }
        std::int64_t fields[5] = {};
        int count = 0;
        while (at < text.size() && text[at] != ',' && text[at] != ';') {
            // Checked before the read, so a sixth number is refused rather than written past the
            // array.
            if (count == 5)
                return std::nullopt;
            auto value = read_vlq(text, at);
            if (!value)
                return std::nullopt;
            fields[count++] = *value;
        }
        if (count != 1 && count != 4 && count != 5)
            return std::nullopt;
        // Added before the one-field case is skipped, because the next segment's column is
        // relative to this one.
        column += fields[0];
        if (count == 1)
            continue;  // a segment without a source position
        source += fields[1];
        source_line += fields[2];
        source_column += fields[3];
        if (column < 0 || source_line < 0 || source_column < 0 || source < 0)
            return std::nullopt;
        // The source index and the optional fifth field are read but not kept in the mapping.
        out.push_back(Mapping{static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(column),
                              static_cast<std::uint32_t>(source_line + 1), static_cast<std::uint32_t>(source_column + 1)});
    }
    auto by_generated = [](Mapping const& a, Mapping const& b) {
        return a.generated_line != b.generated_line ? a.generated_line < b.generated_line
                                                    : a.generated_column < b.generated_column;
    };
    // Column steps may be negative, so a line's segments can come out of order. The stable sort
    // keeps mappings at the same generated place in the order they were written.
    if (!std::is_sorted(out.begin(), out.end(), by_generated))  // as a compiler writes them
        std::stable_sort(out.begin(), out.end(), by_generated);
    return out;
}

namespace {
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}

std::string diagnostic_message(std::string_view message, std::string_view help) {
    while (!message.empty() && message.back() == '.')
        message.remove_suffix(1);
    std::string out(message);
    if (help.empty())
        return out;
    std::string folded;
    bool pending_space = false;
    for (char c : help) {
        if (is_space(c)) {
            // The space is owed only once a word has been written, and paid only before the next
            // one, so white space at either end vanishes: " use\n  .tsx " becomes "use .tsx".
            pending_space = !folded.empty();
            continue;
        }
        if (pending_space)
            folded += ' ';
        pending_space = false;
        folded += c;
    }
    return out + ". " + folded;
}

}
