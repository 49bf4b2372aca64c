/*
 * Pins the small building blocks to fixed expectations: error context and early return, SHA-256,
 * Base64, FNV-1a, quoting, UTF-8 and descriptor ownership. Most tests run a table of inputs and
 * exact outputs, with SCOPED_TRACE naming the failing row. The descriptor test instead follows two
 * real pipe ends through moves and closes, so there the order of the steps matters.
 */
#include "core/base64.h"
#include "core/descriptor.h"
#include "core/error.h"
#include "core/fnv.h"
#include "core/quoted.h"
#include "core/sha256.h"
#include "core/utf8.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace zorv_core;

TEST(Error, PrintsContextOutermostFirst) {
    auto error = Error::failed("No such file or directory").context("read notes.json").context("open space \"Notes\"");
    EXPECT_EQ(error.to_string(), "open space \"Notes\": read notes.json: No such file or directory");
    // what() keeps the innermost message; the two contexts show up in to_string() alone.
    EXPECT_EQ(error.what(), "No such file or directory");
}

namespace {
Result<int> half(int n) {
    if (n % 2)
        return make_unexpected(Error::failed("odd"));
    return n / 2;
}
// quarter(8) halves to 4 and then 2. quarter(6) gets 3 out of the macro, and the outer half(3)
// then gives the "odd" error.
Result<int> quarter(int n) { return half(ZORV_TRY(half(n))); }
}

TEST(Result, TryReturnsErrorEarlyOrYieldsValue) {
    EXPECT_EQ(quarter(8).value(), 2);
    EXPECT_EQ(quarter(6).error().to_string(), "odd");
}

TEST(Sha256, Fips180Vectors) {
    struct Case { std::string input; std::string_view digest; };
    // The lengths exercise the padding: 56 bytes leave no room for the 8-byte length in the first
    // 64-byte block, and 1,000,000 bytes are exactly 15,625 blocks, so the padding needs a block
    // of its own.
    Case const cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (auto const& c : cases) {
        // Cut to 20 characters so that a failure does not print a million letters.
        SCOPED_TRACE(c.input.substr(0, 20));
        EXPECT_EQ(sha256::hex(sha256::of(c.input)), c.digest);
    }
}

TEST(Sha256, StreamedEqualsWhole) {
    sha256::Hasher hasher;
    hasher.update("ab");
    hasher.update("c");
    EXPECT_EQ(hasher.finish(), sha256::of("abc"));
}

TEST(Base64, Rfc4648Vectors) {
    std::pair<std::string_view, std::string_view> const cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (auto [bytes, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(base64::encode(bytes), text);
        EXPECT_EQ(base64::decode(text).value(), bytes);
    }
}

TEST(Base64, RefusesNonCanonicalAndMalformedText) {
    // In "Zh==" the symbol h is 33, binary 100001, but one byte uses just its top two bits, so the
    // low four must be zero as in "Zg==". Accepting both would give one byte two spellings.
    std::string_view const bad[] = {
        "Zg",       // padding missing
        "Zh==",     // unused bits set
        "Zm9=",     // unused bits set with one pad
        "Zm 9v",    // white space
        "Zm9v====", // too much padding
        "Z===",     // a lone symbol
        "Zg==Zg==", // padding inside
        "Zm-v",     // URL alphabet
    };
    for (auto text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(base64::decode(text));
    }
}

TEST(Fnv1a, KnownValues) {
    EXPECT_EQ(fnv::fnv1a_64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(fnv::fnv1a_64("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(fnv::fnv1a_64("foobar"), 0x85944171f73967e8ULL);
    // extend() carries on from an earlier hash, so hashing in pieces must equal hashing the joined
    // text.
    EXPECT_EQ(fnv::extend(fnv::fnv1a_64("foo"), "bar"), fnv::fnv1a_64("foobar"));
}

TEST(Quoted, EscapesQuotesBackslashesAndControls) {
    // The row with a zero byte passes its length, 3, because a view built from the bare literal
    // would stop at that byte and be empty.
    std::pair<std::string_view, std::string_view> const cases[] = {
        {"abc", "\"abc\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line\nnext\ttab\r", "\"line\\nnext\\ttab\\r\""},
        {std::string_view("\0\x01\x7f", 3), "\"\\0\\u{1}\\u{7f}\""},
        {"héllo ✓", "\"héllo ✓\""},
        {"\xff", "\"\xEF\xBF\xBD\""},  // an invalid byte shows as U+FFFD
    };
    for (auto [text, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(quoted(text), expected);
    }
}

TEST(Utf8, ValidatesShortestFormsOnly) {
    struct Case { std::string_view text; bool valid; };
    Case const cases[] = {
        {"plain", true},
        {"\xC3\xA9", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC0\xAF", false},          // overlong slash
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xE2\x82", false},          // cut short
        {"\x80", false},              // lone continuation
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(utf8::is_valid(c.text), c.valid);
    }
}

TEST(Utf8, CountsScalarsAndUtf16Units) {
    std::string_view const text = "a\xC3\xA9\xF0\x9F\x98\x80x";  // a é 😀 x
    // The four scalars take 1, 2, 4 and 1 bytes. The emoji needs two UTF-16 units, hence 5, and
    // scalar 2 starts after 1 + 2 = 3 bytes. An index past the end gives the text's size.
    EXPECT_EQ(utf8::scalar_count(text), 4u);
    EXPECT_EQ(utf8::utf16_length(text), 5u);
    EXPECT_EQ(utf8::byte_offset_of_scalar(text, 2), 3u);
    EXPECT_EQ(utf8::byte_offset_of_scalar(text, 9), text.size());
    // The literal is split because "\xFFb" would be read as one longer hex escape.
    EXPECT_EQ(utf8::repaired("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(utf8::encode(0x1F600), "\xF0\x9F\x98\x80");
}

// A descriptor is closed once, by whichever holder has it last.
TEST(Descriptor, ClosesOnceWhenDroppedMovedOrClosed) {
    // F_GETFD changes nothing and fails with -1 on a closed number, which makes it a usable probe.
    auto is_open = [](int fd) { return ::fcntl(fd, F_GETFD) != -1; };
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // The raw numbers are kept because the holders reset theirs to -1 when moved from or closed.
    int const read_fd = ends[0], write_fd = ends[1];
    {
        Descriptor read_end(read_fd);
        Descriptor write_end(write_fd);
        Descriptor moved(std::move(read_end));
        EXPECT_EQ(read_end.get(), -1);
        EXPECT_EQ(moved.get(), read_fd);
        write_end.close();
        EXPECT_EQ(write_end.get(), -1);
        EXPECT_FALSE(is_open(write_fd));
        char byte;
        // The pipe reports its end because the write end is already closed; with it still open,
        // this read would block.
        EXPECT_EQ(::read(moved.get(), &byte, 1), 0);  // the reader sees the end
        Descriptor other;
        other = std::move(moved);
        EXPECT_TRUE(is_open(read_fd));
    }
    // Leaving the block destroys four holders, of which only `other` still has a descriptor.
    EXPECT_FALSE(is_open(read_fd));
}
