/*
 * Writes a file reference as a Markdown image whose target holds the hash, type, size and optional
 * measures and copies, and reads such a target back. The name travels in the brackets, not in the
 * target, so the reader is given it separately. Only the scheme and a valid hash are required when
 * reading; the other parts may be missing.
 */
#include "ui/editor/picture/file_links.h"

#include "ui/editor/inlines/chips.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace zorv_ui::editor::picture {
namespace {

using zorv_core::files::FileCopy;
using zorv_core::files::FileRef;
using zorv_core::files::Hash;

bool is_ascii_punctuation(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

// The whole text must be digits after at most one "+", which from_chars does not accept itself.
// "+5" gives 5; "12px", "+-5", an empty text and a value too large for N give nothing.
template<class N>
std::optional<N> number(std::string_view t) {
    if (!t.empty() && t.front() == '+')
        t.remove_prefix(1);
    if (t.empty() || t.front() < '0' || t.front() > '9')
        return std::nullopt;
    N n = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (ec != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    return n;
}

std::optional<Hash> hash_of(std::string_view escaped) {
    auto h = Hash::from_str(inlines::unescape(escaped));
    if (!h)
        return std::nullopt;
    return *h;
}

std::optional<FileCopy> copy_of(std::string_view value) {
    // Splits at the last dot, since the size after it has none.
    auto const dot = value.rfind('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    auto hash = hash_of(value.substr(0, dot));
    auto size = number<std::uint64_t>(value.substr(dot + 1));
    if (!hash || !size)
        return std::nullopt;
    return FileCopy{*hash, *size};
}

}

std::string bracket_text(std::string_view text) {
    std::string out;
    for (char c : text) {
        // A line break would split the image's text over two lines, so each becomes a space;
        // "\r\n" gives two.
        if (c == '\n' || c == '\r') {
            out += ' ';
            continue;
        }
        if (is_ascii_punctuation(c))
            out += '\\';
        out += c;
    }
    return out;
}

std::string file_markdown(FileRef const& file) {
    std::string out = "![" + bracket_text(file.name) + "](zorv-file:" + inlines::escape(file.hash.text());
    out += "?type=" + inlines::escape(file.type) + "&size=" + std::to_string(file.size);
    // Written only as a pair, though file_of takes either one alone.
    if (file.width && file.height)
        out += "&width=" + std::to_string(*file.width) + "&height=" + std::to_string(*file.height);
    if (file.display)
        out += "&display=" + inlines::escape(file.display->hash.text()) + "." + std::to_string(file.display->size);
    if (file.thumbnail)
        out += "&thumbnail=" + inlines::escape(file.thumbnail->hash.text()) + "." + std::to_string(file.thumbnail->size);
    return out + ")";
}

std::optional<FileRef> file_of(std::string_view target, std::string_view name) {
    constexpr std::string_view scheme = "zorv-file:";
    if (!target.starts_with(scheme))
        return std::nullopt;
    auto rest = target.substr(scheme.size());
    auto const q = rest.find('?');
    // Without a "?" the count is npos, so all the rest is read as the hash.
    auto hash = hash_of(rest.substr(0, q));
    if (!hash)
        return std::nullopt;
    FileRef file{*hash, std::string(name), {}, 0, {}, {}, {}, {}};
    auto query = q == std::string_view::npos ? std::string_view() : rest.substr(q + 1);
    // Takes one piece up to each "&". Pieces without "=" and unknown keys are passed over, and a
    // repeated key overwrites the earlier value.
    while (!query.empty()) {
        auto const amp = query.find('&');
        auto const piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        auto const eq = piece.find('=');
        if (eq == std::string_view::npos)
            continue;
        auto const key = piece.substr(0, eq);
        auto const value = piece.substr(eq + 1);
        if (key == "type")
            file.type = inlines::unescape(value);
        else if (key == "size")
            file.size = number<std::uint64_t>(value).value_or(0);
        else if (key == "width")
            file.width = number<std::uint32_t>(value);
        else if (key == "height")
            file.height = number<std::uint32_t>(value);
        else if (key == "display")
            file.display = copy_of(value);
        else if (key == "thumbnail")
            file.thumbnail = copy_of(value);
    }
    return file;
}

}
