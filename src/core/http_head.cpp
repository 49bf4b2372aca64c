/*
 * Reads an HTTP/1.x request head strictly, with helpers for decimal numbers, field lookup and
 * status phrases. parse_head splits the whole text into lines, reads the request line, then each
 * field; one bad line refuses the head, and no partial result gets out. The lines are views into
 * the caller's text, but what goes into Head is copied, so the result outlives that text.
 */
#include "core/http_head.h"

#include "core/ascii.h"
#include "core/utf8.h"
#include "core/white_space.h"

namespace zorv_core::http_head {

namespace {

// RFC 9110's tchar.
bool is_token_char(char c) {
    // Plain ranges don't depend on the locale and are well defined for a negative char, unlike
    // isalnum.
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_token(std::string_view text) {
    // Refusing the empty text also refuses a request line that starts with a space and a field
    // that starts with its colon.
    if (text.empty())
        return false;
    for (char c : text)
        if (!is_token_char(c))
            return false;
    return true;
}

// Bytes a field value may hold: visible ASCII, space, tab and any byte from 0x80 on.
bool is_value_byte(unsigned char c) { return c == '\t' || (c >= 0x20 && c != 0x7F); }

// The lines of a head without their endings; nothing when a CR stands anywhere but right
// before the LF that ends its line.
std::optional<std::vector<std::string_view>> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto const end = text.find('\n');
        // Every line needs its LF, so leftover text after the last one refuses the head.
        if (end == std::string_view::npos)
            return std::nullopt;
        auto line = text.substr(0, end);
        text.remove_prefix(end + 1);
        // Takes off one CR only: "a\r\r\n" leaves "a\r", which the next check refuses.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find('\r') != std::string_view::npos)
            return std::nullopt;
        lines.push_back(line);
    }
    return lines;
}

bool read_request_line(std::string_view line, Head& head) {
    auto const first = line.find(' ');
    if (first == std::string_view::npos)
        return false;
    // Extra spaces are not skipped. "GET  / HTTP/1.1" gives an empty target, and "GET /a b
    // HTTP/1.1" gives the version "b HTTP/1.1"; both are refused below.
    auto const second = line.find(' ', first + 1);
    if (second == std::string_view::npos)
        return false;
    auto const method = line.substr(0, first);
    auto const target = line.substr(first + 1, second - first - 1);
    auto const version = line.substr(second + 1);
    if (!is_token(method) || target.empty())
        return false;
    // The loop variable must be unsigned: as negative chars, bytes from 0x80 on would count as
    // control bytes. Here they pass and stay in the target as sent.
    for (unsigned char c : target)
        if (c <= 0x20 || c == 0x7F)
            return false;
    // The size check comes first, so index 7 exists. The match is case-sensitive, and any single
    // digit is taken as the minor version.
    if (version.size() != 8 || version.substr(0, 7) != "HTTP/1." || version[7] < '0' || version[7] > '9')
        return false;
    head.method = std::string(method);
    head.target = std::string(target);
    head.minor = version[7] - '0';
    return true;
}

std::optional<Header> read_field(std::string_view line) {
    // The first colon splits, so "Host: localhost:80" has the value "localhost:80". Since the name
    // must be a token, a space before the colon or a folded line starting with white space is
    // refused.
    auto const colon = line.find(':');
    if (colon == std::string_view::npos || !is_token(line.substr(0, colon)))
        return std::nullopt;
    auto const raw = line.substr(colon + 1);
    for (unsigned char c : raw)
        if (!is_value_byte(c))
            return std::nullopt;
    // Invalid UTF-8 does not refuse a field: its bytes passed the check above and are repaired
    // here.
    auto const value = utf8::repaired(raw);
    return Header{std::string(line.substr(0, colon)), std::string(white_space::trimmed(value))};
}

}

std::optional<Head> parse_head(std::string_view text, std::size_t max_fields) {
    auto lines = lines_of(text);
    // The request line, at least, and the empty line that ends the head.
    if (!lines || lines->size() < 2 || !lines->back().empty())
        return std::nullopt;
    // Only the last line may be empty. An earlier empty one reaches read_field, has no colon and
    // refuses the head, so the text must stop at the end of the head.
    lines->pop_back();
    Head head;
    if (!read_request_line(lines->front(), head))
        return std::nullopt;
    // The request line is still counted in `lines`, hence the minus one; at least that line is
    // left, so the subtraction can't wrap. Checking here avoids copying fields of a head that has
    // too many.
    if (lines->size() - 1 > max_fields)
        return std::nullopt;
    for (std::size_t i = 1; i < lines->size(); ++i) {
        auto field = read_field((*lines)[i]);
        if (!field)
            return std::nullopt;
        head.fields.push_back(std::move(*field));
    }
    return head;
}

std::optional<std::uint64_t> decimal(std::string_view text) {
    // Drops one sign only: "++5" fails in the loop at the second plus, and "+" alone is caught as
    // empty.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        auto const digit = static_cast<std::uint64_t>(c - '0');
        // Tests whether value * 10 + digit fits before computing it. With value
        // 1844674407370955161, digit 5 gives exactly UINT64_MAX and passes, while digit 6 is
        // refused.
        if (value > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::string const* first_field(std::vector<Header> const& fields, std::string_view name) {
    // Later fields of the same name are not reported. The pointer leads into `fields`, so it must
    // not be used after that vector changes or goes away.
    for (auto const& [key, value] : fields)
        if (ascii::equal_ignoring_case(key, name))
            return &value;
    return nullptr;
}

std::string_view reason_phrase(std::uint16_t status) {
    // The phrases are literals, so the returned views stay valid for the whole run. Numbers not
    // listed, such as 306 and 418, give an empty view.
    switch (status) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 102: return "Processing";
    case 103: return "Early Hints";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non-Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 207: return "Multi-Status";
    case 208: return "Already Reported";
    case 226: return "IM Used";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Content";
    case 423: return "Locked";
    case 424: return "Failed Dependency";
    case 425: return "Too Early";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable For Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    case 506: return "Variant Also Negotiates";
    case 507: return "Insufficient Storage";
    case 508: return "Loop Detected";
    case 510: return "Not Extended";
    case 511: return "Network Authentication Required";
    default: return {};
    }
}

}
