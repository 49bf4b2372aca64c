// Hostile heads made at random from a fixed seed: the request reader never crashes, never
// reads past its limits, and whatever it takes in keeps the promises a request makes.
#include "host/mcp/http/connection.h"
#include "host/mcp/http/head.h"

#include "core/utf8.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <random>

namespace {

using namespace zorv_host::mcp;

// Content-Length matches the five bytes of "hello", so unchanged copies can follow each other on
// one stream.
std::string const valid = "POST /mcp?x=1 HTTP/1.1\r\nHost: 127.0.0.1:7311\r\nContent-Length: 5\r\nConnection: keep-alive\r\n\r\nhello";

// A valid request with a few bytes flipped, inserted or removed, or random bytes.
std::string mutated(std::mt19937& random) {
    std::string text = valid;
    // Kinds 0 to 5 each have a case of their own; 6 to 9 fall to the default, so four changes in
    // ten overwrite a byte.
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string_view const tricky = "\r\n :\t\0+-0123456789";
    // Gives one to four changes: a draw of 7, for example, makes 1 + 7 % 4 = 4.
    int const changes = 1 + kind(random) % 4;
    for (int i = 0; i < changes && !text.empty(); ++i) {
        // Built anew each turn because the length changes. On an empty text size() - 1 would wrap
        // around, hence the loop's second condition.
        std::uniform_int_distribution<std::size_t> at(0, text.size() - 1);
        switch (kind(random)) {
        case 0: text[at(random)] = static_cast<char>(byte(random)); break;
        case 1: text.insert(at(random), 1, tricky[static_cast<std::size_t>(byte(random)) % tricky.size()]); break;
        case 2: text.erase(at(random), 1); break;
        // Up to 255 * 40 = 10200 letters, to press on the length limits; a draw of 0 inserts
        // nothing.
        case 3: text.insert(at(random), std::string(static_cast<std::size_t>(byte(random)) * 40, 'a')); break;
        // The search always finds a line end: the valid text has five, and each of the at most
        // three earlier changes breaks no more than one.
        case 4: text.insert(text.find("\r\n") + 2, "Transfer-Encoding: chunked\r\n"); break;
        // Adds a second length, from 0 to 25500000, ahead of the original one.
        case 5: text.insert(text.find("\r\n") + 2, "Content-Length: " + std::to_string(byte(random) * 100000) + "\r\n"); break;
        default: text[at(random)] = tricky[static_cast<std::size_t>(byte(random)) % tricky.size()]; break;
        }
    }
    return text;
}

// Where char is signed, bytes from 0x80 up are negative and fail the first comparison along with
// the control characters.
bool is_token(std::string const& text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (c <= 0x20 || c == 0x7F || std::string_view("\"(),/:;<=>?@[\\]{}").find(c) != std::string_view::npos)
            return false;
    return true;
}

TEST(HttpHeadFuzz, ParsedHeadsKeepTheirPromises) {
    std::mt19937 random(20261216);
    int parsed = 0;
    for (int i = 0; i < 20000; ++i) {
        auto const text = mutated(random);
        auto const end = text.find("\r\n\r\n");
        // Passes the head with its closing blank line but without the body, or the whole text when
        // no blank line is left.
        auto const head = http::parse_head(text.substr(0, end == std::string::npos ? text.size() : end + 4));
        if (!head)
            continue;
        ++parsed;
        SCOPED_TRACE(text);
        EXPECT_TRUE(is_token(head->method));
        // The explicit length keeps the NUL in the set; a plain literal would end before it.
        EXPECT_EQ(head->target.find_first_of(std::string(" \r\n\0", 4)), std::string::npos);
        EXPECT_LE(head->fields.size(), http::max_fields);
        for (auto const& [name, value] : head->fields) {
            EXPECT_TRUE(is_token(name));
            EXPECT_TRUE(zorv_core::utf8::is_valid(value));
            EXPECT_EQ(value.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
        }
        // Only a head that yields a Framing is checked: a length above the limit must come out as
        // the other alternative.
        auto const framing = http::framing_of(*head);
        if (auto const* framed = std::get_if<http::Framing>(&framing)) {
            EXPECT_LE(framed->length, http::max_body_bytes);
        }
    }
    EXPECT_GT(parsed, 1000);  // the mutations leave many heads whole, so the checks above ran
}

TEST(HttpHeadFuzz, TheReaderAnswersEveryHostileStreamWithARequestOrAStatus) {
    std::mt19937 random(7311);
    for (int i = 0; i < 2000; ++i) {
        std::string stream;
        // Three requests in a row let a damaged one run into the next, as on a kept connection.
        for (int n = 0; n < 3; ++n)
            stream += mutated(random);
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        // The whole stream is written before it is read; the buffer of a socket pair holds it.
        int const size = 1 << 22;
        ::setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        ::setsockopt(ends[0], SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        (void)::send(ends[1], stream.data(), stream.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(ends[1]);
        // The writing end is closed by now, so the reader meets the end of the stream after the
        // last byte instead of waiting for more.
        http::Connection connection(ends[0], std::chrono::milliseconds(200));
        std::size_t body_bytes = 0;
        // The cap ends the loop even if neither a refusal nor Quiet ever comes.
        for (int requests = 0; requests < 10; ++requests) {
            auto reading = connection.read_request();
            if (auto const* refused = std::get_if<http::Refused>(&reading)) {
                EXPECT_TRUE(refused->status == 400 || refused->status == 411 || refused->status == 413 || refused->status == 431)
                    << refused->status;
                break;
            }
            if (std::holds_alternative<http::Quiet>(reading))
                break;
            body_bytes += std::get<http::Served>(reading).request.body.size();
        }
        // No byte may be counted into two bodies, so together they can't exceed what was sent.
        EXPECT_LE(body_bytes, stream.size());
        ::close(ends[0]);
    }
}

}
