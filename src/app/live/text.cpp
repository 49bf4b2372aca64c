/*
 * Turns names and paths into the text the window shows. Case mapping goes through ICU and back to
 * UTF-8, while lists and paths are put together piece by piece. The functions share no state, and
 * each returns a new string.
 */
#include "app/live/text.h"

#include "core/utf8.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace zorv_mac::live::text {

namespace {

template<class F>
std::string mapped(std::string_view text, F&& map) {
    // ICU maps its own UTF-16 strings, so the text is converted, changed in place by the callback
    // and converted back.
    auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    map(unicode);
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

}

std::string upper(std::string_view text) {
    return mapped(text, [](icu::UnicodeString& s) { s.toUpper(icu::Locale::getRoot()); });
}

std::string lower(std::string_view text) {
    return mapped(text, [](icu::UnicodeString& s) { s.toLower(icu::Locale::getRoot()); });
}

std::string first_character(std::string_view text) {
    auto decoded = zorv_core::utf8::decode(text, 0);
    if (!decoded)
        return {};
    return std::string(text.substr(0, decoded->length));
}

std::string listed(std::vector<std::string> const& items) {
    if (items.empty())
        return {};
    std::string out = items.front();
    // The last item gets " and ", those between get ", ", and a single item skips the loop.
    for (std::size_t i = 1; i < items.size(); ++i)
        out += (i + 1 == items.size() ? " and " : ", ") + items[i];
    return out;
}

std::string shown_path(std::filesystem::path const& path, std::optional<std::string> const& home) {
    auto whole = zorv_core::utf8::repaired(path.string());
    if (!home || home->empty())
        return whole;
    auto at = path.begin();
    for (auto const& part : std::filesystem::path(*home)) {
        if (part.empty())
            continue;  // a trailing "/" of the home
        if (at == path.end() || *at != part)
            return whole;
        ++at;
    }
    std::filesystem::path rest;
    for (; at != path.end(); ++at)
        rest /= *at;
    // Nothing is left when the path is the home itself. With home /u/ab, /u/ab/notes/a leaves
    // notes/a and shows as "~/notes/a".
    if (rest.empty())
        return whole;
    return "~/" + zorv_core::utf8::repaired(rest.string());
}

}
