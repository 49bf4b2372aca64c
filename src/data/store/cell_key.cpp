/*
 * Turns the key of a text cell into its table, row and column, and back. Reading cuts at the first
 * two slashes and then checks each piece, so a key gives a whole cell or none. Writing checks
 * nothing and puts the row in plain decimal, so "notes/+07/body" comes back as "notes/7/body".
 */
#include "data/store/cell_key.h"

#include <charconv>

namespace zorv_data::store {

namespace {

bool is_identifier(std::string_view name) {
    auto const letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (name.empty() || !letter(name.front()))
        return false;
    for (char const c : name)
        if (!letter(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

std::optional<std::int64_t> decimal(std::string_view text) {
    bool const signed_ = !text.empty() && (text.front() == '+' || text.front() == '-');
    auto const digits = text.substr(signed_ ? 1 : 0);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    // std::from_chars reads a leading "-" but no "+", so the plus is cut off first. "+-5" was
    // refused above, since its digits still hold a "-".
    if (text.front() == '+')
        text.remove_prefix(1);
    std::int64_t value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits alone can still overflow: 9223372036854775808 is one past the largest row and gives
    // none.
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}

std::optional<Cell> cell_of(std::string_view key) {
    auto const first = key.find('/');
    if (first == std::string_view::npos)
        return std::nullopt;
    auto const second = key.find('/', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    auto const table = key.substr(0, first);
    auto const column = key.substr(second + 1);
    auto const row = decimal(key.substr(first + 1, second - first - 1));
    if (!row || !is_identifier(table) || !is_identifier(column))
        return std::nullopt;
    return Cell{std::string(table), *row, std::string(column)};
}

std::string text_key(std::string_view table, std::int64_t row, std::string_view column) {
    return std::string(table) + "/" + std::to_string(row) + "/" + std::string(column);
}

}
