/*
 * Accepts or refuses the text an app passes to openLink. The text is trimmed first, and the
 * checks, the refusal message and the returned string all work on that trimmed view: first the
 * scheme, then the host, then a scan of the whole address for white space, control characters and
 * broken UTF-8.
 */
#include "core/links.h"

#include "core/ascii.h"
#include "core/quoted.h"
#include "core/utf8.h"
#include "core/white_space.h"

namespace zorv_core::links {

namespace {

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Valid UTF-8 with no white space and no control character.
bool is_one_clean_word(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        auto const scalar = utf8::decode(text, at);
        if (!scalar || white_space::is_white(scalar->scalar) || is_control(scalar->scalar))
            return false;
        at += scalar->length;
    }
    return true;
}

std::size_t scheme_length(std::string_view text) {
    if (ascii::starts_with_ignoring_case(text, "https://"))
        return 8;
    if (ascii::starts_with_ignoring_case(text, "http://"))
        return 7;
    return 0;
}

}

Result<std::string, std::string> web_address(std::string_view text) {
    auto const address = white_space::trimmed(text);
    auto refusal = [&] {
        return make_unexpected("openLink opens only http and https addresses, such as \"https://example.com\", not " + quoted(address));
    };
    auto const scheme = scheme_length(address);
    if (scheme == 0)
        return refusal();
    auto const rest = address.substr(scheme);
    auto const host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.empty() || rest.front() == '@')
        return refusal();
    if (!is_one_clean_word(address))
        return refusal();
    return std::string(address);
}

}
