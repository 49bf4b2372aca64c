/*
 * Keeps at most one completion function and calls it once, with a callback URL or with nothing.
 * The start, route and cancel methods share that slot: start fills it, and route or cancel takes
 * the function out before calling it, so is_waiting is already false inside it.
 */
#include "app/web_sign_in.h"

#include <utility>

namespace zorv_mac::web_sign_in {

namespace {

bool is_scheme_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}

bool is_address(std::string_view text) {
    auto const colon = text.find("://");
    if (colon == 0 || colon == std::string_view::npos)
        return false;
    char const first = text[0];
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')))
        return false;
    for (char c : text.substr(0, colon)) {
        if (!is_scheme_char(c))
            return false;
    }
    for (unsigned char c : text) {
        if (c <= 0x20 || c == 0x7f)
            return false;
    }
    return colon + 3 < text.size();
}

void SignIns::start(std::string const& address, Opener const& open, Done done) {
    cancel();
    if (!is_address(address) || !open(address)) {
        done(std::nullopt);
        return;
    }
    m_waiting = std::move(done);
}

std::vector<std::string> SignIns::route(std::vector<std::string> urls) {
    std::vector<std::string> rest;
    for (auto& url : urls) {
        // The prefix must end the URL or be followed by '?' or '/': signed-in?a=1 matches, while
        // signed-inn goes to the rest.
        auto const is_callback = url.starts_with(callback_prefix) &&
                                 (url.size() == callback_prefix.size() || url[callback_prefix.size()] == '?' ||
                                  url[callback_prefix.size()] == '/');
        // After the first match the slot is empty, so a second callback URL in the same list lands
        // in the rest.
        if (m_waiting && is_callback) {
            std::exchange(m_waiting, nullptr)(std::move(url));
            continue;
        }
        rest.push_back(std::move(url));
    }
    return rest;
}

void SignIns::cancel() {
    if (m_waiting)
        std::exchange(m_waiting, nullptr)(std::nullopt);
}

}
