/*
 * Turns typed text into the base address that requests are built on, and encodes the pieces put
 * behind it. address_of trims the text, picks the scheme and lets plain http through only when the
 * loopback check accepts the host that host_of cuts out. Nothing here looks a name up: the checks
 * judge the written text alone, and no state is kept.
 */
#include "host/cloud/address.h"

#include "core/ascii.h"
#include "core/utf8.h"
#include "core/white_space.h"

#include <arpa/inet.h>

namespace zorv_host::cloud {

namespace {

constexpr std::string_view https = "https://";
constexpr std::string_view http = "http://";

bool holds_white_space(std::string_view text) {
    bool found = false;
    zorv_core::utf8::for_each_lossy(text, [&](char32_t c, std::string_view) {
        if (zorv_core::white_space::is_white(c))
            found = true;
    });
    return found;
}

}

zorv_core::Result<std::string, CloudProblem> address_of(std::string_view text) {
    auto address = zorv_core::white_space::trimmed(text);
    while (!address.empty() && address.back() == '/')
        address.remove_suffix(1);
    std::string_view rest;
    bool plain = false;
    if (address.starts_with(https))
        rest = address.substr(https.size());
    else if (address.starts_with(http)) {
        rest = address.substr(http.size());
        plain = true;
    } else
        return tl::make_unexpected(not_an_address());
    if (rest.empty() || holds_white_space(rest))
        return tl::make_unexpected(not_an_address());
    if (plain && !is_loopback_host(host_of(address)))
        return tl::make_unexpected(not_an_address());
    return std::string(address);
}

std::string_view host_of(std::string_view address) {
    auto rest = address;
    if (rest.starts_with(https))
        rest.remove_prefix(https.size());
    else if (rest.starts_with(http))
        rest.remove_prefix(http.size());
    return rest.substr(0, rest.find('/'));
}

bool is_loopback_host(std::string_view host) {
    if (auto at = host.rfind('@'); at != std::string_view::npos)
        return false;  // a user name in front of the host hides where the call goes
    std::string_view name = host;
    if (name.starts_with('[')) {
        auto const end = name.find(']');
        if (end == std::string_view::npos)
            return false;
        auto const after = name.substr(end + 1);
        // Only a port may follow the bracket: "[::1]:8080" goes on, "[::1]x" is refused.
        if (!after.empty() && !after.starts_with(':'))
            return false;
        // For "[::1]" end is 4, so three characters from index 1 leave "::1".
        name = name.substr(1, end - 1);
        in6_addr six{};
        return inet_pton(AF_INET6, std::string(name).c_str(), &six) == 1 && IN6_IS_ADDR_LOOPBACK(&six);
    }
    name = name.substr(0, name.find(':'));
    if (zorv_core::ascii::equal_ignoring_case(name, "localhost"))
        return true;
    in_addr four{};
    if (inet_pton(AF_INET, std::string(name).c_str(), &four) != 1)
        return false;
    return (ntohl(four.s_addr) >> 24) == 127;
}

bool is_loopback_address(std::string_view address) { return is_loopback_host(host_of(address)); }

std::string segment(std::string_view piece) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(piece.size());
    for (char ch : piece) {
        // As a signed char, a byte such as 0xC3 would be negative and index in front of the
        // digits.
        auto const c = static_cast<unsigned char>(ch);
        bool const safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (safe) {
            out += ch;
        } else {
            out += '%';
            // High half first: "/" is 0x2F and becomes "%2F".
            out += digits[c >> 4];
            out += digits[c & 0xF];
        }
    }
    // "." and ".." are path steps, not names
    if (out == "." || out == "..")
        return out == "." ? "%2E" : "%2E%2E";
    return out;
}

bool offers_sign_in_by_name([[maybe_unused]] std::string_view address) {
#ifdef ZORV_DEVELOPMENT_BUILD
    return true;
#else
    return is_loopback_address(address);
#endif
}

}
